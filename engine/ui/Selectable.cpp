/*
 * Combines the control's own flag with its canvas groups, and keeps the pressed state between
 * pointer down and up.
 */
#include "engine/ui/Selectable.h"

#include "engine/ui/CanvasGroup.h"

namespace engine::ui {

bool Selectable::IsInteractable() const { return interactable && CanvasGroup::Effective(*gameObject()).interactable; }

void Selectable::OnPointerDown(PointerEventData&) { pressed_ = IsActiveAndInteractable(); }

void Selectable::OnPointerUp(PointerEventData&) { pressed_ = false; }

}  // namespace engine::ui
