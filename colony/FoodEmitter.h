#pragma once
// The butcher work of a dead enemy: its completion fills the enemy's box with food and shows
// the enemy's food distributor, whose own rules then open its zone. The enemy attaches it to
// its butcher zone when it dies and sets foodCount from its balance row.

#include "colony/IWork.h"
#include "colony/ItemBox.h"
#include "colony/ItemDistributor.h"
#include "engine/core/Component.h"
#include "engine/content/Fields.h"
#include "engine/content/Resources.h"

class FoodEmitter : public engine::Component, public IWork {
  ENGINE_COMPONENT(FoodEmitter)
 public:
  // Designer fields.
  int foodCount = 30;
  engine::Handle<ItemBox> myBox;  // the enemy's box
  engine::ResourceRef<engine::GameObject> foodTemplate;  // an item template
  engine::Handle<ItemDistributor> distributor;

  void Fields(engine::FieldVisitor& f) override;

  // EmitFoods; the worker is not used.
  void ICompleteAction(Worker& beginWorker) override;
  // foodCount food items from the pool, placed at the emitter and put into myBox; an item the
  // box refuses goes back to the pool. Then the distributor's object is shown.
  void EmitFoods();
};
