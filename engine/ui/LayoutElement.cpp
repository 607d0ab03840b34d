/*
 * Works out the sizes an object asks for by polling its active layout components, and tells
 * whether a parent layout skips it. The size getters share Property and differ only in the
 * interface getter they pass to it.
 */
#include "engine/ui/LayoutElement.h"

#include <algorithm>

#include "engine/core/GameObject.h"
#include "engine/ui/RectTransform.h"

namespace engine::ui {

void LayoutElement::Fields(FieldVisitor& f) {
  f("ignoreLayout", ignoreLayout);
  f("minWidth", minWidthValue);
  f("minHeight", minHeightValue);
  f("preferredWidth", preferredWidthValue);
  f("preferredHeight", preferredHeightValue);
  f("flexibleWidth", flexibleWidthValue);
  f("flexibleHeight", flexibleHeightValue);
  f("layoutPriority", priority);
}

namespace {

// A higher priority wins even with a smaller value, and equal priorities take the larger one. With
// 80 at priority 0 and 50 at priority 1 the result is 50.
float Property(const RectTransform& rect, float (ILayoutElement::*property)() const) {
  float best = 0.0f;
  int bestPriority = -1000000;
  for (Component* c : rect.gameObject()->components()) {
    if (c->IsDestroyed() || !c->isActiveAndEnabled()) continue;
    auto* element = ComponentCast<ILayoutElement>(c);
    if (!element) continue;
    const float value = (element->*property)();
    // Skipped before priorities are compared, so an element with no opinion can't hide a
    // lower-priority one that has a value.
    if (value < 0.0f) continue;
    const int priority = element->layoutPriority();
    if (priority > bestPriority) {
      best = value;
      bestPriority = priority;
    } else if (priority == bestPriority) {
      best = std::max(best, value);
    }
  }
  return best;
}

}  // namespace

float LayoutUtility::GetMinSize(const RectTransform& rect, Axis axis) {
  return Property(rect, axis == Axis::Horizontal ? &ILayoutElement::minWidth : &ILayoutElement::minHeight);
}

float LayoutUtility::GetPreferredSize(const RectTransform& rect, Axis axis) {
  const float preferred =
      Property(rect, axis == Axis::Horizontal ? &ILayoutElement::preferredWidth : &ILayoutElement::preferredHeight);
  // The two sizes may come from different components: a minimum of 50 with a preferred size of 30
  // gives 50.
  return std::max(GetMinSize(rect, axis), preferred);
}

float LayoutUtility::GetFlexibleSize(const RectTransform& rect, Axis axis) {
  return Property(rect, axis == Axis::Horizontal ? &ILayoutElement::flexibleWidth : &ILayoutElement::flexibleHeight);
}

bool LayoutUtility::IgnoresLayout(const RectTransform& rect) {
  const GameObject& object = *rect.gameObject();
  if (!object.activeInHierarchy()) return true;
  // Asked for every child of every layout each frame: no list of the elements is made.
  for (Component* c : object.components()) {
    if (c->IsDestroyed()) continue;
    const auto* element = ComponentCast<LayoutElement>(c);
    // The object is known to be active here, so the component's own enabled flag is enough.
    if (element && element->enabled() && element->ignoreLayout) return true;
  }
  return false;
}

}  // namespace engine::ui
