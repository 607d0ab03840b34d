// Auto-unlock: every Ready, shown area that is neither coming soon nor completed has its sand
// set to 0 while the touch input is active; every other area keeps its sand.
#include <gtest/gtest.h>

#include <string>

#include "debug/DebugInstance.h"
#include "debug/DebugTypes.h"
#include "engine/core/Engine.h"
#include "progression/UnlockFixture.h"
#include "shell/InputManager.h"
#include "shell/TouchScene.h"

namespace debug_test {
namespace {

using progression_test::AreaOptions;
using progression_test::Mode;
using colony_test::RowName;

// Puts the touch scene beside the unlock world of UnlockFixture. The scene is loaded additively so
// that it joins what the base fixture set up, and input is looked up only after that load.
class AutoUnlockTest : public progression_test::UnlockFixture {
 protected:
  AutoUnlockTest() {
    RegisterDebugTypes();
    LoadSceneText(shelltest::TouchSceneText(), "Touch", engine::LoadSceneMode::Additive);
    input = InputManager::Main();
  }

  InputManager* input = nullptr;
};

struct AreaRow {
  std::string name;
  AreaOptions area;
  bool absoluteLock;  // the tutorial's lock hides it
  bool inputActive;
  // 0 when the area is dug out, 3 when it is left alone: 3 is the sand MakeArea gives when the row
  // sets none.
  int sandLeft;
};

void PrintTo(const AreaRow& row, std::ostream* out) { *out << row.name; }

class AutoUnlockAreaTest : public AutoUnlockTest, public ::testing::WithParamInterface<AreaRow> {};

// The lock and the input state are both set before the switch goes on, so the first frames with
// auto-unlock running already see the row's conditions.
TEST_P(AutoUnlockAreaTest, OnlyAReadyShownAreaIsDugOut) {
  const AreaRow& row = GetParam();
  UnlockArea* area = MakeArea("Area", row.area);
  unlocks->Init();
  if (row.absoluteLock) area->SetIsAbsoluteLock(true);
  Frames();
  ASSERT_NE(input, nullptr);
  input->SetIsActive(row.inputActive);
  DebugInstance::Main()->SetDebugAutoRoom(true);
  Frames();
  EXPECT_EQ(area->StackSandCount(), row.sandLeft);
}

// Each later row changes one condition of ReadyAndShown, so its 3 can be put down to that
// condition alone.
INSTANTIATE_TEST_SUITE_P(
    Areas, AutoUnlockAreaTest,
    ::testing::Values(AreaRow{"ReadyAndShown", {.mode = Mode::Ready}, false, true, 0},
                      AreaRow{"ComingSoon", {.mode = Mode::Ready, .comingSoon = true}, false, true, 3},
                      AreaRow{"Completed", {.mode = Mode::Completed}, false, true, 3},
                      AreaRow{"HiddenByTheTutorialLock", {.mode = Mode::Ready}, true, true, 3},
                      AreaRow{"Locked", {.mode = Mode::Lock}, false, true, 3},
                      AreaRow{"HiddenMode", {.mode = Mode::Hide}, false, true, 3},
                      AreaRow{"TouchInputLocked", {.mode = Mode::Ready}, false, false, 3}),
    RowName<AreaRow>);

// Two Ready areas at steps 0 and 1 show that the sweep does not stop after its first area.
TEST_F(AutoUnlockTest, EveryReadyAreaIsDugOutInTheSameFrame) {
  UnlockArea* first = MakeArea("First", {.mode = Mode::Ready, .step = 0});
  UnlockArea* second = MakeArea("Second", {.mode = Mode::Ready, .step = 1});
  UnlockArea* later = MakeArea("Later", {.mode = Mode::Lock, .step = 2});
  unlocks->Init();
  Frames();
  DebugInstance::Main()->SetDebugAutoRoom(true);
  Frames();
  EXPECT_EQ(first->StackSandCount(), 0);
  EXPECT_EQ(second->StackSandCount(), 0);
  EXPECT_EQ(later->StackSandCount(), 3);
}

// Unlike the TouchInputLocked row, there is no input manager at all here. Frames run between
// Destroy and the switch, so it is gone before auto-unlock starts.
TEST_F(AutoUnlockTest, WithoutTouchInputNothingIsDugOut) {
  UnlockArea* area = MakeArea("Area", {.mode = Mode::Ready});
  unlocks->Init();
  engine::Destroy(input->gameObject());
  Frames();
  DebugInstance::Main()->SetDebugAutoRoom(true);
  Frames();
  EXPECT_EQ(area->StackSandCount(), 3);
}

}  // namespace
}  // namespace debug_test
