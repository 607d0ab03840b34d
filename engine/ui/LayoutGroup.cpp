/*
 * Provides what the concrete groups share: gathering children, storing totals per axis, and
 * turning alignment and padding into positions. The horizontal input pass fills the child list
 * that later passes reuse, the vertical ones included. Enabled groups sit in UiSystem's controller
 * list, where LayoutRebuilder compares their keys to find layouts to redo.
 */
#include "engine/ui/LayoutGroup.h"

#include "engine/ui/RectTransform.h"
#include "engine/ui/UiSystem.h"

namespace engine::ui {

void LayoutGroup::Fields(FieldVisitor& f) {
  f("padding", padding);
  f("childAlignment", childAlignment);
}

// A group with no kept key counts as changed at LayoutRebuilder's next check, so joining the list
// is enough to get a first layout.
void LayoutGroup::OnEnable() { UiSystem::Get().layoutControllers.Add(this); }

void LayoutGroup::OnDisable() {
  UiSystem::Get().layoutControllers.Remove(this);
  // The parent layout may have counted this group's sizes.
  if (RectTransform* rect = rectTransform()) LayoutRebuilder::MarkLayoutForRebuild(*rect);
}

RectTransform* LayoutGroup::rectTransform() const { return GetComponent<RectTransform>(); }

// Works by dropping the kept key, so the next check finds none and rebuilds.
void LayoutGroup::SetDirty() const { LayoutRebuilder::SetDirty(*this); }

std::vector<RectTransform*> LayoutGroup::rectChildren() const {
  std::vector<RectTransform*> children;
  for (const Handle<RectTransform>& h : rectChildren_) {
    // Handles that no longer resolve are left out, so the result can be shorter than the list
    // gathered.
    if (RectTransform* child = h.Get()) children.push_back(child);
  }
  return children;
}

void LayoutGroup::CalculateLayoutInputHorizontal() {
  rectChildren_.clear();
  const Transform& t = transform();
  for (int i = 0; i < t.childCount(); ++i) {
    auto* child = t.GetChild(i)->gameObject()->GetComponent<RectTransform>();
    if (child && !LayoutUtility::IgnoresLayout(*child)) rectChildren_.emplace_back(child);
  }
}

void LayoutGroup::AppendOwnLayoutKey(LayoutKey& key) const {
  key.Add(padding.left);
  key.Add(padding.right);
  key.Add(padding.top);
  key.Add(padding.bottom);
  key.Add(static_cast<int>(childAlignment));
  if (const RectTransform* rect = rectTransform()) {
    const Rect r = rect->rect();
    key.Add(r.width);
    key.Add(r.height);
  }
}

// Holds child ids in sibling order but not child sizes; a derived group whose result depends on
// those must add them itself.
void LayoutGroup::AppendLayoutKey(LayoutKey& key) const {
  AppendOwnLayoutKey(key);
  const Transform& t = transform();
  for (int i = 0; i < t.childCount(); ++i) {
    const GameObject* child = t.GetChild(i)->gameObject();
    const auto* childRect = child->GetComponent<RectTransform>();
    if (!childRect || LayoutUtility::IgnoresLayout(*childRect)) continue;
    key.Add(childRect->InstanceId());
  }
}

void LayoutGroup::SetLayoutInputForAxis(float totalMin, float totalPreferred, float totalFlexible, int axis) {
  totalMin_[axis] = totalMin;
  totalPreferred_[axis] = totalPreferred;
  totalFlexible_[axis] = totalFlexible;
}

// Relies on TextAnchor running row by row, three to a row: value 5 is column 2, row 1, giving 1
// horizontally and 0.5 vertically.
float LayoutGroup::GetAlignmentOnAxis(int axis) const {
  const int value = static_cast<int>(childAlignment);
  return axis == 0 ? static_cast<float>(value % 3) * 0.5f : static_cast<float>(value / 3) * 0.5f;
}

// With 200 available, 10 of padding on each side and content of 100, the surplus is 80, so centred
// content starts at 10 + 40 = 50. Content that is too large makes the surplus negative, and centre
// or far alignment then moves the start back past the padding.
float LayoutGroup::GetStartOffset(int axis, float requiredSpaceWithoutPadding) const {
  const float required =
      requiredSpaceWithoutPadding + static_cast<float>(axis == 0 ? padding.horizontal() : padding.vertical());
  const float available = rectTransform()->rect().size()[axis];
  const float surplus = available - required;
  return static_cast<float>(axis == 0 ? padding.left : padding.top) + surplus * GetAlignmentOnAxis(axis);
}

void LayoutGroup::SetChildAlongAxis(RectTransform& child, int axis, float pos) const {
  SetChildAlongAxis(child, axis, pos, child.rect().size()[axis]);
}

void LayoutGroup::SetChildAlongAxis(RectTransform& child, int axis, float pos, float size) const {
  // Insets are measured from the top on the vertical axis, so a larger pos is further down.
  child.SetInsetAndSizeFromParentEdge(axis == 0 ? RectTransform::Edge::Left : RectTransform::Edge::Top, pos, size);
}

}  // namespace engine::ui
