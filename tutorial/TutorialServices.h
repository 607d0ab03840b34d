#pragma once
// What the tutorial folder asks of the world travel: the index of the current world, 0 for the
// first (-1 when the scene is none of the worlds). The stage manager answers, installed at
// application start (TutorialConnections); left unset, nobody answers and the first-unlock hint
// reports it. Tests set it directly.

#include <functional>

#include "engine/core/Engine.h"

struct TutorialServices {
  std::function<int()> currentSceneIndex;

  static TutorialServices& Current() { return engine::Engine::Current().Statics<TutorialServices>(); }
};
