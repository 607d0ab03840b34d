/*
 * Walks from the object up to its root; the first enabled mask whose rect misses the point rejects
 * it.
 */
#include "engine/ui/Mask.h"

#include "engine/ui/RectTransform.h"

namespace engine::ui {

bool PassesMasks(const GameObject& object, Vector2 screenPoint) {
  for (const GameObject* o = &object; o; o = o->parent()) {
    const Component* mask = o->GetComponent<Mask>();
    // Both kinds clip to the same rect, so one enabled mask is enough.
    if (!mask || !mask->enabled()) mask = o->GetComponent<RectMask2D>();
    if (!mask || !mask->enabled()) continue;
    const auto* rect = o->GetComponent<RectTransform>();
    if (rect && !RectTransformUtility::RectangleContainsScreenPoint(*rect, screenPoint)) return false;
  }
  return true;
}

}  // namespace engine::ui
