#pragma once
// A grid with one row per child up to maxVerticalCount rows; further children add columns.
// Worked out again whenever its layout is.

#include "engine/ui/GridLayoutGroup.h"

namespace Vostrane::UI {

class DynamicConstraintGridLayoutGroup : public engine::ui::GridLayoutGroup {
  ENGINE_COMPONENT(DynamicConstraintGridLayoutGroup)
 public:
  int maxVerticalCount = 5;

  void Fields(engine::FieldVisitor& f) override;

  // Sets the row count from the children, then lays the grid and its fitting ancestors out at once.
  void UpdateConstraint();

  void CalculateLayoutInputHorizontal() override;
  void AppendLayoutKey(engine::ui::LayoutKey& key) const override;

 private:
  void SetRows();
};

}  // namespace Vostrane::UI
