// The work rules of each ant type: which work space a slot chooses for the contents of its
// ant's box, its delivering mode and the state of the colony around it, and the booking of
// collapsed ants by feeders.
#include <gtest/gtest.h>

#include <optional>
#include <ostream>
#include <string>

#include "AiColonyFixture.h"

namespace colony_test {
namespace {

using WorkType = WorkSpace::WorkType;

// Where a rule may send an ant.
enum class Goal { None, Door, GemDig, UnlockDig, PutPoint, TakePoint, EnemyZone, FeedingSpot, Queen };

// Lets a failed expectation print the goal by name, since the tests stream row.goal into their
// messages; an enum class has no stream output of its own.
std::ostream& operator<<(std::ostream& out, Goal goal) {
  // The names stand in the order of the enumerators, because the goal's number is the index. A
  // goal added to the enum needs its name at the same place here, or the lookup prints a wrong
  // name or reads past the end.
  static const char* const names[] = {"None",      "Door",      "GemDig",      "UnlockDig", "PutPoint",
                                      "TakePoint", "EnemyZone", "FeedingSpot", "Queen"};
  return out << names[static_cast<int>(goal)];
}

// One room per ant type with one slot each (no agents: nothing re-plans by itself), the
// feeder room's box being the food store, and a collapsed ant a feeder may serve.
class WorkRulesTest : public AiColonyFixture {
 protected:
  // Rooms and zones are placed before StartColony, the collapsed ant after it. The ant only gets a
  // feeding zone here and is not reported as hungry, so rows that want it served must call
  // AddHungry themselves.
  WorkRulesTest() {
    workRoom = MakeRoom(WorkerType::Work, {{.agent = false}});
    battleRoom = MakeRoom(WorkerType::Battle, {{.agent = false}}, Vector3(10, 0, 0));
    store = MakeRoom(WorkerType::Sheff, {{.agent = false}}, Vector3(-10, 0, 0));
    gemDig = MakeZone("GemDig", WorkType::GetSand, Vector3(5, 0, 5));
    unlockDig = MakeZone("UnlockDig", WorkType::GetSand, Vector3(-5, 0, 5));
    enemyZone = MakeZone("EnemyZone", WorkType::Battle, Vector3(0, 0, 8));
    queenZone = MakeZone("QueenZone", WorkType::FeedFood, Vector3(-12, 0, -6));
    StartColony();
    collapsed = MakeWorker("Collapsed", {.position = Vector3(8, 0, -8), .agent = false});
    feedingSpot = GiveFeedingZone(*collapsed);
    Frames();  // rooms start their slots, boxes restore
  }

  // Turns a row's goal into the work space of the running fixture. The rows are built before any
  // fixture exists, so they can't hold pointers. Goal::None maps to nullptr, which is what
  // FindWork returns for an idle ant.
  WorkSpace* Expected(Goal goal) const {
    switch (goal) {
      case Goal::None: return nullptr;
      case Goal::Door: return door;
      case Goal::GemDig: return gemDig;
      case Goal::UnlockDig: return unlockDig;
      case Goal::PutPoint: return store->FoodSweepPoint();
      case Goal::TakePoint: return store->FoodGetter();
      case Goal::EnemyZone: return enemyZone;
      case Goal::FeedingSpot: return feedingSpot;
      case Goal::Queen: return queenZone;
    }
    // Reached only for a value outside the enumerators; the switch has no default, so a compiler
    // can warn when a new goal is left out.
    return nullptr;
  }

  AntRoom* workRoom = nullptr;
  AntRoom* battleRoom = nullptr;
  AntRoom* store = nullptr;
  WorkSpace* gemDig = nullptr;
  WorkSpace* unlockDig = nullptr;
  WorkSpace* enemyZone = nullptr;
  WorkSpace* queenZone = nullptr;
  Worker* collapsed = nullptr;
  WorkSpace* feedingSpot = nullptr;
};

// ---- worker ants -----------------------------------------------------------------------------

struct WorkerRow {
  // Becomes the test's name through RowName, so it must be unique within the suite and a valid
  // GoogleTest name.
  std::string name;
  bool delivering;
  bool gemRoomDig;
  bool unlockDig;
  int sand;  // of 2 places
  Goal goal;
  // The expected mode after the search, kept apart from the mode before it because FindWork may
  // switch it: with nothing to dig and one sand in the box it goes from false to true.
  bool deliveringAfter;
};

// GoogleTest finds this overload by argument-dependent lookup and prints the row by name instead
// of dumping its bytes.
void PrintTo(const WorkerRow& row, std::ostream* out) { *out << row.name; }

class WorkerRulesTest : public WorkRulesTest, public ::testing::WithParamInterface<WorkerRow> {};

// Sets the two dig services, the box and the mode, then asks once. The rows fix the priority:
// delivering mode first, then gem rooms, then the unlock chain, then the door if the box holds
// sand, else nothing.
TEST_P(WorkerRulesTest, ChoosesByDeliveringModeDigPointsAndBox) {
  const WorkerRow& row = GetParam();
  // The service is a callback that reads the row when FindWork asks, and a null dig point means
  // there is nothing to dig there.
  Services().gemRoomDigPoint = [&] { return row.gemRoomDig ? gemDig : nullptr; };
  Services().unlockDigPoint = [&] { return row.unlockDig ? unlockDig : nullptr; };
  AIAntPack& slot = SlotOf(*workRoom);
  Carry(AntOf(slot), ItemType::Sand, row.sand);
  // Set after the box is filled, so the search starts from the row's mode whatever the filling
  // did. This allows a pair such as delivering with 0 sand.
  slot.IsMaxItemToggle = row.delivering;

  EXPECT_EQ(slot.FindWork(WorkerType::Work), Expected(row.goal)) << row.goal;
  EXPECT_EQ(slot.IsMaxItemToggle, row.deliveringAfter);
}

INSTANTIATE_TEST_SUITE_P(
    Rows, WorkerRulesTest,
    ::testing::Values(WorkerRow{"DeliveringGoesToTheDoorWhateverIsOffered", true, true, true, 2, Goal::Door, true},
                      WorkerRow{"DeliveringWithEmptyHandsStillGoesToTheDoor", true, false, false, 0, Goal::Door, true},
                      WorkerRow{"GemRoomsComeBeforeTheUnlockChain", false, true, true, 1, Goal::GemDig, false},
                      WorkerRow{"UnlockChainDigPoint", false, false, true, 1, Goal::UnlockDig, false},
                      WorkerRow{"NothingToDigAndEmptyHandsIdles", false, false, false, 0, Goal::None, false},
                      WorkerRow{"NothingToDigWithSandDeliversIt", false, false, false, 1, Goal::Door, true}),
    RowName<WorkerRow>);

// ---- battle ants -----------------------------------------------------------------------------

enum class Enemy { NoRegistry, None, Fighting, Butchered, Disabled };

// Same shape as WorkerRow, with the state of the enemy in place of the two dig points.
struct BattleRow {
  std::string name;
  bool delivering;
  Enemy enemy;
  int food;  // of 2 places
  Goal goal;
  bool deliveringAfter;
};

void PrintTo(const BattleRow& row, std::ostream* out) { *out << row.name; }

class BattleRulesTest : public WorkRulesTest, public ::testing::WithParamInterface<BattleRow> {};

// The same food gives different work depending on the enemy: one piece goes to the put point while
// the enemy fights, but the ant goes on to the enemy zone once it is butchered.
TEST_P(BattleRulesTest, ChoosesByDeliveringModeTargetEnemyAndBox) {
  const BattleRow& row = GetParam();
  // Separate from having no active enemy. With one food in hand, a missing registry leaves the ant
  // idle and its mode false, whereas a registry without an enemy sends it to the put point with
  // the mode true.
  Services().hasEnemyRegistry = [&] { return row.enemy != Enemy::NoRegistry; };
  // The return type is spelled out because the branches return either a TargetEnemy or nullopt,
  // from which the lambda could not deduce one type.
  Services().activeEnemy = [&]() -> std::optional<AntsManagerServices::TargetEnemy> {
    switch (row.enemy) {
      case Enemy::Fighting: return AntsManagerServices::TargetEnemy{true, enemyZone};
      case Enemy::Butchered: return AntsManagerServices::TargetEnemy{false, enemyZone};
      case Enemy::Disabled: return AntsManagerServices::TargetEnemy{false, nullptr};
      // Covers both None and NoRegistry, so in the registry row the idle result can't come from an
      // enemy being offered.
      default: return std::nullopt;
    }
  };
  AIAntPack& slot = SlotOf(*battleRoom);
  Carry(AntOf(slot), ItemType::Food, row.food);
  slot.IsMaxItemToggle = row.delivering;

  EXPECT_EQ(slot.FindWork(WorkerType::Battle), Expected(row.goal)) << row.goal;
  EXPECT_EQ(slot.IsMaxItemToggle, row.deliveringAfter);
}

INSTANTIATE_TEST_SUITE_P(
    Rows, BattleRulesTest,
    ::testing::Values(BattleRow{"DeliveringGoesToThePutPoint", true, Enemy::Fighting, 2, Goal::PutPoint, true},
                      BattleRow{"WithoutEnemyRegistryIdlesEvenCarrying", false, Enemy::NoRegistry, 1, Goal::None, false},
                      BattleRow{"EmptyHandsJoinTheFight", false, Enemy::Fighting, 0, Goal::EnemyZone, false},
                      BattleRow{"FoodInHandWhileTheEnemyFightsIsDelivered", false, Enemy::Fighting, 1, Goal::PutPoint,
                                true},
                      BattleRow{"FoodInHandGoesOnButchering", false, Enemy::Butchered, 1, Goal::EnemyZone, false},
                      BattleRow{"DisabledEnemyGivesNoWorkPoint", false, Enemy::Disabled, 0, Goal::None, false},
                      BattleRow{"NoEnemyAndEmptyHandsIdles", false, Enemy::None, 0, Goal::None, false},
                      BattleRow{"NoEnemyWithFoodDeliversIt", false, Enemy::None, 1, Goal::PutPoint, true}),
    RowName<BattleRow>);

// The counterpart of the first battle row: the same delivering mode, but retyping the only feeder
// room leaves GetFoodBox with nothing, and the search must return null instead of a point in the
// retyped room.
TEST_F(WorkRulesTest, BattleAntsWithFoodFindNoPutPointWithoutAFeederRoom) {
  store->type = WorkerType::Work;  // the colony now has no food store
  AIAntPack& slot = SlotOf(*battleRoom);
  slot.IsMaxItemToggle = true;
  EXPECT_EQ(manager->GetFoodBox(), nullptr);
  EXPECT_EQ(slot.FindWork(WorkerType::Battle), nullptr);
}

// ---- feeder ants -----------------------------------------------------------------------------

struct FeederRow {
  std::string name;
  int food;  // carried, of 2 places; 2 is full and delivering
  int stock;  // the store's food beyond what it shows
  bool hungryAnt;
  bool queenEats;
  Goal goal;
  bool booked;  // the collapsed ant is booked for the feeder afterwards
};

void PrintTo(const FeederRow& row, std::ostream* out) { *out << row.name; }

class FeederRulesTest : public WorkRulesTest, public ::testing::WithParamInterface<FeederRow> {};

// The rows walk through the surplus limits. With one food in hand, 11 surplus fetches without
// booking, 5 books the ant but still fetches, and 0 books it and goes to feed. With a full box,
// the queen is served at 11 but not at 10.
TEST_P(FeederRulesTest, ChoosesByBoxStoreStockCollapsedAntsAndQueen) {
  const FeederRow& row = GetParam();
  Services().isQueenEatActive = [&] { return row.queenEats; };
  // The queen's work space is offered in every row, so only isQueenEatActive and the stock decide
  // whether she is chosen.
  Services().queenWorkSpace = [&] { return queenZone; };
  SetStock(*store, row.stock);
  if (row.hungryAnt) manager->AddHungry(*collapsed);
  AIAntPack& slot = SlotOf(*store);
  Carry(AntOf(slot), ItemType::Food, row.food);
  // The mode follows from the food here instead of being a column of its own: two pieces fill the
  // box, so 2 means delivering and 0 or 1 does not.
  slot.IsMaxItemToggle = row.food == 2;

  EXPECT_EQ(slot.FindWork(WorkerType::Sheff), Expected(row.goal)) << row.goal;
  // At most one ant is hungry here, so entry 0 is enough, and the empty check must come first.
  // Booking is checked apart from the goal because a feeder may book an ant and still be sent to
  // fetch.
  const bool booked = !manager->hungryAnts.empty() && manager->hungryAnts[0].feeder.Get() == slot.AntWorker();
  EXPECT_EQ(booked, row.booked);
}

INSTANTIATE_TEST_SUITE_P(
    Rows, FeederRulesTest,
    ::testing::Values(FeederRow{"EmptyHandsAndEmptyStoreIdle", 0, 0, true, true, Goal::None, false},
                      FeederRow{"EmptyHandsFetchWhileTheStoreHasSurplus", 0, 1, true, true, Goal::TakePoint, false},
                      FeederRow{"NotFullWithElevenSurplusTopsUpFirst", 1, 11, true, true, Goal::TakePoint, false},
                      FeederRow{"NotFullWithSomeSurplusBooksButFetchesFirst", 1, 5, true, true, Goal::TakePoint, true},
                      FeederRow{"NotFullWithNoSurplusFeedsTheCollapsedAnt", 1, 0, true, false, Goal::FeedingSpot, true},
                      FeederRow{"FullFeedsTheCollapsedAnt", 2, 5, true, true, Goal::FeedingSpot, true},
                      FeederRow{"FullServesCollapsedAntsBeforeTheQueen", 2, 11, true, true, Goal::FeedingSpot, true},
                      FeederRow{"NotFullWithNobodyToFeedIdles", 1, 5, false, true, Goal::None, false},
                      FeederRow{"FullWithTenSurplusLeavesTheQueenAlone", 2, 10, false, true, Goal::None, false},
                      FeederRow{"FullWithElevenSurplusFeedsTheQueen", 2, 11, false, true, Goal::Queen, false},
                      FeederRow{"FullWithElevenSurplusIdlesWhileTheQueenRefuses", 2, 11, false, false, Goal::None,
                                false}),
    RowName<FeederRow>);

// GetFoodBoxPoint(true) asks for the take point and false for the put point. An empty store has no
// take point but still accepts food, and a single piece of stock is enough to open the take point.
TEST_F(WorkRulesTest, TakePointOnlyWhileTheStoreHoldsAnything) {
  EXPECT_EQ(store->FoodGetPoint(), nullptr);
  EXPECT_EQ(manager->GetFoodBoxPoint(true), nullptr);
  EXPECT_EQ(map->GetFoodBoxPoint(false), store->FoodSweepPoint());
  SetStock(*store, 1);
  EXPECT_EQ(manager->GetFoodBoxPoint(true), store->FoodGetter());
}

// FindWork goes by the type it is given, not by the room's type, so a worker slot can be asked for
// the player's rules.
TEST_F(WorkRulesTest, PlayerTypeHasNoRules) { EXPECT_EQ(SlotOf(*workRoom).FindWork(WorkerType::Player), nullptr); }

// ---- booking collapsed ants ------------------------------------------------------------------

// Feeders and collapsed ants on the floor, so path lengths count.
class FeederBookingTest : public AiColonyFixture {
 protected:
  Worker* Feeder(const std::string& name, Vector3 position) {
    return MakeWorker(name, {.position = position, .type = WorkerType::Sheff});
  }
  // The ant gets its feeding zone before it is reported hungry, since GetHungryAnt answers with
  // that zone. The order of these calls is the order of collapse, which decides between equal
  // paths.
  Worker* Collapsed(const std::string& name, Vector3 position) {
    Worker* ant = MakeWorker(name, {.position = position});
    spots[ant] = GiveFeedingZone(*ant);
    manager->AddHungry(*ant);
    return ant;
  }
  void SetUp() override {
    StartColony();
  }
  // The feeding spot of each collapsed ant, so tests can name the ant they expect although the
  // manager returns a work space.
  std::map<Worker*, WorkSpace*> spots;
};

TEST_F(FeederBookingTest, TwoFeedersGetDifferentAntsAndKeepTheirBooking) {
  Worker* near = Collapsed("Near", Vector3(2, 0, 0));
  Worker* far = Collapsed("Far", Vector3(12, 0, 0));
  Worker* first = Feeder("First", Vector3(0, 0, 0));
  Worker* second = Feeder("Second", Vector3(1, 0, 0));
  Frames(2);  // the feeders join the navigation mesh
  // Path lengths count only for an ant on the mesh, so a feeder that had not joined it would make
  // the comparisons below meaningless.
  ASSERT_TRUE(first->IsNavOnLine());

  EXPECT_EQ(manager->GetHungryAnt(*first), spots[near]);
  // Second stands 1 unit from Near and 11 from Far, so getting Far shows that a booking outranks
  // distance.
  EXPECT_EQ(manager->GetHungryAnt(*second), spots[far]);  // the nearer one is booked

  // Asking again gives the booked ant, even when the other is now nearer.
  second->WarpTo(Vector3(2, 0, 1));
  // The feeders now stand beside each other's booked ants, so a fresh choice by distance would
  // swap the results.
  first->WarpTo(Vector3(12, 0, 1));
  Frames();
  EXPECT_EQ(manager->GetHungryAnt(*first), spots[near]);
  EXPECT_EQ(manager->GetHungryAnt(*second), spots[far]);

  Worker* third = Feeder("Third", Vector3(0, 0, 0));
  EXPECT_EQ(manager->GetHungryAnt(*third), nullptr);  // everyone is booked

  // A revived ant leaves with its booking; its feeder may book another.
  manager->RemoveHungryAnt(*near);
  Worker* late = Collapsed("Late", Vector3(0, 0, 6));
  // Far is still booked by Second, so Late is the only free ant. First can take it because its own
  // booking went with Near.
  EXPECT_EQ(manager->GetHungryAnt(*first), spots[late]);
}

// Both ants lie 4 units away, on opposite sides. A comparison that let an equal path replace the
// best so far would pick Right.
TEST_F(FeederBookingTest, EqualPathsGoToTheEarlierCollapsedAnt) {
  Worker* feeder = Feeder("Feeder", Vector3(0, 0, 0));
  Worker* left = Collapsed("Left", Vector3(-4, 0, 0));
  Collapsed("Right", Vector3(4, 0, 0));
  Frames(2);
  EXPECT_EQ(manager->GetHungryAnt(*feeder), spots[left]);
}

TEST_F(FeederBookingTest, BookingOfADestroyedFeederIsFreedAndNoAntsGiveNone) {
  Worker* feeder = Feeder("Feeder", Vector3(0, 0, 0));
  EXPECT_EQ(manager->GetHungryAnt(*feeder), nullptr);
  Worker* ant = Collapsed("Ant", Vector3(3, 0, 0));
  Worker* gone = Feeder("Gone", Vector3(0, 0, 1));
  EXPECT_EQ(manager->GetHungryAnt(*gone), spots[ant]);
  engine::Destroy(gone->gameObject());
  // The frame lets the destruction take effect before the other feeder asks.
  Frames();
  EXPECT_EQ(manager->GetHungryAnt(*feeder), spots[ant]);
}

}  // namespace
}  // namespace colony_test
