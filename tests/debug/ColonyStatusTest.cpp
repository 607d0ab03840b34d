// The colony status of the run command: ants counted by type and state, the food store, the
// queen against her line and why she eats or not, the unlock areas, the enemies and the wave,
// the eggs laid and hatched since the first status, and its line and JSON object.
#include <gtest/gtest.h>

#include <array>
#include <nlohmann/json.hpp>
#include <string>

#include "DebugFixture.h"
#include "progression/MenuFixture.h"
#include "data/DataManager.h"
#include "debug/ColonyStatus.h"
#include "tutorial/TutorialPhase.h"
#include "enemies/EnemyFixture.h"
#include "enemies/WaveManager.h"
#include "progression/ProgressionTypes.h"
#include "progression/UnlocksManager.h"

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
    AntOf(SlotOf(*workers, 1)).SetTargetWorkSpace(zone);
    AntOf(SlotOf(*workers, 2)).SetTargetWorkSpace(zone);
    AntOf(SlotOf(*workers, 2)).BeginWorks.emplace_back(zone);
    AntOf(SlotOf(*workers, 3)).AbsoluteDie();
    AntOf(SlotOf(*workers, 3)).SetTargetWorkSpace(zone);
  }

  // A registered unlock area with its saved sand and mode.
  void MakeArea(const std::string& name, UnlockArea::Mode mode, int sand, bool comingSoon = false) {
    if (!unlocks) unlocks = GameObject::Create("Unlocks")->AddComponent<UnlocksManager>();
    GameObject* object = GameObject::Create(name);
    auto* area = object->AddComponent<UnlockArea>();
    area->stackSand = colony_test::MakeSaved(*object, name + "/Sand", sand);
    area->mode = colony_test::MakeSaved(*object, name + "/Mode", static_cast<int>(mode));
    area->isComingSoon = comingSoon;
    unlocks->unlocks.emplace_back(name, area, nullptr);
  }

  Enemy* MakeEnemy(const std::string& name, Enemy::Mode mode) {
    if (!enemies) enemies = GameObject::Create("EnemyManager")->AddComponent<EnemyManager>();
    Enemy* enemy = enemies_test::MakeEnemy(name, mode, {0, 0, 0});
    enemies->Register(*enemy);
    return enemy;
  }

  // The wave manager, and the saved number of the wave most recently started.
  WaveManager* MakeWaves(int waveLevel) {
    GameObject* data = GameObject::Create("Data");
    data->AddComponent<DataManager>()->currentWaveLevel = colony_test::MakeSaved(*data, "CurrentWaveLevel", waveLevel);
    return GameObject::Create("Waves")->AddComponent<WaveManager>();
  }

  AntRoom* workers = nullptr;
  AntRoom* feeders = nullptr;
  UnlocksManager* unlocks = nullptr;
  EnemyManager* enemies = nullptr;
};

using QueenState = ColonyStatus::QueenState;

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

// She eats until she has enough for her next level; then she waits for her egg to go. Every
// threshold reached, no slot for her next egg, or the tutorial's lock each stop her too.
TEST_F(ColonyStatusTest, TheQueenSaysWhySheEatsOrNot) {
  MakeColony();  // one level-up, 12 of the 30 for her next; an empty slot
  EXPECT_EQ(TakeColonyStatus()->queenState, QueenState::Eating);

  queen->AbsoluteEatLock(true);
  EXPECT_EQ(TakeColonyStatus()->queenState, QueenState::Locked);
  queen->AbsoluteEatLock(false);

  GiveEgg(*queen->MyBox());  // an egg is out: reaching 30 cannot raise her
  queen->exp->SetValue(30);
  EXPECT_EQ(TakeColonyStatus()->queenLevel, 2);
  EXPECT_EQ(TakeColonyStatus()->queenState, QueenState::Full);

  queen->exp->SetValue(60);  // the last threshold
  EXPECT_EQ(TakeColonyStatus()->queenState, QueenState::Max);

  AntOf(SlotOf(*workers, 4)).LevelUp();  // the last empty slots fill
  AntOf(SlotOf(*feeders, 1)).LevelUp();
  Frames(2);
  EXPECT_EQ(TakeColonyStatus()->queenState, QueenState::NoFreeSlot);
}

TEST_F(ColonyStatusTest, NoUnlockEnemyOrWavePartsWithoutTheirManagers) {
  MakeColony();
  const std::optional<ColonyStatus> status = TakeColonyStatus();
  EXPECT_FALSE(status->unlocks.has_value());
  EXPECT_FALSE(status->enemies.has_value());
  EXPECT_FALSE(status->wave.has_value());
}

TEST_F(ColonyStatusTest, CountsTheReadyAreasAndTheirSandTheEnemiesByModeAndTheWave) {
  MakeColony();
  RegisterProgressionTypes();
  RegisterEnemiesTypes();
  MakeArea("Dig1", UnlockArea::Mode::Ready, 5);
  MakeArea("Dig2", UnlockArea::Mode::Ready, 7);
  MakeArea("Soon", UnlockArea::Mode::Ready, 9, true);  // never opens: not what the ants can dig
  MakeArea("Done", UnlockArea::Mode::Completed, 0);
  MakeArea("Later", UnlockArea::Mode::Lock, 11);
  MakeEnemy("Fighter", Enemy::Mode::Battle);
  MakeEnemy("Body", Enemy::Mode::Butcher);
  MakeEnemy("Gone", Enemy::Mode::Disable);
  Enemy* carcass = enemies_test::MakeFullEnemy("Carcass");
  carcass->SetBeginMode(Enemy::Mode::FoodBox);
  ASSERT_TRUE(carcass->MyBox()->Enqueue(*NewItem(ItemType::Food)));
  ASSERT_TRUE(carcass->MyBox()->Enqueue(*NewItem(ItemType::Food)));
  enemies->Register(*carcass);
  WaveManager* waves = MakeWaves(2);

  std::optional<ColonyStatus> status = TakeColonyStatus();
  ASSERT_TRUE(status->unlocks.has_value());
  EXPECT_EQ(status->unlocks->ready, 2);
  EXPECT_EQ(status->unlocks->sandLeft, 12);
  EXPECT_EQ(status->unlocks->completed, 1);
  EXPECT_EQ(status->unlocks->total, 5);
  ASSERT_TRUE(status->enemies.has_value());
  EXPECT_EQ(status->enemies->alive, 1);
  EXPECT_EQ(status->enemies->dead, 1);
  EXPECT_EQ(status->enemies->carcass, 1);
  EXPECT_EQ(status->enemies->carcassFood, 2);
  EXPECT_EQ(status->enemies->hidden, 1);
  ASSERT_TRUE(status->wave.has_value());
  EXPECT_EQ(status->wave->level, 2);
  EXPECT_FALSE(status->wave->running);  // the fighter is no wave enemy

  Enemy* waveEnemy = MakeEnemy("WaveEnemy", Enemy::Mode::Butcher);
  waves->AddWaveEnemy(*waveEnemy);
  EXPECT_TRUE(TakeColonyStatus()->wave->running);  // the next wave waits for its body
  waveEnemy->SetBeginMode(Enemy::Mode::FoodBox);
  EXPECT_FALSE(TakeColonyStatus()->wave->running);
}

TEST(ColonyStatusMenu, SaysWhileTheUpgradeMenuIsOpenAndTheGamePaused) {
  progression_test::MenuWorld world;
  EXPECT_EQ(TakeColonyStatus()->menu->open, false);
  world.Enter();
  const ColonyStatus::MenuState open = *TakeColonyStatus()->menu;
  EXPECT_TRUE(open.open);
  EXPECT_TRUE(open.paused);
  ASSERT_TRUE(progression_test::Click(world.scene->menu->BtnBack()));
  world.Frames();
  const ColonyStatus::MenuState closed = *TakeColonyStatus()->menu;
  EXPECT_FALSE(closed.open);
  EXPECT_FALSE(closed.paused);
}

// Every part of the line with its manager; the JSON object has the same fields.
ColonyStatus FullStatus() {
  ColonyStatus status;
  status.ants[static_cast<std::size_t>(WorkerType::Work)] = {3, 2, 1, 0, 1, 0};
  status.foodShown = 10;
  status.foodOverflow = 95;
  status.queenLevel = 2;
  status.queenExp = 30;
  status.queenNextExp = 30;
  status.eggsWaiting = 1;
  status.queenState = QueenState::Full;
  status.unlocks = ColonyStatus::UnlockCounts{2, 12, 1, 5};
  status.enemies = ColonyStatus::EnemyCounts{1, 2, 3, 4, 5};
  status.wave = ColonyStatus::WaveState{2, true};
  status.menu = ColonyStatus::MenuState{true, true};
  status.gemsGranted = 6;
  status.tutorialPhase = static_cast<int>(TutorialPhase::Phase4Wait10Seconds);
  status.eggsLaid = 4;
  status.eggsHatched = 3;
  return status;
}

TEST(ColonyStatusLine, AddsTheQueensStateTheUnlockAreasTheEnemiesTheWaveTheOpenMenuAndTheGrantedGems) {
  EXPECT_EQ(FullStatus().Line(),
            "work 2/3 (idle 1, walking 0, working 1, down 0) | food 10+95 | queen 2 exp 30/30 eggs 1 full | "
            "unlock ready 2 sand 12 done 1/5 | enemies alive 1 dead 2 carcass 3 food 5 hidden 4 | wave 2 running | "
            "menu open, game paused | gems granted 6 | tutorial Phase4Wait10Seconds | laid 4 hatched 3");
  ColonyStatus closed = FullStatus();
  closed.menu = ColonyStatus::MenuState{false, false};  // a closed menu says nothing
  EXPECT_EQ(closed.Line().find("menu"), std::string::npos);
  ColonyStatus finished = FullStatus();
  for (int phase : {static_cast<int>(TutorialPhase::PhaseLast), kTutorialSkipped}) {
    finished.tutorialPhase = phase;
    EXPECT_NE(finished.Line().find(" | tutorial finished | "), std::string::npos) << phase;
  }
}

TEST(ColonyStatusJson, HoldsTheFieldsOfTheLine) {
  EXPECT_EQ(FullStatus().Json(), nlohmann::ordered_json::parse(R"({
    "ants": {"work": {"slots": 3, "hatched": 2, "idle": 1, "walking": 0, "working": 1, "down": 0}},
    "food": {"shown": 10, "overflow": 95},
    "queen": {"level": 2, "exp": 30, "nextExp": 30, "eggs": 1, "state": "full"},
    "unlock": {"ready": 2, "sand": 12, "done": 1, "total": 5},
    "enemies": {"alive": 1, "dead": 2, "carcass": 3, "food": 5, "hidden": 4},
    "wave": {"level": 2, "running": true},
    "menu": {"open": true, "paused": true},
    "gemsGranted": 6,
    "tutorial": "Phase4Wait10Seconds",
    "laid": 4, "hatched": 3})"));

  ColonyStatus bare;  // no managers and no debug play: their parts are null
  const nlohmann::ordered_json json = bare.Json();
  EXPECT_TRUE(json["unlock"].is_null());
  EXPECT_TRUE(json["enemies"].is_null());
  EXPECT_TRUE(json["wave"].is_null());
  EXPECT_TRUE(json["menu"].is_null());
  EXPECT_TRUE(json["gemsGranted"].is_null());
  EXPECT_TRUE(json["tutorial"].is_null());
  EXPECT_EQ(json["queen"]["state"], "none");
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
            "food 10+95 | queen 2 exp 9/13 eggs 1 none | laid 4 hatched 3");
}

}  // namespace
}  // namespace debug_test
