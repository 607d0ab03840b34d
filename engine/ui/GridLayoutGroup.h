#pragma once
// Lays children out in a grid of equal cells, filling rows (or columns) from a start corner.
//
// Counts: FixedColumnCount and FixedRowCount fix one count to constraintCount and derive the other
// from the number of children; Flexible fits as many cells as the rect's width (and height)
// allow. The block of used cells is placed inside the padding by childAlignment.

#include "engine/ui/LayoutGroup.h"

namespace engine::ui {

class GridLayoutGroup : public LayoutGroup {
  ENGINE_COMPONENT(GridLayoutGroup)
 public:
  enum class Corner { UpperLeft, UpperRight, LowerLeft, LowerRight };
  enum class Constraint { Flexible, FixedColumnCount, FixedRowCount };

  Vector2 cellSize{100.0f, 100.0f};
  Vector2 spacing{0.0f, 0.0f};
  Corner startCorner = Corner::UpperLeft;
  Axis startAxis = Axis::Horizontal;  // fill rows first (Horizontal) or columns first
  Constraint constraint = Constraint::Flexible;
  int constraintCount = 2;  // at least 1

  void Fields(FieldVisitor& f) override;

  void CalculateLayoutInputHorizontal() override;
  void CalculateLayoutInputVertical() override;
  void SetLayoutHorizontal() override;
  void SetLayoutVertical() override;
  void AppendLayoutKey(LayoutKey& key) const override;

 protected:
  // Sizes the children along axis 0 (widths); axis 1 also places every child in both axes.
  void SetCellsAlongAxis(int axis);
};

}  // namespace engine::ui

ENGINE_ENUM(engine::ui::GridLayoutGroup::Corner, "UpperLeft", "UpperRight", "LowerLeft", "LowerRight");
ENGINE_ENUM(engine::ui::GridLayoutGroup::Constraint, "Flexible", "FixedColumnCount", "FixedRowCount");
