#pragma once
// Drives a vertical scroll view whose content is a grid: counts the grid's columns, keeps only
// the rows in view (and one above) active, and scrolls to an item or a content position, at
// once or over half a second.
//
// The list of the grid's children is refreshed when the object is created and whenever the
// grid's children change (seen at the latest in the frame's late update).

#include <functional>
#include <vector>

#include "engine/content/Fields.h"
#include "engine/core/Component.h"
#include "engine/core/Handle.h"
#include "engine/flow/Tween.h"
#include "engine/ui/GridLayoutGroup.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/ScrollRect.h"

namespace Tools {

class ScrollViewController : public engine::Component {
  ENGINE_COMPONENT(ScrollViewController)
 public:
  static constexpr float ScrollDuration = 0.5f;  // unscaled seconds

  engine::Handle<engine::ui::ScrollRect> scrollRect;
  engine::Handle<engine::ui::RectTransform> content;
  engine::Handle<engine::ui::GridLayoutGroup> gridLayoutGroup;
  std::vector<engine::Handle<engine::GameObject>> childItems;  // the grid's children, in order
  engine::Tween DoScroll;  // the running scroll, if any

  void Fields(engine::FieldVisitor& f) override;
  void Awake() override;
  void LateUpdate() override;

  // The fixed column count, else as many cells as the content's inner width holds (0 when none
  // or when a cell and its spacing take no width).
  int GetCurrentColumnCount() const;
  // The content position that puts the row's centre at the view's centre, kept within the
  // content (negative when the content is shorter than the view).
  float GetScrollPositionForRow(int row) const;
  void UpdateVisibleItems();
  void UpdateChildItems();
  // An index outside the children is warned about and nothing scrolls.
  void ScrollToItem(int itemIndex, bool isFastAnimation, std::function<void()> onScrollComplete);
  // A new animated scroll drops the running one with its callback.
  void ScrollToPosition(float targetY, bool isFastAnimation, std::function<void()> OnScrollComplete);

 private:
  // The columns the items are counted in: the grid lays out at least one.
  int ItemColumns() const;
  float RowHeight() const;
  float ViewportHeight() const;
  bool ChildrenChanged() const;
};

}  // namespace Tools
