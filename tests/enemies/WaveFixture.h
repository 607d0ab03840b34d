#pragma once
// A world scene's wave machinery for the wave tests: the saved wave counters, the enemy registry,
// the wave manager with its two cut-in cameras, the balance data's wave table cut to five waves,
// and one enemy template (a caterpillar: 30 hit points, 4 food) that every enemy-table entry
// copies. The banner and wanted-board hooks record what they were asked.

#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "colony/ColonyRegistration.h"
#include "colony/Item.h"
#include "data/DataManager.h"
#include "data/DataTypes.h"
#include "data/LevelDesigner.h"
#include "enemies/EnemiesTypes.h"
#include "enemies/EnemyManager.h"
#include "enemies/WaveManager.h"
#include "enemies/WaveServices.h"
#include "engine/core/Find.h"
#include "engine/store/PlayerPrefs.h"
#include "engine/testing/EngineFixture.h"
#include "shell/PoolManager.h"
#include "shell/ShellTypes.h"

namespace enemies_test {

using Mode = Enemy::Mode;

// Every enemy-table entry copies it; its box holds up to eight items.
constexpr const char* kWaveEnemyTemplate = R"({"template": {"name": "WaveBug", "components": [
  {"type": "Enemy", "fields": {"key": "Caterpillar", "battleArea": "battle", "butcherArea": "butcher", "hp": "hp",
   "foodEmitter": "emitter", "myBox": "box", "distributor": "dist", "beginMode": "mode", "spawnRange": "range",
   "floatingObject": "float"}}],
  "children": [
    {"name": "BattleArea", "components": [{"type": "WorkSpace", "id": "battle", "fields": {"type": "Battle"}}]},
    {"name": "ButcherArea", "components": [{"type": "WorkSpace", "id": "butcher", "fields": {"type": "Butcher"}}],
     "children": [{"name": "FoodEmitter", "components": [{"type": "FoodEmitter", "id": "emitter",
       "fields": {"myBox": "box", "distributor": "dist", "foodTemplate": "Items/Food"}}]}]},
    {"name": "HitPoint", "components": [{"type": "HitPoint", "id": "hp", "fields": {"hp": "hpValue"}}],
     "children": [{"name": "HP", "components": [{"type": "LevelValue", "id": "hpValue", "fields": {"defaultValue": 100}}]}]},
    {"name": "FoodBox", "components": [{"type": "ItemBox", "id": "box",
       "fields": {"myPath": "Box", "stockPoints": ["p0", "p1", "p2", "p3", "p4", "p5", "p6", "p7"]}}],
     "children": [{"name": "P0", "id": "p0"}, {"name": "P1", "id": "p1"}, {"name": "P2", "id": "p2"},
                  {"name": "P3", "id": "p3"}, {"name": "P4", "id": "p4"}, {"name": "P5", "id": "p5"},
                  {"name": "P6", "id": "p6"}, {"name": "P7", "id": "p7"}]},
    {"name": "ItemDistributor", "components": [{"type": "ItemDistributor", "id": "dist",
       "fields": {"workSpace": "take", "myBox": "box"}}],
     "children": [{"name": "FoodBoxPoint", "components": [{"type": "WorkSpace", "id": "take",
       "fields": {"type": "GetFood", "isDontAutoRemove": true}}]}]},
    {"name": "BeginMode", "components": [{"type": "LevelValue", "id": "mode"}]},
    {"name": "SpawnRange", "components": [{"type": "LevelValue", "id": "range"}]},
    {"name": "Floating", "id": "float"}]}})";

// The wave counters, the registry, the wave manager and its cut-ins, each with its virtual
// camera (hidden until its cut-in) 17 units out.
constexpr const char* kWaveScene = R"({"objects": [
  {"name": "Data", "components": [
    {"type": "DataManager", "fields": {"currentWaveLevel": "wave", "overFlowLevel": "over"}},
    {"type": "LevelValue", "id": "wave", "fields": {"constID": "currentWaveLevel"}},
    {"type": "LevelValue", "id": "over", "fields": {"constID": "overFlowLevel"}}]},
  {"name": "EnemyManager", "components": [{"type": "EnemyManager"}]},
  {"name": "LeftCut", "components": [{"type": "FocusCamera", "id": "left", "fields": {"isLockedCamera": "leftCam"}}],
   "children": [{"name": "LeftVCam", "active": false, "transform": {"position": [-17, 2, -10]},
                 "components": [{"type": "VirtualCamera", "id": "leftCam"}]}]},
  {"name": "RightCut", "components": [{"type": "FocusCamera", "id": "right", "fields": {"isLockedCamera": "rightCam"}}],
   "children": [{"name": "RightVCam", "active": false, "transform": {"position": [17, 2, -10]},
                 "components": [{"type": "VirtualCamera", "id": "rightCam"}]}]},
  {"name": "WaveManager", "components": [{"type": "WaveManager", "fields": {"leftCamera": "left", "rightCamera": "right"}}]}]})";

inline std::filesystem::path WaveContentRoot() {
  struct Folder {
    std::filesystem::path path;
    ~Folder() { std::filesystem::remove_all(path); }
  };
  static const Folder root{[] {
    const std::filesystem::path game(ANTCOLONY_TEST_CONTENT_DIR);
    const auto folder = std::filesystem::temp_directory_path() / ("wave-content-" + std::to_string(::getpid()));
    std::filesystem::remove_all(folder);
    std::filesystem::create_directories(folder / "resources");
    std::filesystem::create_directory_symlink(game / "settings", folder / "settings");
    for (const auto& entry : std::filesystem::directory_iterator(game / "resources")) {
      std::filesystem::create_symlink(entry.path(), folder / "resources" / entry.path().filename());
    }
    std::ofstream(folder / "resources" / "WaveBug.json") << kWaveEnemyTemplate;
    return folder;
  }()};
  return root.path;
}

// The current engine's wave table becomes `table`, and every enemy-table entry copies the test
// template.
inline void SetWaveTable(const std::vector<LevelDesigner::WaveState>& table) {
  LevelDesigner* design = LevelDesigner::Instance();
  ASSERT_NE(design, nullptr);
  design->waveStates = table;
  for (LevelDesigner::States& entry : design->enemyInfos) entry.enemyTemplate = LevelDesigner::Template("WaveBug");
}

// The game types and the five-wave table in the current engine: entry e waits 1 + e / 2 seconds
// and brings one caterpillar, entry 4 also a boss.
inline void SetUpWaveGame() {
  RegisterDataTypes();
  RegisterShellTypes();
  RegisterColonyTypes();
  RegisterEnemiesTypes();
  std::vector<LevelDesigner::WaveState> table;
  for (int e = 0; e < 5; ++e) table.push_back({1 + 0.5f * static_cast<float>(e), {1, e == 4 ? 1 : 0}});
  SetWaveTable(table);
}

class WaveFixture : public engine::testing::EngineFixture {
 protected:
  // Exact in binary, so times add up without rounding.
  static constexpr float kDt = 0.125f;

  WaveFixture() : EngineFixture(WaveContentRoot()) {
    SetUpWaveGame();
    InstallHooks();
  }
  // The hooks point into the fixture, which goes before the engine and its scene.
  ~WaveFixture() override { WaveServices::Current() = {}; }

  void InstallHooks() {
    WaveServices& services = WaveServices::Current();
    services.showEmergency = [this](bool isBoss) { banners.push_back(isBoss); };
    services.hideEmergency = [this] { ++bannerHides; };
    services.hideComplete = [this] { ++completeHides; };
    services.showComplete = [this](int number) { completes.push_back(number); };
    services.showWanted = [this](EnemyListRef enemies, bool withDialog) {
      int existing = 0;
      if (const EnemyListRef::List* list = enemies.Get()) {
        for (const engine::Handle<Enemy>& enemy : *list) existing += enemy ? 1 : 0;
      }
      wanted.push_back({existing, withDialog});
    };
  }

  // Loads the wave scene and initialises the wave manager as the game initialiser would.
  WaveManager& LoadWorld() {
    LoadSceneText(kWaveScene, "Game");
    WaveManager* waves = WaveManager::Main();
    EXPECT_NE(waves, nullptr);
    waves->Init();
    return *waves;
  }

  void Frames(int count = 1) { Step(count, kDt); }
  // Steps until `done` holds, at most `limit` frames; the frames taken, -1 if never.
  template <class Done>
  int FramesUntil(Done done, int limit = 400) {
    for (int i = 0; i < limit; ++i) {
      if (done()) return i;
      Frames();
    }
    return done() ? limit : -1;
  }

  static LevelValue& WaveLevel() { return *DataManager::Main()->currentWaveLevel; }
  static LevelValue& OverFlowLevel() { return *DataManager::Main()->overFlowLevel; }

  static std::vector<std::string> WaveNames(const WaveManager& waves) {
    std::vector<std::string> names;
    for (const auto& enemy : waves.WaveEnemies) names.push_back(enemy ? enemy->name() : "(gone)");
    return names;
  }

  static Enemy* Wave(const WaveManager& waves, std::size_t i) { return waves.WaveEnemies.at(i).Get(); }

  // The dead enemy's butchering completes: its box fills with `food` items.
  void Butchered(Enemy& enemy, int food = 4) {
    enemy.foodEmitter->foodCount = food;
    enemy.foodEmitter->EmitFoods();
    enemy.ToFoodBox();
    Frames(5);  // the food lands in the box
  }

  static void TakeFood(Enemy& enemy, int count) {
    for (int i = 0; i < count; ++i) {
      if (Item* item = enemy.MyBox()->DequeueAnyItem()) PoolManager::RePool(item);
    }
  }

  std::vector<bool> banners;  // each incoming banner: its boss form
  int bannerHides = 0;
  int completeHides = 0;
  std::vector<int> completes;  // each complete banner: its wave number
  struct Wanted {
    int count;
    bool withDialog;
    bool operator==(const Wanted&) const = default;
  };
  std::vector<Wanted> wanted;
};

}  // namespace enemies_test
