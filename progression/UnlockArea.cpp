/*
 * Turns changes of two saved values into what the scene shows for one area. Init subscribes to
 * both: sand at 0 or below schedules a write of Completed, and each mode change goes through
 * UpdateMode to HideArea, ShowArea or ApplyCompleted. Completion then runs on two tracks:
 * ApplyCompleted raises the completion and advances the step value without waiting, while the
 * cut-in, the shrink and UnlockLateComplete follow over time and end in UpdateUnlock. Delayed
 * callbacks hold a Handle and look the area up again when they run, because it may be gone by
 * then.
 */
#include "progression/UnlockArea.h"

#include <memory>

#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/flow/TweenScheduler.h"
#include "progression/UnlocksManager.h"
#include "services/AnalyticsHub.h"

namespace {

// Has to be constexpr, because UpdateMode uses it in its case labels and a scoped enum does not
// convert to int by itself.
constexpr int ModeNumber(UnlockArea::Mode mode) { return static_cast<int>(mode); }

void SetShown(const engine::Handle<engine::GameObject>& object, bool shown) {
  if (engine::GameObject* target = object.Get()) target->SetActive(shown);
}

}  // namespace

void UnlockArea::Fields(engine::FieldVisitor& f) {
  CompleteEvent::Fields(f);
  f("completeAction", completeAction);
  f("stackSand", stackSand);
  f("mode", mode);
  f("sandCountText", sandCountText);
  f("dontAccessObject", dontAccessObject);
  f("obstacleObject", obstacleObject);
  f("obstacleView", obstacleView);
  f("unlockStep", unlockStep);
  f("levelExp", levelExp);
  f("focusCamera", focusCamera);
  f("isParentActiveLink", isParentActiveLink);
  f("unlockPoint", unlockPoint);
  f("isComingSoon", isComingSoon);
  f("unlockCollider", unlockCollider);
  f("mainObject", mainObject);
  f("comingSoonObject", comingSoonObject);
  f("myWorkPresenter", myWorkPresenter);
  f("isDontTouchAI", isDontTouchAI);
}

void UnlockArea::Start() {
  if (isComingSoon) ToComingSoon();
}

// ---- set-up ------------------------------------------------------------------------------------

void UnlockArea::Init(LevelValue* unlockStepValue, float delay) {
  _myUnlockStepValue = unlockStepValue;
  if (FocusCamera* camera = focusCamera.Get()) {
    camera->AbsoluteDelay = delay;
  } else {
    engine::Log::WarningF("UnlockArea '{}' has no focus camera: it opens and completes without a cut-in",
                          gameObject()->Path());
  }
  // A repeated Init still refreshes the step value and the delay above, but must not get past this
  // line: a second pair of subscriptions would handle each change twice.
  if (isComingSoon || _isInitialized) return;
  _isInitialized = true;
  // Read before the subscriptions below, so ApplyCompleted can tell an area loaded as Completed,
  // which is removed quietly, from one loaded as Ready and dug out during play, which gets its
  // cut-in.
  startMode = UnlockMode();
  if (!obstacleObject) engine::Log::WarningF("UnlockArea '{}' has no obstacle object", gameObject()->Path());
  if (!stackSand || !mode) engine::Log::WarningF("UnlockArea '{}' misses its saved sand or mode", gameObject()->Path());

  // Hiding the area or its parent later must leave the barrier and the obstacle as they are.
  if (engine::GameObject* holder = ManagerObject()) {
    if (engine::GameObject* barrier = dontAccessObject.Get()) barrier->SetParent(holder, true);
    if (engine::GameObject* obstacle = obstacleObject.Get()) obstacle->SetParent(holder, true);
  }

  const engine::Handle<UnlockArea> self(this);
  // The parent is hidden only in this late step. Hiding it when completion begins would take the
  // shrinking area off the screen with it.
  LateOnCompleteOneShot.Add(
      [self] {
        UnlockArea* area = self.Get();
        if (!area) return;
        SetShown(area->dontAccessObject, false);
        if (area->isParentActiveLink) {
          if (engine::GameObject* parent = area->ParentObject()) parent->SetActive(false);
        }
        SetShown(area->obstacleView, false);
      },
      destroyToken());

  if (const LevelValue* saved = mode.Get()) {
    saved->Subscribe(
        [self](int value) {
          if (UnlockArea* area = self.Get()) area->UpdateMode(value);
        },
        *gameObject());
  }
  if (const LevelValue* sand = stackSand.Get()) {
    sand->Subscribe(
        [self](int value) {
          if (UnlockArea* area = self.Get()) area->OnSandChanged(value);
        },
        *gameObject());
  }
}

// The label follows each change, but only a value of 0 or below in an area not yet completed leads
// on to completion. Without the mode test, an area saved as completed with no sand left would run
// completeAction again.
void UnlockArea::OnSandChanged(int value) {
  if (engine::ui::Text* label = sandCountText.Get()) label->text = std::to_string(value);
  if (value > 0 || UnlockMode() == Mode::Completed) return;
  const engine::Handle<UnlockArea> self(this);
  // SetUpdate(true) runs the delay in unscaled time, so a slowed or paused game does not hold
  // completion back. The link drops the call when the area is destroyed.
  engine::Tweens()
      .DelayedCall(CompleteDelay,
                   [self] {
                     UnlockArea* area = self.Get();
                     if (!area) return;
                     area->completeAction();
                     area->SetMode(ModeNumber(Mode::Completed));
                   })
      .SetUpdate(true)
      .SetLink(gameObject()->destroyToken());
}

// ---- mode --------------------------------------------------------------------------------------

int UnlockArea::ModeValue() const {
  // An area without a saved mode reads as Lock.
  const LevelValue* saved = mode.Get();
  return saved ? saved->Value() : ModeNumber(Mode::Lock);
}

// The cast checks no range: a stored number outside the enum passes through and then matches no
// case in UpdateMode.
UnlockArea::Mode UnlockArea::UnlockMode() const { return static_cast<Mode>(ModeValue()); }

void UnlockArea::SetMode(int modeNumber) {
  if (LevelValue* saved = mode.Get()) saved->SetValue(modeNumber);
}

void UnlockArea::SetDefaultMode(Mode defaultMode) {
  if (LevelValue* saved = mode.Get()) saved->defaultValue = ModeNumber(defaultMode);
}

// With unlockStep 3, a value of 2 writes nothing and returns false, while 3 or more writes Ready
// and returns true. True means the step was reached, not that the mode changed: a completed area
// also returns true, and its up-only value stays Completed.
bool UnlockArea::UpdateUnlockMode(int value) {
  if (unlockStep > value) return false;
  SetMode(ModeNumber(Mode::Ready));
  return true;
}

// The flag covers a completion applied through UpdateMode without being saved, and an area that
// has no saved mode at all.
bool UnlockArea::IsCompletedMode() const { return UnlockMode() == Mode::Completed || _isCompleted; }

void UnlockArea::UpdateMode(int value) {
  // Checked before the switch, so a Completed arriving under the lock does not reach
  // ApplyCompleted. It stays in the saved mode until SetIsAbsoluteLock(false) applies that mode
  // again.
  if (_isAbsoluteLock) {
    HideArea(false);
    return;
  }
  switch (value) {
    case ModeNumber(Mode::Lock):
      _isLocked = true;
      HideArea(true);
      break;
    case ModeNumber(Mode::Hide):
      _isLocked = true;
      HideArea(false);
      break;
    case ModeNumber(Mode::Ready):
      // Only an area that has been locked or hidden in this run opens through its cut-in. One
      // loaded as Ready appears at once, so a scene start does not replay old openings.
      if (_isLocked && focusCamera) {
        const engine::Handle<UnlockArea> self(this);
        FocusThen([self] {
          if (UnlockArea* area = self.Get()) area->ShowArea();
        });
      } else {
        ShowArea();
      }
      break;
    case ModeNumber(Mode::Completed): ApplyCompleted(); break;
    default: break;
  }
}

void UnlockArea::ApplyCompleted() {
  // Applying Completed a second time must not raise the completion or send the analytics event
  // again.
  if (_isCompleted) return;
  _isCompleted = true;
  if (startMode == Mode::Completed) {
    // Loaded completed: quiet removal, no event and no cut-in.
    ToDisableObstacleObjects();
  } else {
    startMode = Mode::Completed;
    AnalyticsHub::ProgressionEvent(AnalyticsHub::ProgressType::Complete, AnalyticsHub::SendType::UnlockStep,
                                   AnalyticsHub::WorldLevel(unlockStep, _sceneLevel));
    const engine::Handle<UnlockArea> self(this);
    FocusThen([self] {
      if (UnlockArea* area = self.Get()) area->ToDisableObstacleObjects();
    });
  }
  // Reached from both branches, so an area loaded as completed also raises its completion and
  // writes the step value. Neither waits for the cut-in or the shrink.
  Complete();
  // With unlockStep 2 this writes 3, the value at which UpdateUnlockMode lets areas with
  // unlockStep 3 open.
  if (LevelValue* step = _myUnlockStepValue.Get()) step->SetValue(unlockStep + 1);
}

void UnlockArea::SetIsAbsoluteLock(bool value) {
  // Marking the area as locked makes the later release take the cut-in path in UpdateMode, even if
  // its saved mode was Ready all along.
  if (value) _isLocked = true;
  // Setting the same state again stops here, so it does not apply the saved mode a second time.
  if (value == _isAbsoluteLock) return;
  _isAbsoluteLock = value;
  UpdateMode(ModeNumber(UnlockMode()));
}

// The barrier is switched separately because Init moves it under the manager's object, where
// hiding the area no longer hides it. Lock passes true; Hide and the absolute lock pass false.
void UnlockArea::HideArea(bool barrierShown) {
  SetShown(dontAccessObject, barrierShown);
  gameObject()->SetActive(false);
  if (isParentActiveLink) {
    if (engine::GameObject* parent = ParentObject()) parent->SetActive(false);
  }
}

void UnlockArea::ShowArea() {
  // A completed area is hidden for good, also when a cut-in that readied it ends late.
  if (_isCompleted) return;
  gameObject()->SetActive(true);
  if (isParentActiveLink) {
    if (engine::GameObject* parent = ParentObject()) parent->SetActive(true);
  }
  SetShown(dontAccessObject, false);
}

void UnlockArea::FocusThen(std::function<void()> focusAction) {
  FocusCamera* camera = focusCamera.Get();
  if (!camera) {
    focusAction();
    return;
  }
  // Shared with the callback, which can run after this function has returned. The action is run
  // directly below only if the cut-in did not start and the callback has not run already, so it is
  // neither lost nor run twice.
  const auto ran = std::make_shared<bool>(false);
  const bool started = camera->Focus({}, [ran, focusAction] {
    *ran = true;
    focusAction();
  });
  // A cut-in already running drops the callbacks it is given.
  if (!started && !*ran) focusAction();
}

// ---- completion --------------------------------------------------------------------------------

void UnlockArea::ToDisableObstacleObjects() {
  // The obstacle goes at once; what is seen shrinking is the area itself and obstacleView.
  SetShown(obstacleObject, false);
  // A shrink in progress is left to finish, since starting another would lead to a second
  // UnlockLateComplete.
  if (shrink_.IsActive()) return;
  const engine::Handle<UnlockArea> self(this);
  // The getter and the setter share this number after the function has returned. It starts at 1
  // whatever scale the object has, and runs to 0.1 in 0.35 s.
  const auto scale = std::make_shared<float>(1.0f);
  shrink_ = engine::Tweens().To([scale] { return *scale; },
                                [self, scale](float value) {
                                  *scale = value;
                                  if (UnlockArea* area = self.Get()) area->SetShrinkScale(value);
                                },
                                ShrinkScale, ShrinkTime);
  shrink_
      .OnComplete([self] {
        if (UnlockArea* area = self.Get()) area->UnlockLateComplete();
      })
      .SetLink(gameObject()->destroyToken());
}

void UnlockArea::SetShrinkScale(float scale) {
  const engine::Vector3 uniform(scale);
  transform().SetLocalScale(uniform);
  if (engine::GameObject* view = obstacleView.Get()) view->transform().SetLocalScale(uniform);
}

void UnlockArea::UnlockLateComplete() {
  gameObject()->SetActive(false);
  SetShown(mainObject, false);
  SetShown(comingSoonObject, false);
  SetShown(obstacleObject, false);
  UpdateUnlock();
}

// The manager is updated before the late event, so listeners run after the next areas have been
// dealt with. Without a manager the late event is still raised.
void UnlockArea::UpdateUnlock() {
  if (UnlocksManager* manager = UnlocksManager::Main()) manager->UpdateUnlockAreas();
  LateComplete();
}

// ---- coming soon -------------------------------------------------------------------------------

void UnlockArea::ToComingSoon() {
  SetColliderActive(false);
  SetShown(mainObject, false);
  SetShown(dontAccessObject, false);
  if (engine::GameObject* marker = comingSoonObject.Get()) {
    marker->SetActive(true);
    // Moved under the manager's object so that the marker stays visible if the area or its parent
    // is hidden.
    if (engine::GameObject* holder = ManagerObject()) marker->SetParent(holder, true);
  }
  if (WorkPresenterSand* presenter = myWorkPresenter.Get()) presenter->gameObject()->SetActive(false);
}

void UnlockArea::SetColliderActive(bool flag) {
  if (engine::Collider* collider = unlockCollider.Get()) collider->SetEnabled(flag);
}

void UnlockArea::FetchComingSoon() {
  engine::GameObject* marker = comingSoonObject.Get();
  if (!marker) return;
  marker->transform().SetPosition(transform().position());
  marker->SetActive(false);
}

// ---- properties --------------------------------------------------------------------------------

int UnlockArea::StackSandCount() const {
  // A missing sand value reads as 0 but does not complete the area, because completion starts from
  // the value's subscription, not from this count.
  const LevelValue* sand = stackSand.Get();
  return sand ? sand->Value() : 0;
}

void UnlockArea::SetStackSandCount(int count) {
  if (LevelValue* sand = stackSand.Get()) sand->SetValue(count);
}

std::string UnlockArea::Path() const {
  const LevelValue* sand = stackSand.Get();
  return sand ? sand->Path() : std::string();
}

engine::GameObject* UnlockArea::ParentObject() const { return gameObject()->parent(); }

// Null when there is no manager; Init and ToComingSoon then leave the objects under their present
// parents.
engine::GameObject* UnlockArea::ManagerObject() const {
  UnlocksManager* manager = UnlocksManager::Main();
  return manager ? manager->gameObject() : nullptr;
}

// ---- design-time key tools ---------------------------------------------------------------------

void UnlockArea::AutoInit() {
  if (LevelValue* sand = stackSand.Get()) sand->SetConstIDFromPath("");
  if (LevelValue* saved = mode.Get()) saved->SetConstIDFromPath("");
  myWorkPresenter = GetComponentInParent<WorkPresenterSand>(true);
}

void UnlockArea::ReplacePath(const std::string& from, const std::string& to) {
  if (LevelValue* sand = stackSand.Get()) sand->ReplacePath(from, to);
  if (LevelValue* saved = mode.Get()) saved->ReplacePath(from, to);
}

std::string UnlockArea::GetPath() const {
  const LevelValue* sand = stackSand.Get();
  const LevelValue* saved = mode.Get();
  // The tab is written even when a value is missing, which leaves that side empty, so SetPath can
  // still tell the two keys apart.
  return (sand ? sand->Key() : std::string()) + "\t" + (saved ? saved->Key() : std::string());
}

void UnlockArea::SetPath(const std::string& path, bool setDirty) {
  // "a/sand", a tab and "a/mode" split into those two keys. Without a tab, substr takes the whole
  // text as the sand key, and the mode value is given an empty key.
  const std::size_t tab = path.find('\t');
  const std::string sandKey = path.substr(0, tab);
  const std::string modeKey = tab == std::string::npos ? std::string() : path.substr(tab + 1);
  if (LevelValue* sand = stackSand.Get()) sand->SetConstID(sandKey, setDirty);
  if (LevelValue* saved = mode.Get()) saved->SetConstID(modeKey, setDirty);
}
