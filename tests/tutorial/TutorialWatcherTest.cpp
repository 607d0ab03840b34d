// The item-box watchers on the shipped first world, past the tutorial so that no flow points
// anywhere: each watcher and box state, and the arrows and priorities it leaves.

#include <gtest/gtest.h>

#include <ostream>
#include <string>

#include "TutorialGame.h"
#include "colony/AntsManager.h"
#include "colony/ItemBox.h"
#include "colony/MapManager.h"
#include "colony/Queen.h"
#include "enemies/Enemy.h"
#include "enemies/EnemyManager.h"

namespace tutorial_test {
namespace {

using Watcher = void (TutorialManager::*)(ItemBox&);

// Priorities of the five targets the watchers use; 0 is no arrow.
struct Arrows {
  // A row names just the arrows it expects; the fields left at 0 still count in the comparison, so
  // an unexpected arrow fails the row too.
  int door = 0, put = 0, take = 0, queen = 0, enemyFood = 0;
  bool operator==(const Arrows&) const = default;
};

std::ostream& operator<<(std::ostream& os, const Arrows& a) {
  return os << "{door " << a.door << ", put " << a.put << ", take " << a.take << ", queen " << a.queen
            << ", enemy food " << a.enemyFood << "}";
}

struct WatcherRow {
  const char* name;
  Watcher watcher;
  // One digit per item: 0 is sand, 1 food, 2 an egg. "001" is three items in a box of four, so it
  // is not full.
  std::string box;  // saved items of the player ant's box (it holds 4)
  bool queenHasEgg;
  Arrows expected;
  bool storeHasFood = false;  // the store's take point exists only then
};

// GoogleTest calls this to show a parameter, so a failing row is reported by its name.
void PrintTo(const WatcherRow& row, std::ostream* os) { *os << row.name; }

// Member pointers let one test body run whichever watcher the row picks.
constexpr auto kSand = &TutorialManager::BoxTutorialSandTrash;
constexpr auto kStock = &TutorialManager::BoxTutorialFoodStock;
constexpr auto kDequeue = &TutorialManager::BoxTutorialDequeueStock;
constexpr auto kEnemyFood = &TutorialManager::BoxTutorialGetToEnemyFood;
constexpr auto kQueen = &TutorialManager::BoxTutorialQueen;

// The put arrow tells which watcher set it: 400 from the full box, 300 from the food stock. In
// "0011" the four items fill the box, the sand asks for the door at -300 and the food for the
// store at 400, so both arrows show. Four eggs fill it as well but have neither target.
const WatcherRow kWatcherRows[] = {
    {"SandTrashNotFull", kSand, "001", false, {}},
    {"SandTrashFullOfSand", kSand, "0000", false, {.door = -300}},
    {"SandTrashFullOfFood", kSand, "1111", false, {.put = 400}},
    {"SandTrashFullOfBoth", kSand, "0011", false, {.door = -300, .put = 400}},
    {"SandTrashFullOfEggs", kSand, "2222", false, {}},
    {"FoodStockWithFood", kStock, "1", false, {.put = 300}},
    {"FoodStockWithoutFood", kStock, "0", false, {}},
    {"DequeueStockWithFood", kDequeue, "1", false, {}},
    {"DequeueStockWithoutFood", kDequeue, "", false, {.take = 100}, true},
    {"DequeueStockWithFoodInHand", kDequeue, "1", false, {}, true},
    {"DequeueStockWithAnEmptyStore", kDequeue, "", false, {}},
    {"EnemyFoodWithFood", kEnemyFood, "1", false, {.enemyFood = 300}},
    {"EnemyFoodWithoutFood", kEnemyFood, "0", false, {}},
    {"QueenFedWhenHungry", kQueen, "1", false, {.queen = 500}},
    {"QueenWithoutFood", kQueen, "0", false, {}},
    {"QueenWithAnEgg", kQueen, "1", true, {}},
};

class TutorialWatcherTest : public TutorialGameTest {
 protected:
  TutorialGame& StartPastTheTutorial(const std::string& box) {
    store->SetInt(kTutorialLevelKey, kTutorialSkipped);
    // The items must be in the save before Start, which builds the ant's box from it; for an empty
    // box the key is left unwritten.
    if (!box.empty()) store->SetString(kPlayerBoxItems, box);
    TutorialGame& run = Start();
    run.Frames(2);
    return run;
  }
  static ItemBox& PlayerBox() { return *TutorialGame::PlayerAnt().MyBox(); }
  static std::string PathOf(const engine::Component* component) {
    // A target that does not exist yet still gets a path to ask about, and that path has no arrow,
    // so it reads as 0.
    return component ? component->gameObject()->Path() : std::string("(missing)");
  }
  static Arrows Shown() {
    Arrows a;
    a.door = TutorialGame::PriorityOf(PathOf(MapManager::Main()->GetDoorPoint()));
    a.put = TutorialGame::PriorityOf(PathOf(AntsManager::Main()->GetFoodBoxPoint(false)));
    // This point is null while the store has no food, which is why PathOf accepts null.
    a.take = TutorialGame::PriorityOf(PathOf(AntsManager::Main()->GetFoodBoxPoint(true)));
    a.queen = TutorialGame::PriorityOf(PathOf(Queen::Main()->FoodSweeper()));
    // The tutorial enemy is dereferenced for every row, so the scene needs one even where the
    // watcher has nothing to do with enemies.
    a.enemyFood = TutorialGame::PriorityOf(PathOf(EnemyManager::Main()->GetTutorialEnemy()->FoodBox()));
    return a;
  }
};

class TutorialWatcherTableTest : public TutorialWatcherTest, public ::testing::WithParamInterface<WatcherRow> {};

TEST_P(TutorialWatcherTableTest, TheBoxStateSetsTheArrows) {
  const WatcherRow& row = GetParam();
  StartPastTheTutorial(row.box);
  // Starting from no targets means that whatever Shown() finds later was added by the watcher
  // under test.
  ASSERT_EQ(TutorialGame::Arrows().TargetCount(), 0);
  ASSERT_EQ(PlayerBox().ItemSave(), row.box);
  if (row.queenHasEgg) Queen::Main()->CreateEgg();
  if (row.storeHasFood) AntsManager::Main()->GetFoodBox()->AddOverFlowItem(ItemType::Food);
  // Without this check, a store that failed to offer its take point would look the same as a
  // watcher that ignored it.
  ASSERT_EQ(AntsManager::Main()->GetFoodBoxPoint(true) != nullptr, row.storeHasFood);
  (TutorialGame::Tutorial().*row.watcher)(PlayerBox());
  EXPECT_EQ(Shown(), row.expected);
  EXPECT_EQ(Problems(), "");
}

INSTANTIATE_TEST_SUITE_P(EveryWatcher, TutorialWatcherTableTest, ::testing::ValuesIn(kWatcherRows),
                         [](const ::testing::TestParamInfo<WatcherRow>& row) { return std::string(row.param.name); });

// A target already pointed at keeps its first priority, whichever watcher adds it again; a watcher
// that finds the box changed removes what it added.
TEST_F(TutorialWatcherTest, ATargetAddedTwiceKeepsItsFirstPriority) {
  // Four food items suit both watchers, and both want the store's put point: the first call adds
  // it at 300, the second asks for 400 and changes nothing.
  StartPastTheTutorial("1111");
  TutorialManager& tutorial = TutorialGame::Tutorial();
  tutorial.BoxTutorialFoodStock(PlayerBox());
  tutorial.BoxTutorialSandTrash(PlayerBox());
  EXPECT_EQ(Shown().put, 300) << "the food store's 300 stays ahead of the full box's 400";

  // The calls now come in the opposite order and 400 stays, so it is the first call that decides
  // and not the smaller number.
  StartPastTheTutorial("0011");
  // The manager is looked up again because the earlier reference was bound before this second
  // Start.
  TutorialManager& again = TutorialGame::Tutorial();
  again.BoxTutorialSandTrash(PlayerBox());
  again.BoxTutorialFoodStock(PlayerBox());
  EXPECT_EQ(Shown(), (Arrows{.door = -300, .put = 400}));
  // The box changes in the running game, with the door and store arrows still up, so the next call
  // has something to remove. The store arrow goes although "001" still holds food, since this
  // watcher asks for a full box.
  PlayerBox().SetItemSave("001");
  again.BoxTutorialSandTrash(PlayerBox());
  EXPECT_EQ(Shown(), Arrows{}) << "a box no longer full drops the door and the store";
}

}  // namespace
}  // namespace tutorial_test
