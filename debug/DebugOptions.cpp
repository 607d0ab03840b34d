#include "debug/DebugOptions.h"

#include <algorithm>

#include "colony/AntsManager.h"
#include "colony/ItemBox.h"
#include "engine/core/Engine.h"
#include "engine/flow/Time.h"
#include "progression/LevelMenuServices.h"

namespace {
struct DebugTimeScaleState {
  float prevTimeScale = 1;
};
DebugTimeScaleState& TimeScaleState() { return engine::Engine::Current().Statics<DebugTimeScaleState>(); }
}  // namespace

void DebugOptions::AddFood(int count) {
  const AntsManager* manager = AntsManager::Main();
  ItemBox* store = manager ? manager->FoodBox() : nullptr;
  if (!store || count <= 0) return;
  for (int i = 0; i < count; ++i) store->AddOverFlowItem(ItemType::Food);
  store->OnChange();
}

float DebugOptions::TimeScaleDebug() { return engine::Time::timeScale(); }

void DebugOptions::SetTimeScaleDebug(float value) {
  // NaN is held to the lower end too.
  const float held = value >= MinTimeScale ? std::min(value, MaxTimeScale) : MinTimeScale;
  engine::Time::SetTimeScale(held);
  TimeScaleState().prevTimeScale = held;
}

float DebugOptions::PrevTimeScale() { return TimeScaleState().prevTimeScale; }

void ConnectDebugServices() {
  LevelMenuServices& menu = LevelMenuServices::Current();
  if (!menu.debugTimeScale) menu.debugTimeScale = [] { return DebugOptions::PrevTimeScale(); };
}
