/*
 * Lays children out in equal cells, in rows or columns. The horizontal input pass reports widths
 * from the column count and the vertical one reports heights from the row count; a flexible grid
 * derives its rows from the width it has by then, so the horizontal layout must come first.
 * SetCellsAlongAxis only sets anchors and widths on axis 0, and places the cells in both
 * directions on axis 1, when both dimensions of the rect are settled.
 */
#include "engine/ui/GridLayoutGroup.h"

#include <algorithm>
#include <climits>
#include <cmath>

#include "engine/ui/RectTransform.h"

namespace engine::ui {

namespace {
// Rounds up: 7 children at 3 per row need (7 + 2) / 3 = 3 rows, and 0 children need 0. The divisor
// must be at least 1, which is why callers clamp constraintCount first.
int CeilDiv(int count, int per) { return (count + per - 1) / per; }
}  // namespace

void GridLayoutGroup::Fields(FieldVisitor& f) {
  LayoutGroup::Fields(f);
  f("cellSize", cellSize);
  f("spacing", spacing);
  f("startCorner", startCorner);
  f("startAxis", startAxis);
  f("constraint", constraint);
  f("constraintCount", constraintCount, AtLeast(1));
}

void GridLayoutGroup::AppendLayoutKey(LayoutKey& key) const {
  LayoutGroup::AppendLayoutKey(key);
  key.Add(cellSize.x);
  key.Add(cellSize.y);
  key.Add(spacing.x);
  key.Add(spacing.y);
  key.Add(static_cast<int>(startCorner));
  key.Add(static_cast<int>(startAxis));
  key.Add(static_cast<int>(constraint));
  key.Add(constraintCount);
}

void GridLayoutGroup::CalculateLayoutInputHorizontal() {
  LayoutGroup::CalculateLayoutInputHorizontal();
  const int count = static_cast<int>(rectChildren().size());
  const int fixed = std::max(1, constraintCount);
  int minColumns = 0;
  int preferredColumns = 0;
  switch (constraint) {
    case Constraint::FixedColumnCount:
      minColumns = preferredColumns = fixed;
      break;
    case Constraint::FixedRowCount:
      minColumns = preferredColumns = CeilDiv(count, fixed);
      break;
    case Constraint::Flexible:
      minColumns = 1;
      // Aims for a roughly square grid: 7 children have a root of about 2.65, so 3 columns are
      // preferred.
      preferredColumns = static_cast<int>(std::ceil(std::sqrt(static_cast<float>(count))));
      break;
  }
  auto width = [&](int columns) {
    // Each column brings one spacing and the surplus one is taken off: 3 columns of 100 with
    // spacing 10 and padding 20 in total give 20 + 330 - 10 = 340.
    return static_cast<float>(padding.horizontal()) + (cellSize.x + spacing.x) * static_cast<float>(columns) - spacing.x;
  };
  SetLayoutInputForAxis(width(minColumns), width(preferredColumns), -1.0f, 0);
}

void GridLayoutGroup::CalculateLayoutInputVertical() {
  const int count = static_cast<int>(rectChildren().size());
  const int fixed = std::max(1, constraintCount);
  int rows = 0;
  switch (constraint) {
    case Constraint::FixedColumnCount:
      rows = CeilDiv(count, fixed);
      break;
    case Constraint::FixedRowCount:
      rows = fixed;
      break;
    case Constraint::Flexible: {
      const float width = rectTransform()->rect().width;
      // Adding one spacing makes up for the last column having none after it, and the 0.001 keeps
      // rounding from losing a column that fits exactly: 320 wide without padding, cells of 100
      // and spacing 10 give 330.001 / 110, so 3 columns. At least one column is used however
      // narrow the rect is.
      const int columns = std::max(1, static_cast<int>(std::floor(
          (width - static_cast<float>(padding.horizontal()) + spacing.x + 0.001f) / (cellSize.x + spacing.x))));
      rows = CeilDiv(count, columns);
      break;
    }
  }
  const float height =
      static_cast<float>(padding.vertical()) + (cellSize.y + spacing.y) * static_cast<float>(rows) - spacing.y;
  SetLayoutInputForAxis(height, height, -1.0f, 1);
}

void GridLayoutGroup::SetLayoutHorizontal() { SetCellsAlongAxis(0); }
void GridLayoutGroup::SetLayoutVertical() { SetCellsAlongAxis(1); }

void GridLayoutGroup::SetCellsAlongAxis(int axis) {
  const std::vector<RectTransform*> children = rectChildren();
  if (axis == 0) {
    // Widths now, so vertical inputs of the children can use them; positions come with heights.
    for (RectTransform* child : children) {
      child->SetAnchorMin({0.0f, 1.0f});
      child->SetAnchorMax({0.0f, 1.0f});
      // The height keeps its old value here and is set in the vertical pass.
      child->SetSizeDelta({cellSize.x, child->sizeDelta().y});
    }
    return;
  }
  const int count = static_cast<int>(children.size());
  const Vector2 size = rectTransform()->rect().size();
  auto fitting = [&](int i) {
    const float step = cellSize[i] + spacing[i];
    if (step <= 0.0f) return INT_MAX;
    const float inner = size[i] - static_cast<float>(i == 0 ? padding.horizontal() : padding.vertical());
    return std::max(1, static_cast<int>(std::floor((inner + spacing[i] + 0.001f) / step)));
  };
  const int fixed = std::max(1, constraintCount);
  int cellCountX = 1;
  int cellCountY = 1;
  switch (constraint) {
    case Constraint::FixedColumnCount:
      cellCountX = fixed;
      cellCountY = std::max(1, CeilDiv(count, cellCountX));
      break;
    case Constraint::FixedRowCount:
      cellCountY = fixed;
      cellCountX = std::max(1, CeilDiv(count, cellCountY));
      break;
    case Constraint::Flexible:
      cellCountX = fitting(0);
      cellCountY = fitting(1);
      break;
  }

  // The corner's value splits into two flags, the remainder mirroring x and the quotient mirroring
  // y: 1 mirrors x only, 3 mirrors both.
  const int cornerX = static_cast<int>(startCorner) % 2;
  const int cornerY = static_cast<int>(startCorner) / 2;
  int cellsPerMainAxis = 0;
  int actualX = 0;
  int actualY = 0;
  // The cell counts so far say how many would fit; the actual counts are cut down to what the
  // children occupy. With room for 4 by 3 cells and 6 children filled row by row, 4 by 2 are used.
  if (startAxis == Axis::Horizontal) {
    cellsPerMainAxis = cellCountX;
    actualX = std::clamp(cellCountX, 1, std::max(1, count));
    actualY = std::clamp(cellCountY, 1, std::max(1, CeilDiv(count, cellsPerMainAxis)));
  } else {
    cellsPerMainAxis = cellCountY;
    actualY = std::clamp(cellCountY, 1, std::max(1, count));
    actualX = std::clamp(cellCountX, 1, std::max(1, CeilDiv(count, cellsPerMainAxis)));
  }
  // The size of the occupied block without padding: 4 columns of 100 with spacing 10 need 400 + 30
  // = 430. The start offsets are worked out from this, not from the room available.
  const Vector2 required{static_cast<float>(actualX) * cellSize.x + static_cast<float>(actualX - 1) * spacing.x,
                         static_cast<float>(actualY) * cellSize.y + static_cast<float>(actualY - 1) * spacing.y};
  const Vector2 start{GetStartOffset(0, required.x), GetStartOffset(1, required.y)};

  for (int i = 0; i < count; ++i) {
    // With 4 cells per row, child 5 lands at x = 5 % 4 = 1 and y = 5 / 4 = 1; mirrored in x over 4
    // columns it moves to 4 - 1 - 1 = 2. A vertical start axis swaps the two formulas.
    int x = startAxis == Axis::Horizontal ? i % cellsPerMainAxis : i / cellsPerMainAxis;
    int y = startAxis == Axis::Horizontal ? i / cellsPerMainAxis : i % cellsPerMainAxis;
    if (cornerX == 1) x = actualX - 1 - x;
    if (cornerY == 1) y = actualY - 1 - y;
    RectTransform& child = *children[static_cast<std::size_t>(i)];
    SetChildAlongAxis(child, 0, start.x + (cellSize.x + spacing.x) * static_cast<float>(x), cellSize.x);
    SetChildAlongAxis(child, 1, start.y + (cellSize.y + spacing.y) * static_cast<float>(y), cellSize.y);
  }
}

}  // namespace engine::ui
