#pragma once
// A sand dump: each completion takes one sand item from the working ant, into its box or, with
// none, thrown onto the dump in a short hop. Carrying sand to a dump hurts a worker ant (10 hit
// points per item); other ant types, the player ant among them, are not hurt. Always open.

#include "colony/IWork.h"
#include "colony/ItemBox.h"
#include "colony/WorkSpace.h"
#include "engine/core/Component.h"
#include "engine/content/Fields.h"
#include "engine/flow/Tween.h"

class ItemCollector : public engine::Component, public IWork {
  ENGINE_COMPONENT(ItemCollector)
 public:
  static constexpr float ThrowDuration = 0.5f;  // seconds of scaled time
  static constexpr float ThrowSpread = 1;       // the landing point lies up to this far along x

  // Designer fields.
  engine::Handle<ItemBox> myBox;  // none: sand is thrown away
  engine::Handle<WorkSpace> myWorkSpace;

  void Fields(engine::FieldVisitor& f) override;
  // Attaches itself to its work space (opening it).
  void Start() override;

  // CollectItem, attach again, then the worker re-sorts its work list.
  void ICompleteAction(Worker& beginWorker) override;
  // Hurts a worker ant that shows sand, then takes one sand item from it (nothing without one).
  // An item myBox refuses goes back to the ant.
  void CollectItem(Worker& beginWorker);
  // Detaches the item and hops it onto the dump; at the end it goes back to the pool. A throw
  // still running is completed first.
  void TrashItem(Item& item);

  // The running throw, or an inactive tween.
  const engine::Tween& DoJump() const { return doJump_; }

 private:
  engine::Tween doJump_;
};
