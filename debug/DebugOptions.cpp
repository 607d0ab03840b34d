#include "debug/DebugOptions.h"

#include "colony/AntsManager.h"
#include "colony/ItemBox.h"

void DebugOptions::AddFood(int count) {
  const AntsManager* manager = AntsManager::Main();
  ItemBox* store = manager ? manager->FoodBox() : nullptr;
  if (!store || count <= 0) return;
  for (int i = 0; i < count; ++i) store->AddOverFlowItem(ItemType::Food);
  store->OnChange();
}
