/*
 * Fills a box with pooled food items when its work is completed, then reveals the distributor.
 */
#include "colony/FoodEmitter.h"

#include "colony/ItemEmitter.h"
#include "colony/Worker.h"
#include "engine/core/Log.h"

void FoodEmitter::Fields(engine::FieldVisitor& f) {
  f("foodCount", foodCount, engine::AtLeast(0));
  f("myBox", myBox);
  f("foodTemplate", foodTemplate);
  f("distributor", distributor);
}

void FoodEmitter::ICompleteAction(Worker& /*beginWorker*/) { EmitFoods(); }

void FoodEmitter::EmitFoods() {
  ItemBox* box = myBox.Get();
  const engine::GameObject* templateObject = foodTemplate.Get();
  if (box && templateObject) {
    const std::string who = "FoodEmitter " + gameObject()->Path();
    for (int i = 0; i < foodCount; ++i) {
      Item* food = ItemEmitter::TakeFromPool(templateObject, transform().position());
      // A null from the pool ends the batch early: if the 11th of 30 takes gives none, 10 items
      // have been handed over.
      if (!food) break;
      ItemEmitter::HandOver(*food, *box, nullptr, who);
    }
  } else {
    engine::Log::WarningF("FoodEmitter {}: no box or no food template; nothing emitted", gameObject()->Path());
  }
  // Reached after a missing box or template too, so the distributor appears even when nothing was
  // emitted.
  if (ItemDistributor* shown = distributor.Get()) shown->gameObject()->SetActive(true);
}
