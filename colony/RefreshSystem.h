#pragma once
// A trigger that revives one ant, as if it were fed, whenever any collider enters it.

#include "engine/core/Component.h"
#include "engine/content/Fields.h"

class Worker;

class RefreshSystem : public engine::Component {
  ENGINE_COMPONENT(RefreshSystem)
 public:
  engine::Handle<Worker> ant;

  void Fields(engine::FieldVisitor& f) override;
  void OnTriggerEnter(engine::Collider& other) override;
};
