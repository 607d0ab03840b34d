/*
 * Polls reachability in a task that Start launches and OnDestroy cancels, and freezes the game
 * while there is no connection. The loop hands the state to UpdateOfflineState once at the
 * beginning and afterwards only when it changes. That method saves what it switches off and puts
 * it back later, with _isPaused pairing each freeze with one release.
 */
#include "shell/OfflineChecker.h"

#include "engine/device/Device.h"
#include "engine/flow/FrameWait.h"
#include "engine/flow/Time.h"

void OfflineChecker::Awake() {
  gameObject()->DontDestroyOnLoad();
  if (engine::GameObject* dialog = offlineDialog.Get()) dialog->SetActive(false);
}

void OfflineChecker::Start() {
  _cancellationTokenSource.emplace();
  engine::Forget(MonitorConnectionAsync(_cancellationTokenSource->Token()),
                 engine::ForgetOptions("OfflineChecker.MonitorConnectionAsync").OnCanceled([] {}));
}

void OfflineChecker::OnDestroy() {
  // The source is still empty if the object is destroyed before Start ran.
  if (_cancellationTokenSource) _cancellationTokenSource->Cancel();
  if (engine::ui::EventSystem* eventSystem = _eventSystem.Get()) eventSystem->SetEnabled(true);
  engine::Time::SetTimeScale(1);
}

bool OfflineChecker::IsOffline() {
  return engine::Device::internetReachability() == engine::NetworkReachability::NotReachable;
}

engine::Task<> OfflineChecker::MonitorConnectionAsync(engine::CancellationToken token) {
  UpdateOfflineState(IsOffline());
  while (!token.IsCancellationRequested()) {
    const bool offline = IsOffline();
    if (offline != _isCurrentlyOffline) UpdateOfflineState(offline);
    // Real time, so the checks go on while the game is frozen.
    co_await engine::DelayRealtime(checkInterval, token);
  }
}

void OfflineChecker::UpdateOfflineState(bool offline) {
  _isCurrentlyOffline = offline;
  if (engine::GameObject* dialog = offlineDialog.Get()) dialog->SetActive(offline);
  // Only the first offline call saves the time scale; saving again during the pause would store 0
  // and leave the game frozen after reconnecting.
  if (offline && !_isPaused) {
    // The event system disabled here is remembered, so the same one is enabled again even if
    // another has become current.
    _eventSystem = engine::Handle<engine::ui::EventSystem>(engine::ui::EventSystem::current());
    if (engine::ui::EventSystem* eventSystem = _eventSystem.Get()) eventSystem->SetEnabled(false);
    _originalTimeScale = engine::Time::timeScale();
    engine::Time::SetTimeScale(0);
    _isPaused = true;
  } else if (!offline && _isPaused) {
    if (engine::ui::EventSystem* eventSystem = _eventSystem.Get()) eventSystem->SetEnabled(true);
    // A time scale of 0 already in force (an open menu) comes back as 0.
    engine::Time::SetTimeScale(_originalTimeScale);
    _isPaused = false;
  }
}
