// The registry as a world scene holds it: fixed enemies keyed by their path and the scene's
// name, the food-box enemy, and the colony's hooks that reach the registry.
#include <gtest/gtest.h>

#include "colony/AntsManagerServices.h"
#include "colony/ColonyRegistration.h"
#include "data/DataTypes.h"
#include "enemies/EnemiesTypes.h"
#include "enemies/EnemyManager.h"
#include "engine/core/Find.h"
#include "engine/store/PlayerPrefs.h"
#include "engine/testing/EngineFixture.h"
#include "shell/ShellTypes.h"

namespace {

// Two fixed enemies whose saved values have the same names under each, and the food-box enemy,
// whose saved mode keeps its designer key.
constexpr const char* kWorld = R"({"objects": [
  {"name": "Enemies", "children": [
    {"name": "Enemy0", "id": "e0", "transform": {"position": [-3, -1, 0]},
     "components": [{"type": "Enemy", "fields": {"battleArea": "b0", "butcherArea": "c0", "beginMode": "m0"}}],
     "children": [
       {"name": "BattleArea", "components": [{"type": "WorkSpace", "id": "b0", "fields": {"type": "Battle"}}]},
       {"name": "ButcherArea", "components": [{"type": "WorkSpace", "id": "c0", "fields": {"type": "Butcher"}}]},
       {"name": "BeginMode", "components": [{"type": "LevelValue", "id": "m0"}]}]},
    {"name": "Enemy1", "id": "e1", "transform": {"position": [5, -1, 0]},
     "components": [{"type": "Enemy", "fields": {"battleArea": "b1", "butcherArea": "c1", "beginMode": "m1"}}],
     "children": [
       {"name": "BattleArea", "components": [{"type": "WorkSpace", "id": "b1", "fields": {"type": "Battle"}}]},
       {"name": "ButcherArea", "components": [{"type": "WorkSpace", "id": "c1", "fields": {"type": "Butcher"}}]},
       {"name": "BeginMode", "components": [{"type": "LevelValue", "id": "m1"}]}]},
    {"name": "FoodBoxEnemy", "id": "f", "transform": {"position": [9, -1, 0]},
     "components": [{"type": "Enemy", "fields": {"distributor": "d", "beginMode": "fm"}}],
     "children": [
       {"name": "ItemDistributor", "components": [
         {"type": "WorkSpace", "id": "fz", "fields": {"type": "GetFood"}},
         {"type": "ItemDistributor", "id": "d", "fields": {"workSpace": "fz"}}]},
       {"name": "BeginMode", "components": [
         {"type": "LevelValue", "id": "fm", "fields": {"constID": "FoodBoxEnemyMode"}}]}]}]},
  {"name": "EnemyManager", "components": [
    {"type": "EnemyManager", "fields": {"constEnemies": ["e0", "e1"], "foodBoxEnemy": "f"}}]}]})";

// Loads the scene text above through the engine's own scene loading, so the keys, the order of
// set-up and the hooks come out as they would in a running game. Saved modes are put into
// PlayerPrefs before the scene loads, and one Step then lets the registry start and set up its
// enemies. The hooks in AntsManagerServices outlive a scene, so the tests also load an empty one
// to see what they answer without a registry.
class EnemyRegistrySceneTest : public engine::testing::EngineFixture {
 protected:
  EnemyRegistrySceneTest() : EngineFixture(ANTCOLONY_TEST_CONTENT_DIR) {
    // The scene text names its components by type, so every type it uses must be registered before
    // the first load.
    RegisterDataTypes();
    RegisterShellTypes();
    RegisterColonyTypes();
    RegisterEnemiesTypes();
  }

  // Searches hidden objects too, because an enemy in Disable has switched its own object off.
  // Gives null when no enemy has the name.
  static Enemy* Named(const std::string& name) {
    for (Enemy* enemy : engine::FindObjectsOfType<Enemy>(true)) {
      if (enemy->name() == name) return enemy;
    }
    return nullptr;
  }

  static AntsManagerServices& Services() { return AntsManagerServices::Current(); }
};

// A fixed enemy's key is its path, the value's name and the scene's name joined, so the two
// BeginMode values stay apart. The food-box enemy's value has a key of its own, FoodBoxEnemyMode,
// which is used as it stands.
TEST_F(EnemyRegistrySceneTest, FixedEnemiesAreKeyedByPathAndSceneAndSetUpInOrder) {
  // Mode 2 is Butcher. Nothing is stored for the first enemy, which therefore starts in Disable.
  engine::PlayerPrefs::SetInt("Enemies/Enemy1/BeginModeGame", 2);
  LoadSceneText(kWorld, "Game");
  Step();
  EnemyManager* registry = EnemyManager::Main();
  ASSERT_NE(registry, nullptr);
  Enemy* first = Named("Enemy0");
  Enemy* second = Named("Enemy1");
  Enemy* foodBox = Named("FoodBoxEnemy");

  // The fixed enemies come in the order of the constEnemies list, and the food-box enemy last.
  ASSERT_EQ(registry->AllEnemies.size(), 3u);
  EXPECT_EQ(registry->AllEnemies[0].Get(), first);
  EXPECT_EQ(registry->AllEnemies[1].Get(), second);
  EXPECT_EQ(registry->AllEnemies[2].Get(), foodBox);
  EXPECT_EQ(first->MapSize(), EnemyManager::SpawnRange);

  EXPECT_EQ(first->beginMode->Key(), "Enemies/Enemy0/BeginModeGame");
  EXPECT_EQ(first->BeginMode(), Enemy::Mode::Disable);
  EXPECT_EQ(second->BeginMode(), Enemy::Mode::Butcher);
  EXPECT_EQ(engine::PlayerPrefs::GetInt("FoodBoxEnemyMode", -1), 3);

  // The tutorial enemy is the first fixed one even while it is disabled. FindAnyEnemy passes over
  // it and takes the next that is not.
  EXPECT_EQ(registry->GetTutorialEnemy(), first);
  EXPECT_EQ(registry->FindAnyEnemy(), second);
  EXPECT_EQ(registry->GetActiveEnemy(), foodBox);  // a food box before a carcass, however far

  // Puts every enemy into Disable and saves that, so the stored 2 becomes 0 and neither search
  // finds anyone.
  registry->DebugAllDestroy();
  EXPECT_EQ(engine::PlayerPrefs::GetInt("Enemies/Enemy1/BeginModeGame", -1), 0);
  EXPECT_EQ(registry->FindAnyEnemy(), nullptr);
  EXPECT_EQ(registry->GetActiveEnemy(), nullptr);
}

// Follows the hooks through an empty scene, a loaded but not yet started registry, two different
// targets and an empty scene again. They must look the registry up at each call, as an answer kept
// from an earlier scene would be wrong here.
TEST_F(EnemyRegistrySceneTest, TheHooksAnswerFromTheRegistryOfTheLoadedScene) {
  engine::PlayerPrefs::SetInt("Enemies/Enemy0/BeginModeGame", 1);
  LoadSceneText(R"({"objects": []})", "Empty");
  ASSERT_TRUE(Services().hasEnemyRegistry && Services().activeEnemy);
  EXPECT_FALSE(Services().hasEnemyRegistry());
  EXPECT_EQ(Services().activeEnemy(), std::nullopt);

  LoadSceneText(kWorld, "Game");
  EXPECT_TRUE(Services().hasEnemyRegistry());  // before its start too
  // The registry object exists, but it has no enemies until its start, so there is no target yet.
  EXPECT_EQ(Services().activeEnemy(), std::nullopt);
  Step();
  std::optional<AntsManagerServices::TargetEnemy> target = Services().activeEnemy();
  ASSERT_TRUE(target);
  EXPECT_FALSE(target->isBattleMode);
  EXPECT_EQ(target->workPoint.Get(), Named("FoodBoxEnemy")->GetWorkPoint());
  // Two null work points would also compare equal above, so the target is checked to be real.
  ASSERT_NE(target->workPoint.Get(), nullptr);

  // Changing the saved mode is enough to take the food box out of the choice. The one enemy left
  // is Enemy0, saved in Battle, so the target becomes its battle zone.
  Named("FoodBoxEnemy")->SetBeginMode(Enemy::Mode::Disable);
  target = Services().activeEnemy();
  ASSERT_TRUE(target);
  EXPECT_TRUE(target->isBattleMode);
  EXPECT_EQ(target->workPoint.Get(), Named("Enemy0")->BattleArea());

  LoadSceneText(R"({"objects": []})", "Empty");
  EXPECT_FALSE(Services().hasEnemyRegistry());
}

// Each hook is installed at the first scene load only where none is set. The replacement answers
// false although the scene has a registry, which shows it was not overwritten.
TEST_F(EnemyRegistrySceneTest, HooksATestSetBeforeTheFirstSceneAreKept) {
  Services().hasEnemyRegistry = [] { return false; };
  LoadSceneText(kWorld, "Game");
  Step();
  EXPECT_FALSE(Services().hasEnemyRegistry());
  ASSERT_TRUE(Services().activeEnemy);  // the one left unset is installed
  EXPECT_TRUE(Services().activeEnemy());
}

}  // namespace
