// A wave enemy that died before the game stopped, restarted several times on the same store: each
// start re-creates it in its saved mode, places it at its saved x (plus the placing offset) and
// leaves that saved x as it was.
#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "EnemyFixture.h"
#include "WaveFixture.h"
#include "enemies/WaveSave.h"
#include "engine/store/PrefsStore.h"
#include "engine/math/Random.h"
#include "engine/core/SceneManager.h"

namespace enemies_test {
namespace {

using enemies_test::PrintTo;  // the rows print by name

constexpr float kDt = 0.125f;

// One run of the game on `store`: the wave scene, set up as the game initialiser does, its
// random draws from `seed`.
class WaveGame {
 public:
  WaveGame(const std::shared_ptr<engine::PrefsStore>& store, int seed, const std::string& scene = kWaveScene)
      : engine_(Options(store)) {
    engine::Random::InitState(seed);
    SetUpWaveGame();
    engine_.scenes().LoadSceneFrom(*engine::SceneFile::FromText(scene, "scenes/Game.json"), "Game",
                                   engine::LoadSceneMode::Single);
    waves = WaveManager::Main();
    waves->Init();
  }

  void Frames(int count = 1) {
    for (int i = 0; i < count; ++i) engine_.Step(kDt);
  }

  Enemy* First() const { return waves->WaveEnemies.empty() ? nullptr : waves->WaveEnemies.front().Get(); }

  WaveManager* waves = nullptr;

 private:
  static engine::EngineOptions Options(const std::shared_ptr<engine::PrefsStore>& store) {
    engine::EngineOptions options;
    options.contentRoot = WaveContentRoot();
    options.prefs = store;
    return options;
  }

  engine::Engine engine_;
};

struct DeadRow {
  std::string name;
  Mode savedMode;
  int foodLeft;  // in its box at the stop
};

class WaveRestartTest : public ::testing::TestWithParam<DeadRow> {};

TEST_P(WaveRestartTest, ADeadWaveEnemyComesBackAtItsSavedXRestartAfterRestart) {
  const DeadRow& row = GetParam();
  const std::shared_ptr<engine::PrefsStore> store = engine::PrefsStore::OpenInMemory();
  std::string name;
  int savedX = 0;
  {
    WaveGame game(store, 0);
    game.Frames();
    game.waves->WaveLevelUp({}, true);
    for (int i = 0; i < 100 && !game.First(); ++i) game.Frames();
    Enemy* enemy = game.First();
    ASSERT_NE(enemy, nullptr) << "the wave never came";
    game.Frames(4);  // it walks off its spawn point
    enemy->hp->TakeDamage(1000);
    if (row.savedMode == Mode::FoodBox) {
      enemy->foodEmitter->EmitFoods();  // the butchering completed: 4 items
      enemy->ToFoodBox();
      game.Frames(5);  // the food lands in the box
      enemy->MyBox()->DequeueAnyItem();
      game.Frames();
    }
    ASSERT_EQ(enemy->BeginMode(), row.savedMode);
    ASSERT_EQ(enemy->FoodBoxCount(), row.foodLeft);
    name = enemy->name();
    savedX = enemy->SpawnRange();
    ASSERT_EQ(savedX, static_cast<int>(enemy->transform().position().x));  // where it died
    ASSERT_GT(savedX, 0);  // the first wave comes from the right
  }
  // A placement nearer the centre than the saved x is the one whose truncation lost a unit.
  bool placedNearerTheCentre = false;
  for (int restart = 1; restart <= 3; ++restart) {
    SCOPED_TRACE("restart " + std::to_string(restart));
    WaveGame game(store, restart);
    game.Frames(2);  // the wave manager's start sets its enemies up once more
    const Enemy* enemy = game.First();
    ASSERT_NE(enemy, nullptr);
    EXPECT_EQ(enemy->name(), name);
    EXPECT_EQ(enemy->BeginMode(), row.savedMode);
    EXPECT_EQ(enemy->SpawnRange(), savedX);
    EXPECT_EQ(engine::PlayerPrefs::GetInt(name + "/SpawnRange", -1), savedX);
    EXPECT_NEAR(enemy->transform().position().x, static_cast<float>(savedX), 1.0f);
    placedNearerTheCentre = placedNearerTheCentre || enemy->transform().position().x < static_cast<float>(savedX);
    EXPECT_EQ(enemy->FoodBoxCount(), row.foodLeft);
  }
  EXPECT_TRUE(placedNearerTheCentre) << "no restart tried the placement that lost a unit";
}

INSTANTIATE_TEST_SUITE_P(Modes, WaveRestartTest,
                         ::testing::Values(DeadRow{"Butcher", Mode::Butcher, 0}, DeadRow{"FoodBox", Mode::FoodBox, 3}),
                         RowName<DeadRow>);

// The wave scene of a later world: the same, with the world's own save key for its wave.
std::string LaterWorldWaveScene() {
  std::string scene = kWaveScene;
  const std::string field = R"("leftCamera": "left")";
  scene.replace(scene.find(field), field.size(),
                R"("saveKey": "Game2/WaveEnemySaves", "enemyKeySuffix": "Game2", )" + field);
  return scene;
}

// Starts a wave and steps until its first enemy exists; that enemy's name.
std::string StartWave(WaveGame& game) {
  game.Frames();
  game.waves->WaveLevelUp({}, true);
  for (int i = 0; i < 100 && !game.First(); ++i) game.Frames();
  return game.First() ? game.First()->name() : std::string();
}

TEST(WaveWorldsTest, EachWorldRestoresOnlyItsOwnWaveAfterARestart) {
  const std::shared_ptr<engine::PrefsStore> store = engine::PrefsStore::OpenInMemory();
  std::string firstWorldEnemy;
  std::string laterWorldEnemy;
  {
    WaveGame first(store, 0);
    firstWorldEnemy = StartWave(first);
    ASSERT_FALSE(firstWorldEnemy.empty()) << "the first world's wave never came";
  }
  {
    WaveGame later(store, 1, LaterWorldWaveScene());
    later.Frames(2);
    EXPECT_EQ(later.First(), nullptr) << "the first world's wave was rebuilt in the later world";
    laterWorldEnemy = StartWave(later);
    ASSERT_FALSE(laterWorldEnemy.empty()) << "the later world's wave never came";
  }

  for (const bool laterWorld : {false, true}) {
    SCOPED_TRACE(laterWorld ? "the later world" : "the first world");
    WaveGame game(store, 2, laterWorld ? LaterWorldWaveScene() : std::string(kWaveScene));
    EXPECT_EQ(WaveManager::WaveEnemiesSaveData(), WriteWaveSave({firstWorldEnemy}));
    EXPECT_EQ(WaveManager::WaveEnemiesSaveData("Game2/WaveEnemySaves"), WriteWaveSave({laterWorldEnemy}));
    game.Frames(2);
    ASSERT_EQ(game.waves->WaveEnemies.size(), 1u);
    EXPECT_EQ(game.First()->name(), laterWorld ? laterWorldEnemy : firstWorldEnemy);
    // Both worlds' first waves name their enemy alike; its values are kept apart by world.
    const std::string spawnKey = game.First()->spawnRange->ConstID();
    EXPECT_EQ(spawnKey, game.First()->name() + "/SpawnRange" + (laterWorld ? "Game2" : ""));
    EXPECT_EQ(game.First()->MyBox()->myPath.rfind("Game2/", 0) == 0, laterWorld) << game.First()->MyBox()->myPath;
  }
}

}  // namespace
}  // namespace enemies_test
