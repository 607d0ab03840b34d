#pragma once
// Shows its reward item every `interval` seconds of game time while the item's reward is not in
// effect. An emitter with a gate value stays locked (its object inactive) until that saved value
// first rises above 0; the unlock is saved in its own flag.

#include "data/LevelValue.h"
#include "engine/content/Fields.h"
#include "engine/core/Component.h"
#include "engine/core/Handle.h"

class RewardItem;

class RewardItemEmitter : public engine::Component {
  ENGINE_COMPONENT(RewardItemEmitter)
 public:
  engine::Handle<RewardItem> item;
  float interval = 60;
  float timer = 0;
  engine::Handle<LevelValue> firstGetFlagGem;        // optional gate
  engine::Handle<LevelValue> firstGetFlagGemActive;  // saved: 1 once unlocked

  void Fields(engine::FieldVisitor& f) override;
  void Update() override;

  void Init();
  void FirstGet(int value);
  void ResetTimer(float additionalIntervalTime) { timer = -additionalIntervalTime; }
  bool IsUsingReward() const { return _isUsingReward; }
  void SetIsUsingReward(bool value) { _isUsingReward = value; }

 private:
  bool Locked() const;
  bool _isUsingReward = false;
};
