#include "colony/AntsManager.h"

#include <algorithm>

#include "colony/Worker.h"
#include "engine/Find.h"

AntsManager* AntsManager::Main() { return engine::MainInstance<AntsManager>(); }

void AntsManager::AddHungry(Worker& ant) {
  const engine::Handle<Worker> hungry(&ant);
  if (std::find(hungryAnts.begin(), hungryAnts.end(), hungry) != hungryAnts.end()) return;
  hungryAnts.push_back(hungry);
  OnAnyAntHungryChange();
}

void AntsManager::RemoveHungryAnt(Worker& ant) {
  const auto it = std::find(hungryAnts.begin(), hungryAnts.end(), engine::Handle<Worker>(&ant));
  if (it == hungryAnts.end()) return;
  hungryAnts.erase(it);
  OnAnyAntHungryChange();
}
