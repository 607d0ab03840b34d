#pragma once
// Shows "<version> (<build number>)" on a label from its first frame.

#include "engine/core/Component.h"
#include "engine/ui/Text.h"

class BuildNumberView : public engine::Component {
  ENGINE_COMPONENT(BuildNumberView)
 public:
  engine::Handle<engine::ui::Text> versionLabel;

  void Fields(engine::FieldVisitor& f) override { f("versionLabel", versionLabel); }
  void Start() override;
};
