#pragma once
// The gem counter displays of the upgrade boards, one per gem type in GemType order; the boards
// read them from here. Until the counter display component exists, the list names the counters'
// objects (a scene reference to an object keeps working when the list becomes one of counters).

#include <vector>

#include "engine/Component.h"
#include "engine/Fields.h"
#include "engine/GameObject.h"
#include "engine/Handle.h"

class HaveGemCountManager : public engine::Component {
  ENGINE_COMPONENT(HaveGemCountManager)
 public:
  std::vector<engine::Handle<engine::GameObject>> haveGemCounters;  // in GemType order

  void Fields(engine::FieldVisitor& f) override { f("haveGemCounters", haveGemCounters); }

  const std::vector<engine::Handle<engine::GameObject>>& HaveGemCounters() const { return haveGemCounters; }
};
