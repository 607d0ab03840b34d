/*
 * Chooses the column count from the children and the rect's width, lets the base grid place the
 * cells, then shifts an incomplete last row. The order matters: the count is fixed before the base
 * horizontal pass, and the shift works on positions and on the constraintCount that the earlier
 * steps left behind.
 */
#include "ui/layout/CenteredGridLayoutGroup.h"

#include <cmath>
#include <cstdlib>

#include "engine/ui/RectTransform.h"

namespace Vostrane::UI {

int CenteredColumnCount(int n, int fit) {
  if (n <= fit) return n;
  // Starting at the rounded-up square root, capped by what fits, skips wider and flatter shapes.
  // For n = 12 and fit = 6 it starts at 4 columns with 3 rows, score 1; 3 columns with 4 rows
  // score the same, and the strict comparison keeps the wider 4.
  const int start = std::min(static_cast<int>(std::ceil(std::sqrt(static_cast<double>(n)))), fit);
  int best = start;
  int bestScore = -1;
  for (int columns = start; columns >= 1; --columns) {
    const int rows = (n + columns - 1) / columns;
    const int score = std::abs(rows - columns);
    if (bestScore < 0 || score < bestScore) {
      best = columns;
      bestScore = score;
    }
    if (rows == columns) break;
  }
  return best;
}

void CenteredGridLayoutGroup::Fields(engine::FieldVisitor& f) {
  GridLayoutGroup::Fields(f);
  f("_alignLastRow", _alignLastRow);
}

void CenteredGridLayoutGroup::SetLayoutHorizontal() {
  UpdateColumnCount();
  GridLayoutGroup::SetLayoutHorizontal();
  if (_alignLastRow) AlignLastRow();
}

void CenteredGridLayoutGroup::SetLayoutVertical() {
  GridLayoutGroup::SetLayoutVertical();
  if (_alignLastRow) AlignLastRow();
}

void CenteredGridLayoutGroup::UpdateColumnCount() {
  const int n = static_cast<int>(rectChildren().size());
  if (n == 0) return;
  const engine::ui::RectTransform* rect = rectTransform();
  const float width = rect ? rect->rect().width : 0.0f;
  // A row has one gap fewer than cells, so one spacing is added to the width before dividing by
  // this step. Width 430, cell 100 and spacing 10 give 440.01 / 110, so 4 fit; the 0.01 absorbs
  // rounding just below a whole number.
  const float step = cellSize.x + spacing.x;
  // A cell that takes no width leaves no whole column to count: one column is assumed to fit.
  const int fit = step > 0.0f ? std::max(1, static_cast<int>(std::floor((width + spacing.x + 0.01f) / step))) : 1;
  constraint = Constraint::FixedColumnCount;
  constraintCount = CenteredColumnCount(n, fit);
}

void CenteredGridLayoutGroup::AlignLastRow() {
  const std::vector<engine::ui::RectTransform*> children = rectChildren();
  const int n = static_cast<int>(children.size());
  const int c = constraintCount;
  if (n == 0 || c <= 0) return;
  const int r = n % c;
  if (r == 0) return;
  const float full = cellSize.x * static_cast<float>(c) + spacing.x * static_cast<float>(c - 1);
  const float last = cellSize.x * static_cast<float>(r) + spacing.x * static_cast<float>(r - 1);
  // With 10 children in 4 columns, cell 100 and spacing 10, a full row is 430 wide and the last
  // two cells 210, so they move by 110.
  const float shift = (full - last) / 2.0f;
  for (int i = n - r; i < n; ++i) {
    engine::ui::RectTransform* child = children[static_cast<std::size_t>(i)];
    const engine::Vector2 at = child->anchoredPosition();
    // The shift adds to the current position, so it would add up if repeated without the grid
    // placing the children again.
    child->SetAnchoredPosition({at.x + shift, at.y});
  }
}

}  // namespace Vostrane::UI
