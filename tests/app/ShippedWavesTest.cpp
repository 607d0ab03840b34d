// The waves of the shipped worlds with their real enemy templates, loaded headless with every game
// class: each enemy-table entry's template makes a complete enemy whose box takes all its food;
// every world has a fixed enemy per normal enemy kind; the debug stage selection brings that
// wave's enemies in at the map's edge, where they walk in and are fought, with nothing logged as
// a warning or error; and a restart on the same store brings back the same wave as it stood.
#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <ostream>
#include <set>
#include <string>
#include <vector>

#include "app/Registration.h"
#include "app/SceneServices.h"
#include "colony/HitPoint.h"
#include "colony/ItemBox.h"
#include "colony/ItemDistributor.h"
#include "colony/WorkSpace.h"
#include "data/LevelDesigner.h"
#include "debug/DebugOptions.h"
#include "enemies/Enemy.h"
#include "enemies/EnemyManager.h"
#include "enemies/WaveManager.h"
#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/SceneManager.h"
#include "engine/store/PrefsStore.h"

namespace {

using Mode = Enemy::Mode;

constexpr float kFrame = 1.0f / 60.0f;
// The stage selection starts its wave 3 s after its reload; the wave waits 1 s, then its banner 3 s.
constexpr float kUntilSpawned = 8;

// One run of the shipped game on `store`, opened on `scene`.
class ShippedGame {
 public:
  // `settle`: seconds stepped after the load.
  ShippedGame(const std::shared_ptr<engine::PrefsStore>& store, const std::string& scene, float settle = 1)
      : engine_(Options(store)) {
    app::StartSceneServices(false);  // as a run opened on a scene does: the scene reports progress
    engine_.scenes().LoadScene(scene);
    Seconds(settle);
  }

  void Seconds(float seconds) {
    for (int i = 0; i < static_cast<int>(std::lround(seconds / kFrame)); ++i) engine_.Step(kFrame);
  }

  // Steps until `done` holds, for at most `seconds`; whether it came.
  template <class Done>
  bool SecondsUntil(float seconds, Done done) {
    for (int i = 0; i < static_cast<int>(std::lround(seconds / kFrame)); ++i) {
      if (done()) return true;
      engine_.Step(kFrame);
    }
    return done();
  }

  static std::vector<Enemy*> Wave() {
    std::vector<Enemy*> enemies;
    for (const engine::Handle<Enemy>& handle : WaveManager::Main()->WaveEnemies) {
      if (Enemy* enemy = handle.Get()) enemies.push_back(enemy);
    }
    return enemies;
  }

 private:
  static engine::EngineOptions Options(const std::shared_ptr<engine::PrefsStore>& store) {
    app::RegisterGameTypes();
    engine::EngineOptions options;
    options.contentRoot = ANTCOLONY_TEST_CONTENT_DIR;
    options.prefs = store;
    return options;
  }

  engine::Engine engine_;
};

const LevelDesigner::States& EntryOf(const Enemy& enemy) {
  return LevelDesigner::Instance()->enemyInfos.at(static_cast<std::size_t>(enemy.TemplateIndex()));
}

std::string Warnings(const engine::LogCapture& log) {
  std::string text;
  for (const engine::LogLine& line : log.Lines()) {
    if (line.level >= engine::LogLevel::Warning) text += line.text + "\n";
  }
  return text;
}

TEST(ShippedEnemyTemplates, EachEntryMakesACompleteEnemyWhoseBoxTakesAllItsFood) {
  const engine::LogCapture log;
  ShippedGame game(engine::PrefsStore::OpenInMemory(), "Game");
  const LevelDesigner* design = LevelDesigner::Instance();
  ASSERT_NE(design, nullptr);
  ASSERT_FALSE(design->enemyInfos.empty());
  for (std::size_t i = 0; i < design->enemyInfos.size(); ++i) {
    const LevelDesigner::States& info = design->enemyInfos[i];
    SCOPED_TRACE(info.key);
    engine::GameObject* object = design->CreateWaveEnemy(static_cast<int>(i), "Check_" + std::to_string(i));
    ASSERT_NE(object, nullptr);
    Enemy* enemy = object->GetComponent<Enemy>();
    ASSERT_NE(enemy, nullptr);
    EXPECT_EQ(enemy->key, info.key);
    EXPECT_EQ(enemy->IsBoss(), i % 2 == 1);
    ASSERT_TRUE(enemy->avatar && enemy->hp && enemy->foodEmitter && enemy->myBox && enemy->beginMode &&
                enemy->spawnRange && enemy->floatingObject && enemy->tutorialPoint);
    ASSERT_TRUE(enemy->BattleArea() && enemy->ButcherArea() && enemy->FoodBox() && enemy->FoodBox()->MyWorkSpace());
    EXPECT_EQ(enemy->BattleArea()->type, WorkSpace::WorkType::Battle);
    EXPECT_EQ(enemy->ButcherArea()->type, WorkSpace::WorkType::Butcher);
    EXPECT_EQ(enemy->FoodBox()->MyWorkSpace()->type, WorkSpace::WorkType::GetFood);

    // Killed and butchered: all of its entry's food shows in its box.
    enemy->SetState();
    enemy->Spawn(0);
    enemy->Init(nullptr, 8.5f);
    game.Seconds(kFrame);  // its hit points start
    EXPECT_EQ(enemy->hp->HPValue(), static_cast<int>(info.hp));
    enemy->hp->TakeDamage(static_cast<int>(info.hp));
    ASSERT_EQ(enemy->BeginMode(), Mode::Butcher);
    enemy->foodEmitter->EmitFoods();
    EXPECT_EQ(enemy->FoodBoxCount(), static_cast<int>(info.itemStock));
    engine::Destroy(object);
  }
  game.Seconds(1);
  EXPECT_EQ(Warnings(log), "");
}

TEST(ShippedWorldEnemies, EachWorldHasAFixedEnemyPerNormalKindInTheKindsOrder) {
  for (const char* world : {"Game", "Game2", "Game3", "Game4", "Game5"}) {
    SCOPED_TRACE(world);
    ShippedGame game(engine::PrefsStore::OpenInMemory(), world);
    const std::vector<LevelDesigner::States>& entries = LevelDesigner::Instance()->enemyInfos;
    const std::vector<engine::Handle<Enemy>>& fixed = EnemyManager::Main()->constEnemies;
    ASSERT_GE(fixed.size(), entries.size() / 2);
    for (std::size_t k = 0; k < entries.size() / 2; ++k) {
      ASSERT_TRUE(fixed[k]);
      EXPECT_EQ(fixed[k]->key, entries[2 * k].key) << "fixed enemy " << k;
    }
  }
}

struct StageRow {
  std::string world;
  int stage;                       // the stage selected, which is the wave that starts
  std::vector<std::string> names;  // of the wave's enemies
  bool fromTheLeft;
};

void PrintTo(const StageRow& row, std::ostream* os) { *os << row.world << " stage " << row.stage; }

class ShippedWaveTest : public ::testing::TestWithParam<StageRow> {};

TEST_P(ShippedWaveTest, TheSelectedStagesEnemiesComeInWalkAndAreFoughtWithoutAWarning) {
  const StageRow& row = GetParam();
  const engine::LogCapture log;
  ShippedGame game(engine::PrefsStore::OpenInMemory(), row.world);
  DebugOptions::SetSelectStage(row.stage);
  game.Seconds(kUntilSpawned);

  const std::vector<Enemy*> wave = ShippedGame::Wave();
  std::vector<std::string> names;
  for (const Enemy* enemy : wave) names.push_back(enemy->name());
  ASSERT_EQ(names, row.names);
  std::set<std::string> boxes;
  for (std::size_t i = 0; i < wave.size(); ++i) {
    const Enemy* enemy = wave[i];
    SCOPED_TRACE(enemy->name());
    EXPECT_EQ(enemy->key, EntryOf(*enemy).key);
    EXPECT_EQ(enemy->BeginMode(), Mode::Battle);
    EXPECT_EQ(enemy->hp->HPValue(), static_cast<int>(EntryOf(*enemy).hp));
    const int edge = Enemy::MaxSpawnRange + 2 * static_cast<int>(i);
    EXPECT_EQ(enemy->SpawnRange(), row.fromTheLeft ? -edge : edge);
    boxes.insert(enemy->MyBox()->myPath);
  }
  EXPECT_EQ(boxes.size(), wave.size()) << "each wave enemy keeps its food apart";

  game.Seconds(10);
  for (const Enemy* enemy : wave) {
    // Placed within 1 of its spawn point, it has walked more than that toward the centre.
    EXPECT_LT(std::abs(enemy->transform().position().x), static_cast<float>(std::abs(enemy->SpawnRange()) - 1))
        << enemy->name() << " walks in";
  }
  const bool fought = game.SecondsUntil(240, [&] {
    for (const Enemy* enemy : ShippedGame::Wave()) {
      if (enemy->BeginMode() != Mode::Battle || enemy->hp->HPValue() < static_cast<int>(EntryOf(*enemy).hp)) return true;
    }
    return false;
  });
  EXPECT_TRUE(fought) << "the colony's ants never hit a wave enemy";
  EXPECT_EQ(Warnings(log), "");
}

INSTANTIATE_TEST_SUITE_P(
    Stages, ShippedWaveTest,
    ::testing::Values(
        StageRow{"Game", 3, {"0_Wave_2_Enemy_0", "0_Wave_2_Enemy_1", "0_Wave_2_Enemy_2", "2_Wave_2_Enemy_0"}, false},
        StageRow{"Game",
                 10,
                 {"2_Wave_9_Enemy_0", "2_Wave_9_Enemy_1", "2_Wave_9_Enemy_2", "3_Wave_9_Enemy_0", "4_Wave_9_Enemy_0",
                  "4_Wave_9_Enemy_1"},
                 true},
        StageRow{"Game2",
                 5,
                 {"0_Wave_4_Enemy_0", "0_Wave_4_Enemy_1", "1_Wave_4_Enemy_0", "2_Wave_4_Enemy_0", "2_Wave_4_Enemy_1"},
                 false}),
    [](const auto& row) { return row.param.world + "_Stage" + std::to_string(row.param.stage); });

// What a restart must bring back of one wave enemy.
struct SavedEnemy {
  std::string name;
  std::string key;
  Mode mode;
  int hp;
  int savedX;

  bool operator==(const SavedEnemy&) const = default;
};

void PrintTo(const SavedEnemy& e, std::ostream* os) {
  *os << e.name << " (" << e.key << ") mode " << static_cast<int>(e.mode) << " hp " << e.hp << " x " << e.savedX;
}

std::vector<SavedEnemy> Snapshot() {
  std::vector<SavedEnemy> saved;
  for (const Enemy* enemy : ShippedGame::Wave()) {
    saved.push_back({enemy->name(), enemy->key, enemy->BeginMode(), enemy->hp->HPValue(), enemy->SpawnRange()});
  }
  return saved;
}

TEST(ShippedWaveRestart, AWaveInProgressComesBackWithTheSameEnemiesAsTheyStood) {
  const std::shared_ptr<engine::PrefsStore> store = engine::PrefsStore::OpenInMemory();
  std::vector<SavedEnemy> before;
  {
    ShippedGame game(store, "Game");
    DebugOptions::SetSelectStage(5);  // a boss wave
    game.Seconds(kUntilSpawned + 15);
    const std::vector<Enemy*> wave = ShippedGame::Wave();
    ASSERT_GE(wave.size(), 3u);
    wave[0]->hp->TakeDamage(5);
    wave[1]->hp->TakeDamage(1000);  // a carcass
    ASSERT_EQ(wave[1]->BeginMode(), Mode::Butcher);
    before = Snapshot();
  }
  const engine::LogCapture log;
  ShippedGame game(store, "Game", kFrame);
  const std::vector<SavedEnemy> after = Snapshot();
  EXPECT_EQ(after, before);
  for (const Enemy* enemy : ShippedGame::Wave()) {
    SCOPED_TRACE(enemy->name());
    EXPECT_EQ(enemy->key, EntryOf(*enemy).key) << "made from its entry's template";
    EXPECT_NEAR(enemy->transform().position().x, static_cast<float>(enemy->SpawnRange()), 1.01f);
  }
  EXPECT_EQ(Warnings(log), "");
}

}  // namespace
