#pragma once
// A work that takes one item from the working ant (into its box, or thrown away). So far only
// its completion event exists, which a collapsed ant's feeding spot raises when a handed-over
// food has arrived; the hand-over work itself is completed with the other item works.

#include "engine/Component.h"
#include "engine/Event.h"

class ItemSweeper : public engine::Component {
  ENGINE_COMPONENT(ItemSweeper)
 public:
  engine::Event<> OnComplete;  // after every hand-over
};
