#pragma once
// What the upgrade menu asks of parts of the game that come with other work: the interstitial
// countdown (which keeps counting in real time while the menu pauses the game), the debug
// console's time scale and the gem-reward viewers. An unset hook means "not there": no countdown
// to switch, the time scale 1, no viewer to refresh. Those parts install their hooks at
// application start; tests may install theirs first.

#include <functional>

#include "engine/core/Engine.h"

struct LevelMenuServices {
  // The countdown's clocks: Normal follows the game's time scale, Unscaled runs on real time.
  enum class TimeScaleMode { Normal = 0, Unscaled = 1 };

  // Switches the interstitial countdown's clock, when the scene has a countdown.
  std::function<void(TimeScaleMode mode)> setInterstitialScaleMode;
  // The time scale the debug console chose (the game resumes at it).
  std::function<float()> debugTimeScale;
  // Every gem-reward viewer of the scene, inactive ones included, refreshes its text.
  std::function<void()> updateGemRewardViewers;

  float ResumeTimeScale() const { return debugTimeScale ? debugTimeScale() : 1.0f; }

  static LevelMenuServices& Current() { return engine::Engine::Current().Statics<LevelMenuServices>(); }
};
