#pragma once
// Unlock areas on the colony test scene: areas with their saved sand and mode, barrier,
// obstacle, obstacle view, visuals, cut-in and dig point, the unlock manager with its saved step
// value, and the scene's player level and experience. Objects are built in code the way a
// scene file would wire them; the manager is initialised by the test, as the scene set-up does.

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "colony/AiColonyFixture.h"
#include "colony/WorkPresenterSand.h"
#include "data/DataManager.h"
#include "engine/physics/Collider.h"
#include "engine/services/ServiceLog.h"
#include "engine/ui/Text.h"
#include "progression/GemUnlockManager.h"
#include "progression/LinkParentUnlock.h"
#include "progression/ProgressionConnections.h"
#include "progression/ProgressionTypes.h"
#include "progression/UnlockArea.h"
#include "progression/UnlocksManager.h"
#include "shell/FocusCamera.h"

namespace progression_test {

using colony_test::RowName;
using engine::GameObject;
using engine::Vector3;
using Mode = UnlockArea::Mode;

struct AreaOptions {
  int sand = 3;
  Mode mode = Mode::Lock;
  int step = 0;
  int exp = 0;
  bool comingSoon = false;
  bool dontTouchAI = false;
  Vector3 digPoint{6, 0, 6};
};

class UnlockFixture : public colony_test::AiColonyFixture {
 protected:
  // Cut-ins asked for this many frames after the last cut-in object woke really run.
  static constexpr int kStartWindowFrames = FocusCamera::FrameCountDuration + 1;
  // From a cut-in's start to its focus moment: the areas' delay plus the camera's focus delay.
  static constexpr float kFocusSeconds = UnlocksManager::CutInDelay + FocusCamera::FocusDelay;

  UnlockFixture() {
    RegisterProgressionTypes();
    ConnectProgressionServices();  // the first scene of this engine is already loaded
    GameObject* data = GameObject::Create("Data");
    dataManager = data->AddComponent<DataManager>();
    dataManager->playerLevel = colony_test::MakeSaved(*data, "PlayerLevel", 0);
    dataManager->playerExp = colony_test::MakeSaved(*data, "PlayerExp", 0);
    GameObject* unlocksObject = GameObject::Create("Unlocks");
    unlocks = unlocksObject->AddComponent<UnlocksManager>();
    LevelValue* step = colony_test::MakeSaved(*unlocksObject, "UnlockStep", 0);
    step->isUpOnly = true;
    unlocks->unlockStepValue = step;
    engine::services::ServiceLog::Current().Clear();
  }

  static int Seconds(float seconds) { return static_cast<int>(seconds / kDt + 0.5f); }

  // An area under a parent object of its own, registered with the manager unless told
  // otherwise. Its saved values live on objects of their own, as the design tool places them.
  UnlockArea* MakeArea(const std::string& name, const AreaOptions& options = {}, bool registered = true) {
    GameObject* parent = GameObject::Create(name + "Parent");
    GameObject* object = GameObject::Create(name);
    object->SetParent(parent, false);
    auto* area = object->AddComponent<UnlockArea>();
    area->stackSand = colony_test::MakeSaved(*GameObject::Create(name + "Sand"), name + "/Sand", options.sand);
    LevelValue* mode = colony_test::MakeSaved(*GameObject::Create(name + "Mode"), name + "/Mode",
                                              static_cast<int>(options.mode));
    mode->isUpOnly = true;
    area->mode = mode;
    area->unlockStep = options.step;
    area->levelExp = options.exp;
    area->isComingSoon = options.comingSoon;
    area->isDontTouchAI = options.dontTouchAI;

    area->dontAccessObject = Child(*parent, name + "Barrier");
    area->obstacleObject = Child(*parent, name + "Obstacle");
    area->obstacleView = Child(*parent, name + "ObstacleView");
    area->mainObject = Child(*object, name + "Main");
    area->comingSoonObject = Child(*parent, name + "ComingSoon");
    area->comingSoonObject->SetActive(false);
    area->sandCountText = Child(*object, name + "SandText")->AddComponent<engine::ui::Text>();
    area->unlockCollider = object->AddComponent<engine::BoxCollider>();
    area->focusCamera = GameObject::Create(name + "CutIn")->AddComponent<FocusCamera>();

    GameObject* dig = GameObject::Create(name + "Dig");
    dig->SetActive(false);  // fields first, then Awake closes it
    dig->SetParent(object, false);
    dig->transform().SetPosition(options.digPoint);
    auto* trigger = dig->AddComponent<engine::BoxCollider>();
    trigger->isTrigger = true;
    trigger->size = {2, 2, 2};
    auto* zone = dig->AddComponent<WorkSpace>();
    zone->type = WorkSpace::WorkType::GetSand;
    zone->baseWorkTime = 0.5f;
    zone->workCollider = trigger;
    auto* presenter = dig->AddComponent<WorkPresenterSand>();
    presenter->myUnlockArea = object;
    presenter->myWorkSpace = zone;
    dig->SetActive(true);
    area->unlockPoint = zone;
    area->myWorkPresenter = presenter;

    area->completeAction.Add([this, area] { completeActionModes.push_back(area->mode->Value()); });
    if (registered) unlocks->unlocks.emplace_back(name, area, presenter);
    return area;
  }

  void Chain(const std::vector<UnlockArea*>& areas) {
    UnlocksManager::UnlockNode node;
    for (UnlockArea* area : areas) node.list.emplace_back(area);
    unlocks->unlockNodes.push_back(node);
  }

  static GameObject* Child(GameObject& parent, const std::string& name) {
    GameObject* child = GameObject::Create(name);
    child->SetParent(&parent, false);
    return child;
  }

  // Counts the completion events of an area for the rest of the test.
  static std::shared_ptr<int> CountCompletions(UnlockArea& area) {
    auto count = std::make_shared<int>(0);
    area.OnComplete.Add([count] { ++*count; });
    return count;
  }

  static bool Shown(const UnlockArea& area) { return area.gameObject()->activeInHierarchy(); }
  static bool Shown(const engine::Handle<GameObject>& object) { return object->activeSelf(); }
  static bool ParentShown(const UnlockArea& area) { return area.gameObject()->parent()->activeSelf(); }
  int StepValue() const { return unlocks->unlockStepValue->Value(); }
  int PlayerLevel() const { return dataManager->playerLevel->Value(); }
  int PlayerExp() const { return dataManager->playerExp->Value(); }

  // The level codes of the unlock-step progressions sent to the first analytics service.
  static std::vector<std::string> ReportedUnlockSteps() {
    std::vector<std::string> codes;
    for (const auto& record : engine::services::ServiceLog::Current().Records()) {
      if (record.value("call", "") != "TrackCustomEvent" || record.value("name", "") != "ProgressionEvent") continue;
      const auto& parameters = record.at("parameters");
      if (parameters.contains("UnlockStep")) codes.push_back(parameters.at("UnlockStep").get<std::string>());
    }
    return codes;
  }

  // Waits out the cut-in start window of the objects made so far.
  void PassStartWindow() { Frames(kStartWindowFrames); }

  DataManager* dataManager = nullptr;
  UnlocksManager* unlocks = nullptr;
  std::vector<int> completeActionModes;  // the saved mode each time an area's completeAction ran
};

}  // namespace progression_test
