// The ant-type carousel inside the open menu (the game paused, the carousel on real time): a drag
// turns the ring at most one entry and the ring settles back on the selection; the arrows turn
// the short way in a tween that holds input off until it ends, however it ends; the locks; the
// forced entry; the drift's decay; the selection events.
#include <gtest/gtest.h>

#include <vector>

#include "MenuFixture.h"
#include "engine/flow/Task.h"

namespace progression_test {
namespace {

constexpr float k60 = 1.0f / 60.0f;
constexpr float k30 = 1.0f / 30.0f;

class RotationTabTest : public ::testing::Test {
 protected:
  RotationTabTest() {
    world.Enter();  // the carousel binds its arrows and touch input when the menu first shows
    tabs = world.scene->tabs;
    touch = world.scene->touch;
    touchHandle = touch;
  }

  // The finger as the menu's touch input reports it: x in short-side units.
  void Press(float x) { touch->OnTouchEnter.Invoke({x, 0.5f}, {0, 0}, {x, 0.5f}, {0, 0}, 0); }
  void Drag(float x) { touch->OnTouchStay.Invoke({0, 0}, {0, 0}, {x, 0.5f}, {0, 0}, 0); }
  void Lift() { touch->OnTouchExit.Invoke({0, 0}, {0, 0}, {0, 0}, {0, 0}, 0); }
  void Frames(int count, float dt = k60) { world.Frames(count, dt); }
  // Selects `entry` without animation and lets the ring land there.
  void RestOn(int entry) {
    tabs->SetCurrentSelect(entry);
    Frames(2);
  }
  // The UI event system and the touch surface (when it is still there) are on.
  bool InputOn() const {
    const InputManager* surface = touchHandle.Get();
    return world.scene->eventSystem->enabled() && (!surface || surface->IsActive());
  }

  MenuWorld world;
  RotationTabManager* tabs = nullptr;
  InputManager* touch = nullptr;
  engine::Handle<InputManager> touchHandle;
};

TEST_F(RotationTabTest, ADragTurnsTheRingAtMostOneEntryAndTheRingSettlesBackOnTheSelection) {
  RestOn(0);
  Press(0.95f);
  for (float x = 0.85f; x > 0.0f; x -= 0.1f) Drag(x);  // nearly the whole screen leftwards
  EXPECT_FLOAT_EQ(tabs->Position(), 0.25f);
  EXPECT_TRUE(tabs->IsFreeRotation);
  Frames(3);  // the ring waits while the finger is down
  EXPECT_FLOAT_EQ(tabs->Position(), 0.25f);
  for (float x = 0.15f; x < 1.9f; x += 0.1f) Drag(x);  // back and as far again: a quarter the other way
  EXPECT_NEAR(tabs->Position(), 0.75f, 1e-6f);
  Lift();
  Frames(3, k30);
  EXPECT_FALSE(tabs->IsFreeRotation);
  EXPECT_EQ(tabs->GetCurrentAntType(), WorkerType::Player);
  EXPECT_FLOAT_EQ(tabs->Position(), 0.0f);
  EXPECT_FLOAT_EQ(world.scene->ring->GetFloat("PlayTime"), 0.0f);
}

TEST_F(RotationTabTest, TheRightArrowOnTheLastEntryTurnsAQuarterForwardWithInputOffMeanwhile) {
  RestOn(3);
  ASSERT_FLOAT_EQ(tabs->Position(), 0.75f);
  ASSERT_TRUE(Click(tabs->rightButton.Get()));
  EXPECT_EQ(tabs->GetCurrentAntType(), WorkerType::Player);
  EXPECT_FALSE(InputOn());
  EXPECT_TRUE(tabs->IsFreeRotation);
  Frames(9);  // 0.15 s of 0.3
  EXPECT_GT(tabs->Position(), 0.75f);
  EXPECT_LT(tabs->Position(), 1.0f);
  EXPECT_FLOAT_EQ(world.scene->ring->GetFloat("PlayTime"), tabs->Position());
  Frames(12);
  EXPECT_TRUE(InputOn());
  EXPECT_FALSE(tabs->IsFreeRotation);
  EXPECT_NEAR(tabs->Position(), 0.0f, 1e-6f);
}

TEST_F(RotationTabTest, SelectingTheEntryTheRingRestsOnStartsNoTurn) {
  RestOn(1);
  for (const int asked : {1, 1 + 4}) {
    SCOPED_TRACE(asked);
    tabs->SetCurrentSelect(asked, true);
    EXPECT_FALSE(tabs->Turn().IsActive());
    EXPECT_TRUE(InputOn());
    EXPECT_FALSE(tabs->IsFreeRotation);
    EXPECT_EQ(tabs->GetCurrentAntType(), WorkerType::Work);
  }
}

struct LockRow {
  const char* name;
  RotationTabManager::RotateLock lock;
  bool left, right, touchOn;
  float afterFingerLeft, afterFingerRight;  // ring position after a 0.1 drag each way from 0
};

void PrintTo(const LockRow& row, std::ostream* out) { *out << row.name; }

class RotateLocks : public RotationTabTest, public ::testing::WithParamInterface<LockRow> {};

TEST_P(RotateLocks, AllowOnlyTheirDirectionsAndArrows) {
  const LockRow& row = GetParam();
  RestOn(0);
  tabs->SetRotateLock(row.lock);
  EXPECT_EQ(tabs->leftButton->enabled(), row.left);
  EXPECT_EQ(tabs->rightButton->enabled(), row.right);
  EXPECT_EQ(touch->IsActive(), row.touchOn);
  EXPECT_EQ(Click(tabs->leftButton.Get()), row.left);
  tabs->SetCurrentSelect(0);  // undo what an arrow selected
  Frames(30);

  Press(0.5f);
  Drag(0.4f);
  EXPECT_NEAR(tabs->Position(), row.afterFingerLeft, 1e-6f);
  Lift();
  Frames(30);
  Press(0.5f);
  Drag(0.6f);
  EXPECT_NEAR(tabs->Position(), row.afterFingerRight, 1e-6f);
}

INSTANTIATE_TEST_SUITE_P(
    Locks, RotateLocks,
    ::testing::Values(LockRow{"free", RotationTabManager::RotateLock::Free, true, true, true, 0.1f, 0.9f},
                      LockRow{"left", RotationTabManager::RotateLock::Left, false, true, true, 0.1f, 0.0f},
                      LockRow{"right", RotationTabManager::RotateLock::Right, true, false, true, 0.0f, 0.9f},
                      LockRow{"both", RotationTabManager::RotateLock::Both, false, false, false, 0.0f, 0.0f}),
    [](const auto& row) { return std::string(row.param.name); });

TEST_F(RotationTabTest, AForcedEntryMovesTheRingButDoesNotSatisfyTheWait) {
  RestOn(0);
  bool selected = false;
  engine::Forget([](RotationTabManager& carousel, bool& done) -> engine::Task<> {
    co_await carousel.WaitForTargetSelectedAsync(WorkerType::Battle, carousel.destroyToken());
    done = true;
  }(*tabs, selected), "wait");
  tabs->SetForceSelect(WorkerType::Battle);
  Frames(5);
  EXPECT_FLOAT_EQ(tabs->Position(), 0.5f);
  EXPECT_FALSE(selected);
  tabs->ResetForceSelect();
  tabs->SetCurrentSelect(2);
  Frames(1);
  EXPECT_TRUE(selected);
}

struct DriftRow {
  const char* name;
  float dt;
  float driftLeft;  // of a 0.05 fling after one frame
};

void PrintTo(const DriftRow& row, std::ostream* out) { *out << row.name; }

class DriftDecay : public RotationTabTest, public ::testing::WithParamInterface<DriftRow> {};

TEST_P(DriftDecay, DecaysAtThirtyPerSecond) {
  RestOn(0);
  Press(0.5f);
  Drag(0.45f);
  Lift();
  ASSERT_FLOAT_EQ(tabs->Drift(), 0.05f);
  Frames(1, GetParam().dt);
  EXPECT_FLOAT_EQ(tabs->Position(), 0.1f);  // the fling moved it once more
  EXPECT_FLOAT_EQ(tabs->Drift(), GetParam().driftLeft);
}

INSTANTIATE_TEST_SUITE_P(Rates, DriftDecay,
                         ::testing::Values(DriftRow{"fps60", k60, 0.025f}, DriftRow{"fps30", k30, 0.0f},
                                           DriftRow{"fps20", 0.05f, 0.0f}),
                         [](const auto& row) { return std::string(row.param.name); });

struct CutShortRow {
  const char* name;
  void (*cut)(RotationTabManager& tabs);
};

void PrintTo(const CutShortRow& row, std::ostream* out) { *out << row.name; }

class TurnCutShort : public RotationTabTest, public ::testing::WithParamInterface<CutShortRow> {};

TEST_P(TurnCutShort, GivesInputBackAllTheSame) {
  RestOn(0);
  tabs->SelectNext();
  Frames(3);
  ASSERT_FALSE(InputOn());
  GetParam().cut(*tabs);
  Frames(1);
  EXPECT_TRUE(InputOn());
}

INSTANTIATE_TEST_SUITE_P(
    Ends, TurnCutShort,
    ::testing::Values(CutShortRow{"object_destroyed", [](RotationTabManager& tabs) { engine::Destroy(tabs.gameObject()); }},
                      CutShortRow{"tween_killed", [](RotationTabManager& tabs) { engine::Tween(tabs.Turn()).Kill(); }}),
    [](const auto& row) { return std::string(row.param.name); });

TEST_F(RotationTabTest, TellsSelectionsThatNameAnAntTypeAndShowsTheNameOfOneSetWithoutAnimation) {
  std::vector<WorkerType> told;
  tabs->OnChangeAntType.Add([&told](WorkerType type) { told.push_back(type); });
  tabs->SetCurrentSelect(2);
  EXPECT_EQ(tabs->tmpAntName->text, "Soldier");
  tabs->SetCurrentSelect(3);
  tabs->SelectNext();  // asks for 4: the selection wraps to 0, the number is not told
  EXPECT_EQ(tabs->GetCurrentAntType(), WorkerType::Player);
  Frames(30);
  tabs->SelectPrev();  // asks for -1
  EXPECT_EQ(tabs->GetCurrentAntType(), WorkerType::Sheff);
  Frames(30);
  tabs->SelectNext();  // asks for 4 again
  Frames(30);
  tabs->SelectNext();  // asks for 1
  EXPECT_EQ(told, (std::vector<WorkerType>{WorkerType::Battle, WorkerType::Sheff, WorkerType::Work}));
}

}  // namespace
}  // namespace progression_test
