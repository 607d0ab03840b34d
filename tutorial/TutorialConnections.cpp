/*
 * Fills each of two hooks with a lambda if it is still empty. The lambdas look up their manager
 * when called, so connecting needs no scene yet, but it must precede FirstUnlockTutorial::Start,
 * which gives up without the index hook.
 */
#include "tutorial/TutorialConnections.h"

#include "progression/StageManager.h"
#include "tutorial/ArrowManager.h"
#include "tutorial/TutorialServices.h"

void ConnectTutorialServices() {
  TutorialServices& services = TutorialServices::Current();
  if (!services.currentSceneIndex) {
    services.currentSceneIndex = [] {
      const StageManager* stages = StageManager::Main();
      return stages ? stages->GetCurrentSceneIndex() : -1;
    };
  }
  StageManager::ArrowTargetAdder& addArrow = StageManager::AddArrowTarget();
  if (!addArrow) {
    addArrow = [](engine::GameObject& target, int priority, float distance) {
      ArrowManager* arrows = ArrowManager::Main();
      if (!arrows) return false;
      arrows->AddTarget(engine::Handle<engine::GameObject>(&target), priority, distance);
      return true;
    };
  }
}
