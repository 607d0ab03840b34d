/*
 * Shows two arrows in the battle scene while the saved wave level is not above 0, and takes them
 * down as the player acts. Start checks the level and the scene references, then launches Run as a
 * coroutine bound to the object's destroy token. Run adds the arrows, waits for the start press,
 * removes the first, waits for the ant stock to empty and removes the second.
 */
#include "battle/BattleTutorial.h"

#include "battle/BattleGameManager.h"
#include "data/DataManager.h"
#include "engine/core/Log.h"
#include "engine/flow/Await.h"
#include "engine/flow/FrameWait.h"
#include "tutorial/ArrowManager.h"

void BattleTutorial::Fields(engine::FieldVisitor& f) {
  f("startButton", startButton);
  f("tapTutorialPoint", tapTutorialPoint);
  f("battleGameManager", battleGameManager);
}

void BattleTutorial::Start() {
  const DataManager* data = DataManager::Main();
  const LevelValue* waveLevel = data ? data->currentWaveLevel.Get() : nullptr;
  if (!waveLevel) return Fail("the scene has no saved wave level (DataManager.Main.currentWaveLevel)");
  // Checked before the references, so a returning player's scene logs no errors about them.
  if (waveLevel->Value() > 0) {
    gameObject()->SetActive(false);
    return;
  }
  if (!startButton || !startButton->GetComponent<engine::ui::RectTransform>()) {
    return Fail("no startButton with a RectTransform");
  }
  if (!tapTutorialPoint) return Fail("no tapTutorialPoint");
  if (!battleGameManager) return Fail("no battleGameManager");
  if (!ArrowManager::Main()) return Fail("the scene has no ArrowManager");
  engine::Forget(Run(gameObject()->destroyToken()), "BattleTutorial");
}

engine::Task<> BattleTutorial::Run(engine::CancellationToken ct) {
  // The same handles go to AddTarget2D and RemoveTarget2D, so they are kept across the waits.
  const engine::Handle<engine::ui::RectTransform> startArrow(startButton->GetComponent<engine::ui::RectTransform>());
  const engine::Handle<engine::ui::RectTransform> tapArrow = tapTutorialPoint;
  if (ArrowManager* arrows = ArrowManager::Main()) {
    arrows->AddTarget2D(startArrow, StartArrowPriority, engine::Vector3(100, 80, 0), engine::Vector3(1, 1, 1),
                        engine::Vector3(1, 1, 1));
    arrows->AddTarget2D(tapArrow, TapArrowPriority, engine::Vector3(0, 0, 0), engine::Vector3(0, 0, 0),
                        engine::Vector3(1, 1, 1));
  }
  co_await engine::FirstValueAsync<engine::Unit>(startButton->OnClickAsObservable(), ct);
  // Looked up again after the wait, since the manager may have gone meanwhile.
  if (ArrowManager* arrows = ArrowManager::Main()) arrows->RemoveTarget2D(startArrow);
  const engine::Handle<BattleGameManager> manager = battleGameManager;
  co_await engine::WaitUntil(
      [manager] {
        // A destroyed manager counts as not finished, so the wait then lasts until the token
        // cancels it.
        const BattleGameManager* stock = manager.Get();
        return stock && stock->AntsStockCount() <= 0;
      },
      ct);
  if (ArrowManager* arrows = ArrowManager::Main()) arrows->RemoveTarget2D(tapArrow);
  engine::Log::Info("End");
}

void BattleTutorial::Fail(const char* what) {
  engine::Log::ErrorF("BattleTutorial on '{}': {}; no arrows", gameObject()->Path(), what);
}
