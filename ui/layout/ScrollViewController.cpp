/*
 * Keeps a cached list of the grid's children and does its row arithmetic on it: an item index
 * divided by the column count gives a row, and a row times the row height gives a content
 * position. Scrolling to an item turns its index into a row, the row into a clamped position, and
 * passes that to the position scroll. Visibility goes the other way, from the content's position
 * to a range of indices. Both depend on the list matching the grid's child order.
 */
#include "ui/layout/ScrollViewController.h"

#include <algorithm>
#include <cmath>
#include <string>
#include <utility>

#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/Engine.h"

namespace Tools {

using engine::ui::GridLayoutGroup;
using engine::ui::RectTransform;

void ScrollViewController::Fields(engine::FieldVisitor& f) {
  f("scrollRect", scrollRect);
  f("content", content);
  f("gridLayoutGroup", gridLayoutGroup);
}

void ScrollViewController::Awake() { UpdateChildItems(); }

void ScrollViewController::LateUpdate() {
  if (ChildrenChanged()) UpdateChildItems();
}

bool ScrollViewController::ChildrenChanged() const {
  const GridLayoutGroup* grid = gridLayoutGroup.Get();
  // Without a grid, only a list that still has entries counts as changed; the refresh empties it,
  // so this doesn't repeat every frame.
  if (!grid) return !childItems.empty();
  const engine::Transform& t = grid->transform();
  if (t.childCount() != static_cast<int>(childItems.size())) return true;
  for (int i = 0; i < t.childCount(); ++i) {
    // Comparing object by object also catches reordering, or one child swapped for another, where
    // the count stays the same.
    if (childItems[static_cast<std::size_t>(i)].Get() != t.GetChild(i)->gameObject()) return true;
  }
  return false;
}

void ScrollViewController::UpdateChildItems() {
  childItems.clear();
  const GridLayoutGroup* grid = gridLayoutGroup.Get();
  if (!grid) return;
  const engine::Transform& t = grid->transform();
  for (int i = 0; i < t.childCount(); ++i) childItems.emplace_back(t.GetChild(i)->gameObject());
}

int ScrollViewController::GetCurrentColumnCount() const {
  const GridLayoutGroup* grid = gridLayoutGroup.Get();
  if (!grid) return 0;
  if (grid->constraint == GridLayoutGroup::Constraint::FixedColumnCount) return grid->constraintCount;
  const RectTransform* rect = content.Get();
  const float width = rect ? rect->rect().width : 0.0f;
  const float step = grid->cellSize.x + grid->spacing.x;
  if (step <= 0.0f) return 0;
  // One spacing is added back because the last column has no gap after it. Width 500, padding 10
  // on each side, cell 100 and spacing 10 give 490 / 110, so 4 columns.
  const float inner = width - static_cast<float>(grid->padding.left) - static_cast<float>(grid->padding.right) + grid->spacing.x;
  return std::max(0, static_cast<int>(std::floor(inner / step)));
}

int ScrollViewController::ItemColumns() const { return std::max(1, GetCurrentColumnCount()); }

float ScrollViewController::RowHeight() const {
  const GridLayoutGroup* grid = gridLayoutGroup.Get();
  return grid ? grid->cellSize.y + grid->spacing.y : 0.0f;
}

float ScrollViewController::ViewportHeight() const {
  const engine::ui::ScrollRect* view = scrollRect.Get();
  if (!view) return 0.0f;
  const RectTransform* viewport = view->viewport.Get();
  // A scroll rect without its own viewport is measured by its own rect.
  if (!viewport) viewport = view->GetComponent<RectTransform>();
  return viewport ? viewport->rect().height : 0.0f;
}

float ScrollViewController::GetScrollPositionForRow(int row) const {
  const GridLayoutGroup* grid = gridLayoutGroup.Get();
  const float h = RowHeight();
  const float view = ViewportHeight();
  const float top = grid ? static_cast<float>(grid->padding.top) : 0.0f;
  // With row height 110, top padding 10 and a view of 400, row 5 gives 550 + 10 + 55 - 200 = 415.
  // Row 0 gives -135 and is held at 0.
  const float y = h * static_cast<float>(row) + top + h / 2.0f - view / 2.0f;
  if (y < 0.0f) return 0.0f;
  const RectTransform* rect = content.Get();
  const float limit = (rect ? rect->rect().height : 0.0f) - view;
  return y > limit ? limit : y;
}

void ScrollViewController::UpdateVisibleItems() {
  if (childItems.empty()) return;
  const int count = static_cast<int>(childItems.size());
  const int columns = ItemColumns();
  const RectTransform* rect = content.Get();
  // The sign is dropped, so content moved either way counts as the same scroll distance.
  const float y = rect ? std::abs(rect->anchoredPosition().y) : 0.0f;
  const float view = ViewportHeight();
  const float h = RowHeight();
  int first = 0;
  int end = count;
  // Rows of no height all sit in view.
  if (h > 0.0f) {
    // One extra row is kept above the first visible one. With 3 columns, rows of 100, a view of
    // 400 and a scroll of 250, first is 3 * (2 - 1) = 3 and end is 3 * 7 = 21, exclusive and
    // capped at the count.
    first = std::max(0, columns * (static_cast<int>(std::floor(y / h)) - 1));
    end = std::min(count, columns * static_cast<int>(std::ceil((y + view) / h)));
  }
  for (int i = 0; i < count; ++i) {
    if (engine::GameObject* item = childItems[static_cast<std::size_t>(i)].Get()) item->SetActive(first <= i && i < end);
  }
}

void ScrollViewController::ScrollToItem(int itemIndex, bool isFastAnimation, std::function<void()> onScrollComplete) {
  const int count = static_cast<int>(childItems.size());
  if (itemIndex < 0 || itemIndex >= count) {
    engine::Log::Warning(std::to_string(itemIndex) + "指定したアイテム番号が範囲外です。");
    // The completion callback isn't called on this path, so a caller must not wait for it after a
    // bad index.
    return;
  }
  const int columns = ItemColumns();
  const int r = itemIndex / columns;
  int row = r;
  if (const GridLayoutGroup* grid = gridLayoutGroup.Get()) {
    const auto corner = grid->startCorner;
    if (corner == GridLayoutGroup::Corner::LowerLeft || corner == GridLayoutGroup::Corner::LowerRight) {
      // With a lower start corner the first items sit in the bottom row, so the row is counted
      // from the other end: for 10 items in 3 columns, item 0 is in row 4 - 0 - 1 = 3 from the
      // top.
      row = (count + columns - 1) / columns - r - 1;
    }
  }
  ScrollToPosition(GetScrollPositionForRow(row), isFastAnimation, std::move(onScrollComplete));
}

void ScrollViewController::ScrollToPosition(float targetY, bool isFastAnimation, std::function<void()> OnScrollComplete) {
  RectTransform* rect = content.Get();
  // Without content nothing moves and the callback isn't called.
  if (!rect) return;
  if (isFastAnimation) {
    rect->SetAnchoredPosition({0.0f, targetY});
    if (OnScrollComplete) OnScrollComplete();
    return;
  }
  DoScroll.Kill(false);  // its callback is dropped
  // The tween holds a handle, not the raw pointer, and tests it at each read and write, so content
  // destroyed during the scroll is skipped.
  engine::Handle<RectTransform> target(rect);
  DoScroll = engine::Tweens()
                 .To([target] { return target ? target->anchoredPosition().y : 0.0f; },
                     [target](float y) {
                       if (target) target->SetAnchoredPosition({0.0f, y});
                     },
                     targetY, ScrollDuration)
                 .SetEase(engine::Ease::InOutQuad)
                 .SetUpdate(true)
                 .SetLink(gameObject()->destroyToken())
                 .OnComplete([this, done = std::move(OnScrollComplete)] {
                   // Cleared before the callback runs, because the callback may start another
                   // scroll, whose tween would otherwise be wiped here.
                   DoScroll = engine::Tween();
                   if (done) done();
                 });
}

}  // namespace Tools
