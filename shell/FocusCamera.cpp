/*
 * Runs each cut-in as three separate delayed tweens set up together in Focus: camera switch, focus
 * callback, end. One engine-wide state record holds the running list, the shared timer speed and
 * the frame of the latest Awake, and instances affect each other through it: the length of the
 * list sets the queue delay and decides when input returns. The end timer or OnDestroy takes an
 * instance off the list, which has to happen before the remaining ones are counted.
 */
#include "shell/FocusCamera.h"

#include <algorithm>

#include "engine/core/Engine.h"
#include "engine/flow/Time.h"
#include "shell/InputManager.h"

namespace {

struct FocusCameraState {
  std::vector<engine::Handle<FocusCamera>> activeCameras;
  float timeScale = 1;
  int awakeFlameCount = 0;
};

FocusCameraState& State() { return engine::Engine::Current().Statics<FocusCameraState>(); }

void SetInputActive(bool flag) {
  if (InputManager* input = InputManager::Main()) input->SetActive(flag);
}

}  // namespace

void FocusCamera::Fields(engine::FieldVisitor& f) {
  f("isLockedCamera", isLockedCamera);
  f("isChild", isChild);
  f("focusTime", focusTime);
}

void FocusCamera::Awake() {
  DetachCamera();
  UpdateAwakeTime();
}

void FocusCamera::OnDestroy() {
  // Read before the removal below, since IsRunning looks this instance up in the list. A cut-in
  // that was not running must leave input alone.
  const bool wasRunning = IsRunning();
  RemoveFromActive();
  // Its end call will never come, so the last running cut-in gives input back here.
  if (wasRunning && ActiveCameraCount() <= 0) SetInputActive(true);
  SetTimeScale(1);
}

bool FocusCamera::Focus(std::function<void()> waitAction, std::function<void()> focusAction,
                        std::function<void()> exitAction) {
  // A scene that is starting (and restoring its state) skips its cut-ins but keeps what callers
  // chained on them.
  if (engine::Time::frameCount() <= AwakeFlameCount() + FrameCountDuration) {
    // With the latest creation at frame 100, calls up to and including frame 110 end here; 111 is
    // the first frame that can start a cut-in.
    if (waitAction) waitAction();
    if (focusAction) focusAction();
    if (exitAction) exitAction();
    return false;
  }
  if (IsRunning()) return false;

  SetInputActive(false);
  // Counted before this instance joins the list, so it does not wait for itself. With one other
  // running and the default values the delay is 1.5 s, which puts the switch at 2 s, the focus
  // call at 3 s and the end at 4.5 s.
  const float delay = AbsoluteDelay + QueueSpacing * static_cast<float>(ActiveCameraCount());
  ActiveCameras().emplace_back(this);

  // The timers capture this, so they are tied to its destroy token.
  const engine::CancellationToken link = destroyToken();
  const float scale = TimeScale();
  _doWait = engine::Tweens().DelayedCall(delay + WaitTime, [this, wait = std::move(waitAction)] {
    _doWait = {};
    DetachCamera();
    if (engine::VirtualCamera* camera = VCam()) camera->gameObject()->SetActive(true);
    if (wait) wait();
  });
  _doWait.SetLink(link).SetTimeScale(scale);
  _doIn = engine::Tweens().DelayedCall(delay + FocusDelay, [this, focus = std::move(focusAction)] {
    _doIn = {};
    if (focus) focus();
  });
  _doIn.SetLink(link).SetTimeScale(scale);
  _doOut = engine::Tweens().DelayedCall(delay + focusTime, [this, exit = std::move(exitAction)] {
    // Cleared first, with exit called last and off the list, so exit may start this same cut-in
    // again without its new timer handle being wiped.
    _doOut = {};
    RemoveFromActive();
    SetInputActive(ActiveCameraCount() <= 0);
    if (engine::VirtualCamera* camera = VCam()) camera->gameObject()->SetActive(false);
    if (exit) exit();
  });
  _doOut.SetLink(link).SetTimeScale(scale);
  return true;
}

std::vector<engine::Handle<FocusCamera>>& FocusCamera::ActiveCameras() {
  auto& cameras = State().activeCameras;
  // A cut-in destroyed before it ever woke leaves an empty handle behind.
  std::erase_if(cameras, [](const engine::Handle<FocusCamera>& h) { return !h; });
  return cameras;
}

int FocusCamera::ActiveCameraCount() { return static_cast<int>(ActiveCameras().size()); }

float FocusCamera::TimeScale() { return State().timeScale; }

void FocusCamera::SetTimeScale(float value) {
  State().timeScale = value;
  for (const auto& handle : ActiveCameras()) {
    if (FocusCamera* camera = handle.Get()) camera->ApplyTimeScale(value);
  }
}

int FocusCamera::AwakeFlameCount() { return State().awakeFlameCount; }

void FocusCamera::UpdateAwakeTime() { State().awakeFlameCount = engine::Time::frameCount(); }

// Compares ids on the unpruned list, so no handle has to resolve to an object.
bool FocusCamera::IsRunning() const {
  const auto& cameras = State().activeCameras;
  return std::any_of(cameras.begin(), cameras.end(), [this](const auto& h) { return h.Id() == InstanceId(); });
}

void FocusCamera::RemoveFromActive() {
  std::erase_if(State().activeCameras, [this](const auto& h) { return h.Id() == InstanceId(); });
}

void FocusCamera::DetachCamera() const {
  if (isChild) return;
  if (engine::VirtualCamera* camera = VCam()) camera->gameObject()->SetParent(nullptr, true);
}

void FocusCamera::ApplyTimeScale(float value) {
  _doWait.SetTimeScale(value);
  _doIn.SetTimeScale(value);
  _doOut.SetTimeScale(value);
}
