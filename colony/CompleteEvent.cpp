/*
 * Fires a zone's completion events in order; OnChangeActive listeners that read Active() still see
 * the old flag.
 */
#include "colony/CompleteEvent.h"

void CompleteEvent::Complete() {
  constCompleteAction();
  OnComplete();
  OnCompleteOneShot.InvokeThenClear();
}

void CompleteEvent::LateComplete() { LateOnCompleteOneShot.InvokeThenClear(); }

void CompleteEvent::SetActiveFlag(bool value) {
  OnChangeActive(value);
  active_ = value;
}
