// A world scene's set-up with the real services: when the initializer's object is created, the
// stage variant comes first, then the waves, the player, the scene data and the active unlock
// managers, then the reward objects. The single services are found even on inactive objects, as
// are the icon managers and item emitters; inactive stage changers and unlock managers are left.
#include <gtest/gtest.h>

#include <fmt/format.h>

#include <string>
#include <vector>

#include "app/Registration.h"
#include "colony/Player.h"
#include "colony/Queen.h"
#include "data/LevelValue.h"
#include "enemies/WaveManager.h"
#include "enemies/WaveServices.h"
#include "engine/core/Find.h"
#include "engine/core/GameObject.h"
#include "engine/core/Scene.h"
#include "engine/testing/EngineFixture.h"
#include "progression/UnlocksManager.h"
#include "rewards/RewardDialogSpeedUp.h"
#include "rewards/RewardItem.h"
#include "rewards/RewardItemEmitter.h"

namespace {

// Every single service sits on an inactive object; of the stage changers and the unlock managers
// one is active and one is not. The initializer's object stays inactive until the test creates it.
constexpr const char* kWorldScene = R"({"objects": [
  {"name": "Stage", "components": [{"type": "ABGameChanger", "fields": {"waveManager": "Waves", "battleUIObject": "BattleEntry"}}]},
  {"name": "OtherStage", "active": false, "components": [{"type": "ABGameChanger", "fields": {"battleUIObject": "OtherBattleEntry"}}]},
  {"name": "BattleEntry"},
  {"name": "OtherBattleEntry"},
  {"name": "Waves", "active": false, "components": [{"type": "WaveManager"}]},
  {"name": "PlayerAnt", "components": [{"type": "Worker", "fields": {"type": "Player", "myLevel": "PlayerAnt/Level"}}], "children": [
      {"name": "Level", "components": [{"type": "LevelValue", "fields": {"constID": "PlayerAnt/Level", "defaultValue": 3}}]}]},
  {"name": "PlayerController", "active": false, "components": [{"type": "Player", "fields": {"ant": "PlayerAnt"}}]},
  {"name": "Queen", "components": [{"type": "Queen"}]},
  {"name": "Scene", "active": false, "components": [{"type": "GameScene", "fields": {"sceneLevel": 3, "unlocksManager": "Unlocks"}}]},
  {"name": "Unlocks", "components": [{"type": "UnlocksManager"}]},
  {"name": "OtherUnlocks", "active": false, "components": [{"type": "UnlocksManager"}]},
  {"name": "BuffIcons", "active": false, "components": [{"type": "BuffIconManager", "fields": {"speedUpBuffUIObject": "BuffIcons/SpeedIcon"}}], "children": [
      {"name": "SpeedIcon"}]},
  {"name": "SpeedItem", "components": [{"type": "RewardItem", "fields": {"myType": "TimeSpeedUp"}}]},
  {"name": "SpeedEmitter", "active": false, "components": [{"type": "RewardItemEmitter", "fields": {"item": "SpeedItem", "interval": 30}}]},
  {"name": "SpeedDialog", "components": [{"type": "RewardDialogSpeedUp"}]},
  {"name": "MoneyDialog", "components": [{"type": "RewardDialogMoney"}]},
  {"name": "Init", "active": false, "components": [{"type": "GameInitializer"}]}
]})";

class SceneInitialisationTest : public engine::testing::EngineFixture {
 protected:
  SceneInitialisationTest() : EngineFixture(ANTCOLONY_TEST_CONTENT_DIR) { app::RegisterGameTypes(); }

  // The object at `path` ("Root/Child") of the loaded scene.
  engine::GameObject* Object(const std::string& path) const {
    const std::string root = path.substr(0, path.find('/'));
    for (engine::GameObject* object : scene->GetRootGameObjects()) {
      if (object->name() != root) continue;
      return root == path ? object : object->FindChild(path.substr(root.size() + 1));
    }
    ADD_FAILURE() << "no object " << path;
    return nullptr;
  }
  template <class T>
  T* On(const std::string& path) const {
    return Object(path)->GetComponent<T>();
  }

  engine::Scene* scene = nullptr;

  // What the earlier and later steps have left when `step` runs.
  std::string Snapshot(const std::string& step) {
    return fmt::format("{}: map size {}, ant level {}, queen's world {}", step, On<WaveManager>("Waves")->MapSize(),
                       On<LevelValue>("PlayerAnt/Level")->Value(), Queen::Main()->_sceneLevel);
  }
};

TEST_F(SceneInitialisationTest, ServicesAreSetUpInTheirOrderIncludingInactiveOnesWhereTheyMustBe) {
  scene = &LoadSceneText(kWorldScene, "Game");
  ASSERT_EQ(On<WaveManager>("Waves")->MapSize(), 17) << "the scene's own walk width, before the stage variant";

  // Each probe hangs on something the real step does: the waves hide their banners, the player
  // resets its ant's level, an unlock manager announces its first walk over the areas.
  std::vector<std::string> seen;
  WaveServices::Current().hideEmergency = [&] { seen.push_back(Snapshot("WaveManager.Init")); };
  engine::GameObject* ant = Object("PlayerAnt");
  On<LevelValue>("PlayerAnt/Level")->Subscribe(
      [&](int level) {
        if (level == 1) seen.push_back(Snapshot("Player.Init"));
      },
      *ant);
  On<UnlocksManager>("Unlocks")->OnAnyUnlocked.Add([&] { seen.push_back(Snapshot("UnlocksManager.Init")); });
  On<UnlocksManager>("OtherUnlocks")->OnAnyUnlocked.Add([&] { seen.push_back("inactive UnlocksManager.Init"); });

  Object("Init")->SetActive(true);

  EXPECT_EQ(seen, (std::vector<std::string>{
                      "WaveManager.Init: map size 8.5, ant level 3, queen's world 0",
                      "Player.Init: map size 8.5, ant level 1, queen's world 0",
                      "UnlocksManager.Init: map size 8.5, ant level 1, queen's world 3",
                  }));
  EXPECT_FALSE(Object("BattleEntry")->activeSelf()) << "the active stage changer hides the battle entry";
  EXPECT_TRUE(Object("OtherBattleEntry")->activeSelf()) << "an inactive stage changer is left";
  EXPECT_FALSE(Object("BuffIcons/SpeedIcon")->activeSelf()) << "an inactive icon manager hides its icon";

  // The inactive emitter was set up before the speed-up dialog looked for its item's emitter, and
  // the dialog's speed-up came after the player's reset of its speed.
  auto* emitter = On<RewardItemEmitter>("SpeedEmitter");
  EXPECT_EQ(On<RewardItem>("SpeedItem")->MyEmitter(), emitter);
  EXPECT_TRUE(emitter->IsUsingReward());
  EXPECT_EQ(On<Player>("PlayerController")->_speedRate, RewardDialogSpeedUp::kSpeedRate);
  EXPECT_FALSE(log().Contains("has no emitter"));
  EXPECT_EQ(log().Count(engine::LogLevel::Error), 0);
}

}  // namespace
