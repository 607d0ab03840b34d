#pragma once
// A travel area at a world's edge: a trigger volume that tells whoever listens when a collider
// enters it. Which bodies can enter is the level data's choice of physics layers.

#include "engine/core/Component.h"
#include "engine/flow/Event.h"
#include "engine/physics/Collider.h"

class StageChangeArea : public engine::Component {
  ENGINE_COMPONENT(StageChangeArea)
 public:
  engine::Event<engine::Collider&> entered;

  void OnTriggerEnter(engine::Collider& other) override { entered(other); }
};
