/*
 * Decides once, in Awake, between readying the area on the spot and leaving a one-shot listener on
 * the parent; both ways end in ToActiveUnlockArea.
 */
#include "progression/LinkParentUnlock.h"

void LinkParentUnlock::Fields(engine::FieldVisitor& f) {
  f("area", area);
  f("parentUnlock", parentUnlock);
}

void LinkParentUnlock::Awake() {
  UnlockArea* parent = parentUnlock.Get();
  if (!parent || parent->UnlockMode() == UnlockArea::Mode::Completed) {
    ToActiveUnlockArea();
    return;
  }
  // The listener goes through a handle, so it does nothing once this link is gone.
  const engine::Handle<LinkParentUnlock> self(this);
  parent->OnCompleteOneShot.Add(
      [self] {
        if (LinkParentUnlock* link = self.Get()) link->ToActiveUnlockArea();
      },
      destroyToken());
}

void LinkParentUnlock::ToActiveUnlockArea() {
  if (UnlockArea* target = area.Get()) target->SetMode(static_cast<int>(UnlockArea::Mode::Ready));
}
