#pragma once
// An ant room: the home of a group of ant slots. Only its identity is used so far (a worker
// remembers the room it was set up for); the slots, hatching and room start are completed by
// the colony registry.

#include "engine/Component.h"

class AntRoom : public engine::Component {
  ENGINE_COMPONENT(AntRoom)
};
