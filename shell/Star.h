#pragma once
// One star of the rating dialog: its button, and the lit form shown while it counts towards the
// rating.

#include "engine/core/Component.h"
#include "engine/ui/Button.h"

class Star : public engine::Component {
  ENGINE_COMPONENT(Star)
 public:
  engine::Handle<engine::ui::Button> button;
  engine::Handle<engine::GameObject> activeObject;

  void Fields(engine::FieldVisitor& f) override;

  engine::ui::Button* MyButton() const { return button.Get(); }
  void SetActive(bool flag);
  void SetOnClick(std::function<void()> onClick);
  // Design-time set-up: the button of this object and the first child as the lit form.
  void Reset();
};
