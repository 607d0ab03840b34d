/*
 * Registers the dig point of the first unlock area as a world arrow target and removes it again
 * when digging reports a completed unit. Start checks the whole chain of objects before it
 * registers anything, so an incomplete scene logs one error and gets no arrow. World 0 and a
 * completed area end it silently.
 */
#include "tutorial/FirstUnlockTutorial.h"

#include "colony/WorkPresenterSand.h"
#include "colony/WorkSpace.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "progression/UnlockArea.h"
#include "progression/UnlocksManager.h"
#include "tutorial/ArrowManager.h"
#include "tutorial/TutorialServices.h"

void FirstUnlockTutorial::Start() {
  const TutorialServices& services = TutorialServices::Current();
  if (!services.currentSceneIndex) return Fail("nobody tells the world index (StageManager)");
  if (services.currentSceneIndex() == 0) return;

  const UnlocksManager* unlocks = UnlocksManager::Main();
  if (!unlocks || unlocks->unlocks.empty()) return Fail("the scene has no unlock state (UnlocksManager.Main.unlocks)");
  const UnlocksManager::UnlockState& first = unlocks->unlocks.front();
  const UnlockArea* area = first.unlockArea.Get();
  if (!area) return Fail("the first unlock state has no unlockArea");
  if (area->IsCompletedMode()) return;
  const WorkSpace* point = area->UnlockPoint();
  if (!point) return Fail("the first unlock area has no unlockPoint");
  const WorkPresenterSand* sand = first.sandUnlock.Get();
  WorkSpace* digging = sand ? sand->MyWorkSpace() : nullptr;
  if (!digging) return Fail("the first unlock state has no sandUnlock with a myWorkSpace");
  ArrowManager* arrows = ArrowManager::Main();
  if (!arrows) return Fail("the scene has no ArrowManager");

  const engine::Handle<engine::GameObject> target(point->gameObject());
  arrows->AddTarget(target, ArrowPriority, ArrowDistance);
  // The callback holds the target by value and asks for the arrow manager anew, since the manager
  // may be gone by the time digging completes. The destroy token ties the subscription to this
  // object's life.
  digging->OnCompleteOneShot.Add(
      [target] {
        if (ArrowManager* shown = ArrowManager::Main()) shown->RemoveTarget(target);
      },
      gameObject()->destroyToken());
}

void FirstUnlockTutorial::Fail(const char* what) const {
  engine::Log::ErrorF("FirstUnlockTutorial on '{}': {}; no arrow", gameObject()->Path(), what);
}
