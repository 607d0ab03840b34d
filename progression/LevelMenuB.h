#pragma once
// The upgrade menu of a world scene: one upgrade board per ant type on the ant-type carousel and
// a back button. Opening it pauses the game; it then refreshes the boards, waits for one upgrade
// button or the back button, buys the rank of the board pressed and waits again, until the back
// button (or a cancellation) closes it. However it closes, the game resumes at the debug
// console's time scale (1 unless changed) and the menu hides. Its object is inactive while the
// menu is closed.
//
// The boards' upgrade buttons carry two switches: `interactable`, which the boards set on every
// refresh (gems enough, rank below the highest), and the component's enabled flag, which only
// SetUpgradeButtonActive (the tutorial) sets. A button takes clicks only with both on.

#include <vector>

#include "data/ColonyTypes.h"
#include "engine/content/Fields.h"
#include "engine/core/Component.h"
#include "engine/core/Handle.h"
#include "engine/flow/Task.h"
#include "engine/ui/Button.h"
#include "engine/ui/RectTransform.h"
#include "progression/BuffStatesBoard.h"
#include "progression/RotationTabManager.h"

class LevelMenuB : public engine::Component {
  ENGINE_COMPONENT(LevelMenuB)
 public:
  using WorkerType = ::WorkerType;

  // What GetButtonPress answers for the back button.
  static constexpr int BackPressed = -1;

  // ---- designer fields -------------------------------------------------------------------------
  engine::Handle<engine::ui::Button> btnBack;
  engine::Handle<RotationTabManager> rotationTabManager;
  std::vector<engine::Handle<BuffStatesBoard>> statesBoards;  // indexed by WorkerType

  void Fields(engine::FieldVisitor& f) override;

  // The scene's menu: the first instance, inactive ones included, cached.
  static LevelMenuB* Main();

  // Opens the menu and completes once it has closed again.
  engine::Task<> ShowMenuAsync(engine::CancellationToken ct);
  // The menu loop: refresh, wait for a button, buy, until the back button or `ct`.
  engine::Task<> HandleMenuInteractionsAsync(engine::CancellationToken ct);
  // The first click of a board's upgrade button (that board's index in statesBoards) or of the
  // back button (BackPressed). The other two buttons of a board are not listened to.
  engine::Task<int> GetButtonPress(engine::CancellationToken ct);

  bool IsActive() const { return gameObject()->activeInHierarchy(); }
  engine::ui::Button* BtnBack() const { return btnBack.Get(); }
  RotationTabManager* TabManager() const { return rotationTabManager.Get(); }
  // The layout node of the carousel's right arrow (where the tutorial points).
  engine::ui::RectTransform* RightTabButton() const;

  // The board of `workerType`; null (logged) when the level data has none.
  BuffStatesBoard* GetInfo(WorkerType workerType) const;
  engine::ui::Button* GetUpgradeButton(WorkerType type) const;
  void SetUpgradeButtonActive(WorkerType type, bool flag) const;
  void SetTabButtonActive(bool leftFlag, bool rightFlag) const;
  engine::Task<> WaitForTargetSelectedAsync(WorkerType workerType, engine::CancellationToken ct) const;
  engine::Task<> WaitForNonTargetSelectedAsync(WorkerType workerType, engine::CancellationToken ct) const;

  // The interstitial countdown goes on in real time and the game stands still.
  static void PauseGame();
  // The countdown follows the game again, which runs at the debug console's time scale.
  static void ResumeGame();
  // Every gem-reward viewer of the scene refreshes its text.
  static void UpdateAllLevelContents();
  // Hides the menu (nothing is unloaded).
  void CleanupAndUnloadScene();
};
