#pragma once
// The collapsed ants waiting for food, in the order they arrived home. One per scene.

#include <vector>

#include "engine/core/Component.h"
#include "engine/core/Handle.h"

class Worker;

class EatQueue : public engine::Component {
  ENGINE_COMPONENT(EatQueue)
 public:
  std::vector<engine::Handle<Worker>> Hungriness;

  // The first instance in the scene, inactive ones included.
  static EatQueue* Main();

  // Appends a worker not listed yet and tells the ants manager; the worker leaves the queue
  // when it is revived.
  void Add(Worker& worker);
  void Remove(Worker& worker);
  bool Contains(const Worker& worker) const;

 private:
  // Workers whose revival already removes them from the queue: one listener per ant, however
  // often it collapses.
  std::vector<engine::Handle<Worker>> listening_;
};
