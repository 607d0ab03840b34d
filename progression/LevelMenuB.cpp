/*
 * Runs the upgrade menu as a coroutine: it prepares the boards, stops game time, shows the menu
 * and then loops over refresh, click and purchase. A local guard object undoes the pause and hides
 * the menu whichever way the coroutine ends. The time scale and the countdown's mode are shared
 * with the rest of the game, so each pause needs its matching resume. The other methods give
 * access to boards, buttons and tabs, and cope with absent ones.
 */
#include "progression/LevelMenuB.h"

#include <string>

#include "engine/core/Find.h"
#include "engine/core/Log.h"
#include "engine/flow/Await.h"
#include "engine/flow/Time.h"
#include "progression/LevelMenuServices.h"
#include "rewards/CurrentGetGemCountViewer.h"
#include "rewards/InterstitialTimer.h"

namespace {

// Resumes the game and hides the menu when the menu's flow ends, by its end, a cancellation or
// an error: a cancelled flow is destroyed where it waits, and only its locals see that.
class CloseOnExit {
 public:
  explicit CloseOnExit(LevelMenuB& menu) : menu_(&menu) {}
  // A copy would resume the game and hide the menu a second time when it was destroyed.
  CloseOnExit(const CloseOnExit&) = delete;
  CloseOnExit& operator=(const CloseOnExit&) = delete;
  ~CloseOnExit() {
    // Needs no menu object, so the game resumes even if the menu was destroyed while open; only
    // the hiding depends on the handle.
    LevelMenuB::ResumeGame();
    if (LevelMenuB* menu = menu_.Get()) menu->CleanupAndUnloadScene();
  }

 private:
  engine::Handle<LevelMenuB> menu_;
};

}  // namespace

void LevelMenuB::Fields(engine::FieldVisitor& f) {
  f("btnBack", btnBack);
  f("rotationTabManager", rotationTabManager);
  f("statesBoards", statesBoards);
}

LevelMenuB* LevelMenuB::Main() { return engine::MainInstance<LevelMenuB>(); }

engine::Task<> LevelMenuB::ShowMenuAsync(engine::CancellationToken ct) {
  for (const engine::Handle<BuffStatesBoard>& board : statesBoards) {
    if (BuffStatesBoard* shown = board.Get()) shown->Init();
  }
  PauseGame();
  gameObject()->SetActive(true);
  // Has to exist before the first wait, so that cancelling the flow there still resumes the game.
  // It also has to be a named local: a temporary would be destroyed at the end of this statement
  // and end the pause at once.
  const CloseOnExit close(*this);
  co_await HandleMenuInteractionsAsync(ct);
}

engine::Task<> LevelMenuB::HandleMenuInteractionsAsync(engine::CancellationToken ct) {
  // The menu can be destroyed while the loop waits for a click, so it is resolved from this handle
  // again after the wait instead of being used through `this`.
  const engine::Handle<LevelMenuB> self(this);
  while (!ct.IsCancellationRequested()) {
    LevelMenuB* menu = self.Get();
    if (!menu) co_return;
    for (const engine::Handle<BuffStatesBoard>& board : menu->statesBoards) {
      if (BuffStatesBoard* shown = board.Get()) shown->UpdateBuffStates();
    }
    UpdateAllLevelContents();
    const int pressed = co_await menu->GetButtonPress(ct);
    // Has to come before the index is used: -1 passes the upper-bound test below and would become
    // a huge index when cast to std::size_t.
    if (pressed == BackPressed) co_return;
    menu = self.Get();
    if (!menu || pressed >= static_cast<int>(menu->statesBoards.size())) co_return;
    // The result of the purchase appears on the next pass, which refreshes all boards and gem
    // viewers before waiting again.
    if (BuffStatesBoard* board = menu->statesBoards[static_cast<std::size_t>(pressed)].Get()) board->Upgrade();
  }
}

// Turns each button's clicks into a stream of one fixed number, merges the streams and completes
// with the first value. The streams are built anew for each wait, from the buttons present at that
// time.
engine::Task<int> LevelMenuB::GetButtonPress(engine::CancellationToken ct) {
  std::vector<engine::Observable<int>> presses;
  for (std::size_t i = 0; i < statesBoards.size(); ++i) {
    const BuffStatesBoard* board = statesBoards[i].Get();
    engine::ui::Button* upgrade = board ? board->btnUpgradeApply.button.Get() : nullptr;
    if (!upgrade) continue;
    // Captured by value, since `i` is gone when the click arrives. It is the place in
    // statesBoards, not in `presses`: if board 1 has no button, boards 0 and 2 still answer 0 and
    // 2.
    const int index = static_cast<int>(i);
    presses.push_back(upgrade->OnClickAsObservable().Select([index](const engine::Unit&) { return index; }));
  }
  if (engine::ui::Button* back = btnBack.Get()) {
    presses.push_back(back->OnClickAsObservable().Select([](const engine::Unit&) { return BackPressed; }));
  } else {
    engine::Log::ErrorF("LevelMenuB '{}' has no back button: the menu cannot be closed", gameObject()->Path());
  }
  co_return co_await engine::FirstValueAsync<int>(engine::Merge(std::move(presses)), ct);
}

engine::ui::RectTransform* LevelMenuB::RightTabButton() const {
  const RotationTabManager* tabs = rotationTabManager.Get();
  const engine::ui::Button* right = tabs ? tabs->rightButton.Get() : nullptr;
  return right ? right->GetComponent<engine::ui::RectTransform>() : nullptr;
}

BuffStatesBoard* LevelMenuB::GetInfo(WorkerType workerType) const {
  // A negative value would convert to a huge index and fail the range test, just like one past the
  // end.
  const auto index = static_cast<std::size_t>(workerType);
  BuffStatesBoard* board = index < statesBoards.size() ? statesBoards[index].Get() : nullptr;
  if (!board) {
    engine::Log::ErrorF("LevelMenuB '{}' has no upgrade board for ant type {} ({} boards)", gameObject()->Path(),
                        static_cast<int>(workerType), statesBoards.size());
  }
  return board;
}

engine::ui::Button* LevelMenuB::GetUpgradeButton(WorkerType type) const {
  // The lookup goes through GetInfo, so a missing board is logged here too.
  const BuffStatesBoard* board = GetInfo(type);
  return board ? board->btnUpgradeApply.button.Get() : nullptr;
}

void LevelMenuB::SetUpgradeButtonActive(WorkerType type, bool flag) const {
  if (BuffStatesBoard* board = GetInfo(type)) board->SetButtonActive(flag);
}

void LevelMenuB::SetTabButtonActive(bool leftFlag, bool rightFlag) const {
  if (RotationTabManager* tabs = rotationTabManager.Get()) tabs->SetTabButtonActive(leftFlag, rightFlag);
}

// Without a carousel this completes at once, so a caller is not left waiting for a tab that cannot
// be selected. The same holds for the non-target wait.
engine::Task<> LevelMenuB::WaitForTargetSelectedAsync(WorkerType workerType, engine::CancellationToken ct) const {
  if (RotationTabManager* tabs = rotationTabManager.Get()) co_await tabs->WaitForTargetSelectedAsync(workerType, ct);
}

engine::Task<> LevelMenuB::WaitForNonTargetSelectedAsync(WorkerType workerType, engine::CancellationToken ct) const {
  if (RotationTabManager* tabs = rotationTabManager.Get()) co_await tabs->WaitForNonTargetSelectedAsync(workerType, ct);
}

// The interstitial countdown keeps counting in real time while the menu holds the game still.
void LevelMenuB::PauseGame() {
  if (InterstitialTimer* countdown = InterstitialTimer::Main()) countdown->ScaleMode = InterstitialTimer::TimeScaleMode::Unscaled;
  engine::Time::SetTimeScale(0);
}

void LevelMenuB::ResumeGame() {
  if (InterstitialTimer* countdown = InterstitialTimer::Main()) countdown->ScaleMode = InterstitialTimer::TimeScaleMode::Normal;
  // Read at closing time, so a scale changed while the menu was open takes effect now.
  engine::Time::SetTimeScale(LevelMenuServices::Current().ResumeTimeScale());
}

void LevelMenuB::UpdateAllLevelContents() {
  // Inactive viewers are included, so their text is up to date when they are shown later.
  for (CurrentGetGemCountViewer* viewer : engine::FindObjectsOfType<CurrentGetGemCountViewer>(true)) viewer->UpdateText();
}

void LevelMenuB::CleanupAndUnloadScene() { gameObject()->SetActive(false); }
