/*
 * Limits the rows to the child count and the configured maximum, leaving cell size and placement
 * to the base grid. Both the layout pass and the explicit update go through SetRows first.
 */
#include "ui/layout/DynamicConstraintGridLayoutGroup.h"

#include <algorithm>

#include "ui/layout/GridRebuild.h"

namespace Vostrane::UI {

void DynamicConstraintGridLayoutGroup::Fields(engine::FieldVisitor& f) {
  GridLayoutGroup::Fields(f);
  f("maxVerticalCount", maxVerticalCount, engine::AtLeast(1));
}

void DynamicConstraintGridLayoutGroup::SetRows() {
  if (constraint != Constraint::FixedRowCount) constraint = Constraint::FixedRowCount;
  // With a maximum of 5, 3 children give 3 rows, 8 give 5, and an empty grid still gets 1.
  const int rows = std::clamp(ChildCount(*this), 1, std::max(1, maxVerticalCount));
  if (constraintCount != rows) constraintCount = rows;
}

void DynamicConstraintGridLayoutGroup::UpdateConstraint() {
  SetRows();
  RebuildWithFittingAncestors(*this);
}

void DynamicConstraintGridLayoutGroup::CalculateLayoutInputHorizontal() {
  SetRows();
  GridLayoutGroup::CalculateLayoutInputHorizontal();
}

void DynamicConstraintGridLayoutGroup::AppendLayoutKey(engine::ui::LayoutKey& key) const {
  GridLayoutGroup::AppendLayoutKey(key);
  // SetRows depends on the child count, so the key has to change with it.
  key.Add(ChildCount(*this));
}

}  // namespace Vostrane::UI
