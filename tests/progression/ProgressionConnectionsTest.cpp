// The worker AI's dig-point hooks are installed before the first scene of every engine.
#include <gtest/gtest.h>

#include "colony/AntsManagerServices.h"
#include "colony/ColonyRegistration.h"
#include "data/DataTypes.h"
#include "engine/testing/EngineFixture.h"
#include "progression/ProgressionTypes.h"
#include "progression/UnlockArea.h"
#include "progression/UnlocksManager.h"
#include "shell/ShellTypes.h"

namespace {

// Checks the link between the worker AI and the unlock code, which meet only through the hooks in
// AntsManagerServices. The constructor registers the component types first, because the scene
// texts name them and loading has to find them. Each test then loads a scene and calls the hooks
// as the AI would.
class ProgressionConnectionsTest : public engine::testing::EngineFixture {
 protected:
  ProgressionConnectionsTest() : EngineFixture(ANTCOLONY_TEST_CONTENT_DIR) {
    RegisterDataTypes();
    RegisterShellTypes();
    RegisterColonyTypes();
    RegisterProgressionTypes();
  }
};

TEST_F(ProgressionConnectionsTest, TheDigPointHooksAnswerNothingWithoutManagers) {
  // Both managers are present but have no records and are never initialised, so there is no dig
  // point to offer.
  LoadSceneText(R"({"objects": [{"name": "Unlocks", "components": [{"type": "UnlocksManager"}]},
                                {"name": "GemRooms", "components": [{"type": "GemUnlockManager"}]}]})",
                "Game");
  AntsManagerServices& services = AntsManagerServices::Current();
  // Stops the test here if a hook is missing, since the next lines call both.
  ASSERT_TRUE(services.unlockDigPoint && services.gemRoomDigPoint);
  EXPECT_EQ(services.unlockDigPoint(), nullptr);
  EXPECT_EQ(services.gemRoomDigPoint(), nullptr);
}

// The level data as a scene file writes it: the manager's records and chains name the areas,
// each area names its saved values, cut-in and dig point.
TEST_F(ProgressionConnectionsTest, TheUnlockChainsDigPointComesFromTheSceneData) {
  // The strings in the fields refer to the id entries elsewhere in the text, and some of them
  // point forward. The record's own id joins the constIDs of the area's sand and mode values with
  // a tab, which the JSON parser makes from the escape. Note that myUnlockArea names the area's
  // object, not its component.
  LoadSceneText(R"({"objects": [
    {"name": "Unlocks", "components": [
      {"type": "LevelValue", "id": "step", "fields": {"constID": "UnlockStep", "isUpOnly": true}},
      {"type": "UnlocksManager", "fields": {
        "unlocks": [{"id": "A/Sand\tA/Mode", "unlockArea": "area", "sandUnlock": "presenter"}],
        "unlockNodes": [{"list": ["area"]}],
        "levelLocks": [],
        "unlockStepValue": "step"}}]},
    {"name": "CutIn", "components": [{"type": "FocusCamera", "id": "cutIn"}]},
    {"name": "AreaParent", "children": [
      {"name": "A", "id": "areaObject", "components": [
        {"type": "UnlockArea", "id": "area", "fields": {
          "stackSand": "sand", "mode": "mode", "obstacleObject": "obstacle", "focusCamera": "cutIn",
          "unlockPoint": "zone", "myWorkPresenter": "presenter", "unlockStep": 0, "levelExp": 2}}],
       "children": [
        {"name": "Sand", "components": [{"type": "LevelValue", "id": "sand", "fields": {"constID": "A/Sand", "defaultValue": 4}}]},
        {"name": "Mode", "components": [{"type": "LevelValue", "id": "mode", "fields": {"constID": "A/Mode", "isUpOnly": true}}]},
        {"name": "Dig", "components": [
          {"type": "WorkSpace", "id": "zone", "fields": {"type": "GetSand"}},
          {"type": "WorkPresenterSand", "id": "presenter", "fields": {"myUnlockArea": "areaObject", "myWorkSpace": "zone"}}]}]},
      {"name": "Obstacle", "id": "obstacle"}]}]})",
                "Game");
  UnlocksManager* unlocks = UnlocksManager::Main();
  ASSERT_NE(unlocks, nullptr);
  // The mode value in the scene has no default of its own, so the Ready checked below comes from
  // this call.
  unlocks->Init();
  const UnlockArea* area = unlocks->unlocks.at(0).unlockArea.Get();
  ASSERT_NE(area, nullptr);
  EXPECT_EQ(area->UnlockMode(), UnlockArea::Mode::Ready);  // readied by the first walk
  // The 4 is the defaultValue of the sand entry, reached through the area's stackSand reference.
  EXPECT_EQ(area->StackSandCount(), 4);
  // The hook must return the very zone that the area names as its unlockPoint, not merely some
  // work space.
  EXPECT_EQ(AntsManagerServices::Current().unlockDigPoint(), area->UnlockPoint());
  // The single area's levelExp is the whole sum.
  EXPECT_EQ(unlocks->GetAllExp(), 2);
}

TEST_F(ProgressionConnectionsTest, HooksATestSetAreKept) {
  int asked = 0;
  // Set before the first scene loads, so the load has the chance to overwrite it. The counter
  // shows which function is in place afterwards.
  AntsManagerServices::Current().unlockDigPoint = [&asked]() -> WorkSpace* {
    ++asked;
    return nullptr;
  };
  LoadSceneText(R"({"objects": []})", "Game");
  AntsManagerServices::Current().unlockDigPoint();
  EXPECT_EQ(asked, 1);
  // Keeping one hook must not stop the other, which the test left alone, from being installed.
  ASSERT_TRUE(AntsManagerServices::Current().gemRoomDigPoint);
}

}  // namespace
