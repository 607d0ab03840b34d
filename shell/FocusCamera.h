#pragma once
// A camera cut-in: one virtual camera of the camera rig that, when asked, goes live for a few
// seconds while touch input is locked, calling its caller back at fixed moments.
//
// Cut-ins asked for together queue up, 1.5 s apart. Input stays off while any cut-in runs and
// comes back on when the last one ends (whoever else had switched it off), or when the last
// running one is destroyed. The timers run on the tween library's default (scaled) time,
// times TimeScale().

#include <functional>
#include <vector>

#include "engine/core/Component.h"
#include "engine/content/Fields.h"
#include "engine/flow/Tween.h"
#include "engine/camera/VirtualCamera.h"

class FocusCamera : public engine::Component {
  ENGINE_COMPONENT(FocusCamera)
 public:
  // Cut-ins asked for within this many frames of a cut-in object's creation complete at once.
  static constexpr int FrameCountDuration = 10;
  static constexpr float WaitTime = 0.5f;   // from the start delay to the camera switch
  static constexpr float FocusDelay = 1.5f;  // from the start delay to the focus callback
  static constexpr float QueueSpacing = 1.5f;  // extra start delay per cut-in already running

  engine::Handle<engine::VirtualCamera> isLockedCamera;
  bool isChild = false;      // keep the virtual camera under its parent
  float focusTime = 3;       // seconds from the start delay to the end
  float AbsoluteDelay = 0;   // extra seconds before this cut-in

  engine::Tween _doWait;
  engine::Tween _doIn;
  engine::Tween _doOut;

  void Fields(engine::FieldVisitor& f) override;
  void Awake() override;
  void OnDestroy() override;

  engine::VirtualCamera* VCam() const { return isLockedCamera.Get(); }

  // Starts the cut-in; false when it was skipped (already running, or within the start-up
  // window, where the given callbacks run at once in order).
  bool Focus(std::function<void()> waitAction = {}, std::function<void()> focusAction = {},
             std::function<void()> exitAction = {});

  // The running cut-ins, in start order.
  static std::vector<engine::Handle<FocusCamera>>& ActiveCameras();
  static int ActiveCameraCount();
  // Speed of every cut-in timer; set applies to the running ones at once.
  static float TimeScale();
  static void SetTimeScale(float value);
  // The frame of the latest cut-in object's creation.
  static int AwakeFlameCount();
  static void UpdateAwakeTime();

 private:
  bool IsRunning() const;
  void RemoveFromActive();
  void DetachCamera() const;
  void ApplyTimeScale(float value);
};
