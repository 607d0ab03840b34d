// Touch input: press, drag and release through the engine's touches and UI event system, the
// stick's reach, the click rule, short-side units, axis locks, the input lock and the one-shot.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/core/Find.h"
#include "engine/flow/Time.h"
#include "shell/InputManager.h"
#include "TouchSceneFixture.h"

namespace {

using engine::Vector2;
using shelltest::Near2;

struct TouchCall {
  std::string kind;  // "enter", "stay" or "exit"
  Vector2 start;
  Vector2 offset;
  Vector2 point;
  Vector2 pixel;
  float time;
};

struct ClickCall {
  Vector2 point;
  Vector2 pixel;
};

// Everything an InputManager raises, in order.
struct Recorder {
  std::vector<TouchCall> touches;
  std::vector<ClickCall> clicks;
  int disables = 0;

  explicit Recorder(InputManager& input) {
    const auto record = [this](std::string kind) {
      return [this, kind](Vector2 start, Vector2 offset, Vector2 point, Vector2 pixel, float time) {
        touches.push_back({kind, start, offset, point, pixel, time});
      };
    };
    input.OnTouchEnter.Add(record("enter"));
    input.OnTouchStay.Add(record("stay"));
    input.OnTouchExit.Add(record("exit"));
    input.OnClick.Add([this](Vector2 point, Vector2 pixel) { clicks.push_back({point, pixel}); });
    input.OnDisable.Add([this] { ++disables; });
  }

  std::vector<std::string> Kinds() const {
    std::vector<std::string> kinds;
    for (const TouchCall& call : touches) kinds.push_back(call.kind);
    return kinds;
  }
};

class InputManagerTest : public shelltest::TouchSceneFixture {
 protected:
  engine::GameObject* Ring() const { return input->ring->gameObject(); }
  engine::GameObject* Knob() const { return input->stick->gameObject(); }
  static Vector2 PixelOf(const engine::GameObject* o) { return Vector2(o->transform().position()); }
};

// On the default 1080 x 1920 screen one short-side unit is 1080 pixels.
constexpr float kUnit = 1080.0f;
constexpr Vector2 kPress{540.0f, 960.0f};
const Vector2 kPressPoint{0.5f, 960.0f / 1080.0f};

TEST_F(InputManagerTest, PressDragsAndReleaseReportPointsStepOffsetsAndTimes) {
  LoadTouchScene(R"("isRingView": true, )");
  Recorder seen(*input);
  EXPECT_FALSE(Ring()->activeSelf());  // hidden from the start
  EXPECT_FALSE(Knob()->activeSelf());

  constexpr float dt = 0.125f;
  Press(0, kPress, dt);
  EXPECT_TRUE(Ring()->activeSelf());
  EXPECT_TRUE(Knob()->activeSelf());
  EXPECT_TRUE(Near2(PixelOf(Ring()), kPress, 1e-3f));
  Drag(0, kPress + Vector2(0.05f * kUnit, 0), dt);
  EXPECT_TRUE(Near2(PixelOf(Knob()), kPress + Vector2(54, 0), 1e-2f));
  EXPECT_TRUE(Near2(PixelOf(Ring()), kPress, 1e-3f));  // the ring stays where the finger went down
  Drag(0, kPress + Vector2(0.10f * kUnit, 0), dt);
  Release(0, kPress + Vector2(0.10f * kUnit, 0), dt);
  EXPECT_FALSE(Ring()->activeSelf());
  EXPECT_FALSE(Knob()->activeSelf());

  ASSERT_EQ(seen.Kinds(), (std::vector<std::string>{"enter", "stay", "stay", "exit"}));
  const TouchCall& enter = seen.touches[0];
  EXPECT_TRUE(Near2(enter.start, kPressPoint));
  EXPECT_TRUE(Near2(enter.offset, {0, 0}));
  EXPECT_TRUE(Near2(enter.point, kPressPoint));
  EXPECT_TRUE(Near2(enter.pixel, kPress));
  EXPECT_FLOAT_EQ(enter.time, 0.0f);
  // Each drag step reports the movement since the step before, not the offset from the press.
  for (int i : {1, 2}) {
    const TouchCall& stay = seen.touches[static_cast<std::size_t>(i)];
    EXPECT_TRUE(Near2(stay.start, kPressPoint));
    EXPECT_TRUE(Near2(stay.offset, {0.05f, 0})) << "step " << i;
    EXPECT_TRUE(Near2(stay.point, kPressPoint + Vector2(0.05f * static_cast<float>(i), 0)));
    EXPECT_FLOAT_EQ(stay.time, dt * static_cast<float>(i));
  }
  const TouchCall& exit = seen.touches[3];
  EXPECT_TRUE(Near2(exit.offset, {0.10f, 0}));  // the release reports the offset from the press
  EXPECT_TRUE(Near2(exit.point, kPressPoint + Vector2(0.10f, 0)));
  EXPECT_TRUE(Near2(exit.pixel, kPress + Vector2(108, 0), 1e-2f));
  EXPECT_FLOAT_EQ(exit.time, 3 * dt);
  EXPECT_TRUE(seen.clicks.empty());  // held too long
  EXPECT_FLOAT_EQ(input->StartTime, dt);
}

TEST_F(InputManagerTest, DragBeyondReachStopsAtMaxDistanceInTheSameDirectionButTheReleaseDoesNot) {
  LoadTouchScene();
  Recorder seen(*input);
  Press(0, kPress);
  // 0.5 units away along (0.6, 0.8).
  const Vector2 far = kPress + Vector2(0.3f, 0.4f) * kUnit;
  Drag(0, far);
  Release(0, far);

  ASSERT_EQ(seen.Kinds(), (std::vector<std::string>{"enter", "stay", "exit"}));
  const TouchCall& stay = seen.touches[1];
  EXPECT_TRUE(Near2(stay.point - kPressPoint, {0.12f, 0.16f}));
  EXPECT_TRUE(Near2(stay.offset, {0.12f, 0.16f}));
  EXPECT_TRUE(Near2(stay.pixel, kPress + Vector2(0.12f, 0.16f) * kUnit, 1e-2f));  // where the knob shows
  EXPECT_TRUE(Near2(PixelOf(Knob()), stay.pixel, 1e-2f));
  EXPECT_FALSE(Knob()->activeSelf());  // moved, but not shown without isRingView
  EXPECT_TRUE(Near2(seen.touches[2].offset, {0.3f, 0.4f}));
}

// ---- the click rule ----------------------------------------------------------------------

struct ClickCase {
  const char* name;
  float heldFor;  // seconds from press to release
  Vector2 moved;  // short-side units from press to release
  bool clicks;
};

void PrintTo(const ClickCase& row, std::ostream* out) { *out << row.name; }

class ClickRuleTest : public shelltest::TouchSceneFixture, public ::testing::WithParamInterface<ClickCase> {};

TEST_P(ClickRuleTest, ReleaseClicksOnlyWhenQuickAndClose) {
  // A short side of 1024 pixels and a press near the corner keep every value below exact, so
  // the edges of the rule are tested as written.
  UseScreen(1024, 2048);
  LoadTouchScene();
  Recorder seen(*input);
  const ClickCase& c = GetParam();
  const Vector2 press{8.0f, 8.0f};
  const Vector2 release = press + c.moved * 1024.0f;
  Press(0, press, 0.0f);  // the first frame: the press is at game time 0
  Release(0, release, c.heldFor);

  // A release away from the press is also a last drag step.
  ASSERT_GE(seen.touches.size(), 2u);
  EXPECT_EQ(seen.touches.front().kind, "enter");
  EXPECT_EQ(seen.touches.back().kind, "exit");
  EXPECT_FLOAT_EQ(seen.touches.back().time, c.heldFor);
  ASSERT_EQ(seen.clicks.size(), c.clicks ? 1u : 0u);
  if (c.clicks) {
    EXPECT_TRUE(Near2(seen.clicks[0].point, release / 1024.0f));
    EXPECT_TRUE(Near2(seen.clicks[0].pixel, release));
  }
}

INSTANTIATE_TEST_SUITE_P(
    Thresholds, ClickRuleTest,
    ::testing::Values(ClickCase{"TapInPlace", 0.0f, {0, 0}, true},
                      ClickCase{"JustQuickAndAtTheDistance", 0.29f, {0.05f, 0}, true},
                      ClickCase{"AtTheDistanceUpwards", 0.1f, {0, 0.05f}, true},
                      ClickCase{"HeldForTheClickTime", 0.3f, {0, 0}, false},
                      ClickCase{"HeldJustUnderTheClickTime", 0.2999f, {0, 0}, true},
                      ClickCase{"JustBeyondTheDistance", 0.29f, {0.051f, 0}, false},
                      ClickCase{"BeyondTheDistanceUpwards", 0.1f, {0, 0.051f}, false}),
    [](const ::testing::TestParamInfo<ClickCase>& row) { return std::string(row.param.name); });

// ---- short-side units --------------------------------------------------------------------

struct ScreenCase {
  const char* name;
  int width;
  int height;
  Vector2 pixel;
  Vector2 point;        // the pixel in short-side units
  Vector2 axisScales;   // (_widthScale, _heightScale)
};

void PrintTo(const ScreenCase& row, std::ostream* out) { *out << row.name; }

constexpr float kLong = 1920.0f / 1080.0f;  // 1.7778: the long side of a 16:9 screen

class ShortSideUnitsTest : public shelltest::TouchSceneFixture, public ::testing::WithParamInterface<ScreenCase> {};

TEST_P(ShortSideUnitsTest, PixelsBecomeShortSideUnitsAndScalesFollowTheLongSide) {
  const ScreenCase& c = GetParam();
  UseScreen(c.width, c.height);
  LoadTouchScene();
  Recorder seen(*input);
  EXPECT_TRUE(Near2(InputManager::PosToViewPort(c.pixel), c.point));
  EXPECT_TRUE(Near2(InputManager::ViewPortToPos(c.point), c.pixel, 1e-2f));

  // The same through a press (the first frame also sets the axis scales).
  const Vector2 inside = c.pixel * 0.5f;
  Press(0, inside);
  ASSERT_EQ(seen.touches.size(), 1u);
  EXPECT_TRUE(Near2(seen.touches[0].point, c.point * 0.5f));
  EXPECT_FLOAT_EQ(input->_widthScale, c.axisScales.x);
  EXPECT_FLOAT_EQ(input->_heightScale, c.axisScales.y);
  const Vector2 velocity{0.4f, 0.8f};
  EXPECT_TRUE(Near2(input->TransformVector(velocity), velocity * c.axisScales));
  EXPECT_TRUE(Near2(input->InvertVector(input->TransformVector(velocity)), velocity));
}

INSTANTIATE_TEST_SUITE_P(
    Screens, ShortSideUnitsTest,
    ::testing::Values(ScreenCase{"PortraitTopEdge", 1080, 1920, {540, 1920}, {0.5f, kLong}, {0.5625f, 1}},
                      ScreenCase{"PortraitCorner", 1080, 1920, {1080, 1920}, {1, kLong}, {0.5625f, 1}},
                      ScreenCase{"LandscapeRightEdge", 1920, 1080, {1920, 540}, {kLong, 0.5f}, {1, 0.5625f}},
                      ScreenCase{"Square", 800, 800, {800, 400}, {1, 0.5f}, {1, 1}}),
    [](const ::testing::TestParamInfo<ScreenCase>& row) { return std::string(row.param.name); });

// ---- axis locks --------------------------------------------------------------------------

TEST_F(InputManagerTest, LockedAxisReadsZeroInEveryPointButTheClickKeepsTheRealPosition) {
  struct Lock {
    const char* fields;
    Vector2 kept;  // 1 for the axis that is not locked
  };
  for (const Lock& lock : {Lock{R"("lockHorizontal": true, )", {0, 1}}, Lock{R"("lockVertical": true, )", {1, 0}}}) {
    SCOPED_TRACE(lock.fields);
    LoadTouchScene(lock.fields);
    Recorder seen(*input);
    const Vector2 moved = kPress + Vector2(20, 30);
    Press(0, kPress);
    Drag(0, moved);
    Release(0, moved);

    ASSERT_EQ(seen.Kinds(), (std::vector<std::string>{"enter", "stay", "exit"}));
    for (const TouchCall& call : seen.touches) {
      EXPECT_TRUE(Near2(call.start, kPressPoint * lock.kept)) << call.kind;
      EXPECT_TRUE(Near2(call.point * (Vector2(1) - lock.kept), {0, 0})) << call.kind;
    }
    EXPECT_TRUE(Near2(seen.touches[0].pixel, kPress * lock.kept));
    EXPECT_TRUE(Near2(seen.touches[2].pixel, moved * lock.kept));
    ASSERT_EQ(seen.clicks.size(), 1u);
    EXPECT_TRUE(Near2(seen.clicks[0].point, moved / kUnit));
    EXPECT_TRUE(Near2(seen.clicks[0].pixel, moved));
  }
}

// ---- the input lock ----------------------------------------------------------------------

TEST_F(InputManagerTest, InputLockHidesTheSurfaceAndTellsSubscribersOnceWhenItTurnsOff) {
  LoadTouchScene();
  Recorder seen(*input);
  engine::GameObject* surface = input->eventTrigger->gameObject();

  input->SetActive(false);
  input->SetActive(false);
  EXPECT_EQ(seen.disables, 1);
  EXPECT_FALSE(surface->activeSelf());
  EXPECT_FALSE(input->IsActive());
  Press(0, kPress);
  Release(0, kPress);
  EXPECT_TRUE(seen.touches.empty());

  input->SetActive(true);
  EXPECT_EQ(seen.disables, 1);  // switching on raises nothing
  EXPECT_TRUE(surface->activeSelf());
  Press(0, kPress);
  Release(0, kPress);
  EXPECT_EQ(seen.Kinds(), (std::vector<std::string>{"enter", "exit"}));

  // IsActive only disables the surface: it stays shown and nobody is told.
  input->SetIsActive(false);
  EXPECT_TRUE(surface->activeSelf());
  EXPECT_EQ(seen.disables, 1);
  Press(0, kPress);
  Release(0, kPress);
  EXPECT_EQ(seen.touches.size(), 2u);
}

TEST_F(InputManagerTest, HandlersDoNothingWhileTheSurfaceIsDisabled) {
  LoadTouchScene();
  Recorder seen(*input);
  Press(0, kPress);
  input->SetIsActive(false);
  input->TouchStay();
  input->TouchExit();
  input->TouchEnter();
  EXPECT_EQ(seen.Kinds(), (std::vector<std::string>{"enter"}));
}

// ---- several fingers ---------------------------------------------------------------------

TEST_F(InputManagerTest, SecondFingerOnlyRestartsTheClockAndAReleaseOfAnUntrackedFingerDoesNothing) {
  LoadTouchScene();
  Recorder seen(*input);
  int oneShots = 0;
  Press(0, kPress, 0.125f);
  Press(1, kPress + Vector2(300, 0), 0.125f);  // two touches now
  EXPECT_FLOAT_EQ(input->StartTime, 0.25f);
  EXPECT_EQ(input->TargetID, 0);
  EXPECT_TRUE(Near2(input->StartVP, kPressPoint));

  Release(0, kPress, 0.125f);  // the tracked finger
  input->OnTouchExitOneShot.Add([&] { ++oneShots; });
  Release(1, kPress + Vector2(300, 0), 0.125f);  // finger 0 is gone: nothing, not even the one-shot

  ASSERT_EQ(seen.Kinds(), (std::vector<std::string>{"enter", "exit"}));
  EXPECT_FLOAT_EQ(seen.touches[1].time, 0.125f);  // timed from the second press
  EXPECT_EQ(oneShots, 0);
}

// ---- the one-shot ------------------------------------------------------------------------

TEST_F(InputManagerTest, OneShotFiresAtTheNextReleaseAndOneAddedMeanwhileWaitsForTheFollowingOne) {
  LoadTouchScene();
  std::vector<std::string> fired;
  input->OnTouchExitOneShot.Add([&] {
    fired.push_back("first");
    input->OnTouchExitOneShot.Add([&] { fired.push_back("second"); });
  });
  Press(0, kPress);
  EXPECT_TRUE(fired.empty());
  Release(0, kPress);
  EXPECT_EQ(fired, (std::vector<std::string>{"first"}));
  Press(0, kPress);
  Release(0, kPress);
  Press(0, kPress);
  Release(0, kPress);
  EXPECT_EQ(fired, (std::vector<std::string>{"first", "second"}));
}

// ---- Main --------------------------------------------------------------------------------

TEST_F(InputManagerTest, MainIsTheFirstMarkedInstanceAndIsFoundAgainOnceItIsGone) {
  LoadTouchScene(R"("isMain": false, )",
                 R"({"name": "Hidden", "active": false, "components": [{"type": "InputManager"}]},)");
  InputManager* marked = InputManager::Main();
  ASSERT_NE(marked, nullptr);
  EXPECT_EQ(marked->name(), "Hidden");  // inactive, but the only one marked
  engine::Destroy(marked->gameObject());
  Step();
  EXPECT_EQ(InputManager::Main(), nullptr);
}

}  // namespace
