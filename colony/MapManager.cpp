/*
 * Hides map objects in two steps, the listed ones in Awake and the outer ground in Start, and
 * passes questions about the food points on to the ants manager.
 */
#include "colony/MapManager.h"

#include "colony/AntsManager.h"
#include "engine/core/Find.h"
#include "engine/core/GameObject.h"

MapManager* MapManager::Main() { return engine::MainInstance<MapManager>(); }

void MapManager::Fields(engine::FieldVisitor& f) {
  f("door", door);
  f("outerGround", outerGround);
  f("disableRenderers", disableRenderers);
}

void MapManager::Awake() {
  for (const engine::Handle<engine::GameObject>& shown : disableRenderers) {
    if (engine::GameObject* object = shown.Get()) object->SetActive(false);
  }
}

void MapManager::Start() {
  if (engine::GameObject* ground = outerGround.Get()) ground->SetActive(false);
}

WorkSpace* MapManager::GetFoodBoxPoint(bool isGet) const {
  const AntsManager* manager = AntsManager::Main();
  // Without an ants manager the answer is null, so callers must check it.
  return manager ? manager->GetFoodBoxPoint(isGet) : nullptr;
}
