#pragma once
// The on-screen countdown that asks the ad manager for an interstitial at the end of every
// period (the manager's gate decides) and shows its last seconds. It survives scene changes,
// restarts its period at every rewarded grant and interstitial close, and is switched off each
// time a scene with the global values loads; nothing in the game switches it on.

#include "engine/animation/Animator.h"
#include "engine/content/Fields.h"
#include "engine/core/Component.h"
#include "engine/core/Handle.h"
#include "engine/ui/Text.h"

class InterstitialTimer : public engine::Component {
  ENGINE_COMPONENT(InterstitialTimer)
 public:
  enum class TimeScaleMode : int { Normal = 0, Unscaled = 1 };

  int timeSpan = 120;  // the period in seconds
  int viewTime = 5;    // the countdown shows when at most this many whole seconds remain
  engine::Handle<engine::ui::Text> timeViewer;
  engine::Handle<engine::Animator> animator;  // bool "IsActive" shows the countdown

  int BeginTime = 0;  // the remaining whole seconds last shown
  bool IsActive = false;
  TimeScaleMode ScaleMode = TimeScaleMode::Normal;

  void Fields(engine::FieldVisitor& f) override;
  void Awake() override;
  void Update() override;

  static InterstitialTimer* Main();

  void Pause() { IsActive = false; }
  void Play() { IsActive = true; }
  void ResetTimer();
  void SetTimeSpan(int seconds) { timeSpan = seconds; }
  float Elapsed() const { return _timer; }
  bool IsShown() const { return _isShow; }  // the countdown is on screen
  // Whole seconds left: the period minus the whole seconds counted.
  int Remaining() const;

 private:
  void UpdateView();

  float _timer = 0;
  bool _isShow = false;
};

ENGINE_ENUM(InterstitialTimer::TimeScaleMode, "Normal", "Unscaled");
