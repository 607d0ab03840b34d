// The tutorial's seams to the world travel as installed at application start: the world index
// comes from the stage manager and the gate's arrow reaches the arrow manager; hooks set before
// are kept.
#include <gtest/gtest.h>

#include "ArrowFixture.h"
#include "progression/ProgressionTypes.h"
#include "progression/StageManager.h"
#include "tutorial/TutorialConnections.h"
#include "tutorial/TutorialServices.h"

namespace tutorial_test {
namespace {

class TutorialConnectionsTest : public ArrowFixture {
 protected:
  TutorialConnectionsTest() {
    RegisterProgressionTypes();
    TutorialServices::Current() = {};
    StageManager::AddArrowTarget() = nullptr;
    ConnectTutorialServices();
  }
  ~TutorialConnectionsTest() override { StageManager::AddArrowTarget() = nullptr; }
};

TEST_F(TutorialConnectionsTest, TheWorldIndexComesFromTheStageManager) {
  const TutorialServices& services = TutorialServices::Current();
  ASSERT_TRUE(services.currentSceneIndex);
  EXPECT_EQ(services.currentSceneIndex(), -1);  // no stage manager: none of the worlds

  auto* stages = GameObject::Create("Worlds")->AddComponent<StageManager>();
  stages->sceneNames = {"Game0", "Game"};  // the test scene is the second world
  EXPECT_EQ(services.currentSceneIndex(), 1);
}

TEST_F(TutorialConnectionsTest, TheGateArrowGoesToTheArrowManagerWhenThereIsOne) {
  const StageManager::ArrowTargetAdder& add = StageManager::AddArrowTarget();
  ASSERT_TRUE(add);
  GameObject* gate = MakeTarget("Gate", {6, 0, 0});
  EXPECT_FALSE(add(*gate, StageManager::ArrowPriority, StageManager::ArrowDistance));

  MakeScene();
  EXPECT_TRUE(add(*gate, StageManager::ArrowPriority, StageManager::ArrowDistance));
  Frames();
  EXPECT_EQ(arrows->CurrentTarget(), gate);
  const ArrowManager::Info* info = arrows->Targets().Find(gate);
  ASSERT_NE(info, nullptr);
  EXPECT_EQ(info->Priority, StageManager::ArrowPriority);
  EXPECT_EQ(info->Distance, StageManager::ArrowDistance);
}

TEST_F(TutorialConnectionsTest, HooksSetBeforeAreKept) {
  TutorialServices::Current().currentSceneIndex = [] { return 3; };
  int added = 0;
  StageManager::AddArrowTarget() = [&added](engine::GameObject&, int, float) { return ++added > 0; };
  ConnectTutorialServices();
  EXPECT_EQ(TutorialServices::Current().currentSceneIndex(), 3);
  StageManager::AddArrowTarget()(*MakeTarget("Gate"), 1, 1);
  EXPECT_EQ(added, 1);
}

}  // namespace
}  // namespace tutorial_test
