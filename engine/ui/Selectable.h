#pragma once
// Base of the controls a pointer can use. A control takes input only when it is enabled, its
// object is active, `interactable` is set and every canvas group above allows interaction. The
// component's enabled flag and `interactable` are separate: a disabled control is not a handler
// at all (events bubble past it to its parents), a non-interactable one still takes the events
// and ignores them.

#include "engine/core/Component.h"
#include "engine/content/Fields.h"
#include "engine/ui/PointerEvents.h"

namespace engine::ui {

class Selectable : public Component, public IPointerDownHandler, public IPointerUpHandler {
  ENGINE_COMPONENT(Selectable)
 public:
  bool interactable = true;

  void Fields(FieldVisitor& f) override { f("interactable", interactable); }
  void OnDisable() override { pressed_ = false; }

  // interactable, and allowed by the canvas groups above.
  bool IsInteractable() const;
  // Enabled, active and interactable: would take a click now.
  bool IsActiveAndInteractable() const { return isActiveAndEnabled() && IsInteractable(); }
  // Held down by a pointer that pressed it while it was interactable.
  bool isPressed() const { return pressed_; }

  void OnPointerDown(PointerEventData& eventData) override;
  void OnPointerUp(PointerEventData& eventData) override;

 private:
  bool pressed_ = false;
};

}  // namespace engine::ui
