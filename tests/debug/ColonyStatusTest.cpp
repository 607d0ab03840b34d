// The colony status of the run command: ants counted by type and state, the food store, the
// queen against her line, the eggs laid and hatched since the first status, and its line.
#include <gtest/gtest.h>

#include <array>

#include "DebugFixture.h"
#include "debug/ColonyStatus.h"

namespace debug_test {
namespace {

using Counts = std::array<int, 6>;  // slots, hatched, idle, walking, working, down

Counts CountsOf(const ColonyStatus& status, WorkerType type) {
  const ColonyStatus::AntCounts& c = status.ants[static_cast<std::size_t>(type)];
  return {c.slots, c.hatched, c.idle, c.walking, c.working, c.collapsed};
}

class ColonyStatusTest : public DebugColonyFixture {
 protected:
  // Workers: idle, walking, working (with a target too), down (with a target too), empty.
  // Feeders: idle, empty. The queen has risen once and has 12 experience.
  void MakeColony() {
    workers = MakeRoom(WorkerType::Work, {{.level = 1}, {.level = 1}, {.level = 1}, {.level = 1}, {.level = 0}});
    feeders = MakeRoom(WorkerType::Sheff, {{.level = 1}, {.level = 0}});
    MakeQueen(1, 12);
    StartColony();
    Frames(2);
    WorkSpace* zone = MakeZone("SomeWork", WorkSpace::WorkType::General, {0, 0, 5});
    AntOf(SlotOf(*workers, 1)).TargetWorkSpace = zone;
    AntOf(SlotOf(*workers, 2)).TargetWorkSpace = zone;
    AntOf(SlotOf(*workers, 2)).BeginWorks.emplace_back(zone);
    AntOf(SlotOf(*workers, 3)).AbsoluteDie();
    AntOf(SlotOf(*workers, 3)).TargetWorkSpace = zone;
  }

  AntRoom* workers = nullptr;
  AntRoom* feeders = nullptr;
};

TEST_F(ColonyStatusTest, NoneWithoutAColonyRegistry) {
  MakeRoom(WorkerType::Work, {{.level = 1}});
  MakeQueen();
  Frames(2);
  EXPECT_FALSE(TakeColonyStatus().has_value());
}

TEST_F(ColonyStatusTest, CountsAntsByTypeAndStateTheStoreAndTheQueen) {
  MakeColony();
  ASSERT_TRUE(feeders->FoodBox()->Enqueue(*NewItem(ItemType::Food)));
  SetStock(*feeders, 95);

  const std::optional<ColonyStatus> status = TakeColonyStatus();
  ASSERT_TRUE(status.has_value());
  EXPECT_EQ(CountsOf(*status, WorkerType::Work), (Counts{5, 4, 1, 1, 1, 1}));
  EXPECT_EQ(CountsOf(*status, WorkerType::Sheff), (Counts{2, 1, 1, 0, 0, 0}));
  EXPECT_EQ(CountsOf(*status, WorkerType::Battle), (Counts{}));
  EXPECT_EQ(CountsOf(*status, WorkerType::Player), (Counts{}));
  EXPECT_EQ(status->foodShown, 1);
  EXPECT_EQ(status->foodOverflow, 95);
  EXPECT_EQ(status->queenLevel, 2);
  EXPECT_EQ(status->queenExp, 12);
  EXPECT_EQ(status->queenNextExp, 30);
  EXPECT_EQ(status->eggsWaiting, 0);
  EXPECT_EQ(status->eggsLaid, 0);
  EXPECT_EQ(status->eggsHatched, 0);
}

TEST_F(ColonyStatusTest, EggsLaidAndHatchedCountFromTheFirstStatus) {
  MakeColony();
  ASSERT_TRUE(TakeColonyStatus().has_value());  // the base: one level-up and five hatched ants before it

  queen->exp->SetValue(30);  // she rises and lays
  AntOf(SlotOf(*workers, 4)).LevelUp();
  const std::optional<ColonyStatus> status = TakeColonyStatus();
  ASSERT_TRUE(status.has_value());
  EXPECT_EQ(status->queenLevel, 3);
  EXPECT_EQ(status->queenExp, 30);
  EXPECT_EQ(status->queenNextExp, 60);
  EXPECT_EQ(status->eggsWaiting, 1);
  EXPECT_EQ(status->eggsLaid, 1);
  EXPECT_EQ(status->eggsHatched, 1);
  EXPECT_EQ(CountsOf(*status, WorkerType::Work)[1], 5);

  queen->level->SetValue(5);  // beyond her line: the next threshold is its last
  EXPECT_EQ(TakeColonyStatus()->queenNextExp, 60);
}

TEST(ColonyStatusLine, NamesEachTypeWithSlotsThenTheStoreTheQueenAndTheEggs) {
  ColonyStatus status;
  status.ants[static_cast<std::size_t>(WorkerType::Work)] = {3, 2, 1, 0, 1, 0};
  status.ants[static_cast<std::size_t>(WorkerType::Sheff)] = {1, 1, 0, 0, 0, 1};
  status.foodShown = 10;
  status.foodOverflow = 95;
  status.queenLevel = 2;
  status.queenExp = 9;
  status.queenNextExp = 13;
  status.eggsWaiting = 1;
  status.eggsLaid = 4;
  status.eggsHatched = 3;
  EXPECT_EQ(status.Line(),
            "work 2/3 (idle 1, walking 0, working 1, down 0) | feeders 1/1 (idle 0, walking 0, working 0, down 1) | "
            "food 10+95 | queen 2 exp 9/13 eggs 1 | laid 4 hatched 3");
}

}  // namespace
}  // namespace debug_test
