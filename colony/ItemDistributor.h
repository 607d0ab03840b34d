#pragma once
// A source of items: each completion of its work space hands one item from its box to the
// working ant (food from a dead enemy or the food store, an egg from the queen). Its zone
// follows the box: open with a fresh timer while the box holds anything, closed and emptied of
// ants while it is empty; the same rule is applied again every 3 s.
//
// The distributor never attaches itself again after a completion, so its work space must keep
// its work at completion (spread, or isDontAutoRemove).

#include "colony/IWork.h"
#include "colony/ItemBox.h"
#include "colony/WorkSpace.h"
#include "engine/core/Component.h"
#include "engine/flow/Event.h"
#include "engine/content/Fields.h"

class ItemDistributor : public engine::Component, public IWork {
  ENGINE_COMPONENT(ItemDistributor)
 public:
  static constexpr float CheckInterval = 3;  // seconds of scaled time between box checks

  // Designer fields.
  engine::Handle<ItemBox> myBox;  // the items to give out
  engine::Handle<WorkSpace> workSpace;

  // Run time.
  float checkTimer = 0;
  // Raised once after the next successful hand-over, then emptied.
  engine::OneShotEvent<> OnCompleteOneShot;

  void Fields(engine::FieldVisitor& f) override;
  // Attaches itself to its work space (opening it) and follows its box.
  void Awake() override;
  // Warns when its work space would drop the work at completion.
  void Start() override;
  // The periodic box check.
  void Update() override;

  // Opens the zone with the timer at 0 while `box` holds anything (shown or counted), else
  // drops its ants and closes it.
  void InBoxUpdate(ItemBox& box);
  // Hands one item (sand, then food, then eggs; overflow first) to the worker's box. A full
  // worker box takes nothing; an item the worker's box refuses goes back into this box.
  void ICompleteAction(Worker& worker) override;
  void ResetCollider() {}

  WorkSpace* MyWorkSpace() const { return workSpace.Get(); }
  ItemBox* MyBox() const { return myBox.Get(); }
};
