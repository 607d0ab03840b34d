#pragma once
// Base of the layout groups: they place and size their children. Children that take part are the
// active ones with a RectTransform and no LayoutElement that ignores layout, in sibling order.
// The passes are virtual so a game class can change how a group lays out (call the base first in
// CalculateLayoutInputHorizontal: it gathers the children).

#include <vector>

#include "engine/ui/LayoutElement.h"

namespace engine::ui {

class LayoutGroup : public Component, public ILayoutElement, public ILayoutController {
  ENGINE_COMPONENT(LayoutGroup)
 public:
  RectOffset padding;
  TextAnchor childAlignment = TextAnchor::UpperLeft;

  void Fields(FieldVisitor& f) override;
  void OnEnable() override;
  void OnDisable() override;

  // Gathers the children that take part; derived groups call this first.
  void CalculateLayoutInputHorizontal() override;
  float minWidth() const override { return totalMin_[0]; }
  float preferredWidth() const override { return totalPreferred_[0]; }
  float flexibleWidth() const override { return totalFlexible_[0]; }
  float minHeight() const override { return totalMin_[1]; }
  float preferredHeight() const override { return totalPreferred_[1]; }
  float flexibleHeight() const override { return totalFlexible_[1]; }
  int layoutPriority() const override { return 0; }
  void AppendLayoutKey(LayoutKey& key) const override;

  // Lays this group out again at the next layout update.
  void SetDirty() const;
  RectTransform* rectTransform() const;
  // The children gathered by the last horizontal input pass.
  std::vector<RectTransform*> rectChildren() const;

 protected:
  // axis: 0 horizontal, 1 vertical.
  void SetLayoutInputForAxis(float totalMin, float totalPreferred, float totalFlexible, int axis);
  // Where content of that size (padding excluded) starts along the axis, from the left or top
  // edge, after padding and alignment.
  float GetStartOffset(int axis, float requiredSpaceWithoutPadding) const;
  // 0, 0.5 or 1: where the alignment puts content along the axis (left/top is 0).
  float GetAlignmentOnAxis(int axis) const;
  // Places a child `pos` from the left (axis 0) or top (axis 1) edge, optionally sizing it.
  void SetChildAlongAxis(RectTransform& child, int axis, float pos) const;
  void SetChildAlongAxis(RectTransform& child, int axis, float pos, float size) const;
  // The group's own part of its key (padding, alignment, rect size), without the children: a
  // derived group that walks its children for a key of its own adds their ids in that walk.
  void AppendOwnLayoutKey(LayoutKey& key) const;

 private:
  std::vector<Handle<RectTransform>> rectChildren_;
  float totalMin_[2] = {0, 0};
  float totalPreferred_[2] = {0, 0};
  float totalFlexible_[2] = {0, 0};
};

}  // namespace engine::ui
