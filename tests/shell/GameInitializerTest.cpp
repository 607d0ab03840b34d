// The world scene's services are set up in one fixed order when the initializer is created; a
// step whose single service is missing is logged and skipped, and the later steps still run.
#include <gtest/gtest.h>

#include "engine/testing/EngineFixture.h"
#include "shell/GameInitializer.h"
#include "shell/ShellTypes.h"

namespace {

class GameInitializerTest : public engine::testing::EngineFixture {
 protected:
  GameInitializerTest() { RegisterShellTypes(); }
  ~GameInitializerTest() override {
    for (auto step : {GameInitializer::Step::Waves, GameInitializer::Step::Player, GameInitializer::Step::GameScene}) {
      GameInitializer::RegisterStep(step, "unused", [] { return true; });
    }
  }
  std::vector<std::string> ran;
};

TEST_F(GameInitializerTest, StepsRunInTheirOrderOnceTheObjectIsCreatedAndAMissingServiceSkipsOnlyItsStep) {
  using Step = GameInitializer::Step;
  GameInitializer::RegisterStep(Step::GameScene, "GameScene.Init", [this] { ran.push_back("scene"); return true; });
  GameInitializer::RegisterStep(Step::Waves, "WaveManager.Init", [this] { ran.push_back("waves"); return true; });
  GameInitializer::RegisterStep(Step::Player, "Player.Init", [this] { ran.push_back("player"); return true; });
  LoadSceneText(R"({"objects": [{"name": "Init", "components": [{"type": "GameInitializer"}]}]})");
  EXPECT_EQ(ran, (std::vector<std::string>{"waves", "player", "scene"}));

  ran.clear();
  GameInitializer::RegisterStep(Step::Player, "Player.Init", [this] { ran.push_back("no player"); return false; });
  LoadSceneText(R"({"objects": [{"name": "Init", "components": [{"type": "GameInitializer"}]}]})");
  EXPECT_EQ(ran, (std::vector<std::string>{"waves", "no player", "scene"}));
  EXPECT_TRUE(log().Contains(engine::LogLevel::Error, "GameInitializer skipped Player.Init"));
}

}  // namespace
