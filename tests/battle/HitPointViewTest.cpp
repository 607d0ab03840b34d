// The hit-point bar: the fill it heads for, the tween that takes it there over a second while
// the bar faces the screen, and a second hit while one runs.
#include <gtest/gtest.h>

#include "BattleFixture.h"
#include "engine/camera/Camera.h"
#include "engine/testing/MathAssertions.h"

namespace battle_test {
namespace {

// Checks the bar in two steps: the target fill as a plain calculation over a table, then the view
// itself, started with PlayGaugeAnimation and moved on by stepping frames. A frame lasts an eighth
// of a second, so a whole tween takes eight.
struct FillRow {
  int beginHP, maxHP;
  float fill;
};
void PrintTo(const FillRow& row, std::ostream* os) { *os << row.beginHP << " of " << row.maxHP; }

TEST(HitPointViewFill, IsTheRatioWithinZeroAndOneAndEmptyWithoutAMaximum) {
  // A maximum of 0 must give 0 instead of dividing by it, and negative hit points are a real input
  // because damage does not clamp them.
  const FillRow rows[] = {{30, 0, 0}, {150, 100, 1}, {-5, 100, 0}, {40, 100, 0.4f}, {100, 100, 1}, {0, 100, 0}};
  for (const FillRow& row : rows) {
    SCOPED_TRACE(::testing::PrintToString(row));
    EXPECT_FLOAT_EQ(HP::HitPointView::TargetFill(row.beginHP, row.maxHP), row.fill);
  }
}

class HitPointViewTest : public BattleFixture {
 protected:
  HitPointViewTest() {
    GameObject* holder = GameObject::Create("Unit");
    holder->SetActive(false);
    view = MakeBar(*holder);
    holder->SetActive(true);
  }
  bool Shown() const { return view->hpBarObject->activeSelf(); }

  HP::HitPointView* view = nullptr;
};

TEST_F(HitPointViewTest, HiddenAtCreationShownForTheSecondItTweensAndFacingTheScreen) {
  GameObject* cameraObject = GameObject::Create("Camera");
  cameraObject->SetTag("MainCamera");
  cameraObject->transform().SetEulerAngles(Vector3(30, 45, 0));
  cameraObject->AddComponent<engine::Camera>();
  EXPECT_FALSE(Shown());

  view->PlayGaugeAnimation(25, 100);
  EXPECT_TRUE(Shown());
  // Half of the tween, so the fill must lie strictly between the start of 1 and the target 25 /
  // 100 = 0.25.
  Frames(4);
  EXPECT_TRUE(Shown());
  EXPECT_GT(Fill(*view), 0.25f);
  EXPECT_LT(Fill(*view), 1.0f);
  EXPECT_TRUE(engine::testing::Near(view->hpBarObject->transform().forward(), cameraObject->transform().forward()));
  Frames(4);
  EXPECT_FALSE(Shown());
  EXPECT_FLOAT_EQ(Fill(*view), 0.25f);
  EXPECT_FALSE(view->IsAnimating());
}

TEST_F(HitPointViewTest, ASecondHitStartsFromTheFillReachedSoFar) {
  view->PlayGaugeAnimation(0, 100);
  Frames(2);
  const float reached = Fill(*view);
  ASSERT_GT(reached, 0.0f);
  ASSERT_LT(reached, 1.0f);
  // Reverses the direction from 0 to 1: completing the old tween first would make the fill jump to
  // 0.
  view->PlayGaugeAnimation(100, 100);
  EXPECT_FLOAT_EQ(Fill(*view), reached);  // stopped where it was, not completed
  Frames(1);
  EXPECT_GT(Fill(*view), reached);
  EXPECT_TRUE(Shown());
  // Nine frames since the second hit, enough for a full second counted from that hit.
  Frames(8);
  EXPECT_FLOAT_EQ(Fill(*view), 1.0f);
  EXPECT_FALSE(Shown());
}

}  // namespace
}  // namespace battle_test
