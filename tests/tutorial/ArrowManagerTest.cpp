// The arrow manager at creation and in the frame loop: it rides above the player ant, points
// the 3D arrow at a world target until the ant is close, keeps the marker on the target, places
// the 2D arrow under its UI target, and is active exactly while a target is shown.
#include <gtest/gtest.h>

#include <functional>
#include <ostream>
#include <string>
#include <vector>

#include "ArrowFixture.h"
#include "engine/core/Engine.h"

namespace tutorial_test {
namespace {

using engine::Quat::Euler;
using engine::testing::Near;
using engine::testing::SameRotation;

class ArrowManagerTest : public ArrowFixture {};

TEST_F(ArrowManagerTest, AtCreationItFollowsTheAntDetachesTheMarkerAndHidesWithoutTargets) {
  MakeScene();
  // The marker has to stand on the target, so it can't remain a child of a manager that rides
  // along with the ant.
  EXPECT_EQ(arrows->pointArrow->parent(), nullptr);
  EXPECT_FALSE(Arrow2DShown());
  EXPECT_FALSE(ManagerActive());
  EXPECT_EQ(ArrowManager::Main(), arrows);  // found while inactive
  const engine::PositionConstraint& follow = *arrows->constraint;
  ASSERT_EQ(follow.sources.size(), 1u);
  // A single source of weight 1 makes the constraint follow the ant alone, and the offset lifts
  // the manager by RideHeight.
  EXPECT_EQ(follow.sources[0].sourceTransform.Get(), antWorker->gameObject());
  EXPECT_EQ(follow.sources[0].weight, 1);
  EXPECT_EQ(follow.translationOffset, Vector3(0, ArrowManager::RideHeight, 0));
  EXPECT_TRUE(follow.locked && follow.constraintActive);
  EXPECT_EQ(WarningsAndErrors(), "");
}

TEST_F(ArrowManagerTest, RidesAboveThePlayerAntAndPointsAtTheTarget) {
  MakeScene();
  GameObject* target = MakeTarget("Target", {10, 2, 10});
  // The last two arguments are the priority, 5, and the horizontal distance within which the 3D
  // arrow hides, 1.
  arrows->AddTarget(target, 5, 1);
  antWorker->transform().SetPosition({3, 0, 2});
  // One frame isn't enough: the arrow turns before the constraint moves the manager, so it would
  // still aim from the old place. The second frame turns it from above the ant.
  Frames(2);
  const Vector3 own = arrows->transform().position();
  EXPECT_TRUE(Near(own, {3, ArrowManager::RideHeight, 2}));
  EXPECT_TRUE(ArrowShown());
  EXPECT_TRUE(Near(arrows->transform().forward(), glm::normalize(Vector3(10, 2, 10) - own)));
  EXPECT_TRUE(Near(arrows->pointArrow->transform().position(), {10, 2 + ArrowManager::MarkerLift, 10}));
  EXPECT_EQ(WarningsAndErrors(), "");
}

// Whatever moved the target or the ant, or turned the arrow, the arrow points at the target again
// once it rode to the ant.
TEST_F(ArrowManagerTest, KeepsPointingAtTheTargetWhateverMovedOrTurnedIt) {
  MakeScene();
  GameObject* target = MakeTarget("Target", {10, 2, 10});
  arrows->AddTarget(target, 5, 1);
  antWorker->transform().SetPosition({3, 0, 2});
  Frames(2);
  // The changes build on each other in one scene. In the last one, for example, the ant is still
  // at (-2, 0, -4) from the third.
  struct Change {
    const char* what;
    std::function<void()> apply;
  };
  const std::vector<Change> changes = {
      {"nothing", [] {}},
      {"the target moved", [&] { target->transform().SetPosition({-6, 1, 9}); }},
      {"the ant moved", [&] { antWorker->transform().SetPosition({-2, 0, -4}); }},
      {"the arrow turned by hand", [&] { arrows->transform().SetEulerAngles({0, 77, 0}); }},
      {"the target moved back and the arrow turned",
       [&] {
         target->transform().SetPosition({10, 2, 10});
         arrows->transform().SetEulerAngles({10, 0, 0});
       }},
  };
  for (const Change& change : changes) {
    SCOPED_TRACE(change.what);
    change.apply();
    Frames(2);  // the ride above the ant follows after the turn
    const Vector3 own = arrows->transform().position();
    ASSERT_TRUE(ArrowShown());
    EXPECT_TRUE(Near(arrows->transform().forward(), glm::normalize(target->transform().position() - own)));
  }
}

struct DistanceRow {
  std::string name;
  // The test places the target relative to the riding height and not to the ground, so a y of 0 is
  // level with the manager.
  Vector3 offset;  // of the target from the manager's riding position
  bool arrowShown;
};
void PrintTo(const DistanceRow& row, std::ostream* out) { *out << row.name; }

class ArrowDistance : public ArrowFixture, public ::testing::WithParamInterface<DistanceRow> {};

TEST_P(ArrowDistance, TheArrowHidesWithinTheHorizontalDistance) {
  const DistanceRow& row = GetParam();
  MakeScene();
  const Vector3 riding(0, ArrowManager::RideHeight, 0);
  GameObject* target = MakeTarget("Target", riding + row.offset);
  arrows->AddTarget(target, 5, 1);
  // After two frames the manager is in its riding place, so the row's offset is the true distance
  // when the arrow is judged.
  Frames(2);
  EXPECT_EQ(ArrowShown(), row.arrowShown);
  // Only the 3D arrow depends on the distance; the marker stays on the target in every row.
  EXPECT_TRUE(MarkerShown());
  EXPECT_TRUE(Near(arrows->pointArrow->transform().position(), riding + row.offset + Vector3(0, 0.1f, 0)));
}

// Only x and z count, and the limit of 1 itself still hides the arrow: (0, -4, 1) is 1 away and
// hidden in spite of the height, (0, 6, -1.01) is 1.01 away and shown.
INSTANTIATE_TEST_SUITE_P(Cases, ArrowDistance,
                         ::testing::Values(DistanceRow{"JustBeyond", {1.01f, 0, 0}, true},
                                           DistanceRow{"ExactlyAtTheDistance", {1, 0, 0}, false},
                                           DistanceRow{"ExactlyAtTheDistanceFarBelow", {0, -4, 1}, false},
                                           DistanceRow{"CloseButHighAbove", {0.5f, 6, 0}, false},
                                           DistanceRow{"JustBeyondFarAbove", {0, 6, -1.01f}, true}),
                         RowName<DistanceRow>);

TEST_F(ArrowManagerTest, ARegisteredTargetKeepsItsFirstEntry) {
  MakeScene();
  GameObject* target = MakeTarget("Target");
  arrows->AddTarget(target, 100, 2);
  // The second call changes neither the priority nor the distance. To change an entry, a client
  // has to remove the target and add it again.
  arrows->AddTarget(target, 500, 7);
  ASSERT_EQ(arrows->TargetCount(), 1);
  EXPECT_EQ(arrows->Targets().Find(target)->Priority, 100);
  EXPECT_EQ(arrows->Targets().Find(target)->Distance, 2);
}

TEST_F(ArrowManagerTest, TheTwoDArrowTakesItsTargetsPlacementAndWaitsForTheShowFlag) {
  MakeScene();
  // The flag is switched off first to separate two things: the manager becomes active for its
  // target, while the 2D arrow stays hidden.
  arrows->Set2DArrowShow(false);
  RectTransform* button = MakeUiTarget("Button");
  const Vector3 offset(10, 20, 0);
  const Vector3 euler(0, 0, 90);
  const Vector3 scale(2, 2, 1);
  arrows->AddTarget2D(button, 3, offset, euler, scale);
  EXPECT_EQ(arrows->CurrentTarget2D(), button);
  EXPECT_TRUE(ManagerActive());
  EXPECT_FALSE(Arrow2DShown());
  // The placement is done even while the arrow is hidden, so it appears in the right place as soon
  // as the flag allows it.
  Frames();
  const engine::Transform& placed = arrows->arrow2D->transform();
  EXPECT_EQ(arrows->arrow2D->gameObject()->parent(), button->gameObject());
  EXPECT_TRUE(Near(placed.localPosition(), offset));
  // This compares the world rotation, which equals the given angles only because neither the
  // canvas nor the button is turned.
  EXPECT_TRUE(SameRotation(placed.rotation(), Euler(euler)));
  EXPECT_TRUE(Near(placed.localScale(), scale));

  arrows->Set2DArrowShow(true);
  EXPECT_TRUE(Arrow2DShown());

  // A stronger UI target takes the arrow; removing it hands it back.
  RectTransform* other = MakeUiTarget("Other");
  // A lower number is the stronger priority, so -8 beats 3. Both the takeover and the return
  // happen within the calls, without a frame in between.
  arrows->AddTarget2D(other, -8, {1, 2, 0}, {0, 0, 0}, {1, 1, 1});
  EXPECT_EQ(arrows->arrow2D->gameObject()->parent(), other->gameObject());
  arrows->RemoveTarget2D(other);
  EXPECT_EQ(arrows->arrow2D->gameObject()->parent(), button->gameObject());
  EXPECT_TRUE(Near(arrows->arrow2D->transform().localPosition(), offset));
  EXPECT_TRUE(Arrow2DShown());
}

TEST_F(ArrowManagerTest, TheShowFlagHidesTheTwoDArrowAtOnceEvenWithoutATarget) {
  MakeScene();
  arrows->Set2DArrowShow(true);
  // Arrow2DShown reads the arrow's own active flag, not whether it is active in the hierarchy, so
  // it follows the show flag here although no target is registered.
  EXPECT_TRUE(Arrow2DShown());
  arrows->Set2DArrowShow(false);
  EXPECT_FALSE(Arrow2DShown());
  EXPECT_FALSE(arrows->IsShow2DArrow());
}

TEST_F(ArrowManagerTest, RemovingTheLastWorldTargetKeepsAUiTargetShownAndHidesTheWorldArrows) {
  MakeScene();
  GameObject* target = MakeTarget("Target", {10, 0, 0});
  arrows->AddTarget(target, 5, 1);
  arrows->AddTarget2D(MakeUiTarget("Button"), 5, {0, 0, 0}, {0, 0, 0}, {1, 1, 1});
  Frames(2);
  ASSERT_TRUE(ArrowShown() && MarkerShown());
  // The marker has to go at once, but the 3D arrow is only checked after the next frame. The
  // manager stays active for the UI target that is left.
  arrows->RemoveTarget(target);
  EXPECT_FALSE(MarkerShown());
  EXPECT_TRUE(ManagerActive());
  Frames();
  EXPECT_FALSE(ArrowShown());
  EXPECT_FALSE(MarkerShown());
  EXPECT_TRUE(Arrow2DShown());
}

TEST_F(ArrowManagerTest, EmptyTablesHideTheManagerAgain) {
  MakeScene();
  GameObject* target = MakeTarget("Target", {10, 0, 0});
  RectTransform* button = MakeUiTarget("Button");
  arrows->AddTarget(target, 5, 1);
  arrows->RemoveTarget(target);
  EXPECT_FALSE(ManagerActive());

  // The same target is accepted again after its removal, so nothing of the old entry may remain.
  arrows->AddTarget(target, 5, 1);
  arrows->AddTarget2D(button, 5, {0, 0, 0}, {0, 0, 0}, {1, 1, 1});
  Frames(2);
  // The reset has to empty both tables, clear both current targets and hide everything within the
  // call; no frame follows before the checks.
  arrows->ResetAllTargets();
  EXPECT_EQ(arrows->TargetCount(), 0);
  EXPECT_EQ(arrows->Targets2D().Count(), 0);
  EXPECT_EQ(arrows->CurrentTarget(), nullptr);
  EXPECT_EQ(arrows->CurrentTarget2D(), nullptr);
  EXPECT_FALSE(ManagerActive());
  EXPECT_FALSE(MarkerShown());
  EXPECT_FALSE(Arrow2DShown());
}

TEST_F(ArrowManagerTest, ADestroyedTargetStaysRegisteredButShowsNothing) {
  MakeScene();
  GameObject* target = MakeTarget("Target", {10, 0, 0});
  // The handle is taken while the target still exists, because the raw pointer must not be used
  // once the object is destroyed.
  const engine::Handle<GameObject> handle(target);
  arrows->AddTarget(target, 5, 1);
  Frames(2);
  ASSERT_TRUE(ArrowShown() && MarkerShown());
  engine::Destroy(target);
  Frames(2);
  EXPECT_FALSE(ArrowShown());
  EXPECT_FALSE(MarkerShown());
  // A destroyed target isn't dropped from the table by itself. The client that added it still has
  // to remove it, and only then does the manager hide.
  EXPECT_EQ(arrows->TargetCount(), 1);
  arrows->RemoveTarget(handle);  // the client's own clean-up still finds it
  EXPECT_EQ(arrows->TargetCount(), 0);
  EXPECT_FALSE(ManagerActive());
}

TEST_F(ArrowManagerTest, WithoutAPlayerAntItReportsAndShowsNoWorldArrow) {
  MakeArrows();
  EXPECT_NE(WarningsAndErrors().find("ArrowManager on 'ArrowManager': the scene has no player ant"), std::string::npos)
      << WarningsAndErrors();
  // The target is 10 away with a limit of 1, so distance can't be what hides the arrow; the
  // missing ant is the only reason.
  arrows->AddTarget(MakeTarget("Target", {10, 0, 0}), 5, 1);
  Frames(2);
  EXPECT_FALSE(ArrowShown());
  EXPECT_FALSE(MarkerShown());
}

}  // namespace
}  // namespace tutorial_test
