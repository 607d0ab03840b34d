#include "debug/DebugInstance.h"

#include <algorithm>

#include "colony/AntsManager.h"
#include "colony/ItemDistributor.h"
#include "colony/MapManager.h"
#include "colony/Player.h"
#include "colony/Queen.h"
#include "engine/core/Find.h"
#include "shell/InputManager.h"
#include "shell/PoolManager.h"

namespace {

// Where the player ant can put down what fills its box: food in the food store, sand at the
// nest door.
const WorkSpace* UnloadZone(const ItemBox& carried) {
  if (carried.FindItem(ItemType::Food)) {
    const AntsManager* manager = AntsManager::Main();
    return manager ? manager->GetFoodBoxPoint(false) : nullptr;
  }
  if (carried.FindItem(ItemType::Sand)) {
    const MapManager* map = MapManager::Main();
    return map ? map->GetDoorPoint() : nullptr;
  }
  return nullptr;
}

}  // namespace

DebugInstance* DebugInstance::Main() {
  if (DebugInstance* found = engine::MainInstance<DebugInstance>()) return found;
  auto* created = engine::GameObject::Create("DebugInstance")->AddComponent<DebugInstance>();
  created->Init();
  engine::SetMainInstance(created);
  return created;
}

void DebugInstance::Init() {
  if (_isInitialized) return;
  _isInitialized = true;
  std::vector<UnlockArea*> areas = engine::FindObjectsOfType<UnlockArea>(true);
  std::stable_sort(areas.begin(), areas.end(),
                   [](const UnlockArea* a, const UnlockArea* b) { return a->UnlockStep() < b->UnlockStep(); });
  for (UnlockArea* area : areas) unlockAreas.emplace_back(area);
  for (AIAntPack* slot : engine::FindObjectsOfType<AIAntPack>(true)) ais.emplace_back(slot);
}

void DebugInstance::SetDebugAutoRoom(bool flag) {
  _debugFlagRoom = flag;
  Init();
}

void DebugInstance::SetDebugAutoAnt(bool flag) {
  _debugFlagAnt = flag;
  Init();
}

void DebugInstance::Update() {
  if (_isAutoPlay) AutoPlay();
  if (_debugFlagRoom) AutoUnlock();
  if (_debugFlagAnt) AutoHatch();
  if (_debugAutoStockFood) AutoStockFood();
}

void DebugInstance::AutoPlay() {
  Player* player = Player::Main();
  const ItemBox* carried = player ? player->MyBox() : nullptr;
  if (!carried) return;
  // A collapsed player ant walks home on its own; another walk would take it off that way.
  if (const Worker* ant = player->Ant(); ant && ant->IsDie()) return;
  if (carried->FindItem(ItemType::Egg)) {
    AntsManager* manager = AntsManager::Main();
    if (!manager) return;
    // The first shown egg place in registry order is the one to walk to. Stop there: an ant
    // off the walking floor arrives at once, and a later call would send it on to the next.
    const std::vector<engine::Handle<AIAntPack>>& slots = manager->AllAntPacks();
    if (eggPlaceObjects_.size() != slots.size()) eggPlaceObjects_.assign(slots.size(), {});
    for (std::size_t i = 0; i < slots.size(); ++i) {
      const AIAntPack* slot = slots[i].Get();
      const ItemSweeper* sweeper = slot ? slot->EggSweeper() : nullptr;
      if (!sweeper) continue;
      // A live sweeper of the kept id is the very one kept, and stays on its object: only a
      // shown place's sweeper is read.
      EggPlaceObject& kept = eggPlaceObjects_[i];
      if (kept.sweeper != slot->eggSweeper.Id()) kept = {slot->eggSweeper.Id(), sweeper->gameObject()};
      if (!kept.object->activeInHierarchy()) continue;
      if (const WorkSpace* zone = sweeper->WorkSpace()) {
        player->NavMove(zone->transform().position());
        return;
      }
    }
    return;
  }
  // A full box takes no egg, and a queen full of food waits for her egg to go: put the load
  // down first, or the colony stalls.
  if (carried->IsMax()) {
    if (const WorkSpace* drop = UnloadZone(*carried)) player->NavMove(drop->transform().position());
    return;
  }
  const Queen* queen = Queen::Main();
  const ItemBox* eggs = queen ? queen->MyBox() : nullptr;
  if (!eggs || !eggs->FindAnyItem()) return;
  const engine::GameObject* distributorObject = queen->EggDistributor();
  const ItemDistributor* distributor = distributorObject ? distributorObject->GetComponent<ItemDistributor>() : nullptr;
  if (const WorkSpace* zone = distributor ? distributor->workSpace.Get() : nullptr) {
    player->NavMove(zone->transform().position());
  }
}

void DebugInstance::AutoUnlock() {
  const InputManager* input = InputManager::Main();
  for (const engine::Handle<UnlockArea>& areaHandle : unlockAreas) {
    UnlockArea* area = areaHandle.Get();
    if (!area || area->IsComingSoon() || area->IsCompletedMode()) continue;
    if (area->UnlockMode() != UnlockArea::Mode::Ready || !area->gameObject()->activeInHierarchy()) continue;
    // Not during a cut-in or anything else that holds the touch input.
    if (!input || !input->IsActive()) continue;
    area->SetStackSandCount(0);
  }
}

void DebugInstance::AutoHatch() {
  for (const engine::Handle<AIAntPack>& slotHandle : ais) {
    AIAntPack* slot = slotHandle.Get();
    if (!slot || slot->Level() != 0) continue;
    Queen* queen = Queen::Main();
    ItemBox* eggs = queen ? queen->MyBox() : nullptr;
    if (!eggs) return;
    if (!eggs->FindAnyItem()) queen->DebugLevelUp();
    if (Item* egg = eggs->DequeueAnyItem()) {
      PoolManager::RePool(egg);
      if (Worker* ant = slot->AntWorker()) ant->LevelUp();
    }
    return;  // at most one slot a frame
  }
}

void DebugInstance::AutoStockFood() {
  Player* player = Player::Main();
  ItemBox* carried = player ? player->MyBox() : nullptr;
  const AntsManager* manager = AntsManager::Main();
  ItemBox* store = manager ? manager->GetFoodBox() : nullptr;
  if (!carried || !store || carried->IsMax()) return;
  if (Item* food = store->DequeueItem(ItemType::Food)) carried->Enqueue(*food);
}
