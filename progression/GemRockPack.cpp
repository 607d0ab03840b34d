/*
 * Links a gem room's visibility to the progress of unlock areas. Init first applies the state the
 * area already has, then reacts to two completions: the parent's readies the area, and the area's
 * own shows the room. The design-time methods work on the same area and rock list.
 */
#include "progression/GemRockPack.h"

#include "engine/core/Log.h"

void GemRockPack::Fields(engine::FieldVisitor& f) {
  f("area", area);
  f("gemRoom", gemRoom);
  f("gemRocks", gemRocks);
  f("parentUnlock", parentUnlock);
  f("isForceHidden", isForceHidden);
}

void GemRockPack::Init() {
  // Tested before the area is looked up, so a hidden pack logs no warning and leaves its area's
  // mode alone.
  if (isForceHidden) {
    ShowRoom(false);
    return;
  }
  UnlockArea* myArea = area.Get();
  if (!myArea) {
    engine::Log::WarningF("GemRockPack '{}' has no unlock area", gameObject()->Path());
    return;
  }
  ShowRoom(myArea->UnlockMode() == UnlockArea::Mode::Completed);

  const engine::Handle<GemRockPack> self(this);
  const engine::CancellationToken lifetime = destroyToken();
  UnlockArea* parent = parentUnlock.Get();
  // A parent that is already completed is dealt with at once, since its one-shot event cannot be
  // counted on to come again.
  if (!parent || parent->IsCompletedMode()) {
    ToActiveUnlockArea();
  } else {
    parent->OnCompleteOneShot.Add(
        [self] {
          if (GemRockPack* pack = self.Get()) pack->ToActiveUnlockArea();
        },
        lifetime);
  }
  myArea->LateOnCompleteOneShot.Add(
      [self] {
        if (GemRockPack* pack = self.Get()) pack->ShowRoom(true);
      },
      lifetime);
}

void GemRockPack::ToActiveUnlockArea() {
  if (UnlockArea* myArea = area.Get()) myArea->SetMode(static_cast<int>(UnlockArea::Mode::Ready));
}

void GemRockPack::ShowRoom(bool shown) {
  if (engine::GameObject* room = gemRoom.Get()) room->SetActive(shown);
}

void GemRockPack::AutoInit() {
  gemRocks.clear();
  const engine::GameObject* room = gemRoom.Get();
  const engine::GameObject& root = room ? *room : *gameObject();
  for (GemRock* rock : root.GetComponentsInChildren<GemRock>(true)) gemRocks.emplace_back(rock);
  if (UnlockArea* myArea = area.Get()) myArea->AutoInit();
  // Must follow the collecting above: it walks the new list, so newly added rocks get their keys
  // too.
  for (const engine::Handle<GemRock>& handle : gemRocks) {
    if (GemRock* rock = handle.Get()) rock->AutoInit();
  }
}

void GemRockPack::ReplacePath(const std::string& from, const std::string& to) {
  if (UnlockArea* myArea = area.Get()) myArea->ReplacePath(from, to);
  for (const engine::Handle<GemRock>& handle : gemRocks) {
    if (GemRock* rock = handle.Get()) rock->ReplacePath(from, to);
  }
}
