#pragma once
// An ant room: the ant slots of one ant type, their food box with its put and take points, and
// the start of the slots. Every room has a food box; only the feeder room's is shown, and it is
// the colony's food store.

#include <vector>

#include "colony/ItemBox.h"
#include "colony/WorkSpace.h"
#include "data/ColonyTypes.h"
#include "engine/core/Component.h"
#include "engine/content/Fields.h"
#include "engine/core/Handle.h"

class AIAntPack;

class AntRoom : public engine::Component {
  ENGINE_COMPONENT(AntRoom)
 public:
  using WorkerType = ::WorkerType;

  // The seed of the slot shuffle and the speed spread, so both repeat at every start.
  static constexpr int ShuffleSeed = 0;

  // ---- designer fields -------------------------------------------------------------------------
  WorkerType type = WorkerType::Work;
  std::vector<engine::Handle<AIAntPack>> antPacks;  // the room's capacity is their number
  engine::Handle<ItemBox> foodBox;
  engine::Handle<WorkSpace> foodSweeper;  // put point: ants deliver food into the box here
  engine::Handle<WorkSpace> foodGetter;   // take point: feeders fetch food from the box here

  void Fields(engine::FieldVisitor& f) override;
  // Shows the food box of a feeder room only, then sets the slots up in an order shuffled
  // with ShuffleSeed, leaving the global random sequence where it was.
  void Start() override;

  WorkerType Type() const { return type; }
  const std::vector<engine::Handle<AIAntPack>>& AntPacks() const { return antPacks; }
  ItemBox* FoodBox() const { return foodBox.Get(); }
  WorkSpace* FoodSweeper() const { return foodSweeper.Get(); }
  WorkSpace* FoodSweepPoint() const { return foodSweeper.Get(); }
  WorkSpace* FoodGetter() const { return foodGetter.Get(); }
  // The take point only while the food box holds anything.
  WorkSpace* FoodGetPoint() const;

  // The slots in the order the room's start sets them up, drawing one value per slot from the
  // global random generator as it stands.
  std::vector<AIAntPack*> DrawSlotOrder() const;
};
