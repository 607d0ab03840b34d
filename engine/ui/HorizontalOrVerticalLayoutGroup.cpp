/*
 * Measures a row or column of children, then places them. For each axis, CalcAlongAxis stores the
 * group's totals through the base class and SetChildrenAlongAxis reads them back along the
 * stacking direction, so measuring must come first. Both use the child list gathered by the base's
 * horizontal input pass and take sizes from GetChildSizes, as does the layout key, so a changed
 * child size changes the key.
 */
#include "engine/ui/HorizontalOrVerticalLayoutGroup.h"

#include <algorithm>

#include "engine/ui/RectTransform.h"

namespace engine::ui {

namespace {
Axis AxisOf(int axis) { return axis == 0 ? Axis::Horizontal : Axis::Vertical; }
}  // namespace

void HorizontalOrVerticalLayoutGroup::Fields(FieldVisitor& f) {
  LayoutGroup::Fields(f);
  f("spacing", spacing);
  f("childControlWidth", childControlWidth);
  f("childControlHeight", childControlHeight);
  f("childForceExpandWidth", childForceExpandWidth);
  f("childForceExpandHeight", childForceExpandHeight);
}

// The children that take part and their own sizes, found in one walk: each child's id, then its
// sizes (the order only has to be the same at every check).
void HorizontalOrVerticalLayoutGroup::AppendLayoutKey(LayoutKey& key) const {
  AppendOwnLayoutKey(key);
  key.Add(spacing);
  key.Add(childControlWidth);
  key.Add(childControlHeight);
  key.Add(childForceExpandWidth);
  key.Add(childForceExpandHeight);
  // Walks the transform's current children, not rectChildren(), so a child added, removed or
  // reordered since the last gathering changes the key.
  const Transform& t = transform();
  for (int i = 0; i < t.childCount(); ++i) {
    const auto* child = t.GetChild(i)->gameObject()->GetComponent<RectTransform>();
    if (!child || LayoutUtility::IgnoresLayout(*child)) continue;
    key.Add(child->InstanceId());
    for (int axis = 0; axis < 2; ++axis) {
      const ChildSizes sizes = GetChildSizes(*child, axis);
      key.Add(sizes.min);
      key.Add(sizes.preferred);
      key.Add(sizes.flexible);
    }
  }
}

// An uncontrolled child reports its current rect size as both minimum and preferred, so a tight
// group never shrinks its cell. Force expand lifts the flexible size to at least 1 (0 becomes 1, 3
// stays 3); an uncontrolled child then gets a larger cell but keeps its own size.
HorizontalOrVerticalLayoutGroup::ChildSizes HorizontalOrVerticalLayoutGroup::GetChildSizes(const RectTransform& child,
                                                                                           int axis) const {
  const bool control = axis == 0 ? childControlWidth : childControlHeight;
  const bool expand = axis == 0 ? childForceExpandWidth : childForceExpandHeight;
  ChildSizes sizes{};
  if (control) {
    sizes = {LayoutUtility::GetMinSize(child, AxisOf(axis)), LayoutUtility::GetPreferredSize(child, AxisOf(axis)),
             LayoutUtility::GetFlexibleSize(child, AxisOf(axis))};
  } else {
    const float own = child.rect().size()[axis];
    sizes = {own, own, 0.0f};
  }
  if (expand) sizes.flexible = std::max(sizes.flexible, 1.0f);
  return sizes;
}

void HorizontalOrVerticalLayoutGroup::CalcAlongAxis(int axis, bool isVertical) {
  const float pad = static_cast<float>(axis == 0 ? padding.horizontal() : padding.vertical());
  // True when this axis is not the stacking direction: width in a column, height in a row. Sizes
  // are then maximised instead of summed.
  const bool across = isVertical != (axis == 1);
  float totalMin = pad;
  float totalPreferred = pad;
  float totalFlexible = 0.0f;
  const auto children = rectChildren();
  for (const RectTransform* child : children) {
    const ChildSizes s = GetChildSizes(*child, axis);
    if (across) {
      totalMin = std::max(s.min + pad, totalMin);
      totalPreferred = std::max(s.preferred + pad, totalPreferred);
      totalFlexible = std::max(s.flexible, totalFlexible);
    } else {
      totalMin += s.min + spacing;
      totalPreferred += s.preferred + spacing;
      totalFlexible += s.flexible;
    }
  }
  // Each child added one spacing, but n children have n - 1 gaps. With padding 10, spacing 5 and
  // children of 30 and 40, the sum 90 becomes 85; with no children the total stays at the padding.
  if (!across && !children.empty()) {
    totalMin -= spacing;
    totalPreferred -= spacing;
  }
  SetLayoutInputForAxis(totalMin, std::max(totalMin, totalPreferred), totalFlexible, axis);
}

void HorizontalOrVerticalLayoutGroup::SetChildrenAlongAxis(int axis, bool isVertical) {
  const float size = rectTransform()->rect().size()[axis];
  const float pad = static_cast<float>(axis == 0 ? padding.horizontal() : padding.vertical());
  const bool control = axis == 0 ? childControlWidth : childControlHeight;
  const float alignment = GetAlignmentOnAxis(axis);
  const bool across = isVertical != (axis == 1);
  const auto children = rectChildren();

  if (across) {
    const float inner = size - pad;
    for (RectTransform* child : children) {
      const ChildSizes s = GetChildSizes(*child, axis);
      // The upper bound is raised to the minimum because std::clamp needs ordered bounds. With
      // size 100, inner 80, minimum 20 and preferred 50, a rigid child gets 50 and a flexible one
      // 80; a minimum above 80 overflows the padding.
      const float required = std::clamp(inner, s.min, std::max(s.min, s.flexible > 0.0f ? size : s.preferred));
      const float start = GetStartOffset(axis, required);
      if (control) {
        SetChildAlongAxis(*child, axis, start, required);
      } else {
        const float inCell = (required - child->rect().size()[axis]) * alignment;
        SetChildAlongAxis(*child, axis, start + inCell);
      }
    }
    return;
  }

  const float totalMin = axis == 0 ? minWidth() : minHeight();
  const float totalPreferred = axis == 0 ? preferredWidth() : preferredHeight();
  const float totalFlexible = axis == 0 ? flexibleWidth() : flexibleHeight();
  float pos = static_cast<float>(axis == 0 ? padding.left : padding.top);
  float flexMultiplier = 0.0f;
  const float surplus = size - totalPreferred;
  if (surplus > 0.0f) {
    if (totalFlexible == 0.0f) {
      // GetStartOffset adds the padding itself, so it is taken out of the total here.
      pos = GetStartOffset(axis, totalPreferred - pad);
    } else {
      // Space per flexible unit: a surplus of 60 over a total of 3 gives 20, so a child with
      // flexible size 2 grows by 40.
      flexMultiplier = surplus / totalFlexible;
    }
  }
  float minToPreferred = 0.0f;
  // The test avoids dividing by zero. With totals 100 and 200 and a size of 150 the result is 0.5,
  // putting each child halfway between its minimum and preferred size.
  if (totalMin != totalPreferred) minToPreferred = Mathf::Clamp01((size - totalMin) / (totalPreferred - totalMin));
  for (RectTransform* child : children) {
    const ChildSizes s = GetChildSizes(*child, axis);
    const float childSize = Mathf::LerpUnclamped(s.min, s.preferred, minToPreferred) + s.flexible * flexMultiplier;
    if (control) {
      SetChildAlongAxis(*child, axis, pos, childSize);
    } else {
      const float inCell = (childSize - child->rect().size()[axis]) * alignment;
      SetChildAlongAxis(*child, axis, pos + inCell);
    }
    // Advances by the cell, not the child's rect, so an uncontrolled child in an expanded cell
    // still leaves its whole cell free.
    pos += childSize + spacing;
  }
}

}  // namespace engine::ui
