#pragma once
// What the upgrade menu asks of the debug console, which sits above it: the time scale the console
// chose. Unset means the console never chose one, so the game resumes at 1. The console installs
// the hook at application start; tests may install theirs first.

#include <functional>

#include "engine/core/Engine.h"

struct LevelMenuServices {
  // The time scale the debug console chose (the game resumes at it).
  std::function<float()> debugTimeScale;

  float ResumeTimeScale() const { return debugTimeScale ? debugTimeScale() : 1.0f; }

  static LevelMenuServices& Current() { return engine::Engine::Current().Statics<LevelMenuServices>(); }
};
