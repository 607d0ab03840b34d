/*
 * Sizes a rect to its content's minimum or preferred size, one axis at a time, and describes the
 * inputs of that sizing as a layout key.
 */
#include "engine/ui/ContentSizeFitter.h"

#include "engine/ui/RectTransform.h"
#include "engine/ui/UiSystem.h"

namespace engine::ui {

void ContentSizeFitter::OnEnable() { UiSystem::Get().layoutControllers.Add(this); }
void ContentSizeFitter::OnDisable() { UiSystem::Get().layoutControllers.Remove(this); }

void ContentSizeFitter::AppendLayoutKey(LayoutKey& key) const {
  key.Add(static_cast<int>(horizontalFit));
  key.Add(static_cast<int>(verticalFit));
  const auto* rect = GetComponent<RectTransform>();
  if (!rect) return;
  // The current size is part of the key, so a resize from elsewhere changes it even when the
  // content's sizes stay the same.
  const Rect r = rect->rect();
  key.Add(r.width);
  key.Add(r.height);
  for (Axis axis : {Axis::Horizontal, Axis::Vertical}) {
    key.Add(LayoutUtility::GetMinSize(*rect, axis));
    key.Add(LayoutUtility::GetPreferredSize(*rect, axis));
  }
}

void ContentSizeFitter::Fit(Axis axis, FitMode mode) {
  // An unconstrained axis keeps the size it has.
  if (mode == FitMode::Unconstrained) return;
  auto* rect = GetComponent<RectTransform>();
  if (!rect) return;
  const float size =
      mode == FitMode::MinSize ? LayoutUtility::GetMinSize(*rect, axis) : LayoutUtility::GetPreferredSize(*rect, axis);
  rect->SetSizeWithCurrentAnchors(axis, size);
}

}  // namespace engine::ui
