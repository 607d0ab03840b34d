/*
 * Chooses the next gem room to dig in one pass over the areas of the listed packs. No choice is
 * stored between calls, so the answer follows the current modes and sand counts.
 */
#include "progression/GemUnlockManager.h"

#include "engine/core/Find.h"

void GemUnlockManager::Fields(engine::FieldVisitor& f) { f("gemRockPacks", gemRockPacks); }

GemUnlockManager* GemUnlockManager::Main() { return engine::MainInstance<GemUnlockManager>(); }

std::vector<UnlockArea*> GemUnlockManager::GemRoomAreas() const {
  std::vector<UnlockArea*> areas;
  for (const engine::Handle<GemRockPack>& handle : gemRockPacks) {
    const GemRockPack* pack = handle.Get();
    // Packs that are gone or have no area are left out, so callers need no null check.
    if (UnlockArea* area = pack ? pack->MyUnlockArea() : nullptr) areas.push_back(area);
  }
  return areas;
}

WorkSpace* GemUnlockManager::GetActiveUnlockArea() const {
  const UnlockArea* best = nullptr;
  for (const UnlockArea* area : GemRoomAreas()) {
    if (area->isDontTouchAI || !area->gameObject()->activeInHierarchy()) continue;
    if (area->UnlockMode() != UnlockArea::Mode::Ready || area->IsComingSoon() || area->StackSandCount() <= 0) continue;
    // The strict comparison settles ties: counts of 40, 60 and 60 give the second area.
    if (!best || area->StackSandCount() > best->StackSandCount()) best = area;
  }
  return best ? best->UnlockPoint() : nullptr;
}
