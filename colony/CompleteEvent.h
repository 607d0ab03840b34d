#pragma once
// A zone that can be completed (a work space, an unlock area): the completion events that
// other parts of the colony listen to, and the open/closed flag as last assigned.

#include "engine/core/Component.h"
#include "engine/content/DesignerEvent.h"
#include "engine/flow/Event.h"
#include "engine/content/Fields.h"

class CompleteEvent : public engine::Component {
  ENGINE_COMPONENT(CompleteEvent)
 public:
  // The designer's calls wired in the scene (and listeners code adds); first at every
  // completion.
  engine::DesignerEvent constCompleteAction;
  engine::Event<> OnComplete;
  // Fired at the next completion, then emptied; what subscribes while it fires is emptied too.
  engine::OneShotEvent<> OnCompleteOneShot;
  // Fired and emptied by LateComplete.
  engine::OneShotEvent<> LateOnCompleteOneShot;
  // Raised with the new value whenever the flag is assigned, before it is stored.
  engine::Event<bool> OnChangeActive;

  void Fields(engine::FieldVisitor& f) override { f("constCompleteAction", constCompleteAction); }

  // constCompleteAction, OnComplete, then OnCompleteOneShot (emptied afterwards).
  void Complete();
  // LateOnCompleteOneShot, emptied afterwards.
  void LateComplete();

  bool Active() const { return active_; }
  // Stores the flag only (raising OnChangeActive). WorkSpace::SetActive also opens or closes
  // the zone; this is deliberately named apart so a base reference cannot mistake one for the
  // other.
  void SetActiveFlag(bool value);

 private:
  bool active_ = true;
};
