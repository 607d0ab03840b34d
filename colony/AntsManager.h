#pragma once
// The colony registry, as far as the ants' life cycle needs it: the object that ant bodies'
// loose parts (avatars, gauges, feeding spots) are parented under, and the list of collapsed
// ants the feeders serve. The registration of ant slots, the re-planning per ant type and the
// upgrade buffs are completed by the colony registry itself.

#include <vector>

#include "engine/Component.h"
#include "engine/Event.h"
#include "engine/Handle.h"

class Worker;

class AntsManager : public engine::Component {
  ENGINE_COMPONENT(AntsManager)
 public:
  std::vector<engine::Handle<Worker>> hungryAnts;
  engine::Event<> OnAnyAntHungryChange;  // the feeders re-plan

  // The first instance in the scene, inactive ones included.
  static AntsManager* Main();

  void AddHungry(Worker& ant);
  void RemoveHungryAnt(Worker& ant);
};
