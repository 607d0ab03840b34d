// The hidden auto-play object: one per scene with its switches off; auto-play walks the player
// ant to the first shown egg place in registry order while it carries an egg, else (with a box
// that is not full) to the queen's egg distributor, and leaves a collapsed ant alone; auto-hatch
// fills one empty slot a frame from the queen's eggs, raising her when her box is empty;
// auto-stock moves one food a frame into the player's box.
#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <optional>
#include <ostream>
#include <string>
#include <vector>

#include "DebugFixture.h"
#include "engine/testing/MathAssertions.h"

namespace debug_test {
namespace {

class DebugInstanceTest : public DebugColonyFixture {};

// ---- the object ------------------------------------------------------------------------------

TEST_F(DebugInstanceTest, MainMakesOneObjectPerSceneWithItsSwitchesOff) {
  DebugInstance* first = DebugInstance::Main();
  ASSERT_NE(first, nullptr);
  EXPECT_EQ(first->gameObject()->name(), "DebugInstance");
  EXPECT_EQ(DebugInstance::Main(), first);
  EXPECT_TRUE(first->_isInitialized);
  first->SetIsAutoPlay(true);
  first->SetDebugAutoRoom(true);
  first->SetDebugAutoAnt(true);
  first->SetDebugAutoStockFood(true);
  const engine::Handle<DebugInstance> old(first);

  LoadSceneText(R"({"objects": []})", "Other");
  Frames();
  EXPECT_FALSE(old);  // gone with its scene
  DebugInstance* next = DebugInstance::Main();
  ASSERT_NE(next, nullptr);
  EXPECT_FALSE(next->IsAutoPlay());
  EXPECT_FALSE(next->DebugFlagRoom());
  EXPECT_FALSE(next->DebugFlagAnt());
  EXPECT_FALSE(next->DebugAutoStockFood());
}

TEST_F(DebugInstanceTest, SwitchedOffItChangesNothing) {
  MakeRoomWithEggPlaces(WorkerType::Work, {{.level = 0}}, {{4, 0, 4}});
  MakeQueen();
  MakePlayer();
  StartColony();
  Frames(2);
  GiveEgg(*queen->MyBox());
  DebugInstance::Main();
  Frames(10);
  EXPECT_EQ(manager->AllAntPacks()[0]->Level(), 0);
  EXPECT_EQ(queen->MyBox()->Items.size(), 1u);
  EXPECT_TRUE(player->enabled());
  EXPECT_TRUE(engine::testing::Near(PlayerPosition(), kPlayerStart, 0.01f));
}

// ---- auto-play -------------------------------------------------------------------------------

// Room0 holds one empty slot; Room1 a hatched slot (its egg place hidden) and an empty one. The
// registry lists Room1 first, the scene made Room0 first.
const Vector3 kRoom0EggPlace{8, 0, 4};
const Vector3 kRoom1HatchedEggPlace{-8, 0, 4};
const Vector3 kRoom1EggPlace{-4, 0, 4};

struct AutoPlayRow {
  std::string name;
  bool agent;      // the player ant walks on the floor; without, it is put there at once
  bool playerEgg;  // an egg in the player ant's box
  bool queenEgg;   // an egg in the queen's box
  bool emptySlots;
  std::optional<Vector3> target;  // where the player ant ends up; none: it stays
};

void PrintTo(const AutoPlayRow& row, std::ostream* out) { *out << row.name; }

class AutoPlayTest : public DebugInstanceTest, public ::testing::WithParamInterface<AutoPlayRow> {};

TEST_P(AutoPlayTest, WalksThePlayerAntToItsTarget) {
  const AutoPlayRow& row = GetParam();
  const int empty = row.emptySlots ? 0 : 1;
  MakeRoomWithEggPlaces(WorkerType::Work, {{.level = empty, .position = {6, 0, 0}}}, {kRoom0EggPlace});
  MakeRoomWithEggPlaces(WorkerType::Work, {{.level = 1, .position = {-6, 0, 0}}, {.level = empty, .position = {-2, 0, 0}}},
                        {kRoom1HatchedEggPlace, kRoom1EggPlace});
  MakeQueen();
  MakePlayer(row.agent);
  StartColony();
  std::reverse(manager->antRooms.begin(), manager->antRooms.end());
  Frames(2);
  if (row.playerEgg) GiveEgg(*playerAnt->MyBox());
  if (row.queenEgg) GiveEgg(*queen->MyBox());

  DebugInstance::Main()->SetIsAutoPlay(true);
  if (row.target) {
    const Vector3 target = *row.target;
    ASSERT_GE(FramesUntil([&] { return engine::Vec3::Distance(PlayerPosition(), target) < 0.2f; }), 0)
        << "the player ant is at " << PlayerPosition().x << ", " << PlayerPosition().z;
    Frames(20);  // and stays there
    EXPECT_LT(engine::Vec3::Distance(PlayerPosition(), target), 0.2f);
  } else {
    Frames(20);
    EXPECT_TRUE(player->enabled());
    EXPECT_TRUE(engine::testing::Near(PlayerPosition(), kPlayerStart, 0.01f));
  }
}

INSTANTIATE_TEST_SUITE_P(
    Cases, AutoPlayTest,
    ::testing::Values(
        AutoPlayRow{"CarriedEggGoesToTheFirstShownEggPlaceInRegistryOrder", true, true, false, true, kRoom1EggPlace},
        AutoPlayRow{"CarriedEggOffTheFloorGoesToTheFirstPlaceToo", false, true, false, true, kRoom1EggPlace},
        AutoPlayRow{"CarriedEggComesBeforeTheQueensEggs", true, true, true, true, kRoom1EggPlace},
        AutoPlayRow{"CarriedEggWithNoEmptySlotGoesNowhere", true, true, true, false, std::nullopt},
        AutoPlayRow{"QueensEggFetchedAtHerDistributor", true, false, true, true, kEggDistributorPosition},
        AutoPlayRow{"QueensEggFetchedEvenWithNoEmptySlot", true, false, true, false, kEggDistributorPosition},
        AutoPlayRow{"NoEggAnywhereGoesNowhere", true, false, false, true, std::nullopt}),
    RowName<AutoPlayRow>);

// What a slot's egg place is changes between frames: the walk already under way must turn to
// the first place that is shown now, whichever sweeper the slot names by then.
const Vector3 kSwappedEggPlace{4, 0, -4};

struct EggPlaceChangeRow {
  std::string name;
  // Changes the egg place of the registry's first empty slot (Room1's second one).
  std::function<void(AIAntPack& slot)> apply;
  Vector3 target;
};

void PrintTo(const EggPlaceChangeRow& row, std::ostream* out) { *out << row.name; }

// A sweeper with a work space on an object of its own at kSwappedEggPlace, hidden or shown.
ItemSweeper* MakeLoneEggPlace(bool shown) {
  GameObject* object = GameObject::Create("LoneEggPlace");
  object->SetActive(shown);
  object->transform().SetPosition(kSwappedEggPlace);
  auto* zone = object->AddComponent<WorkSpace>();
  zone->type = WorkSpace::WorkType::SetEgg;
  auto* sweeper = object->AddComponent<ItemSweeper>();
  sweeper->workSpace = zone;
  return sweeper;
}

class AutoPlayEggPlaceChangeTest : public DebugInstanceTest,
                                   public ::testing::WithParamInterface<EggPlaceChangeRow> {};

TEST_P(AutoPlayEggPlaceChangeTest, TheWalkTurnsToTheFirstPlaceShownNow) {
  const EggPlaceChangeRow& row = GetParam();
  MakeRoomWithEggPlaces(WorkerType::Work, {{.level = 0, .position = {6, 0, 0}}}, {kRoom0EggPlace});
  MakeRoomWithEggPlaces(WorkerType::Work, {{.level = 1, .position = {-6, 0, 0}}, {.level = 0, .position = {-2, 0, 0}}},
                        {kRoom1HatchedEggPlace, kRoom1EggPlace});
  MakeQueen();
  MakePlayer();
  StartColony();
  std::reverse(manager->antRooms.begin(), manager->antRooms.end());
  Frames(2);
  GiveEgg(*playerAnt->MyBox());
  DebugInstance::Main()->SetIsAutoPlay(true);
  Frames(2);  // on its way to Room1's empty slot
  ASSERT_GT(engine::Vec3::Distance(PlayerPosition(), kRoom1EggPlace), 1.0f);

  AIAntPack* slot = manager->AllAntPacks()[1].Get();
  ASSERT_EQ(slot->EggSweeper()->transform().position(), kRoom1EggPlace);
  row.apply(*slot);
  ASSERT_GE(FramesUntil([&] { return engine::Vec3::Distance(PlayerPosition(), row.target) < 0.2f; }), 0)
      << "the player ant is at " << PlayerPosition().x << ", " << PlayerPosition().z;
}

INSTANTIATE_TEST_SUITE_P(
    Changes, AutoPlayEggPlaceChangeTest,
    ::testing::Values(
        EggPlaceChangeRow{"HiddenPlaceIsPassedOver",
                          [](AIAntPack& slot) { slot.EggSweeper()->gameObject()->SetActive(false); }, kRoom0EggPlace},
        EggPlaceChangeRow{"DestroyedSweeperIsPassedOver",
                          [](AIAntPack& slot) { engine::Destroy(slot.EggSweeper()); }, kRoom0EggPlace},
        EggPlaceChangeRow{"SweeperSwappedForOneOnAHiddenObjectIsPassedOver",
                          [](AIAntPack& slot) { slot.eggSweeper = MakeLoneEggPlace(false); }, kRoom0EggPlace},
        EggPlaceChangeRow{"SweeperSwappedForOneOnAShownObjectIsWalkedTo",
                          [](AIAntPack& slot) { slot.eggSweeper = MakeLoneEggPlace(true); }, kSwappedEggPlace}),
    RowName<EggPlaceChangeRow>);

TEST_F(DebugInstanceTest, AutoPlayWithoutAPlayerAntOrARegistryDoesNothing) {
  MakeQueen();
  Frames(2);
  GiveEgg(*queen->MyBox());
  DebugInstance::Main()->SetIsAutoPlay(true);
  Frames(3);  // no player ant: nothing to send
  MakePlayer();
  ASSERT_TRUE(playerAnt->MyBox()->Enqueue(*NewItem(ItemType::Egg)));
  Frames(20);  // an egg carried, but no registry to find a slot in
  EXPECT_TRUE(player->enabled());
  EXPECT_TRUE(engine::testing::Near(PlayerPosition(), kPlayerStart, 0.01f));
}

// A full box takes no egg at the queen's distributor, and a queen full of food waits for that
// egg: the player ant first puts its load down where that load goes.
struct UnloadRow {
  std::string name;
  ItemType load;
  Vector3 target;
};

void PrintTo(const UnloadRow& row, std::ostream* out) { *out << row.name; }

const Vector3 kFoodStorePut{3, 0, 3};  // the feeder room's put point, made at the origin
const Vector3 kNestDoor{0, 0, -8};

class AutoPlayUnloadTest : public DebugInstanceTest, public ::testing::WithParamInterface<UnloadRow> {};

TEST_P(AutoPlayUnloadTest, AFullBoxIsPutDownBeforeTheQueensEggIsFetched) {
  const UnloadRow& row = GetParam();
  MakeRoom(WorkerType::Sheff, {{.level = 0}});
  MakeQueen();
  MakePlayer();
  StartColony();
  Frames(2);
  Carry(*playerAnt, row.load, static_cast<int>(playerAnt->MyBox()->stockPoints.size()));
  ASSERT_TRUE(playerAnt->MyBox()->IsMax());
  GiveEgg(*queen->MyBox());

  DebugInstance::Main()->SetIsAutoPlay(true);
  ASSERT_GE(FramesUntil([&] { return engine::Vec3::Distance(PlayerPosition(), row.target) < 0.2f; }), 0)
      << "the player ant is at " << PlayerPosition().x << ", " << PlayerPosition().z;
  // Nothing takes the load here: the box stays full and the ant waits there.
  Frames(20);
  EXPECT_LT(engine::Vec3::Distance(PlayerPosition(), row.target), 0.2f);

  ASSERT_NE(playerAnt->MyBox()->DequeueAnyItem(), nullptr);  // one item put down
  ASSERT_GE(FramesUntil([&] { return engine::Vec3::Distance(PlayerPosition(), kEggDistributorPosition) < 0.2f; }), 0);
}

INSTANTIATE_TEST_SUITE_P(Loads, AutoPlayUnloadTest,
                         ::testing::Values(UnloadRow{"FoodGoesToTheFoodStore", ItemType::Food, kFoodStorePut},
                                           UnloadRow{"SandGoesToTheNestDoor", ItemType::Sand, kNestDoor}),
                         RowName<UnloadRow>);

TEST_F(DebugInstanceTest, AutoPlayLeavesACollapsedPlayerAntToWalkHome) {
  MakeQueen();
  MakePlayer();
  StartColony();
  Frames(2);
  GiveEgg(*queen->MyBox());
  DebugInstance::Main()->SetIsAutoPlay(true);
  Frames(2);  // on its way to the queen's egg
  playerAnt->AbsoluteDie();
  ASSERT_GE(FramesUntil([&] { return !playerAnt->IsDie(); }), 0);
  EXPECT_LT(engine::Vec3::Distance(PlayerPosition(), playerAnt->myHome->transform().position()), 0.5f);
  ASSERT_GE(FramesUntil([&] { return engine::Vec3::Distance(PlayerPosition(), kEggDistributorPosition) < 0.2f; }), 0);
}

// ---- auto-hatch ------------------------------------------------------------------------------

class AutoHatchTest : public DebugInstanceTest {
 protected:
  // A room of slots at the given levels and the queen, started.
  void MakeColony(const std::vector<int>& levels, int queenExp) {
    std::vector<SlotOptions> slots;
    for (std::size_t i = 0; i < levels.size(); ++i) {
      slots.push_back({.level = levels[i], .position = {static_cast<float>(i) * 2, 0, 0}});
    }
    MakeRoom(WorkerType::Work, slots);
    MakeQueen(0, queenExp);
    StartColony();
    Frames(2);
  }

  std::vector<int> Levels() const {
    std::vector<int> levels;
    for (const auto& slot : manager->AllAntPacks()) levels.push_back(slot->Level());
    return levels;
  }
};

TEST_F(AutoHatchTest, SkipsSlotsBelowZeroAndFillsOneSlotAFrameWithTheQueensEggs) {
  MakeColony({-1, 0, 0, 1}, 0);
  GiveEgg(*queen->MyBox());
  GiveEgg(*queen->MyBox());
  ASSERT_EQ(EggsOut(), 2);
  DebugInstance::Main()->SetDebugAutoAnt(true);

  Frames();
  EXPECT_EQ(Levels(), (std::vector<int>{-1, 1, 0, 1}));
  EXPECT_EQ(queen->MyBox()->Items.size(), 1u);
  Frames();
  EXPECT_EQ(Levels(), (std::vector<int>{-1, 1, 1, 1}));
  EXPECT_EQ(EggsOut(), 0);  // both back in the pool

  Frames(10);  // only the slot below 0 is left: she is not raised for it
  EXPECT_EQ(Levels(), (std::vector<int>{-1, 1, 1, 1}));
  EXPECT_EQ(queen->Exp(), 0);
  EXPECT_EQ(queen->Level(), 0);
}

TEST_F(AutoHatchTest, AnEmptyQueensBoxRaisesHerToHerNextThresholdOnceForEachEgg) {
  MakeColony({0, 0}, 4);
  DebugInstance::Main()->SetDebugAutoAnt(true);

  Frames();
  EXPECT_EQ(queen->Exp(), 10);
  EXPECT_EQ(queen->Level(), 1);
  EXPECT_EQ(queen->MyBox()->Items.size(), 1u);  // her egg, still landing
  EXPECT_EQ(Levels(), (std::vector<int>{0, 0}));

  ASSERT_GE(FramesUntil([&] { return Levels()[0] == 1; }, 40), 0);
  EXPECT_EQ(queen->Exp(), 10);  // not raised again while her egg landed
  EXPECT_EQ(Levels()[1], 0);

  ASSERT_GE(FramesUntil([&] { return Levels()[1] == 1; }, 40), 0);
  EXPECT_EQ(queen->Exp(), 30);
  EXPECT_EQ(queen->Level(), 2);
  Frames(10);
  EXPECT_EQ(queen->Exp(), 30);  // every slot is filled
  EXPECT_EQ(EggsOut(), 0);
}

TEST_F(AutoHatchTest, WithoutAQueenNothingHatches) {
  MakeRoom(WorkerType::Work, {{.level = 0}});
  StartColony();
  Frames(2);
  DebugInstance::Main()->SetDebugAutoAnt(true);
  Frames(5);
  EXPECT_EQ(Levels(), std::vector<int>{0});
}

// ---- auto-stock ------------------------------------------------------------------------------

// The store's food counted from the player ant's box capacity, so the rows hold for any size the
// balance data gives that box.
struct StockRow {
  std::string name;
  int foodBeyondCapacity;
};

void PrintTo(const StockRow& row, std::ostream* out) { *out << row.name; }

class AutoStockTest : public DebugInstanceTest, public ::testing::WithParamInterface<StockRow> {};

TEST_P(AutoStockTest, OneFoodAFrameUntilThePlayersBoxIsFullOrTheStoreIsEmpty) {
  const StockRow& row = GetParam();
  AntRoom* feeders = MakeRoom(WorkerType::Sheff, {{.level = 0}});
  MakePlayer();
  StartColony();
  Frames(2);
  ItemBox* carried = playerAnt->MyBox();
  const int capacity = static_cast<int>(carried->stockPoints.size());
  ASSERT_GE(capacity, 2);
  const int food = std::max(capacity + row.foodBeyondCapacity, 0);
  SetStock(*feeders, food);
  DebugInstance::Main()->SetDebugAutoStockFood(true);

  for (int frame = 1; frame <= capacity + 3; ++frame) {
    Frames();
    const int moved = std::min({frame, capacity, food});
    ASSERT_EQ(static_cast<int>(carried->Items.size()), moved) << "frame " << frame;
    ASSERT_EQ(manager->FoodBox()->GetOverFlowItemCount(ItemType::Food), food - moved) << "frame " << frame;
  }
  EXPECT_EQ(carried->IsMax(), food >= capacity);
  EXPECT_EQ(carried->FindItem(ItemType::Food), food > 0);
}

INSTANTIATE_TEST_SUITE_P(Stores, AutoStockTest,
                         ::testing::Values(StockRow{"FillsTheBoxAndLeavesTheRest", 2},
                                           StockRow{"EmptiesTheStoreExactlyWhenTheBoxFills", 0},
                                           StockRow{"StopsWhenTheStoreRunsDry", -1},
                                           StockRow{"AnEmptyStoreGivesNothing", -1000}),
                         RowName<StockRow>);

}  // namespace
}  // namespace debug_test
