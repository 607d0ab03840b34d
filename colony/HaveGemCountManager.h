#pragma once
// The gem counter displays of the upgrade boards, one per gem type in GemType order; the boards
// read them from here.

#include <vector>

#include "colony/HaveGemCounter.h"
#include "engine/core/Component.h"
#include "engine/content/Fields.h"
#include "engine/core/Handle.h"

class HaveGemCountManager : public engine::Component {
  ENGINE_COMPONENT(HaveGemCountManager)
 public:
  std::vector<engine::Handle<HaveGemCounter>> haveGemCounters;  // in GemType order

  void Fields(engine::FieldVisitor& f) override { f("haveGemCounters", haveGemCounters); }

  const std::vector<engine::Handle<HaveGemCounter>>& HaveGemCounters() const { return haveGemCounters; }
};
