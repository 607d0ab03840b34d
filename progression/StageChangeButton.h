#pragma once
// A world button: the root of a world's button template, holding the button to press.

#include "engine/content/Fields.h"
#include "engine/core/Component.h"
#include "engine/core/Handle.h"
#include "engine/ui/Button.h"

class StageChangeButton : public engine::Component {
  ENGINE_COMPONENT(StageChangeButton)
 public:
  engine::Handle<engine::ui::Button> stageButton;  // the first button among the children when not set

  void Fields(engine::FieldVisitor& f) override { f("stageButton", stageButton); }
  void Awake() override {
    if (!stageButton.Get()) stageButton = engine::Handle<engine::ui::Button>(GetComponentInChildren<engine::ui::Button>(true));
  }

  engine::ui::Button* StageButton() const { return stageButton.Get(); }
};
