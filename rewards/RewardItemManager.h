#pragma once
// The registry of a world scene's reward items; Emit shows one.

#include <vector>

#include "engine/core/Component.h"
#include "engine/core/Handle.h"

class RewardItem;

class RewardItemManager : public engine::Component {
  ENGINE_COMPONENT(RewardItemManager)
 public:
  enum class RewardItemType : int { Default = 0, Button = 1 };
  RewardItemType _rewardItemType = RewardItemType::Button;  // read by nothing

  void Awake() override { Init(); }
  static RewardItemManager* Main();

  void Init();
  void Emit(RewardItem* emitItem);
  const std::vector<engine::Handle<RewardItem>>& RewardItems() const { return _rewardItems; }

 private:
  bool isInitialized = false;
  std::vector<engine::Handle<RewardItem>> _rewardItems;
};
