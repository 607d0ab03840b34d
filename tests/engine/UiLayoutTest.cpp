// Rect geometry, canvas scaling, layout groups, content size fitters and scroll views.
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <utility>
#include <vector>

#include "UiFixture.h"
#include "engine/content/Content.h"
#include "engine/core/Find.h"
#include "engine/ui/Button.h"
#include "engine/ui/ContentSizeFitter.h"
#include "engine/ui/GridLayoutGroup.h"
#include "engine/ui/HorizontalOrVerticalLayoutGroup.h"
#include "engine/ui/LayoutElement.h"
#include "engine/ui/Mask.h"
#include "engine/ui/ScrollRect.h"

namespace engine::ui {
namespace {

using testing::Near2;
using testing::UiFixture;

::testing::AssertionResult NearRect(const Rect& actual, const Rect& expected) {
  // The tolerance is absolute. Coordinates here run to a few thousand units, where neighbouring
  // floats lie up to about 0.0002 apart, so 0.001 forgives a few rounding steps and still catches
  // a real offset.
  const float eps = 1e-3f;
  if (std::abs(actual.x - expected.x) <= eps && std::abs(actual.y - expected.y) <= eps &&
      std::abs(actual.width - expected.width) <= eps && std::abs(actual.height - expected.height) <= eps)
    return ::testing::AssertionSuccess();
  // Prints the actual rect alone; callers that loop over a table name the row with SCOPED_TRACE,
  // and the expected rect is found there.
  return ::testing::AssertionFailure() << "{" << actual.x << ", " << actual.y << ", " << actual.width << ", "
                                       << actual.height << "}";
}

// Drops z, so that Transform positions and world corners can go through the 2D comparison.
Vector2 Xy(const Vector3& v) { return {v.x, v.y}; }

using UiRectTest = UiFixture;

// A rect's size is the anchors' span of the parent plus sizeDelta, and its pivot sits at the
// anchored position from the point that lies at the pivot's fraction between the anchors. The
// stretched row gives 400 - 20 by 200 - 40, so 380 x 160. In the top-right row the anchor point is
// (200, 100), so the pivot lands at (195, 95); the rect reaches 30 back from there, which makes
// offsetMin -5 - 30 = -35 and offsetMax -5.
TEST_F(UiRectTest, AnchorsPivotAndSizeDeltaPlaceTheRect) {
  struct Case {
    const char* name;
    Vector2 anchorMin, anchorMax, pivot, anchored, sizeDelta;
    // The expected results start here, each measured from its own origin: localPosition from the
    // parent's pivot, rect from the child's own pivot, and the offsets from the anchor corners to
    // the rect's corners.
    Vector2 localPosition;
    Rect rect;
    Vector2 offsetMin, offsetMax;
  };
  // The parent is 400 x 200 with its pivot at its centre: its rect is {-200, -100, 400, 200}.
  const std::vector<Case> cases = {
      {"centred", {.5f, .5f}, {.5f, .5f}, {.5f, .5f}, {10, 20}, {50, 60}, {10, 20}, {-25, -30, 50, 60}, {-15, -10}, {35, 50}},
      {"stretched with margins", {0, 0}, {1, 1}, {.5f, .5f}, {0, 0}, {-20, -40}, {0, 0}, {-190, -80, 380, 160}, {10, 20},
       {-10, -20}},
      {"top-right corner", {1, 1}, {1, 1}, {1, 1}, {-5, -5}, {30, 30}, {195, 95}, {-30, -30, 30, 30}, {-35, -35}, {-5, -5}},
      {"bottom strip", {0, 0}, {1, 0}, {0, 0}, {10, 5}, {-20, 50}, {-190, -95}, {0, 0, 380, 50}, {10, 5}, {-10, 55}},
      {"middle half, pivot top-left", {.25f, .5f}, {.75f, .5f}, {0, 1}, {0, 0}, {0, 40}, {-100, 0}, {0, -40, 200, 40},
       {0, -40}, {0, 0}},
  };
  Canvas* canvas = MakeCanvas("canvas");
  RectTransform* parent = MakeBox("parent", canvas->gameObject(), {100, 100}, {400, 200});
  parent->SetPivot({0.5f, 0.5f});  // keeps the anchored position: the centre is now at (100, 100)
  // The table is worked out for exactly this parent, so a wrong one stops the test before the rows
  // fail for a misleading reason.
  ASSERT_TRUE(NearRect(parent->rect(), {-200, -100, 400, 200}));
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    RectTransform* rect = CreateUiObject(c.name, parent->gameObject());
    rect->SetAnchorMin(c.anchorMin);
    rect->SetAnchorMax(c.anchorMax);
    rect->SetPivot(c.pivot);
    rect->SetSizeDelta(c.sizeDelta);
    rect->SetAnchoredPosition(c.anchored);
    EXPECT_TRUE(NearRect(rect->rect(), c.rect));
    EXPECT_TRUE(Near2(Xy(rect->transform().localPosition()), c.localPosition));
    EXPECT_TRUE(Near2(rect->offsetMin(), c.offsetMin));
    EXPECT_TRUE(Near2(rect->offsetMax(), c.offsetMax));
    // World space is screen pixels: the parent's centre is at (100, 100).
    const auto corners = rect->GetWorldCorners();
    // Adds the parent's centre on screen, the child's pivot from that centre, and the rect's
    // lower-left corner from the pivot. In the centred row that is (100, 100) + (10, 20) + (-25,
    // -30) = (85, 90). Corner 0 is the lower left, 1 the upper left and 2 the upper right.
    const Vector2 lowerLeft = Vector2(100, 100) + c.localPosition + c.rect.min();
    EXPECT_TRUE(Near2(Xy(corners[0]), lowerLeft));
    EXPECT_TRUE(Near2(Xy(corners[2]), lowerLeft + c.rect.size()));
    EXPECT_TRUE(Near2(Xy(corners[1]), {lowerLeft.x, lowerLeft.y + c.rect.height}));
    EXPECT_TRUE(Near2(rect->screenPosition(), Vector2(100, 100) + c.localPosition));

    // Offsets set back give the same rect.
    const Vector2 offsetMin = rect->offsetMin();
    const Vector2 offsetMax = rect->offsetMax();
    // Zeroing both offsets first puts the rect exactly on its anchors, so the two calls after it
    // have to rebuild size and anchored position from the offsets alone.
    rect->SetOffsetMin({0, 0});
    rect->SetOffsetMax({0, 0});
    rect->SetOffsetMin(offsetMin);
    rect->SetOffsetMax(offsetMax);
    EXPECT_TRUE(NearRect(rect->rect(), c.rect));
    EXPECT_TRUE(Near2(rect->anchoredPosition(), c.anchored));
  }
}

// The inset is the gap to the named edge and the size runs inwards from there. In a 400 x 200
// parent, 10 from the top with height 30 spans y 160 to 190, and 20 from the right with width 50
// spans x 330 to 380. Each call sets one axis and leaves the other as it was.
TEST_F(UiRectTest, EdgeInsetsAndSizeWithCurrentAnchors) {
  Canvas* canvas = MakeCanvas("canvas");
  RectTransform* parent = MakeBox("parent", canvas->gameObject(), {0, 0}, {400, 200});
  RectTransform* rect = CreateUiObject("child", parent->gameObject());
  rect->SetInsetAndSizeFromParentEdge(RectTransform::Edge::Top, 10, 30);
  rect->SetInsetAndSizeFromParentEdge(RectTransform::Edge::Right, 20, 50);
  const auto corners = rect->GetWorldCorners();
  EXPECT_TRUE(Near2(Xy(corners[2]), {380, 190}));
  EXPECT_TRUE(Near2(Xy(corners[0]), {330, 160}));

  rect->SetAnchorMin({0, 0});
  rect->SetAnchorMax({1, 1});
  // With the anchors stretched over a 400 wide parent, a width of 100 has to be stored as a size
  // delta of 100 - 400 = -300.
  rect->SetSizeWithCurrentAnchors(Axis::Horizontal, 100);
  EXPECT_FLOAT_EQ(rect->rect().width, 100.0f);
  EXPECT_FLOAT_EQ(rect->sizeDelta().x, -300.0f);
}

TEST_F(UiRectTest, CanvasScalerTurnsTheScreenIntoCanvasUnits) {
  using Mode = CanvasScaler::ScaleMode;
  using Match = CanvasScaler::ScreenMatchMode;
  struct Case {
    Vector2 screen;
    Mode mode;
    Match match;
    float matchWidthOrHeight;
    float scale;
  };
  // At 1440 x 1920 against 1080 x 1920 the width ratio is 4/3 and the height ratio 1. Matching 0
  // takes the width's, 1 the height's, and 0.5 their geometric mean, sqrt(4/3), not the average.
  // Expand takes the smaller ratio and Shrink the larger.
  const std::vector<Case> cases = {
      {{1080, 1920}, Mode::ScaleWithScreenSize, Match::MatchWidthOrHeight, 0.0f, 1.0f},
      {{540, 960}, Mode::ScaleWithScreenSize, Match::MatchWidthOrHeight, 0.0f, 0.5f},
      {{1440, 1920}, Mode::ScaleWithScreenSize, Match::MatchWidthOrHeight, 0.0f, 4.0f / 3.0f},
      {{1440, 1920}, Mode::ScaleWithScreenSize, Match::MatchWidthOrHeight, 1.0f, 1.0f},
      {{1440, 1920}, Mode::ScaleWithScreenSize, Match::MatchWidthOrHeight, 0.5f, std::sqrt(4.0f / 3.0f)},
      {{1440, 1920}, Mode::ScaleWithScreenSize, Match::Expand, 0.0f, 1.0f},
      {{1440, 1920}, Mode::ScaleWithScreenSize, Match::Shrink, 0.0f, 4.0f / 3.0f},
      {{1440, 1920}, Mode::ConstantPixelSize, Match::MatchWidthOrHeight, 0.0f, 2.0f},
  };
  Canvas* canvas = MakeCanvas("canvas");
  auto* scaler = canvas->gameObject()->AddComponent<CanvasScaler>();
  scaler->SetReferenceResolution({1080, 1920});
  // Rows that scale with the screen must ignore this factor: the first expects 1, not 2. The
  // constant-size row is the one that uses it.
  scaler->SetScaleFactor(2.0f);
  auto* root = canvas->GetComponent<RectTransform>();
  for (const Case& c : cases) {
    SCOPED_TRACE(::testing::Message() << c.screen.x << "x" << c.screen.y << " match " << c.matchWidthOrHeight);
    // One canvas serves the whole table, so each row sets the screen, both modes and the match
    // value again; otherwise a setting from the row before would leak in.
    UiScreen::SetSize(c.screen);
    scaler->SetUiScaleMode(c.mode);
    scaler->SetScreenMatchMode(c.match);
    scaler->SetMatchWidthOrHeight(c.matchWidthOrHeight);
    EXPECT_NEAR(canvas->scaleFactor(), c.scale, 1e-5f);
    // The root rect is the screen divided by the scale, centred on its pivot, while its position
    // stays in pixels. For 540 x 960 at scale 0.5 the rect is {-540, -960, 1080, 1920} and the
    // position (270, 480).
    EXPECT_TRUE(NearRect(root->rect(), {-c.screen.x / c.scale / 2, -c.screen.y / c.scale / 2, c.screen.x / c.scale,
                                        c.screen.y / c.scale}));
    EXPECT_TRUE(Near2(Xy(root->transform().position()), c.screen / 2.0f));
  }
}

// Follows a badge in the top-right corner of a stretched panel through a new screen size and two
// new panel sizes. The reference resolution is left at its default, and the numbers hold if that
// gives scale 1 at 1080 x 1920 and 2 at twice that size.
TEST_F(UiRectTest, AnchoredObjectsFollowTheScreenAndTheirParentsSize) {
  Canvas* canvas = MakeCanvas("canvas");
  auto* scaler = canvas->gameObject()->AddComponent<CanvasScaler>();
  scaler->SetUiScaleMode(CanvasScaler::ScaleMode::ScaleWithScreenSize);
  RectTransform* panel = CreateUiObject("panel", canvas->gameObject());
  panel->SetAnchorMin({0, 0});
  panel->SetAnchorMax({1, 1});
  panel->SetSizeDelta({0, 0});
  RectTransform* badge = CreateUiObject("badge", panel->gameObject());
  badge->SetAnchorMin({1, 1});
  badge->SetAnchorMax({1, 1});
  badge->SetPivot({1, 1});
  badge->SetAnchoredPosition({-10, -10});
  EXPECT_TRUE(Near2(Xy(badge->transform().position()), {1070, 1910}));

  // Read from the Transforms, not the RectTransforms: placing them is the engine's job.
  UiScreen::SetSize({2160, 3840});  // scale 2
  // No Step comes between the new size and this read, so the screen change reaches the Transforms
  // at once. The margin of 10 units is now 20 pixels: 2160 - 20 and 3840 - 20.
  EXPECT_TRUE(Near2(Xy(badge->transform().position()), {2140, 3820}));
  panel->SetSizeDelta({-200, -200});  // 100 canvas units in from each side
  Step();
  // The panel's edge moved in by 100 units, which is 200 pixels at scale 2, so the badge goes from
  // 2140 to 1940 and from 3820 to 3620. Its lower-left corner lies another 200 pixels in, for a
  // badge of 100 units.
  EXPECT_TRUE(Near2(Xy(badge->transform().position()), {1940, 3620}));
  EXPECT_TRUE(Near2(Xy(badge->GetWorldCorners()[0]), {1740, 3420}));
  // Each frame places again: what one frame placed is not kept for the next.
  panel->SetSizeDelta({-400, -400});
  Step();
  // 200 units in from each side are 400 pixels, so x is 2160 - 400 - 20 = 1740. Adding the new
  // inset to the earlier placement would give a smaller number.
  EXPECT_TRUE(Near2(Xy(badge->transform().position()), {1740, 3420}));
}

TEST_F(UiRectTest, MovingTheTransformIsReadBackAndReparentingKeepsTheRightPose) {
  Canvas* canvas = MakeCanvas("canvas");
  RectTransform* rect = CreateUiObject("arrow", canvas->gameObject());
  rect->transform().SetPosition({600, 1000, 0});  // say, a tween
  // The canvas centre is at (540, 960), so a Transform put at (600, 1000) reads back as an
  // anchored position of (60, 40). That value is then what survives the resize below, where the
  // centre moves to (500, 1000).
  EXPECT_TRUE(Near2(rect->anchoredPosition(), {60, 40}));
  UiScreen::SetSize({1000, 2000});
  EXPECT_TRUE(Near2(rect->screenPosition(), {560, 1040}));  // still 60, 40 from the centre

  RectTransform* panel = MakeBox("panel", canvas->gameObject(), {100, 100}, {200, 200});
  // Passing true keeps the place on screen, so the anchored position has to change: the panel runs
  // from 100 to 300 and its centre is at (200, 200).
  rect->gameObject()->SetParent(panel->gameObject(), true);
  EXPECT_TRUE(Near2(rect->screenPosition(), {560, 1040}));
  EXPECT_TRUE(Near2(rect->anchoredPosition(), {560 - 200, 1040 - 200}));  // from the panel's centre

  // Passing false keeps the anchored position instead, so the object jumps on screen: (500, 1000)
  // + (360, 840) = (860, 1840).
  rect->gameObject()->SetParent(canvas->gameObject(), false);
  EXPECT_TRUE(Near2(rect->anchoredPosition(), {360, 840}));
  EXPECT_TRUE(Near2(rect->screenPosition(), {860, 1840}));
}

TEST_F(UiRectTest, ContentFieldsAndInstantiateKeepTheAnchoredValues) {
  // Builds the hierarchy from scene text, with the fields of each component set by name. A
  // reference of 540 x 960 on the fixture's 1080 x 1920 screen gives scale 2, so canvas units and
  // pixels differ and a mix-up of the two would show.
  LoadSceneText(R"({"objects": [
    {"name": "Canvas", "components": [
       {"type": "RectTransform"}, {"type": "Canvas", "fields": {"sortingOrder": 2}},
       {"type": "CanvasScaler", "fields": {"uiScaleMode": "ScaleWithScreenSize", "referenceResolution": [540, 960]}},
       {"type": "GraphicRaycaster"}],
     "children": [
       {"name": "Ok", "components": [
          {"type": "RectTransform", "fields": {"anchorMin": [0, 0], "anchorMax": [0, 0], "pivot": [0, 0],
                                               "anchoredPosition": [10, 20], "sizeDelta": [100, 40]}},
          {"type": "Image", "fields": {"sprite": "ButtonOk", "color": "#FF0000", "fillAmount": 3}},
          {"type": "Button", "fields": {"interactable": false}}]}]},
    {"name": "EventSystem", "components": [{"type": "EventSystem"}, {"type": "StandaloneInputModule"}]}
  ]})");
  auto* ok = FindObjectOfType<Button>();
  ASSERT_NE(ok, nullptr);
  EXPECT_FALSE(ok->interactable);
  auto* image = ok->GetComponent<Image>();
  EXPECT_EQ(image->sprite, "ButtonOk");
  // The scene text asks for 3, and the fill amount is held to 1.
  EXPECT_FLOAT_EQ(image->fillAmount, 1.0f);
  auto* rect = ok->GetComponent<RectTransform>();
  EXPECT_TRUE(Near2(rect->screenPosition(), {20, 40}));  // scale 2
  EXPECT_EQ(ok->GetComponentInParent<Canvas>()->sortingOrder, 2);

  // The panel is a sibling of the button at (200, 200). The copy keeps its anchored (10, 20) under
  // the new parent instead of its old place on screen, which puts it at (210, 220) units, or (420,
  // 440) pixels.
  GameObject* panel = MakeBox("panel", ok->gameObject()->parent(), {200, 200}, {100, 100})->gameObject();
  GameObject* copy = Instantiate(*ok->gameObject(), panel);
  auto* copyRect = copy->GetComponent<RectTransform>();
  EXPECT_TRUE(Near2(copyRect->anchoredPosition(), {10, 20}));
  EXPECT_TRUE(Near2(copyRect->screenPosition(), {(200 + 10) * 2, (200 + 20) * 2}));
}

// Gives the layout tests a canvas at scale 1 and a way to read results as a layout states them:
// from the top left, with y growing downwards.
class UiLayoutTest : public UiFixture {
 protected:
  UiLayoutTest() : canvas_(MakeCanvas("canvas")) {}

  // Offset of a child's top-left corner from its parent's top-left corner, y down.
  static Vector2 TopLeftOf(const RectTransform& child) {
    // The child's local position is its pivot, so adding its rect gives its edges in the parent's
    // space; y is then flipped by measuring from the parent's top. In a 500 high parent whose
    // pivot is at the lower left, a 50 high child at y 443 has its top at 493, which reads as 7.
    const Rect parent = child.parentRect();
    const Rect r = child.rect();
    const Vector3 p = child.transform().localPosition();
    return {p.x + r.x - parent.x, (parent.y + parent.height) - (p.y + r.y + r.height)};
  }

  std::vector<RectTransform*> AddChildren(RectTransform& parent, int count) {
    std::vector<RectTransform*> children;
    // The size of 7 x 7 matches no cell size used in these tests, so a child that a grid did not
    // size can be told from one that it did.
    for (int i = 0; i < count; ++i) children.push_back(MakeBox("c" + std::to_string(i), parent.gameObject(), {0, 0}, {7, 7}));
    return children;
  }

  Canvas* canvas_;
};

TEST_F(UiLayoutTest, GridPlacesCellsFromTheStartCornerAlongTheStartAxis) {
  using Corner = GridLayoutGroup::Corner;
  using Constraint = GridLayoutGroup::Constraint;
  struct Case {
    const char* name;
    Vector2 cellSize, spacing;
    RectOffset padding;
    Constraint constraint;
    int constraintCount;
    Corner corner;
    Axis axis;
    TextAnchor alignment;
    std::vector<Vector2> expected;  // top-left of each child, from the grid's top-left, y down
  };
  // The four values are left, right, top and bottom, so the first cell of an upper-left block
  // starts at (5, 7).
  const RectOffset pad{5, 0, 7, 0};
  // Neighbouring cells are a cell plus a spacing apart: 110 across and 55 down in the first four
  // rows. The start corner changes which child takes which cell, not where the block sits. The
  // flexible grid with padding fits four columns, as 4 * 100 + 3 * 20 = 460 goes into 480 and a
  // fifth would not. The centred block is aligned as a full 2 x 2, (500 - 200) / 2 = 150, although
  // its fourth cell is empty.
  const std::vector<Case> cases = {
      {"3 columns", {100, 50}, {10, 5}, pad, Constraint::FixedColumnCount, 3, Corner::UpperLeft, Axis::Horizontal,
       TextAnchor::UpperLeft, {{5, 7}, {115, 7}, {225, 7}, {5, 62}, {115, 62}}},
      {"from the upper right", {100, 50}, {10, 5}, pad, Constraint::FixedColumnCount, 3, Corner::UpperRight,
       Axis::Horizontal, TextAnchor::UpperLeft, {{225, 7}, {115, 7}, {5, 7}, {225, 62}, {115, 62}}},
      {"from the lower left", {100, 50}, {10, 5}, pad, Constraint::FixedColumnCount, 3, Corner::LowerLeft,
       Axis::Horizontal, TextAnchor::UpperLeft, {{5, 62}, {115, 62}, {225, 62}, {5, 7}, {115, 7}}},
      {"2 rows, columns first", {100, 50}, {10, 5}, pad, Constraint::FixedRowCount, 2, Corner::UpperLeft,
       Axis::Vertical, TextAnchor::UpperLeft, {{5, 7}, {5, 62}, {115, 7}, {115, 62}, {225, 7}}},
      {"flexible fills the width", {100, 100}, {0, 0}, {}, Constraint::Flexible, 0, Corner::UpperLeft, Axis::Horizontal,
       TextAnchor::UpperLeft, {{0, 0}, {100, 0}, {200, 0}, {300, 0}, {400, 0}, {0, 100}, {100, 100}}},
      {"flexible with padding and spacing", {100, 100}, {20, 20}, {10, 10, 0, 0}, Constraint::Flexible, 0,
       Corner::UpperLeft, Axis::Horizontal, TextAnchor::UpperLeft, {{10, 0}, {130, 0}, {250, 0}, {370, 0}, {10, 120}}},
      {"centred block", {100, 100}, {0, 0}, {}, Constraint::FixedColumnCount, 2, Corner::UpperLeft, Axis::Horizontal,
       TextAnchor::MiddleCenter, {{150, 150}, {250, 150}, {150, 250}}},
      {"lower right block", {100, 100}, {0, 0}, {0, 10, 0, 20}, Constraint::FixedColumnCount, 2, Corner::UpperLeft,
       Axis::Horizontal, TextAnchor::LowerRight, {{290, 280}, {390, 280}, {290, 380}}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    RectTransform* box = MakeBox(c.name, canvas_->gameObject(), {0, 0}, {500, 500});
    auto* grid = box->gameObject()->AddComponent<GridLayoutGroup>();
    grid->cellSize = c.cellSize;
    grid->spacing = c.spacing;
    grid->padding = c.padding;
    grid->constraint = c.constraint;
    grid->constraintCount = c.constraintCount;
    grid->startCorner = c.corner;
    grid->startAxis = c.axis;
    grid->childAlignment = c.alignment;
    // The expected list also decides how many children the row has, so the two cannot get out of
    // step.
    const auto children = AddChildren(*box, static_cast<int>(c.expected.size()));
    // Lays out on the spot, without running a frame, so that the positions can be read right away.
    LayoutRebuilder::ForceRebuildLayoutImmediate(*box);
    for (std::size_t i = 0; i < children.size(); ++i) {
      SCOPED_TRACE(i);
      EXPECT_TRUE(Near2(TopLeftOf(*children[i]), c.expected[i]));
      EXPECT_TRUE(Near2(children[i]->rect().size(), c.cellSize));
    }
    // The boxes stay in the scene until the test ends; hiding each one after its checks keeps its
    // grid out of the rows that follow.
    box->gameObject()->SetActive(false);
  }
}

// Goes through what makes a frame lay a grid out again: a child hidden, or a setting changed. In
// between, a position set by hand has to survive, which shows that a frame does not rebuild
// without a reason.
TEST_F(UiLayoutTest, LayoutsSkipHiddenChildrenAndRebuildWhenTheirInputsChange) {
  RectTransform* box = MakeBox("grid", canvas_->gameObject(), {0, 0}, {500, 500});
  auto* grid = box->gameObject()->AddComponent<GridLayoutGroup>();
  grid->constraint = GridLayoutGroup::Constraint::FixedColumnCount;
  grid->constraintCount = 3;
  auto children = AddChildren(*box, 3);
  // The first child is taken out of the layout, so the second one gets the first cell, at (0, 0),
  // and the third the next, at (100, 0).
  auto* ignored = children[0]->gameObject()->AddComponent<LayoutElement>();
  ignored->ignoreLayout = true;
  Step();  // laid out by the frame
  EXPECT_TRUE(Near2(TopLeftOf(*children[1]), {0, 0}));
  EXPECT_TRUE(Near2(TopLeftOf(*children[2]), {100, 0}));
  EXPECT_TRUE(Near2(children[0]->rect().size(), {7, 7}));  // left alone

  // A position set by hand stays while nothing the layout reads changes...
  children[2]->SetAnchoredPosition({321, -123});
  Step(2);
  EXPECT_TRUE(Near2(children[2]->anchoredPosition(), {321, -123}));
  // ...and is laid out again once something does: here a child is hidden.
  children[1]->gameObject()->SetActive(false);
  Step();
  EXPECT_TRUE(Near2(TopLeftOf(*children[2]), {0, 0}));
  // A setting change counts too.
  grid->padding.left = 4;
  Step();
  EXPECT_TRUE(Near2(TopLeftOf(*children[2]), {4, 0}));
}

// A custom grid: every child sinks 3 units per index below its cell.
class SteppedGrid : public GridLayoutGroup {
  ENGINE_COMPONENT(SteppedGrid)
 public:
  // Counts the passes, so that a test can tell a rebuild from a frame that left the layout alone,
  // even where both give the same positions.
  int verticalPasses = 0;
  void SetLayoutVertical() override {
    // The base pass must come first: it writes each cell's position anew, and the shift below is
    // taken from that. This is also why the shift does not pile up when the pass runs again.
    GridLayoutGroup::SetLayoutVertical();
    ++verticalPasses;
    const auto children = rectChildren();
    for (std::size_t i = 0; i < children.size(); ++i) {
      // Anchored y grows upwards, so subtracting moves the child down; the child at index 2 sinks
      // by 6.
      children[i]->SetAnchoredPosition(children[i]->anchoredPosition() - Vector2(0, 3.0f * static_cast<float>(i)));
    }
  }
};

TEST_F(UiLayoutTest, AGridSubclassCanOverrideALayoutPass) {
  RectTransform* box = MakeBox("grid", canvas_->gameObject(), {0, 0}, {500, 500});
  auto* grid = box->gameObject()->AddComponent<SteppedGrid>();
  const auto children = AddChildren(*box, 3);
  LayoutRebuilder::ForceRebuildLayoutImmediate(*box);
  EXPECT_EQ(grid->verticalPasses, 1);
  // Two default cells of 100 lie to the left of the third child, and it sinks by 2 * 3 = 6.
  EXPECT_TRUE(Near2(TopLeftOf(*children[2]), {200, 6}));
  Step(2);
  EXPECT_EQ(grid->verticalPasses, 2);  // the first frame saw new inputs, the second nothing new
}

// Three columns take 3 * 100 + 2 * 10 + 10 = 330, and two rows 2 * 50 + 5 + 10 = 115. The row
// constraint puts 5 children into 2 columns, 220 wide. Height follows from the width fitted before
// it: at the flexible minimum of 110 one column fits, so 9 children make 9 * 50 + 8 * 5 + 10 =
// 500; at the preferred width they form 3 x 3. An unconstrained axis keeps the box's 400.
TEST_F(UiLayoutTest, ContentSizeFitterTakesTheGridsMinimumOrPreferredSize) {
  using Fit = ContentSizeFitter::FitMode;
  using Constraint = GridLayoutGroup::Constraint;
  struct Case {
    Constraint constraint;
    int children;
    Fit horizontal, vertical;
    Vector2 size;
  };
  // Cells 100 x 50, spacing 10 x 5, padding 5 on each side.
  const std::vector<Case> cases = {
      {Constraint::FixedColumnCount, 5, Fit::PreferredSize, Fit::PreferredSize, {330, 115}},
      {Constraint::FixedColumnCount, 6, Fit::PreferredSize, Fit::PreferredSize, {330, 115}},
      {Constraint::FixedColumnCount, 7, Fit::Unconstrained, Fit::PreferredSize, {400, 170}},
      {Constraint::FixedRowCount, 5, Fit::PreferredSize, Fit::MinSize, {220, 170}},
      {Constraint::Flexible, 9, Fit::MinSize, Fit::PreferredSize, {110, 500}},      // one column
      {Constraint::Flexible, 9, Fit::PreferredSize, Fit::PreferredSize, {330, 170}},  // a square
      // An empty flexible grid still has its minimum of one column, and only padding in height.
      {Constraint::Flexible, 0, Fit::PreferredSize, Fit::PreferredSize, {110, 5}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(::testing::Message() << static_cast<int>(c.constraint) << " with " << c.children);
    RectTransform* box = MakeBox("grid", canvas_->gameObject(), {0, 0}, {400, 400});
    auto* grid = box->gameObject()->AddComponent<GridLayoutGroup>();
    grid->cellSize = {100, 50};
    grid->spacing = {10, 5};
    grid->padding = {5, 5, 5, 5};
    grid->constraint = c.constraint;
    // Set in every row, but the flexible rows do not depend on it: their column count comes from
    // the width.
    grid->constraintCount = 3;
    auto* fitter = box->gameObject()->AddComponent<ContentSizeFitter>();
    fitter->horizontalFit = c.horizontal;
    fitter->verticalFit = c.vertical;
    AddChildren(*box, c.children);
    LayoutRebuilder::ForceRebuildLayoutImmediate(*box);
    EXPECT_TRUE(Near2(box->rect().size(), c.size));
    box->gameObject()->SetActive(false);
  }
}

// No setting changes between the two frames, just the number of children. With three columns of
// default cells 100 high, 4 children need two rows and 200, and 7 need three rows and 300.
TEST_F(UiLayoutTest, FitterGrowsWithChildrenAddedLater) {
  RectTransform* content = MakeBox("content", canvas_->gameObject(), {0, 0}, {300, 0});
  auto* grid = content->gameObject()->AddComponent<GridLayoutGroup>();
  grid->constraint = GridLayoutGroup::Constraint::FixedColumnCount;
  grid->constraintCount = 3;
  content->gameObject()->AddComponent<ContentSizeFitter>()->verticalFit = ContentSizeFitter::FitMode::PreferredSize;
  AddChildren(*content, 4);
  Step();
  EXPECT_FLOAT_EQ(content->rect().height, 200.0f);
  AddChildren(*content, 3);
  Step();
  EXPECT_FLOAT_EQ(content->rect().height, 300.0f);
}

TEST_F(UiLayoutTest, RowsAndColumnsPlaceChildrenInOrder) {
  RectTransform* row = MakeBox("row", canvas_->gameObject(), {0, 0}, {300, 100});
  auto* horizontal = row->gameObject()->AddComponent<HorizontalLayoutGroup>();
  horizontal->spacing = 10;
  horizontal->padding = {5, 0, 5, 0};
  std::vector<RectTransform*> items;
  for (Vector2 size : {Vector2(50, 40), Vector2(30, 20), Vector2(20, 10)}) {
    items.push_back(MakeBox("item", row->gameObject(), {0, 0}, size));
  }
  // The row does not control sizes here, so the children keep theirs and follow one another: 5,
  // then 5 + 50 + 10 = 65, then 65 + 30 + 10 = 105.
  LayoutRebuilder::ForceRebuildLayoutImmediate(*row);
  EXPECT_TRUE(Near2(TopLeftOf(*items[0]), {5, 5}));
  EXPECT_TRUE(Near2(TopLeftOf(*items[1]), {65, 5}));
  EXPECT_TRUE(Near2(TopLeftOf(*items[2]), {105, 5}));

  horizontal->childAlignment = TextAnchor::MiddleCenter;
  LayoutRebuilder::ForceRebuildLayoutImmediate(*row);
  // The children and gaps take 50 + 30 + 20 + 2 * 10 = 120 of the 295 left inside the padding, so
  // the first starts at 5 + 175 / 2 = 92.5. Across the row each child is centred by itself in the
  // inner 95: 5 + 55 / 2 = 32.5 for the 40 high one and 5 + 85 / 2 = 47.5 for the 10 high one.
  EXPECT_TRUE(Near2(TopLeftOf(*items[0]), {92.5f, 32.5f}));
  EXPECT_TRUE(Near2(TopLeftOf(*items[2]), {192.5f, 47.5f}));

  // A column that sizes its children: widths fill the inner width, heights are the preferred ones.
  RectTransform* column = MakeBox("column", canvas_->gameObject(), {0, 0}, {200, 400});
  auto* vertical = column->gameObject()->AddComponent<VerticalLayoutGroup>();
  vertical->childControlWidth = true;
  vertical->childControlHeight = true;
  vertical->childForceExpandWidth = true;
  vertical->padding = {10, 10, 0, 0};
  std::vector<RectTransform*> rows;
  for (float height : {30.0f, 60.0f}) {
    RectTransform* r = MakeBox("line", column->gameObject(), {0, 0}, {1, 1});
    // The box itself is 1 x 1, so a height of 30 or 60 after the layout can come only from this
    // preferred value.
    r->gameObject()->AddComponent<LayoutElement>()->preferredHeightValue = height;
    rows.push_back(r);
  }
  LayoutRebuilder::ForceRebuildLayoutImmediate(*column);
  EXPECT_TRUE(Near2(TopLeftOf(*rows[1]), {10, 30}));
  // 200 less the 10 of padding on each side leaves 180 for the width.
  EXPECT_TRUE(Near2(rows[1]->rect().size(), {180, 60}));
  EXPECT_FLOAT_EQ(vertical->preferredHeight(), 90.0f);
}

// Sets up a 400 x 400 view at the screen's lower-left corner with content 1000 high in it, so the
// content can travel 600. Anchored y of the content runs from 0, with its top showing, to 600,
// with its bottom showing.
class UiScrollTest : public UiFixture {
 protected:
  UiScrollTest() {
    MakeEventSystem();
    Canvas* canvas = MakeCanvas("canvas");
    view_ = MakeBox("view", canvas->gameObject(), {0, 0}, {400, 400});
    // Gives the raycast a graphic to hit, so that a drag can begin on a part of the view with
    // nothing else in it.
    view_->gameObject()->AddComponent<Image>();
    view_->gameObject()->AddComponent<RectMask2D>();
    // Content as wide as the view, 1000 high, hanging from the view's top edge.
    content_ = CreateUiObject("content", view_->gameObject());
    content_->SetAnchorMin({0, 1});
    content_->SetAnchorMax({1, 1});
    content_->SetPivot({0.5f, 1});
    content_->SetSizeDelta({0, 1000});
    scroll_ = view_->gameObject()->AddComponent<ScrollRect>();
    scroll_->content = content_;
    scroll_->horizontal = false;
    // Keeps just the vertical part of each report, in the order the reports come.
    scroll_->onValueChanged.Add([this](Vector2 value) { changes_.push_back(value.y); });
  }

  // Presses at the first point, moves through the rest and releases at the last; `points` must not
  // be empty. Without stepEach the whole gesture is queued and handled in one frame. With it each
  // move gets a frame of its own, which spreads the motion over time as inertia needs.
  void Drag(std::vector<Vector2> points, bool stepEach) {
    EventSystem::InjectPointerDown(0, points.front());
    for (std::size_t i = 1; i < points.size(); ++i) {
      EventSystem::InjectPointerMove(0, points[i]);
      if (stepEach) Step();
    }
    EventSystem::InjectPointerUp(0, points.back());
    Step();
  }

  RectTransform* view_;
  RectTransform* content_;
  ScrollRect* scroll_;
  std::vector<float> changes_;
};

TEST_F(UiScrollTest, NormalizedPositionMovesTheContentBetweenItsEnds) {
  EXPECT_FLOAT_EQ(scroll_->verticalNormalizedPosition(), 1.0f);  // the top shows
  EXPECT_FLOAT_EQ(scroll_->horizontalNormalizedPosition(), 0.0f);  // no wider than the view
  struct Case {
    float normalized;
    float contentY;  // anchored y: how far the content is pushed up
  };
  // The normalized position counts from the bottom, so y is (1 - n) * 600; 0.25 gives 450. The
  // content starts at 1, so the list does not open with that value: setting it would change
  // nothing and the expected four reports would be three.
  for (const Case c : {Case{0.0f, 600.0f}, Case{0.5f, 300.0f}, Case{0.25f, 450.0f}, Case{1.0f, 0.0f}}) {
    SCOPED_TRACE(c.normalized);
    scroll_->SetVerticalNormalizedPosition(c.normalized);
    EXPECT_NEAR(content_->anchoredPosition().y, c.contentY, 1e-3f);
    EXPECT_NEAR(scroll_->verticalNormalizedPosition(), c.normalized, 1e-5f);
  }
  EXPECT_EQ(changes_, (std::vector<float>{0.0f, 0.5f, 0.25f, 1.0f}));
  scroll_->SetVerticalNormalizedPosition(1.0f);  // no change, no call
  Step();
  EXPECT_EQ(changes_.size(), 4u);

  // Content no taller than the view reads 0.
  content_->SetSizeDelta({0, 300});
  EXPECT_FLOAT_EQ(scroll_->verticalNormalizedPosition(), 0.0f);
}

// Inertia is off, so the content stays where the drag left it and the position can be checked to a
// fraction of a unit. A travel of 100 out of 600 lowers the normalized position from 1 to about
// 0.833.
TEST_F(UiScrollTest, DraggingMovesTheContentWithinItsBounds) {
  scroll_->movementType = ScrollRect::MovementType::Clamped;
  scroll_->inertia = false;
  // The drag starts where the threshold is passed (215), so the content moves 100.
  Drag({{200, 200}, {200, 215}, {200, 315}}, false);
  EXPECT_NEAR(content_->anchoredPosition().y, 100.0f, 1e-3f);
  EXPECT_NEAR(scroll_->verticalNormalizedPosition(), 1.0f - 100.0f / 600.0f, 1e-5f);
  ASSERT_FALSE(changes_.empty());
  EXPECT_NEAR(changes_.back(), 1.0f - 100.0f / 600.0f, 1e-5f);

  // Counted from 280, the pointer goes down by 280 while the content has just 100 to give, so the
  // clamp holds it at 0 and not at -180.
  Drag({{200, 300}, {200, 280}, {200, 0}}, false);  // pulls past the top: clamped
  EXPECT_NEAR(content_->anchoredPosition().y, 0.0f, 1e-3f);
}

TEST_F(UiScrollTest, ElasticContentSpringsBackAfterBeingPulledPastTheEdge) {
  scroll_->inertia = false;
  EventSystem::InjectPointerDown(0, {200, 300});
  EventSystem::InjectPointerMove(0, {200, 280});
  EventSystem::InjectPointerMove(0, {200, 180});
  // The release is held back until after this frame, so that the content can be read while it is
  // still being pulled.
  Step();
  const float pulled = content_->anchoredPosition().y;
  EXPECT_LT(pulled, 0.0f);      // past the top...
  EXPECT_GT(pulled, -100.0f);   // ...but by less than the pointer moved
  EventSystem::InjectPointerUp(0, {200, 180});
  // Ninety frames give the spring time to settle; the looser tolerance allows for the small rest
  // of a movement that dies out gradually.
  Step(90);
  EXPECT_NEAR(content_->anchoredPosition().y, 0.0f, 0.01f);
}

TEST_F(UiScrollTest, InertiaKeepsTheContentMovingAfterReleaseThenStops) {
  scroll_->movementType = ScrollRect::MovementType::Clamped;
  // Moves up 20 per frame, so the content has a speed when it is let go. The last Step inside Drag
  // handles the release, and `released` is read after it.
  Drag({{200, 100}, {200, 120}, {200, 140}, {200, 160}, {200, 180}}, true);
  const float released = content_->anchoredPosition().y;
  EXPECT_GT(scroll_->velocity().y, 0.0f);
  Step();
  const float after = content_->anchoredPosition().y;
  EXPECT_GT(after, released);
  Step(600);
  // The speed has to come to exactly zero, not just close to it, so that the content ends up truly
  // at rest.
  EXPECT_EQ(scroll_->velocity(), Vector2(0.0f));
  EXPECT_LE(content_->anchoredPosition().y, 600.0f + 1e-3f);  // clamped at the bottom end
  EXPECT_GT(content_->anchoredPosition().y, after);
}

TEST_F(UiScrollTest, ButtonsInsideScrollClickOnTapAndScrollOnDrag) {
  // The content's bottom starts at y -600 on screen, so an item 800 above it covers 200 to 300,
  // and the tap at 250 lands on it.
  RectTransform* item = MakeBox("item", content_->gameObject(), {0, 800}, {400, 100});
  auto* button = item->gameObject()->AddComponent<Image>()->gameObject()->AddComponent<Button>();
  int clicks = 0;
  button->onClick.Add([&] { ++clicks; });
  Tap({200, 250});
  EXPECT_EQ(clicks, 1);
  // The drag begins at 280 and moves the content up by 20, so the release at 300 is still over the
  // button. No second click comes, since the gesture has become a scroll.
  Drag({{200, 250}, {200, 280}, {200, 300}}, false);
  EXPECT_EQ(clicks, 1);
  EXPECT_GT(content_->anchoredPosition().y, 0.0f);
  // Scrolled out of the view, the item is masked: a tap below the view hits nothing.
  EXPECT_TRUE(EventSystem::current()->RaycastAll({200, 450}).empty());
}

// The frame places rects only when something they depend on changed. After one input changes deep
// in a tree, what the frame placed must be what placing every rect from scratch gives.
struct PlacementTree {
  Canvas* canvas = nullptr;
  CanvasScaler* scaler = nullptr;
  RectTransform* panel = nullptr;  // stretched over the canvas, 50 in from each side
  RectTransform* mid = nullptr;    // stretched over the panel
  RectTransform* leaf = nullptr;   // in the mid's top-right corner
  RectTransform* other = nullptr;  // a 300 x 300 box beside the panel
  RectTransform* row = nullptr;    // a row sizing its two items by their preferred widths
  LayoutElement* firstItem = nullptr;
  GameObject* folder = nullptr;         // a plain root object holding a canvas
  Canvas* inner = nullptr;              // that canvas, with a box
  CanvasScaler* innerScaler = nullptr;  // scaling with the screen against 800 x 800 by its width
  Canvas* spare = nullptr;              // another canvas, with a box
  CanvasScaler* spareScaler = nullptr;  // a factor of 2, disabled
};

// One row of the placement tests: a change to a single input, and a sentence for failure messages
// that says what it is.
struct PlacementChange {
  const char* name;
  std::function<void(PlacementTree&)> apply;
};
// GoogleTest finds this by the parameter's namespace and uses it to print a row; without it a
// failure would show the struct as raw bytes.
void PrintTo(const PlacementChange& change, std::ostream* os) { *os << change.name; }

class UiPlacementTest : public UiFixture, public ::testing::WithParamInterface<PlacementChange> {
 protected:
  // The size delta is added to the anchors' span, so an inset on both sides is taken off twice: 50
  // gives -100, and a 1080 x 1920 canvas leaves 980 x 1820.
  static RectTransform* Stretched(const std::string& name, GameObject* parent, float inset) {
    RectTransform* rect = CreateUiObject(name, parent);
    rect->SetAnchorMin({0, 0});
    rect->SetAnchorMax({1, 1});
    rect->SetSizeDelta({-2 * inset, -2 * inset});
    return rect;
  }

  // Builds a tree in which each of the changes in the table has something to move: nested
  // stretched rects, a laid-out row, a canvas below a plain object, and a canvas whose scaler is
  // switched off.
  PlacementTree Build() {
    PlacementTree tree;
    tree.canvas = MakeCanvas("canvas");
    tree.scaler = tree.canvas->gameObject()->AddComponent<CanvasScaler>();
    tree.panel = Stretched("panel", tree.canvas->gameObject(), 50);
    tree.mid = Stretched("mid", tree.panel->gameObject(), 0);
    tree.leaf = CreateUiObject("leaf", tree.mid->gameObject());
    tree.leaf->SetAnchorMin({1, 1});
    tree.leaf->SetAnchorMax({1, 1});
    tree.leaf->SetPivot({1, 1});
    tree.leaf->SetAnchoredPosition({-10, -10});
    tree.other = MakeBox("other", tree.canvas->gameObject(), {0, 0}, {300, 300});
    tree.row = MakeBox("row", tree.panel->gameObject(), {0, 0}, {400, 100});
    auto* layout = tree.row->gameObject()->AddComponent<HorizontalLayoutGroup>();
    // Lets the row set the item widths, so that a new preferred width moves the item after it.
    layout->childControlWidth = true;
    for (float width : {50.0f, 70.0f}) {
      RectTransform* item = MakeBox("item", tree.row->gameObject(), {0, 0}, {1, 40});
      auto* element = item->gameObject()->AddComponent<LayoutElement>();
      element->preferredWidthValue = width;
      // Keeps the first of the two items, as the second stands behind it and shifts when its width
      // changes.
      if (!tree.firstItem) tree.firstItem = element;
    }
    tree.folder = GameObject::Create("folder");
    tree.inner = MakeCanvas("inner");
    tree.inner->gameObject()->SetParent(tree.folder, false);
    tree.innerScaler = tree.inner->gameObject()->AddComponent<CanvasScaler>();
    tree.innerScaler->SetUiScaleMode(CanvasScaler::ScaleMode::ScaleWithScreenSize);
    // A square reference on a tall screen keeps the ratios apart: 1080 / 800 = 1.35 by width and
    // 1920 / 800 = 2.4 by height. Shrink or matching the height therefore gives 2.4, and a
    // reference of 540 x 960 gives 2, so each of these changes really alters the scale.
    tree.innerScaler->SetReferenceResolution({800, 800});
    MakeBox("innerBox", tree.inner->gameObject(), {0, 0}, {300, 300});
    tree.spare = MakeCanvas("spare");
    tree.spareScaler = tree.spare->gameObject()->AddComponent<CanvasScaler>();
    tree.spareScaler->SetScaleFactor(2.0f);
    // The factor of 2 is set but has no effect while the scaler is disabled, so enabling it is a
    // change that the frame has to pick up.
    tree.spareScaler->SetEnabled(false);
    MakeBox("spareBox", tree.spare->gameObject(), {0, 0}, {300, 300});
    return tree;
  }

  // Gathers the rects canvas by canvas, as the inner canvas starts out under a plain object that
  // is not below the first one. Once a change moves that object under the panel, the inner rects
  // are listed twice; this does no harm, as the lists compared were gathered after the change.
  static std::vector<const RectTransform*> Rects(const PlacementTree& tree) {
    std::vector<const RectTransform*> rects;
    for (const Canvas* canvas : {tree.canvas, tree.inner, tree.spare}) {
      for (const RectTransform* rect : canvas->GetComponentsInChildren<RectTransform>()) rects.push_back(rect);
    }
    return rects;
  }

  // Every rect's Transform, read without placing anything.
  static std::vector<std::pair<Vector3, Vector3>> Poses(const PlacementTree& tree) {
    // The scale belongs to a pose here because a canvas's scale factor is written to its
    // Transform.
    std::vector<std::pair<Vector3, Vector3>> poses;
    for (const RectTransform* rect : Rects(tree)) {
      poses.emplace_back(rect->transform().localPosition(), rect->transform().localScale());
    }
    return poses;
  }
};

// Settles the tree, applies one change, and lets a single frame place it. That result must equal a
// full placement bit for bit, without a tolerance, so a frame that skips a rect it should have
// placed fails, and so does one that rounds differently.
TEST_P(UiPlacementTest, AFramePlacesWhatAFullPlacementWould) {
  PlacementTree tree = Build();
  Step(2);
  GetParam().apply(tree);
  // Taken after the change and not before, so that the comparison below shows what the frame did,
  // apart from what the setter itself moved.
  const auto changed = Poses(tree);
  Step();
  const auto placed = Poses(tree);
  // Guards the row itself: a change that left the frame nothing to do would pass the other checks
  // without testing anything.
  EXPECT_NE(placed, changed) << "the frame places some rect anew";
  Step();  // a frame with nothing new keeps them
  EXPECT_EQ(Poses(tree), placed);
  // Places each rect from its anchored values again, whatever the frame had decided to skip; this
  // is the reference result.
  for (const RectTransform* rect : Rects(tree)) rect->Refresh();
  EXPECT_EQ(Poses(tree), placed);
}

// Both parameterized tests of this fixture run over these rows. The test names use the index
// because GoogleTest allows just letters, digits and underscores in them, and the sentences have
// spaces and apostrophes.
INSTANTIATE_TEST_SUITE_P(
    OneInputChanged, UiPlacementTest,
    ::testing::Values(
        PlacementChange{"a parent above the leaf resized", [](PlacementTree& tree) { tree.panel->SetSizeDelta({-300, -500}); }},
        PlacementChange{"the canvas scaler's factor set",
                        [](PlacementTree& tree) { tree.scaler->SetScaleFactor(2.0f); }},
        PlacementChange{"the canvas now in world space",
                        [](PlacementTree& tree) { tree.canvas->SetRenderMode(Canvas::RenderMode::WorldSpace); }},
        PlacementChange{"a scaler's mode set to a constant size",
                        [](PlacementTree& tree) { tree.innerScaler->SetUiScaleMode(CanvasScaler::ScaleMode::ConstantPixelSize); }},
        PlacementChange{"a scaler's reference resolution set",
                        [](PlacementTree& tree) { tree.innerScaler->SetReferenceResolution({540, 960}); }},
        PlacementChange{"a scaler's match mode set",
                        [](PlacementTree& tree) { tree.innerScaler->SetScreenMatchMode(CanvasScaler::ScreenMatchMode::Shrink); }},
        PlacementChange{"a scaler matches the height",
                        [](PlacementTree& tree) { tree.innerScaler->SetMatchWidthOrHeight(1.0f); }},
        PlacementChange{"a scaler disabled", [](PlacementTree& tree) { tree.innerScaler->SetEnabled(false); }},
        PlacementChange{"a scaler destroyed", [](PlacementTree& tree) { Destroy(tree.innerScaler); }},
        PlacementChange{"a disabled scaler enabled", [](PlacementTree& tree) { tree.spareScaler->SetEnabled(true); }},
        PlacementChange{"a plain object holding a canvas moved under a rect",
                        [](PlacementTree& tree) { tree.folder->SetParent(tree.panel->gameObject(), false); }},
        PlacementChange{"the leaf's parent moved under a smaller box keeping its local values",
                        [](PlacementTree& tree) { tree.mid->gameObject()->SetParent(tree.other->gameObject(), false); }},
        PlacementChange{"a laid-out item's preferred width changed",
                        [](PlacementTree& tree) { tree.firstItem->preferredWidthValue = 120.0f; }},
        PlacementChange{"the canvas's Transform moved off the screen's centre",
                        [](PlacementTree& tree) { tree.canvas->transform().SetLocalPosition({10, 20, 0}); }},
        PlacementChange{"the canvas's Transform scaled by hand",
                        [](PlacementTree& tree) { tree.canvas->transform().SetLocalScale({2, 2, 1}); }},
        PlacementChange{"the inner canvas's Transform scaled by hand",
                        [](PlacementTree& tree) { tree.inner->transform().SetLocalScale({0.5f, 0.5f, 1}); }},
        // Read back against the anchors and written again: (0.3 + 540) - 540 is not 0.3 in floats.
        PlacementChange{"a box's Transform moved by hand, as a tween does",
                        [](PlacementTree& tree) { tree.other->transform().SetLocalPosition({0.3f, 0.7f, 0}); }}),
    [](const ::testing::TestParamInfo<PlacementChange>& row) { return "Row" + std::to_string(row.index); });

// Applies a change to the tree in its Update of one chosen frame: after the frame's first
// placement check, so only the end-of-frame check can see it.
class MidFrameChange : public Component {
  ENGINE_COMPONENT(MidFrameChange)
 public:
  std::function<void()> apply;
  int framesLeft = 0;  // frames to let pass first
  void Update() override {
    // Compares first and counts down afterwards. Starting from 2, the updates see 2, 1 and then 0,
    // and the third one applies the change; after that the count is negative, so the change is not
    // applied again.
    if (framesLeft-- == 0) apply();
  }
};

// A change made during a frame is placed by that frame's end, whether or not the frame's first
// check placed anything; frames after it keep what it placed.
TEST_P(UiPlacementTest, AChangeInAnUpdateIsPlacedByTheFramesEnd) {
  // The second pass builds another tree in the same scene, next to the first one. The first pass's
  // change component is still there too, but its count has gone below zero.
  for (const bool placedAtFrameStart : {false, true}) {
    SCOPED_TRACE(placedAtFrameStart ? "the frame placed at its start" : "the frame started settled");
    PlacementTree tree = Build();
    Step(2);
    auto* change = GameObject::Create("change")->AddComponent<MidFrameChange>();
    // Holds a reference to this pass's tree, so the change has to run before the pass ends. A
    // count of 2 is used up by the Step(2) below, which puts the change into the single Step after
    // it.
    change->apply = [&tree] { GetParam().apply(tree); };
    change->framesLeft = 2;
    Step(2);  // settled again, the change component started
    // Moves a rect the change does not touch: the next frame's first check places every rect.
    if (placedAtFrameStart) tree.leaf->SetAnchoredPosition({-20, -20});
    Step();
    const auto placed = Poses(tree);
    // A change that missed the end-of-frame check would still have its old poses in `placed`, and
    // placing from scratch here would then give something else.
    for (const RectTransform* rect : Rects(tree)) rect->Refresh();
    EXPECT_EQ(Poses(tree), placed) << "placed as a full placement would";
    Step();
    EXPECT_EQ(Poses(tree), placed);
  }
}

}  // namespace
}  // namespace engine::ui

namespace engine::ui {
namespace {

// A frame that finds nothing changed takes the last placements as they are; after any one input
// of a layout changes, the frame must lay out and place what doing all of it anew gives.
struct RowScene {
  CanvasScaler* scaler = nullptr;
  RectTransform* bar = nullptr;  // across the canvas, 10 in from each side: a row of items
  HorizontalLayoutGroup* row = nullptr;
  std::vector<LayoutElement*> items;
};

struct RowChange {
  const char* name;
  std::function<void(RowScene&)> apply;
};
// Prints a failing row by its sentence in place of its bytes.
void PrintTo(const RowChange& change, std::ostream* os) { *os << change.name; }

class UiSettledLayoutTest : public UiFixture, public ::testing::WithParamInterface<RowChange> {
 public:
  // Public, unlike Build, because the lambdas in the table and the fixture for the layout keys
  // call it from outside the class. The box's width of 1 is a starting value that the row
  // replaces, as it controls its children's widths.
  static LayoutElement* AddItem(RectTransform& bar, float preferredWidth) {
    auto* element = MakeBox("item", bar.gameObject(), {0, 0}, {1, 40})->gameObject()->AddComponent<LayoutElement>();
    element->preferredWidthValue = preferredWidth;
    return element;
  }

 protected:
  // The bar is stretched across the canvas, 1080 - 20 = 1060 wide. Its items prefer 50 + 70 + 90 =
  // 210 together and are made to expand into the rest, so their widths depend on the canvas as
  // well as on their own values.
  static RowScene Build() {
    RowScene scene;
    Canvas* canvas = MakeCanvas("canvas");
    scene.scaler = canvas->gameObject()->AddComponent<CanvasScaler>();
    scene.bar = CreateUiObject("bar", canvas->gameObject());
    scene.bar->SetAnchorMin({0, 0.5f});
    scene.bar->SetAnchorMax({1, 0.5f});
    scene.bar->SetSizeDelta({-20, 100});
    scene.row = scene.bar->gameObject()->AddComponent<HorizontalLayoutGroup>();
    scene.row->childControlWidth = true;
    scene.row->childForceExpandWidth = true;
    for (float width : {50.0f, 70.0f, 90.0f}) scene.items.push_back(AddItem(*scene.bar, width));
    MakeBox("beside", canvas->gameObject(), {0, 0}, {300, 300});
    return scene;
  }

  // The bar's and its items' poses and sizes, read without laying out or placing anything.
  static std::vector<std::pair<Vector3, Vector2>> Poses(const RowScene& scene) {
    std::vector<std::pair<Vector3, Vector2>> poses;
    poses.emplace_back(scene.bar->transform().localPosition(), scene.bar->sizeDelta());
    const Transform& bar = scene.bar->transform();
    for (int i = 0; i < bar.childCount(); ++i) {
      const auto* item = bar.GetChild(i)->gameObject()->GetComponent<RectTransform>();
      poses.emplace_back(item->transform().localPosition(), item->sizeDelta());
    }
    return poses;
  }
};

// Compares the layout and placement of one frame after a change with a forced rebuild followed by
// a refresh of each rect under the bar. The match has to be exact, so an input that the frame
// fails to notice shows up as a difference.
TEST_P(UiSettledLayoutTest, TheFrameAfterAChangeLaysOutWhatDoingItAnewGives) {
  RowScene scene = Build();
  Step(3);
  // Read before the change, so the check below covers the change and the frame's work together.
  const auto settled = Poses(scene);
  GetParam().apply(scene);
  Step();
  const auto framed = Poses(scene);
  EXPECT_NE(framed, settled) << "the change moves something";
  // Layout goes first, as it writes the sizes and anchored positions that the refresh then turns
  // into Transforms.
  LayoutRebuilder::ForceRebuildLayoutImmediate(*scene.bar);
  for (RectTransform* rect : scene.bar->GetComponentsInChildren<RectTransform>()) rect->Refresh();
  EXPECT_EQ(Poses(scene), framed);
  Step();  // and a frame with nothing new keeps them
  EXPECT_EQ(Poses(scene), framed);
}

// Covers the kinds of input a row depends on: its own rect, which children it has and in what
// order, their preferred widths, its settings, and the scale and size of what surrounds it.
INSTANTIATE_TEST_SUITE_P(
    OneInputChanged, UiSettledLayoutTest,
    ::testing::Values(
        // Read back against the anchors and written again: (0.3 + 540) - 540 is not 0.3 in floats.
        RowChange{"the bar's Transform moved by hand", [](RowScene& s) { s.bar->transform().SetLocalPosition({0.3f, 0.7f, 0}); }},
        RowChange{"the bar's size set", [](RowScene& s) { s.bar->SetSizeDelta({-400, 100}); }},
        RowChange{"an item added", [](RowScene& s) { UiSettledLayoutTest::AddItem(*s.bar, 30.0f); }},
        RowChange{"an item removed", [](RowScene& s) { Destroy(s.items[0]->gameObject()); }},
        RowChange{"the last item made the first", [](RowScene& s) { s.items[2]->transform().SetAsFirstSibling(); }},
        RowChange{"an item hidden", [](RowScene& s) { s.items[1]->gameObject()->SetActive(false); }},
        RowChange{"an item's preferred width changed", [](RowScene& s) { s.items[1]->preferredWidthValue = 300.0f; }},
        RowChange{"the row's spacing changed", [](RowScene& s) { s.row->spacing = 7.0f; }},
        RowChange{"the canvas scale changed", [](RowScene& s) { s.scaler->SetScaleFactor(2.0f); }},
        RowChange{"the screen size changed", [](RowScene&) { UiScreen::SetSize({720.0f, 1280.0f}); }}),
    [](const ::testing::TestParamInfo<RowChange>& row) { return "Row" + std::to_string(row.index); });

// A child taken out and a like one (same sizes) put at its place changes only which children take
// part: the newcomer is laid out where the one it replaced was, and the one taken out is left.
class UiSwappedItemTest : public UiSettledLayoutTest {};

// Runs once and without a parameter, so GetParam must not be used here; the derived fixture is
// there to reuse Build and AddItem. Sizes, spacing and the number of children are the same before
// and after the swap, so a frame that compared just those would see no change.
TEST_F(UiSwappedItemTest, ALikeItemPutInPlaceOfAnotherIsLaidOutWhereThatOneWas) {
  RowScene scene = Build();
  Step(3);
  RectTransform* old = scene.items[1]->GetComponent<RectTransform>();
  // A copy of the numbers, taken before the item leaves the bar, as the item's own pose may change
  // with its new parent.
  const std::pair<Vector3, Vector2> laidOut{old->transform().localPosition(), old->sizeDelta()};
  old->gameObject()->SetParent(scene.bar->transform().parent()->gameObject(), false);
  RectTransform* like = AddItem(*scene.bar, scene.items[1]->preferredWidthValue)->GetComponent<RectTransform>();
  // A new child is added at the end, so it has to be moved to index 1 to take the place of the one
  // removed.
  like->transform().SetSiblingIndex(1);
  // Makes sure the newcomer does not already stand where it is expected, which would let the check
  // after the frame pass with no layout done.
  ASSERT_NE(std::make_pair(like->transform().localPosition(), like->sizeDelta()), laidOut);
  Step();
  EXPECT_EQ(std::make_pair(like->transform().localPosition(), like->sizeDelta()), laidOut);
  EXPECT_EQ(old->transform().parent(), scene.bar->transform().parent());
}

}  // namespace
}  // namespace engine::ui

namespace engine::ui {
namespace {

// The frame's check finds each layout's kept key by its controller, wherever the controller now
// stands among the enabled ones: after the order of the enabled layouts changed, or one was
// forgotten or went, a row whose inputs did not change keeps a hand-set position (no spurious
// rebuild), and a row whose input changed is laid out anew.
struct RowsScene {
  // Index i in both lists belongs to the same row object, and a row keeps its index here whatever
  // happens to the order of the enabled layouts.
  std::vector<HorizontalLayoutGroup*> rows;  // spaced 0, 5, 10, ... apart, so their keys differ
  std::vector<RectTransform*> bars;
};

// One row of the table: a change to which layouts are enabled, or in what order, made after the
// scene has settled.
struct RowsShuffle {
  const char* name;
  std::function<void(RowsScene&)> apply;
};
// Gives failures the sentence that describes the shuffle.
void PrintTo(const RowsShuffle& shuffle, std::ostream* os) { *os << shuffle.name; }

class UiLayoutKeysTest : public UiFixture, public ::testing::WithParamInterface<RowsShuffle> {
 protected:
  // Bars are 100 high and 120 apart, so they do not overlap. Their items prefer the same widths,
  // 50 and 70, which leaves the spacing to tell the rows apart: the second item stands at 50, 55,
  // 60 and 65. A row checked against another row's key would therefore seem changed.
  RowsScene Build(int count) {
    RowsScene scene;
    Canvas* canvas = MakeCanvas("canvas");
    for (int i = 0; i < count; ++i) {
      RectTransform* bar = MakeBox("bar" + std::to_string(i), canvas->gameObject(), {0, 120.0f * static_cast<float>(i)},
                                   {600, 100});
      auto* row = bar->gameObject()->AddComponent<HorizontalLayoutGroup>();
      row->childControlWidth = true;
      row->spacing = 5.0f * static_cast<float>(i);
      for (float width : {50.0f, 70.0f}) UiSettledLayoutTest::AddItem(*bar, width);
      scene.rows.push_back(row);
      scene.bars.push_back(bar);
    }
    return scene;
  }

  static RectTransform* Item(const RectTransform& bar, int index) {
    return bar.transform().GetChild(index)->gameObject()->GetComponent<RectTransform>();
  }
  // Reads the Transforms directly, so that taking the positions does not cause a layout by itself.
  static std::vector<Vector3> Positions(const RectTransform& bar) {
    std::vector<Vector3> out;
    for (int i = 0; i < bar.transform().childCount(); ++i) out.push_back(Item(bar, i)->transform().localPosition());
    return out;
  }
};

// The shuffles act on row 0, and in one case on row 1 as well. Rows 2 and 3 are the witnesses that
// nothing is rebuilt without need, and row 1 shows that a real change is still noticed after the
// shuffle.
TEST_P(UiLayoutKeysTest, EachLayoutIsCheckedAgainstItsOwnKeptKey) {
  RowsScene scene = Build(4);
  Step(2);
  // One of the shuffles destroys the first bar, so nothing after this point may use index 0 of the
  // scene.
  GetParam().apply(scene);
  // Rows 2 and 3 are left alone from here on, row 1 changes.
  Item(*scene.bars[2], 1)->SetAnchoredPosition({400, -30});
  Item(*scene.bars[3], 0)->SetAnchoredPosition({300, -20});
  const auto handSet2 = Positions(*scene.bars[2]);
  const auto handSet3 = Positions(*scene.bars[3]);
  // Two frames, so that a rebuild that comes one frame late is caught as well.
  Step(2);
  EXPECT_EQ(Positions(*scene.bars[2]), handSet2) << "a row whose inputs did not change is not laid out";
  EXPECT_EQ(Positions(*scene.bars[3]), handSet3);

  const auto before = Positions(*scene.bars[1]);
  // The second item should go from 50 + 5 = 55 to 50 + 40 = 90.
  scene.rows[1]->spacing = 40.0f;
  Step();
  const auto framed = Positions(*scene.bars[1]);
  EXPECT_NE(framed, before) << "the changed row is laid out";
  // Does the row anew to check that the frame's result was complete, not merely different from
  // before.
  LayoutRebuilder::ForceRebuildLayoutImmediate(*scene.bars[1]);
  EXPECT_EQ(Positions(*scene.bars[1]), framed);
  EXPECT_EQ(Positions(*scene.bars[2]), handSet2);
  EXPECT_EQ(Positions(*scene.bars[3]), handSet3);
}

// Each shuffle moves, drops or forgets an entry ahead of rows 2 and 3, so a key looked up by
// position would then belong to the wrong row. The first case changes nothing and is the baseline.
INSTANTIATE_TEST_SUITE_P(
    EnabledLayoutsChanged, UiLayoutKeysTest,
    ::testing::Values(
        RowsShuffle{"nothing", [](RowsScene&) {}},
        RowsShuffle{"the first row disabled and enabled again, now the last enabled",
                    [](RowsScene& s) {
                      // A row that is enabled again goes to the end, so the order becomes 1, 2, 3,
                      // 0 and the rows that were left alone each move up by one.
                      s.rows[0]->SetEnabled(false);
                      s.rows[0]->SetEnabled(true);
                    }},
        // Disabling lays a row out again, so only the first two go and come back, swapped.
        RowsShuffle{"the first two rows enabled again in reverse order",
                    [](RowsScene& s) {
                      // Both rows leave before either returns, and they return as 1 and then 0, so
                      // the order becomes 2, 3, 1, 0.
                      s.rows[0]->SetEnabled(false);
                      s.rows[1]->SetEnabled(false);
                      s.rows[1]->SetEnabled(true);
                      s.rows[0]->SetEnabled(true);
                    }},
        RowsShuffle{"the first row's key forgotten", [](RowsScene& s) { s.rows[0]->SetDirty(); }},
        RowsShuffle{"the first row destroyed", [](RowsScene& s) { Destroy(s.bars[0]->gameObject()); }},
        RowsShuffle{"the first row hidden", [](RowsScene& s) { s.bars[0]->gameObject()->SetActive(false); }}),
    [](const ::testing::TestParamInfo<RowsShuffle>& row) { return "Row" + std::to_string(row.index); });

}  // namespace
}  // namespace engine::ui
