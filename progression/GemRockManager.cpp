/*
 * Keeps each booking as a two-sided link: a rock's table entry names a slot, and BookingGemRock on
 * that slot names the rock. Booking and the reset methods update both sides, and Init subscribes
 * to empty rocks and dying ants so that their links end without a direct call. Both sides are
 * handles, resolved again at each use, because rocks and slots can disappear between calls.
 */
#include "progression/GemRockManager.h"

#include "colony/Worker.h"
#include "engine/core/Find.h"

void GemRockManager::Fields(engine::FieldVisitor& f) {
  f("antsManager", antsManager);
  f("gemRocks", gemRocks);
}

GemRockManager* GemRockManager::Main() { return engine::MainInstance<GemRockManager>(); }

void GemRockManager::Init(const std::vector<engine::Handle<GemRockPack>>& gemRockPacks) {
  for (const engine::Handle<GemRockPack>& handle : gemRockPacks) {
    if (GemRockPack* pack = handle.Get()) pack->Init();
  }

  // The callbacks run long after this call, so they hold a handle instead of `this`, and the token
  // ties the subscriptions to the manager's lifetime.
  const engine::Handle<GemRockManager> self(this);
  const engine::CancellationToken lifetime = destroyToken();
  for (const engine::Handle<GemRock>& handle : gemRocks) {
    GemRock* rock = handle.Get();
    if (!rock) continue;
    rock->OnEmptyGem.Add(
        [self](GemRock& empty) {
          if (GemRockManager* manager = self.Get()) manager->ResetBooking(empty);
        },
        lifetime);
    // Creates the unbooked entry now, so the table starts in the order of gemRocks.
    PairOf(*rock);
  }

  AntsManager* ants = antsManager ? antsManager.Get() : AntsManager::Main();
  if (!ants) return;
  for (AIAntPack* slot : ants->GetAllAntsFromType(WorkerType::Work)) {
    const Worker* ant = slot->AntWorker();
    HitPoint* points = ant ? ant->hp.Get() : nullptr;
    if (!points) continue;
    const engine::Handle<AIAntPack> collapsed(slot);
    points->OnDie.Add(
        [self, collapsed] {
          GemRockManager* manager = self.Get();
          if (AIAntPack* booked = collapsed.Get(); manager && booked) manager->ClearBookingsOf(*booked);
        },
        lifetime);
  }
}

// If slot A holds rock 1 and books rock 2 from slot B, A names rock 2, entry 1 is emptied, entry 2
// names A, and B loses its link and looks for other work.
void GemRockManager::Booking(AIAntPack& aiAnt, GemRock& gem) {
  GemRock* previousRock = aiAnt.BookingGemRock.Get();
  aiAnt.BookingGemRock = &gem;
  // PairOf may grow the table, which invalidates references to entries. Past this point only
  // FindPair is used, which adds nothing, so `pair` stays valid.
  GemRockPair& pair = PairOf(gem);
  AIAntPack* previousSlot = pair.slot.Get();
  if (previousSlot == &aiAnt) return;
  // One rock per slot: the rock booked before is free again.
  if (previousRock && previousRock != &gem) {
    // The entry is emptied only if it still names this slot; otherwise another slot's booking
    // would be lost.
    if (GemRockPair* old = FindPair(*previousRock); old && old->slot.Get() == &aiAnt) old->slot.Reset();
  }
  pair.slot = &aiAnt;
  if (previousSlot) {
    // The rock changed hands: the old holder no longer has it, so a later reset of that slot
    // cannot free the new holder's booking.
    if (previousSlot->BookingGemRock.Get() == &gem) previousSlot->BookingGemRock.Reset();
    // Comes last, so the old holder no longer names this rock when it searches for work.
    previousSlot->FindAnyWorkingPoint();
  }
}

void GemRockManager::ResetBooking(AIAntPack* aiAnt) {
  if (!aiAnt) return;
  GemRock* rock = aiAnt->BookingGemRock.Get();
  if (!rock) return;
  if (GemRockPair* pair = FindPair(*rock)) pair->slot.Reset();
  aiAnt->BookingGemRock.Reset();
}

void GemRockManager::ResetBooking(GemRock& gemRock) {
  GemRockPair* pair = FindPair(gemRock);
  if (!pair) return;
  AIAntPack* slot = pair->slot.Get();
  pair->slot.Reset();
  if (!slot) return;
  // The slot may name a different rock; that booking ends as well, so the slot is left with none.
  // RemoveAntToGemRock leaves such a booking in place.
  if (GemRock* booked = slot->BookingGemRock.Get()) {
    if (GemRockPair* other = FindPair(*booked)) other->slot.Reset();
    slot->BookingGemRock.Reset();
  }
}

void GemRockManager::RemoveAntToGemRock(GemRock& gemRock) {
  GemRockPair* pair = FindPair(gemRock);
  if (!pair) return;
  AIAntPack* slot = pair->slot.Get();
  pair->slot.Reset();
  if (!slot) return;
  if (slot->BookingGemRock.Get() == &gemRock) slot->BookingGemRock.Reset();
  Worker* ant = slot->AntWorker();
  if (WorkSpace* zone = gemRock.MyWorkSpace(); ant && zone) ant->RemoveWork(*zone);
}

AIAntPack* GemRockManager::BookedBy(const GemRock& gemRock) const {
  const GemRockPair* pair = FindPair(gemRock);
  return pair ? pair->slot.Get() : nullptr;
}

void GemRockManager::AutoInit() {
  antsManager = engine::FindObjectOfType<AntsManager>(true);
  gemRocks.clear();
  for (GemRock* rock : GetComponentsInChildren<GemRock>(true)) gemRocks.emplace_back(rock);
}

// Adds an unbooked entry for a rock not seen before. The reference holds only until the next entry
// is added.
GemRockManager::GemRockPair& GemRockManager::PairOf(GemRock& gemRock) {
  if (GemRockPair* pair = FindPair(gemRock)) return *pair;
  GemRockPairs.push_back({engine::Handle<GemRock>(&gemRock), {}});
  return GemRockPairs.back();
}

GemRockManager::GemRockPair* GemRockManager::FindPair(const GemRock& gemRock) {
  for (GemRockPair& pair : GemRockPairs) {
    // An entry whose rock is gone resolves to null and so matches no rock.
    if (pair.rock.Get() == &gemRock) return &pair;
  }
  return nullptr;
}

const GemRockManager::GemRockPair* GemRockManager::FindPair(const GemRock& gemRock) const {
  for (const GemRockPair& pair : GemRockPairs) {
    if (pair.rock.Get() == &gemRock) return &pair;
  }
  return nullptr;
}

// Scans the whole table instead of following the slot's own link, so entries naming this slot are
// emptied even if it names another rock.
void GemRockManager::ClearBookingsOf(AIAntPack& slot) {
  for (GemRockPair& pair : GemRockPairs) {
    if (pair.slot.Get() == &slot) pair.slot.Reset();
  }
  slot.BookingGemRock.Reset();
}
