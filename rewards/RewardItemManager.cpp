/*
 * Gathers the scene's reward items once and shows one on request.
 */
#include "rewards/RewardItemManager.h"

#include <algorithm>

#include "engine/core/Find.h"
#include "rewards/RewardItem.h"

RewardItemManager* RewardItemManager::Main() { return engine::MainInstance<RewardItemManager>(); }

void RewardItemManager::Init() {
  // Awake also calls Init, so the flag keeps a second call from listing the items twice.
  if (isInitialized) return;
  isInitialized = true;
  for (RewardItem* item : engine::FindObjectsOfType<RewardItem>(true)) _rewardItems.emplace_back(item);
}

void RewardItemManager::Emit(RewardItem* emitItem) {
  const engine::Handle<RewardItem> handle = emitItem;
  // An item created after the scan joins the list at its first Emit.
  if (std::find(_rewardItems.begin(), _rewardItems.end(), handle) == _rewardItems.end()) _rewardItems.push_back(handle);
  emitItem->SetUIActive(true);
}
