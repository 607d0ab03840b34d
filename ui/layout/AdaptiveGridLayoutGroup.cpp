/*
 * Derives the row count and cell size from the child count and the free space, then leaves the
 * placing of cells to the base grid. ComputeCells is the shared step: the layout pass runs it
 * before the base class measures, and UpdateLayout runs it before forcing a rebuild. It overwrites
 * constraintCount and cellSize, so values set there by hand don't last.
 */
#include "ui/layout/AdaptiveGridLayoutGroup.h"

#include <algorithm>

#include "engine/ui/Canvas.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/UiScreen.h"
#include "ui/layout/GridRebuild.h"

namespace Vostrane::UI {

AdaptiveGridLayoutGroup::AdaptiveGridLayoutGroup() {
  // What a newly added grid starts with.
  cellSize = {baseCellWidth, baseCellHeight};
  constraint = Constraint::FixedRowCount;
  constraintCount = maxVerticalCount;
}

void AdaptiveGridLayoutGroup::Fields(engine::FieldVisitor& f) {
  GridLayoutGroup::Fields(f);
  f("baseCellWidth", baseCellWidth, engine::AtLeast(1));
  f("baseCellHeight", baseCellHeight, engine::AtLeast(1));
  f("minCellWidth", minCellWidth, engine::AtLeast(0));
  f("minCellHeight", minCellHeight, engine::AtLeast(0));
  f("maxVerticalCount", maxVerticalCount, engine::AtLeast(1));
  f("screenLeftMargin", screenLeftMargin);
  f("screenRightMargin", screenRightMargin);
  f("screenTopMargin", screenTopMargin);
  f("screenBottomMargin", screenBottomMargin);
}

engine::Vector2 AdaptiveGridLayoutGroup::AvailableSize() const {
  if (auto* canvas = GetComponentInParent<engine::ui::Canvas>(true)) {
    if (auto* root = canvas->rootCanvas()) {
      if (auto* rect = root->GetComponent<engine::ui::RectTransform>()) return rect->rect().size();
    }
  }
  return engine::ui::UiScreen::size();
}

void AdaptiveGridLayoutGroup::ComputeCells() {
  const int count = ChildCount(*this);
  // The inner max keeps the clamp's upper bound from falling below its lower one. With no children
  // this still gives one row, so the divisions by rows below hold.
  const int rows = std::clamp(count, 1, std::max(1, maxVerticalCount));
  constraintCount = rows;
  // Division rounded up: 7 children in 5 rows give (7 + 4) / 5 = 2 columns.
  const int columns = (count + rows - 1) / rows;
  const engine::Vector2 available = AvailableSize();
  const float freeWidth = available.x - screenLeftMargin - screenRightMargin - static_cast<float>(padding.horizontal()) -
                          spacing.x * static_cast<float>(columns - 1);
  const float freeHeight = available.y - screenTopMargin - screenBottomMargin - static_cast<float>(padding.vertical()) -
                           spacing.y * static_cast<float>(rows - 1);
  // Without children there is no column to fit across.
  const float scaleX = columns > 0 ? std::max(0.0f, freeWidth) / (baseCellWidth * static_cast<float>(columns)) : 1.0f;
  const float scaleY = std::max(0.0f, freeHeight) / (baseCellHeight * static_cast<float>(rows));
  const float smallest = std::max(minCellWidth / baseCellWidth, minCellHeight / baseCellHeight);
  // The tighter axis decides, capped at 1, but the minimum size wins over fitting, so a crowded
  // grid can overflow. With 2 columns and 5 rows of 400 by 250 in a free 1000 by 1000, the scales
  // are 1.25 and 0.8, and cells become 320 by 200.
  const float scale = std::max(std::min({scaleX, scaleY, 1.0f}), smallest);
  cellSize = {baseCellWidth * scale, baseCellHeight * scale};
}

void AdaptiveGridLayoutGroup::UpdateLayout() {
  if (!isActiveAndEnabled()) return;
  ComputeCells();
  RebuildWithFittingAncestors(*this);
}

void AdaptiveGridLayoutGroup::CalculateLayoutInputHorizontal() {
  // Must come before the base call, which measures with the row count and cell size set here.
  ComputeCells();
  GridLayoutGroup::CalculateLayoutInputHorizontal();
}

void AdaptiveGridLayoutGroup::AppendLayoutKey(engine::ui::LayoutKey& key) const {
  GridLayoutGroup::AppendLayoutKey(key);
  // The child count and available size are inputs of ComputeCells, so a change in either has to
  // change the key.
  key.Add(ChildCount(*this));
  const engine::Vector2 available = AvailableSize();
  key.Add(available.x);
  key.Add(available.y);
}

}  // namespace Vostrane::UI
