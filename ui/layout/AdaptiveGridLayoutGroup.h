#pragma once
// A grid of at most maxVerticalCount rows whose cells keep the base cell's proportions and shrink
// (never grow) so the whole grid fits the root canvas inside the screen margins; never below the
// minimum cell size. Worked out again whenever its layout is (children, its size, the canvas).

#include "engine/ui/GridLayoutGroup.h"

namespace Vostrane::UI {

class AdaptiveGridLayoutGroup : public engine::ui::GridLayoutGroup {
  ENGINE_COMPONENT(AdaptiveGridLayoutGroup)
 public:
  float baseCellWidth = 400.0f;
  float baseCellHeight = 250.0f;
  float minCellWidth = 40.0f;
  float minCellHeight = 25.0f;
  int maxVerticalCount = 5;
  float screenLeftMargin = 0.0f;
  float screenRightMargin = 0.0f;
  float screenTopMargin = 0.0f;
  float screenBottomMargin = 0.0f;

  AdaptiveGridLayoutGroup();
  void Fields(engine::FieldVisitor& f) override;

  // Sets the rows and the cell size from the children and the canvas, then lays the grid and
  // its fitting ancestors out at once. Nothing while the component is not active and enabled.
  void UpdateLayout();

  void CalculateLayoutInputHorizontal() override;
  void AppendLayoutKey(engine::ui::LayoutKey& key) const override;

 private:
  void ComputeCells();
  // The root canvas's size, or the screen's when there is no canvas above.
  engine::Vector2 AvailableSize() const;
};

}  // namespace Vostrane::UI
