// A worker ant digs out an unlock area: its slot's AI asks the unlock manager for the dig point,
// walks there, digs sand by sand, and the area completes when the last one is taken.
#include <gtest/gtest.h>

#include "UnlockFixture.h"

namespace progression_test {
namespace {

class DigTest : public UnlockFixture {};

TEST_F(DigTest, AWorkerAntWalksToTheAreasDigPointAndDigsItOut) {
  AntRoom* room = MakeRoom(WorkerType::Work, {{.boxPoints = 3}});
  UnlockArea* area = MakeArea("Area", {.sand = 3, .mode = Mode::Ready, .digPoint = {6, 0, 6}});
  unlocks->Init();
  StartColony();
  Worker& ant = AntOf(SlotOf(*room));

  ASSERT_GE(FramesUntil([&] { return area->StackSandCount() < 3; }, 800), 0);
  EXPECT_EQ(ant.TargetWorkSpace(), area->UnlockPoint());
  EXPECT_LT(engine::Vec3::Distance(ant.transform().position(), area->UnlockPoint()->transform().position()), 1.5f);
  EXPECT_EQ(ant.MyBox()->ItemSave(), "0");

  ASSERT_GE(FramesUntil([&] { return area->UnlockMode() == Mode::Completed; }, 800), 0);
  EXPECT_EQ(area->StackSandCount(), 0);
  EXPECT_EQ(ant.MyBox()->ItemSave(), "000");
  EXPECT_EQ(unlocks->GetMinSandUnlock(), nullptr);
}

}  // namespace
}  // namespace progression_test
