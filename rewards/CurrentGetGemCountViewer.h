#pragma once
// Shows the gem amount a reward offers for one gem kind (the largest cost of that kind among the
// next upgrades); an active viewer hides itself while that amount is 0. The upgrade menu calls
// UpdateText on every viewer, inactive ones included, whenever it refreshes its boards.

#include "data/ColonyTypes.h"
#include "engine/content/Fields.h"
#include "engine/core/Component.h"
#include "engine/core/Handle.h"
#include "engine/ui/Text.h"

class CurrentGetGemCountViewer : public engine::Component {
  ENGINE_COMPONENT(CurrentGetGemCountViewer)
 public:
  struct ViewParam {
    engine::Handle<engine::ui::Text> tmpValue;
    void Fields(engine::FieldVisitor& f) { f("tmpValue", tmpValue); }
  };

  GemType gemType = GemType::Bronze;
  ViewParam viewParam;

  void Fields(engine::FieldVisitor& f) override;
  void OnEnable() override { UpdateText(); }

  void UpdateText();
};
