// Hit point bars and the auto-hiding work gauge.
#include <gtest/gtest.h>

#include "AntFixture.h"
#include "colony/HitPoint.h"
#include "colony/Indicator.h"
#include "engine/flow/Time.h"

namespace colony_test {
namespace {

// Steps a saved hit point value with its fill bar, then a work gauge, through 0.125 s frames and
// checks fill and visibility at chosen moments. MakeHitPoint only wires the objects. The component
// starts in the first Frames call, so a test stores prefs or adds handlers before that. The gauge
// tests build theirs in the fixture's constructor and need no frame before the first value.
class HitPointTest : public AntFixture {
 protected:
  // Hit points saved under "HP" with a bar, not started yet.
  HitPoint* MakeHitPoint(int maximum) {
    GameObject* object = GameObject::Create("Enemy");
    auto* hitPoint = object->AddComponent<HitPoint>();
    hitPoint->hp = MakeSaved(*object, "HP", maximum);
    GameObject* bar = GameObject::Create("Bar");
    bar->SetParent(object, false);
    hitPoint->hpBarObject = bar;
    hitPoint->hpBarGauge = bar->AddComponent<engine::ui::Image>();
    return hitPoint;
  }
  static float Fill(const HitPoint& hitPoint) { return hitPoint.hpBarGauge->fillAmount; }
  static bool BarShown(const HitPoint& hitPoint) { return hitPoint.hpBarObject->activeSelf(); }
};

TEST_F(HitPointTest, AtTheStartTheBarAnimatesToTheSavedRatioWhileHidden) {
  engine::PlayerPrefs::SetInt("HP", 5);
  HitPoint* hitPoint = MakeHitPoint(20);
  Frames();
  EXPECT_FALSE(BarShown(*hitPoint));
  Frames(9);  // past the 1 s animation
  EXPECT_FALSE(BarShown(*hitPoint));
  EXPECT_FLOAT_EQ(Fill(*hitPoint), 0.25f);
}

TEST_F(HitPointTest, DamageShowsTheBarForItsOneSecondAnimation) {
  HitPoint* hitPoint = MakeHitPoint(10);
  // Ten frames are 1.25 s, so the start animation is over and whatever shows next comes from the
  // damage.
  Frames(10);
  hitPoint->TakeDamage(6);
  EXPECT_TRUE(BarShown(*hitPoint));
  Frames(4);
  EXPECT_TRUE(BarShown(*hitPoint));
  EXPECT_GT(Fill(*hitPoint), 0.4f);
  EXPECT_LT(Fill(*hitPoint), 1.0f);
  // With the four frames above this makes 8 x 0.125 = 1 s exactly, so the bar must hide on the
  // very frame that reaches 4 / 10.
  Frames(4);
  EXPECT_FALSE(BarShown(*hitPoint));
  EXPECT_FLOAT_EQ(Fill(*hitPoint), 0.4f);
}

TEST_F(HitPointTest, ABuffRaisesTheMaximumAndAResetFillsToIt) {
  HitPoint* hitPoint = MakeHitPoint(10);
  Frames();
  hitPoint->SetBuff(5);
  // The buff lifts the maximum from 10 to 15 but leaves the current points alone; only the reset
  // fills them.
  EXPECT_EQ(hitPoint->HPValue(), 10);
  hitPoint->ResetValue();
  EXPECT_EQ(hitPoint->HPValue(), 15);
  Frames(9);
  EXPECT_FLOAT_EQ(Fill(*hitPoint), 1.0f);
}

TEST_F(HitPointTest, AMaximumOfZeroShowsAnEmptyBarAndReportsTheCollapse) {
  HitPoint* hitPoint = MakeHitPoint(0);
  int collapses = 0;
  hitPoint->OnDie += [&] { ++collapses; };
  Frames(10);
  EXPECT_EQ(collapses, 1);
  // 0 / 0 must not reach the gauge: a NaN fill would fail this comparison.
  EXPECT_FLOAT_EQ(Fill(*hitPoint), 0.0f);
  EXPECT_TRUE(hitPoint->IsDie());
}

TEST_F(HitPointTest, ClearingTheSaveRestoresTheDefault) {
  HitPoint* hitPoint = MakeHitPoint(10);
  Frames();
  hitPoint->TakeDamage(3);
  hitPoint->ClearSaveData();
  EXPECT_EQ(hitPoint->HPValue(), 10);
  // Asked after HPValue, so reading the default must not write the key back.
  EXPECT_FALSE(engine::PlayerPrefs::HasKey("HP"));
}

// ---- the work gauge --------------------------------------------------------------------------

class IndicatorTest : public AntFixture {
 protected:
  IndicatorTest() {
    GameObject* object = GameObject::Create("Gauge");
    indicator = object->AddComponent<Indicator>();
    indicator->gauge = object->AddComponent<engine::ui::Image>();
    indicator->UpdateMinMax(2, 6);
  }
  bool Shown() const { return indicator->gameObject()->activeSelf(); }
  Indicator* indicator = nullptr;
};

TEST_F(IndicatorTest, StartsHiddenAndMapsValuesBetweenItsBounds) {
  EXPECT_FALSE(Shown());
  // Bounds 2 and 6 give (3 - 2) / (6 - 2) = 0.25; the 9 and 1 below are clamped to the ends.
  indicator->SetValue(3);
  EXPECT_TRUE(Shown());
  EXPECT_FLOAT_EQ(indicator->GetNormalizeValue(), 0.25f);
  EXPECT_FLOAT_EQ(indicator->GetValue(), 3.0f);
  indicator->SetValue(9);
  EXPECT_FLOAT_EQ(indicator->GetNormalizeValue(), 1.0f);
  indicator->SetValue(1);
  EXPECT_FALSE(Shown());  // an empty gauge hides at once
  // Equal bounds leave no span to divide by, and the ratio counts as 0.
  indicator->UpdateMinMax(4, 4);
  indicator->SetValue(4);
  EXPECT_FLOAT_EQ(indicator->GetNormalizeValue(), 0.0f);
  EXPECT_FALSE(Shown());
}

TEST_F(IndicatorTest, HidesItsDisplayDurationAfterTheLastUpdateAlsoWhilePaused) {
  // Scaled time stands still from here, so the hiding must run on unscaled time.
  engine::Time::SetTimeScale(0);
  indicator->SetNormalizeValue(0.5f);
  EXPECT_FLOAT_EQ(indicator->GetValue(), 4.0f);
  Frames(3);
  indicator->SetNormalizeValue(0.6f);  // starts the 0.5 s over
  // 0.75 s after the first update but only 0.375 s after the second; two more frames make 0.625 s.
  Frames(3);
  EXPECT_TRUE(Shown());
  Frames(2);
  EXPECT_FALSE(Shown());
  indicator->SetNormalizeValue(0.0f);
  EXPECT_FALSE(Shown());
}

}  // namespace
}  // namespace colony_test
