#pragma once
// A sink of items: each completion of its work space takes one item from the working ant into
// its box (the food store, an ant slot's egg place) or, without a box, throws it onto a point
// and gives it back to the pool (food delivered to a collapsed ant, who eats it on OnComplete).
// A sweeper into a box leaves its work space closed and without work once that box is full,
// until its owner attaches it again; a sweeper without a box never closes.

#include "colony/IWork.h"
#include "colony/ItemBox.h"
#include "colony/WorkSpace.h"
#include "data/ColonyTypes.h"
#include "engine/core/Component.h"
#include "engine/content/DesignerEvent.h"
#include "engine/flow/Event.h"
#include "engine/content/Fields.h"

class ItemSweeper : public engine::Component, public IWork {
  ENGINE_COMPONENT(ItemSweeper)
 public:
  // The time an item thrown away flies before OnComplete.
  static constexpr float ThrowDuration = Item::JumpAnimateDuration;

  // Designer fields. The work space type is named with :: since WorkSpace() is a member here.
  engine::Handle<ItemBox> box;  // none: items are thrown away
  engine::Handle<::WorkSpace> workSpace;
  bool isAllType = false;        // accept any item type
  ItemType type = ItemType::Sand;  // the type accepted when not isAllType
  engine::Handle<engine::GameObject> sweepPointIfNullBox;  // where thrown items land; optional

  // Raised after every hand-over: at once into a box, at the end of the throw without one. Scenes
  // wire what a delivery sets off here (an egg delivered to an empty slot hatches its ant), since
  // a completion of the zone alone may have taken nothing.
  engine::DesignerEvent OnComplete;

  void Fields(engine::FieldVisitor& f) override;
  // Attaches itself to its work space (opening it). A sweeper without one does nothing.
  void Awake() override;

  // Takes the item from the worker's box. An ant that lacks it gives nothing and the sweeper
  // only attaches itself again. An item the sweeper's box refuses goes back to the ant.
  void ICompleteAction(Worker& worker) override;

  ::WorkSpace* WorkSpace() const { return workSpace.Get(); }
  ::WorkSpace* MyIndicator() const { return workSpace.Get(); }
  engine::GameObject* SweepPointIfNullBox() const { return sweepPointIfNullBox.Get(); }
  void SetSweepPointIfNullBox(engine::GameObject* point) { sweepPointIfNullBox = point; }
};
