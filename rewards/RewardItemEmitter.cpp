/*
 * Runs the timer that brings a reward item back, and the lock that can hold it off. Init must run
 * before the item is used, as it gives the item its emitter.
 */
#include "rewards/RewardItemEmitter.h"

#include "engine/core/GameObject.h"
#include "engine/flow/Time.h"
#include "rewards/RewardItem.h"
#include "rewards/RewardItemManager.h"

void RewardItemEmitter::Fields(engine::FieldVisitor& f) {
  f("item", item);
  f("interval", interval);
  f("firstGetFlagGem", firstGetFlagGem);
  f("firstGetFlagGemActive", firstGetFlagGemActive);
}

bool RewardItemEmitter::Locked() const {
  const LevelValue* active = firstGetFlagGemActive.Get();
  return !active || active->Value() <= 0;
}

void RewardItemEmitter::Init() {
  if (const LevelValue* gate = firstGetFlagGem.Get(); gate && Locked()) {
    gameObject()->SetActive(false);
    // Update does not run on an inactive object, so the gate's change callback has to wake the
    // emitter.
    gate->Subscribe([this](int value) { FirstGet(value); }, *gameObject());
  }
  if (RewardItem* reward = item.Get()) reward->Init(this);
}

void RewardItemEmitter::FirstGet(int value) {
  if (value <= 0 || !Locked()) return;
  if (LevelValue* active = firstGetFlagGemActive.Get()) active->SetValue(1);
  gameObject()->SetActive(true);
  timer = 0;
}

void RewardItemEmitter::Update() {
  if (_isUsingReward) return;
  timer += engine::Time::deltaTime();
  // ResetTimer(30) starts the count at -30, so with an interval of 60 the item comes after 90
  // seconds. The comparison is strict: exactly 60 waits one more frame.
  if (interval < timer) {
    if (RewardItem* reward = item.Get()) {
      if (RewardItemManager* manager = RewardItemManager::Main()) manager->Emit(reward);
    }
    timer = 0;
  }
}
