#include "colony/WorkSpaceEpoch.h"

#include "engine/core/Engine.h"
#include "engine/navigation/NavigationWorld.h"

namespace {

struct Counter {
  std::uint64_t value = 1;

  Counter() {
    engine::Engine& current = engine::Engine::Current();
    // The navigation world's step hook first, so this one runs after the crowd moved.
    engine::nav::NavigationWorld::Get();
    current.AddPhaseHook(engine::FramePhase::Navigation, [this] { ++value; });
    current.AddPhaseHook(engine::FramePhase::EndOfFrame, [this] { ++value; });
  }
};

Counter& TheCounter() { return engine::Engine::Current().Statics<Counter>(); }

}  // namespace

std::uint64_t WorkSpaceEpoch::Current() { return TheCounter().value; }

void WorkSpaceEpoch::Advance() { ++TheCounter().value; }
