/*
 * Hands items from a box to ants and sets the work zone to match what the box holds. Awake
 * attaches the work; after that InBoxUpdate opens or closes the zone, called both when the box
 * reports a change and from the timer in Update. A completion moves at most one item, from the
 * source box to the ant's box.
 */
#include "colony/ItemDistributor.h"

#include "colony/ItemEmitter.h"
#include "colony/Worker.h"
#include "colony/ZoneSettings.h"
#include "engine/flow/Time.h"

void ItemDistributor::Fields(engine::FieldVisitor& f) {
  f("myBox", myBox);
  f("workSpace", workSpace);
}

void ItemDistributor::Awake() {
  if (WorkSpace* space = workSpace.Get()) space->SetWork(*this, true);
  if (ItemBox* box = myBox.Get()) {
    const engine::Handle<ItemDistributor> self(this);
    box->OnChangeValue.Add(
        [self](ItemBox& changed) {
          if (ItemDistributor* distributor = self.Get()) distributor->InBoxUpdate(changed);
        },
        destroyToken());
  }
}

void ItemDistributor::Start() {
  if (const WorkSpace* space = workSpace.Get()) CheckZoneKeepsWork(*this, *space, "it hands out one item only");
}

void ItemDistributor::Update() {
  checkTimer += engine::Time::deltaTime();
  if (checkTimer <= CheckInterval) return;
  // The overshoot is dropped, not carried over: a check made at 3.02 s starts the next wait at 0.
  checkTimer = 0;
  if (ItemBox* box = myBox.Get()) InBoxUpdate(*box);
}

void ItemDistributor::InBoxUpdate(ItemBox& box) {
  WorkSpace* space = workSpace.Get();
  if (!space) return;
  if (box.FindAnyItem()) {
    space->ResetWorkTimer();
    space->SetActive(true);
  } else {
    space->RemoveAllWorker();
    space->SetActive(false);
  }
}

void ItemDistributor::ICompleteAction(Worker& worker) {
  ItemBox* target = worker.MyBox();
  ItemBox* source = myBox.Get();
  // These tests come before the dequeue, so an ant with a full box leaves the source box as it
  // was.
  if (!target || !source || target->IsMax()) return;
  Item* item = source->DequeueAnyItem();
  if (!item) return;
  item->transform().SetPosition(source->transform().position());
  // A refused item goes back where it came from.
  if (!ItemEmitter::HandOver(*item, *target, source, "ItemDistributor " + gameObject()->Path())) return;
  OnCompleteOneShot.InvokeSwapped();
}
