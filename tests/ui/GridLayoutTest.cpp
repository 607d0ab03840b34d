// The grid variants (adaptive, dynamic rows, centred) and the scroll view over a grid: column
// counts, cell sizes, row culling and scrolling to items.
#include <gtest/gtest.h>

#include <ostream>
#include <string>
#include <vector>

#include "UiToolkitFixture.h"
#include "engine/core/Engine.h"
#include "engine/flow/Time.h"
#include "engine/ui/ContentSizeFitter.h"
#include "engine/ui/LayoutRebuilder.h"
#include "engine/ui/ScrollRect.h"
#include "ui/layout/AdaptiveGridLayoutGroup.h"
#include "ui/layout/CenteredGridLayoutGroup.h"
#include "ui/layout/DynamicConstraintGridLayoutGroup.h"
#include "ui/layout/ScrollViewController.h"

namespace Vostrane::UI {

// Checks grid layout groups and the scroll view controller on real UI objects: a test builds a
// hierarchy, lets frames run with Tick, then reads back constraints, cell sizes, positions and
// active flags. The row structs feed the parameterised tests, and gtest finds the PrintTo beside
// each one by argument-dependent lookup. GridTest builds a canvas holding one grid of empty cells;
// ScrollViewTest adds a view, a content and a controller wired to each other. Layout results need
// a frame or a forced rebuild first, while the controller's own methods are called directly and
// checked at once.
struct CenteredRow {
  int children;
  float width;
  int columns;
};
void PrintTo(const CenteredRow& row, std::ostream* os) {
  *os << row.children << " cells in " << row.width << " -> " << row.columns << " columns";
}

// Inputs and expected results in one row: canvas, margin and spacing go into the grid, while cell
// and rows are what it must have worked out after one frame.
struct AdaptiveRow {
  const char* name;
  int children;
  engine::Vector2 canvas;
  float margin;  // on every side of the screen
  float spacing;
  engine::Vector2 cell;
  int rows;
};
void PrintTo(const AdaptiveRow& row, std::ostream* os) { *os << row.name; }

namespace {

using engine::GameObject;
using engine::Vector2;
using engine::ui::GridLayoutGroup;
using engine::ui::LayoutRebuilder::ForceRebuildLayoutImmediate;
using engine::ui::RectTransform;

class GridTest : public ui_testing::UiToolkitFixture {
 protected:
  // Each call makes a canvas of its own, so two grids built in one test never share a parent and
  // can be compared position by position. The cells are bare UI objects; their size comes from the
  // grid alone.
  template <class Grid>
  Grid* MakeGrid(int children, Vector2 size, Vector2 cell, float spacing = 0.0f) {
    RectTransform* rect = MakeBox("Grid", MakeCanvas("Canvas")->gameObject(), {0, 0}, size);
    auto* grid = rect->gameObject()->template AddComponent<Grid>();
    grid->cellSize = cell;
    grid->spacing = {spacing, spacing};
    for (int i = 0; i < children; ++i) engine::ui::CreateUiObject("Cell " + std::to_string(i), rect->gameObject());
    return grid;
  }
};

// ---- centred grid ------------------------------------------------------------------------------

class CenteredColumnsTest : public GridTest, public ::testing::WithParamInterface<CenteredRow> {};

// The width is what varies here. The height stays at 1000, so it plays no part in the expected
// counts.
TEST_P(CenteredColumnsTest, PicksANearSquareColumnCountOrOneRowWhenAllFit) {
  const CenteredRow& row = GetParam();
  auto* grid = MakeGrid<CenteredGridLayoutGroup>(row.children, {row.width, 1000}, {100, 100});
  Tick();
  EXPECT_EQ(grid->constraint, GridLayoutGroup::Constraint::FixedColumnCount);
  EXPECT_EQ(grid->constraintCount, row.columns);
}

// Ten cells do not fit in one row of 600 (only 6 do), so they take 4 columns, the square root of
// 10 rounded up; 9 give 3 and 5 give 3 in the same way. Four cells need 400 of 600 and stay in one
// row, although their square root is 2. A single cell wider than its grid still gets one column.
INSTANTIATE_TEST_SUITE_P(Counts, CenteredColumnsTest,
                         ::testing::Values(CenteredRow{10, 600, 4}, CenteredRow{9, 400, 3}, CenteredRow{5, 300, 3},
                                           CenteredRow{4, 600, 4}, CenteredRow{1, 50, 1}));

// Three columns need 3 x 100 + 2 x 10 = 320 of the 330 available. Seven cells then leave one in
// the last row with two free places of 110 each, so half the gap is 110.
TEST_F(GridTest, TheCentredGridMovesAnIncompleteLastRowRightByHalfItsGap) {
  auto* aligned = MakeGrid<CenteredGridLayoutGroup>(7, {330, 1000}, {100, 100}, 10);
  auto* plain = MakeGrid<CenteredGridLayoutGroup>(7, {330, 1000}, {100, 100}, 10);
  // The second grid differs in this flag only, which makes it the reference: a difference between
  // the two positions is the shift itself.
  plain->_alignLastRow = false;
  Tick(2);
  ASSERT_EQ(aligned->constraintCount, 3);
  const auto a = aligned->rectChildren();
  const auto p = plain->rectChildren();
  ASSERT_EQ(a.size(), 7u);
  // The two full rows must match the reference exactly; only the seventh cell may move.
  for (std::size_t i = 0; i < 6; ++i) EXPECT_EQ(a[i]->anchoredPosition(), p[i]->anchoredPosition()) << i;
  EXPECT_FLOAT_EQ(a[6]->anchoredPosition().x - p[6]->anchoredPosition().x, 110.0f);
  EXPECT_FLOAT_EQ(a[6]->anchoredPosition().y, p[6]->anchoredPosition().y);

  // Laying out again shifts once, not once more.
  ForceRebuildLayoutImmediate(*aligned->rectTransform());
  EXPECT_FLOAT_EQ(a[6]->anchoredPosition().x - p[6]->anchoredPosition().x, 110.0f);
}

// With no width and no spacing, a count of cells per row would divide by zero. One column is
// expected, not the 2 that a rounded-up square root of 3 would give.
TEST_F(GridTest, ACentredGridOfCellsWithoutWidthTakesOneColumn) {
  auto* grid = MakeGrid<CenteredGridLayoutGroup>(3, {300, 1000}, {0, 100});
  Tick();
  EXPECT_EQ(grid->constraintCount, 1);
}

// ---- adaptive grid -----------------------------------------------------------------------------

class AdaptiveCellsTest : public GridTest, public ::testing::WithParamInterface<AdaptiveRow> {};

TEST_P(AdaptiveCellsTest, CellsShrinkToFitTheCanvasWithinTheirLimits) {
  const AdaptiveRow& row = GetParam();
  engine::ui::UiScreen::SetSize(row.canvas);
  // The 100 x 100 rectangle and the 1 x 1 cell are deliberately far from the expected results: the
  // grid must overwrite the cell size from the canvas, not from its own rectangle.
  auto* grid = MakeGrid<AdaptiveGridLayoutGroup>(row.children, {100, 100}, {1, 1}, row.spacing);
  grid->screenLeftMargin = grid->screenRightMargin = grid->screenTopMargin = grid->screenBottomMargin = row.margin;
  Tick();
  EXPECT_EQ(grid->constraint, GridLayoutGroup::Constraint::FixedRowCount);
  EXPECT_EQ(grid->constraintCount, row.rows);
  EXPECT_NEAR(grid->cellSize.x, row.cell.x, 1e-3f);
  EXPECT_NEAR(grid->cellSize.y, row.cell.y, 1e-3f);
}

// The expected cells are a 400 x 250 base times one scale, held between 0.1 and 1, so the
// proportions stay the same. Two children on a 4000 canvas could grow tenfold and stop at 1. On a
// 100 canvas, 100 / (400 x 3) is about 0.083 and is raised to 0.1, giving 40 x 25. Margins of 60
// on each side of that canvas leave -20, which also ends at the minimum.
INSTANTIATE_TEST_SUITE_P(
    Sizes, AdaptiveCellsTest,
    ::testing::Values(
        // 12 children in at most 5 rows take 3 columns; the width limits the scale to 0.9.
        AdaptiveRow{"twelve on a phone", 12, {1080, 1920}, 0, 0, {360, 225}, 5},
        AdaptiveRow{"never larger than the base", 2, {4000, 4000}, 0, 0, {400, 250}, 2},
        // (1080 - 2 x 40 - 2 x 20) / (400 x 3) = 0.8
        AdaptiveRow{"margins and spacing", 12, {1080, 1920}, 40, 20, {320, 200}, 5},
        AdaptiveRow{"no smaller than the minimum", 12, {100, 100}, 0, 0, {40, 25}, 5},
        // Without children no column limits the scale.
        AdaptiveRow{"no children", 0, {1080, 1920}, 0, 0, {400, 250}, 1},
        AdaptiveRow{"no children and no room", 0, {100, 100}, 60, 0, {40, 25}, 1}),
    [](const ::testing::TestParamInfo<AdaptiveRow>& row) {
      // gtest accepts only letters, digits and underscores in a parameterised test name, so the
      // spaces of the readable name are replaced.
      std::string name = row.param.name;
      for (char& c : name) if (c == ' ') c = '_';
      return name;
    });

// Twelve children take 3 columns, so a 600 wide screen gives 600 / (400 x 3) = 0.5 and a cell
// width of 200. Nothing but the screen changes between the two frames, so the grid has to notice
// it by itself.
TEST_F(GridTest, TheAdaptiveGridFollowsANewScreenSize) {
  auto* grid = MakeGrid<AdaptiveGridLayoutGroup>(12, {100, 100}, {1, 1});
  Tick();
  EXPECT_NEAR(grid->cellSize.x, 360.0f, 1e-3f);
  engine::ui::UiScreen::SetSize({600, 1920});
  Tick();
  EXPECT_NEAR(grid->cellSize.x, 200.0f, 1e-3f);
}

// ---- grid with dynamic rows --------------------------------------------------------------------

TEST_F(GridTest, DynamicRowsFollowTheChildrenUpToTheMaximumAndFittingParentsFollowAtOnce) {
  struct Row {
    int children;
    int rows;
  };
  // The row count equals the child count between 1 and 5: an empty grid still gets one row, and 8
  // children are held at 5.
  for (const Row& row : std::vector<Row>{{0, 1}, {3, 3}, {5, 5}, {8, 5}}) {
    SCOPED_TRACE(row.children);
    auto* grid = MakeGrid<DynamicConstraintGridLayoutGroup>(row.children, {100, 100}, {100, 50});
    Tick();
    EXPECT_EQ(grid->constraint, GridLayoutGroup::Constraint::FixedRowCount);
    EXPECT_EQ(grid->constraintCount, row.rows);
    // The parent is the canvas that MakeGrid created, so the whole hierarchy goes and the next
    // case starts without it. The frame after it lets the deferred destruction happen.
    engine::Destroy(grid->gameObject()->parent());
    Tick();
  }

  // Two rows of 50 make the fitted height 100. The third child raises it to 150, which must be
  // readable right after UpdateConstraint, so that call has to rebuild the fitted rectangle as
  // well as the count.
  auto* grid = MakeGrid<DynamicConstraintGridLayoutGroup>(2, {100, 100}, {100, 50});
  auto* fitter = grid->gameObject()->AddComponent<engine::ui::ContentSizeFitter>();
  fitter->verticalFit = engine::ui::ContentSizeFitter::FitMode::PreferredSize;
  Tick();
  EXPECT_FLOAT_EQ(grid->rectTransform()->rect().height, 100.0f);
  engine::ui::CreateUiObject("Third", grid->gameObject());
  grid->UpdateConstraint();  // no frame needed
  EXPECT_EQ(grid->constraintCount, 3);
  EXPECT_FLOAT_EQ(grid->rectTransform()->rect().height, 150.0f);
}

// ---- scroll view ---------------------------------------------------------------------------------

class ScrollViewTest : public GridTest {
 protected:
  // A 400 x 350 view over a top-anchored content of `children` cells 100 x 100 (spacing
  // `spacing`), in `columns` fixed columns unless 0 (flexible).
  Tools::ScrollViewController* MakeScrollView(int children, int columns, float spacing = 0.0f) {
    // The view is 350 high on purpose: it is no multiple of the 100 high cells, so at the top a
    // row is cut in half by the lower edge.
    RectTransform* view = MakeBox("View", MakeCanvas("Canvas")->gameObject(), {0, 0}, {400, 350});
    auto* scroll = view->gameObject()->AddComponent<engine::ui::ScrollRect>();
    scroll->movementType = engine::ui::ScrollRect::MovementType::Unrestricted;
    content = engine::ui::CreateUiObject("Content", view->gameObject());
    // Stretched across the top with its pivot in the upper left corner, the content takes its
    // width from the view, and a positive anchored y means scrolled down by that amount.
    content->SetAnchorMin({0, 1});
    content->SetAnchorMax({1, 1});
    content->SetPivot({0, 1});
    content->SetSizeDelta({0, 0});
    scroll->content = content;
    grid = content->gameObject()->AddComponent<GridLayoutGroup>();
    grid->cellSize = {100, 100};
    grid->spacing = {spacing, spacing};
    // With 0 the grid keeps its default constraint, which leaves the column count to the content
    // width.
    if (columns > 0) {
      grid->constraint = GridLayoutGroup::Constraint::FixedColumnCount;
      grid->constraintCount = columns;
    }
    auto* fitter = content->gameObject()->AddComponent<engine::ui::ContentSizeFitter>();
    fitter->verticalFit = engine::ui::ContentSizeFitter::FitMode::PreferredSize;
    for (int i = 0; i < children; ++i) engine::ui::CreateUiObject("Item " + std::to_string(i), content->gameObject());
    // The view is inactive while the controller is added, so its three references are set before
    // it first becomes active. On an active object it could start up without them.
    view->gameObject()->SetActive(false);
    auto* controller = view->gameObject()->AddComponent<Tools::ScrollViewController>();
    controller->scrollRect = scroll;
    controller->content = content;
    controller->gridLayoutGroup = grid;
    view->gameObject()->SetActive(true);
    // One frame gives the fitter time to size the content and the controller time to collect
    // childItems; the tests rely on both as soon as this returns.
    Tick();
    return controller;
  }
  // Indices come out in ascending order, so the result compares directly with Range.
  std::vector<int> ActiveItems(const Tools::ScrollViewController& controller) const {
    std::vector<int> active;
    for (std::size_t i = 0; i < controller.childItems.size(); ++i) {
      if (controller.childItems[i]->activeSelf()) active.push_back(static_cast<int>(i));
    }
    return active;
  }
  // Half open: Range(2, 5) is 2, 3, 4, and equal bounds give an empty list.
  static std::vector<int> Range(int from, int to) {
    std::vector<int> r;
    for (int i = from; i < to; ++i) r.push_back(i);
    return r;
  }
  // These point into the view built last; a second MakeScrollView in the same test replaces them.
  RectTransform* content = nullptr;
  GridLayoutGroup* grid = nullptr;
};

TEST_F(ScrollViewTest, OnlyTheRowsInViewAndOneAboveStayActive) {
  struct Row {
    float contentY;
    int first, end;
  };
  Tools::ScrollViewController* controller = MakeScrollView(20, 2);
  ASSERT_EQ(controller->childItems.size(), 20u);
  // At 250 the view spans 250 to 600, rows 2 to 5; with row 1 above, that is items 2 to 11. Row 6
  // starts exactly at 600 and stays out. At 0 there is no row above, and at 640 the list ends with
  // item 19. Going downwards also proves that items switched off earlier come back on.
  for (const Row& row : std::vector<Row>{{0, 0, 8}, {250, 2, 12}, {640, 10, 20}}) {
    SCOPED_TRACE(row.contentY);
    content->SetAnchoredPosition({0, row.contentY});
    controller->UpdateVisibleItems();
    EXPECT_EQ(ActiveItems(*controller), Range(row.first, row.end));
  }
}

TEST_F(ScrollViewTest, ColumnsComeFromTheConstraintOrFromTheContentWidth) {
  Tools::ScrollViewController* controller = MakeScrollView(6, 0, 10);
  EXPECT_EQ(controller->GetCurrentColumnCount(), 3);  // (400 + 10) / 110
  // No frame runs between these changes, so the controller must read the grid's settings afresh on
  // each call.
  grid->padding.left = 20;
  grid->padding.right = 30;
  EXPECT_EQ(controller->GetCurrentColumnCount(), 3);  // (400 - 50 + 10) / 110
  grid->padding.right = 70;  // (400 - 90 + 10) / 110
  EXPECT_EQ(controller->GetCurrentColumnCount(), 2);
  grid->cellSize.x = 500;
  EXPECT_EQ(controller->GetCurrentColumnCount(), 0);
  // Width -10 plus spacing 10 is a step of 0, which must not be used as a divisor.
  grid->cellSize.x = -10;  // a cell and its spacing that take no width hold no column
  EXPECT_EQ(controller->GetCurrentColumnCount(), 0);
  // A fixed count is returned as it is, even with the unusable cell width still set.
  grid->constraint = GridLayoutGroup::Constraint::FixedColumnCount;
  grid->constraintCount = 4;
  EXPECT_EQ(controller->GetCurrentColumnCount(), 4);
}

TEST_F(ScrollViewTest, ARowIsCentredInTheViewWithinTheContent) {
  Tools::ScrollViewController* controller = MakeScrollView(20, 2);  // 10 rows: 1000 high
  ASSERT_FLOAT_EQ(content->rect().height, 1000.0f);
  // Centring row 0 would give 50 - 175 = -125, which is held at the start, 0.
  EXPECT_FLOAT_EQ(controller->GetScrollPositionForRow(0), 0.0f);
  EXPECT_FLOAT_EQ(controller->GetScrollPositionForRow(4), 275.0f);  // 400 + 50 - 175
  // Centring would give 900 + 50 - 175 = 775, beyond the last useful offset of 1000 - 350 = 650.
  EXPECT_FLOAT_EQ(controller->GetScrollPositionForRow(9), 650.0f);  // the content's end
  grid->padding.top = 20;
  EXPECT_FLOAT_EQ(controller->GetScrollPositionForRow(4), 295.0f);

  // Content shorter than the view: the target is below the start, as the content's end gives it.
  Tools::ScrollViewController* shortList = MakeScrollView(6, 2);
  ASSERT_FLOAT_EQ(content->rect().height, 300.0f);
  // Centring row 2 would give 75, but the upper limit is 300 - 350 = -50 and wins over the lower
  // limit of 0.
  EXPECT_FLOAT_EQ(shortList->GetScrollPositionForRow(2), -50.0f);
}

TEST_F(ScrollViewTest, ScrollingToAnItemOfAGridFromALowerCornerTargetsItsRowFromTheEnd) {
  Tools::ScrollViewController* controller = MakeScrollView(20, 2);
  controller->ScrollToItem(9, true, nullptr);  // row 4
  EXPECT_EQ(content->anchoredPosition(), Vector2(0, 275));
  // From a lower corner the first item lies in the bottom row, so item 0 counts as row 9 of 10 and
  // ends at the 650 limit. An immediate scroll also runs its callback before returning.
  grid->startCorner = GridLayoutGroup::Corner::LowerLeft;
  int done = 0;
  controller->ScrollToItem(0, true, [&] { ++done; });  // the last row
  EXPECT_EQ(content->anchoredPosition(), Vector2(0, 650));
  EXPECT_EQ(done, 1);
}

TEST_F(ScrollViewTest, AnOutOfRangeItemIsWarnedAboutAndNothingScrolls) {
  Tools::ScrollViewController* controller = MakeScrollView(20, 2);
  content->SetAnchoredPosition({0, 120});
  // The two nearest invalid indices, one below the first item and one past the last. The content
  // starts at 120, so even a jump to the top would be noticed.
  for (const int index : {-1, 20}) {
    int done = 0;
    controller->ScrollToItem(index, true, [&] { ++done; });
    EXPECT_TRUE(log().Contains(engine::LogLevel::Warning, std::to_string(index) + "指定したアイテム番号が範囲外です。"));
    EXPECT_EQ(done, 0);
  }
  EXPECT_EQ(content->anchoredPosition(), Vector2(0, 120));
}

TEST_F(ScrollViewTest, AnInterruptedScrollKeepsOnlyTheSecondCallbackAndRunsOnUnscaledTime) {
  Tools::ScrollViewController* controller = MakeScrollView(20, 2);
  // With game time stopped, only a scroll that runs on unscaled time can move at all.
  engine::Time::SetTimeScale(0.0f);
  content->SetAnchoredPosition({30, 0});
  std::vector<std::string> calls;
  controller->ScrollToPosition(600, false, [&] { calls.push_back("first"); });
  Tick(2);
  const float midway = content->anchoredPosition().y;
  EXPECT_GT(midway, 0.0f);
  EXPECT_LT(midway, 600.0f);
  // The sideways offset of 30 is dropped at once, while y is still on its way.
  EXPECT_FLOAT_EQ(content->anchoredPosition().x, 0.0f);
  controller->ScrollToPosition(100, false, [&] { calls.push_back("second"); });
  // Nine frames of 1/16 s have passed since the first scroll began, more than its 0.5 s, so the
  // empty list also shows that its callback was dropped. The second scroll has used 7 of its 8
  // frames.
  Tick(7);
  EXPECT_TRUE(calls.empty());  // 0.5 s not over yet
  EXPECT_TRUE(controller->DoScroll.IsActive());
  Tick();
  EXPECT_EQ(calls, std::vector<std::string>{"second"});
  EXPECT_EQ(content->anchoredPosition(), Vector2(0, 100));
  EXPECT_FALSE(controller->DoScroll.IsActive());
  Tick(10);
  EXPECT_EQ(calls, std::vector<std::string>{"second"});
}

TEST_F(ScrollViewTest, AGridWithoutAWholeColumnOrRowHeightStillScrollsAndCulls) {
  Tools::ScrollViewController* controller = MakeScrollView(6, 0);
  grid->cellSize.x = 500;  // wider than the content: no whole column
  ASSERT_EQ(controller->GetCurrentColumnCount(), 0);
  // A column count of 0 cannot turn an index into a row, so one column is assumed and item 3 is
  // row 3.
  controller->ScrollToItem(3, true, nullptr);  // counted in the one column the grid lays out
  EXPECT_EQ(content->anchoredPosition(), Vector2(0, controller->GetScrollPositionForRow(3)));

  // Without height or spacing the row step is 0, so no first visible row can be divided out; all
  // six items must stay active.
  grid->cellSize = {100, 0};  // rows of no height all sit in view
  content->SetAnchoredPosition({0, 50});
  controller->UpdateVisibleItems();
  EXPECT_EQ(ActiveItems(*controller), Range(0, 6));
}

TEST_F(ScrollViewTest, TheItemListFollowsTheGridsChildren) {
  Tools::ScrollViewController* controller = MakeScrollView(3, 2);
  engine::ui::CreateUiObject("Late", content->gameObject());
  Tick();
  ASSERT_EQ(controller->childItems.size(), 4u);
  EXPECT_EQ(controller->childItems[3]->name(), "Late");
  // Destruction is deferred, hence two frames before the list is read. The remaining items move
  // up, so an index refers to the current list and not to a fixed item.
  engine::Destroy(controller->childItems[0].Get());
  Tick(2);
  ASSERT_EQ(controller->childItems.size(), 3u);
  EXPECT_EQ(controller->childItems[0]->name(), "Item 1");
}

}  // namespace
}  // namespace Vostrane::UI
