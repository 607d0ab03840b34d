// The tap tester turns a held finger into a click every interval of unscaled time, sent to every
// element under the finger; a quick tap or a lifted finger stops it.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "debug/AutoTapDebugger.h"
#include "debug/DebugOptions.h"
#include "debug/DebugTypes.h"
#include "engine/core/Find.h"
#include "engine/UiFixture.h"
#include "engine/core/Engine.h"
#include "engine/flow/Time.h"
#include "engine/input/Input.h"

namespace debug_test {
namespace {

using engine::GameObject;
using engine::Vector2;
namespace ui = engine::ui;

std::vector<std::string>& Events() {
  static std::vector<std::string> events;
  return events;
}

// Notes "<object>.<event>" for each pointer event it gets.
class TapRecorder : public engine::Component,
                    public ui::IPointerDownHandler,
                    public ui::IPointerUpHandler,
                    public ui::IPointerClickHandler {
  ENGINE_COMPONENT(TapRecorder)
 public:
  void OnPointerDown(ui::PointerEventData&) override { Events().push_back(name() + ".Down"); }
  void OnPointerUp(ui::PointerEventData&) override { Events().push_back(name() + ".Up"); }
  void OnPointerClick(ui::PointerEventData& e) override {
    Events().push_back(name() + ".Click");
    clickCounts.push_back(e.clickCount);
  }
  std::vector<int> clickCounts;
};

constexpr Vector2 kFinger{150.0f, 150.0f};

class AutoTapDebuggerTest : public ui::testing::UiFixture {
 protected:
  AutoTapDebuggerTest() {
    Events().clear();
    MakeEventSystem();
    canvas = MakeCanvas("Canvas")->gameObject();
    // Back is drawn first, Front over it; both lie under the finger, Side does not.
    back = MakeImage("Back", canvas, {0, 0}, {300, 300})->gameObject()->AddComponent<TapRecorder>();
    front = MakeImage("Front", canvas, {100, 100}, {100, 100})->gameObject()->AddComponent<TapRecorder>();
    MakeImage("Side", canvas, {500, 500}, {100, 100})->gameObject()->AddComponent<TapRecorder>();
    tester = GameObject::Create("AutoTapDebugger")->AddComponent<AutoTapDebugger>();
  }

  static int Clicks(const std::string& name) {
    int count = 0;
    for (const std::string& event : Events()) count += event == name + ".Click" ? 1 : 0;
    return count;
  }

  // A finger held for `frames` frames (its Began frame included), then lifted and gone.
  void Hold(int frames, float dt = kFrame) {
    engine::Input::InjectTouchBegin(0, kFinger);
    Step(frames, dt);
    engine::Input::InjectTouchEnd(0);
    Step(2, dt);
  }

  GameObject* canvas = nullptr;
  TapRecorder* back = nullptr;
  TapRecorder* front = nullptr;
  AutoTapDebugger* tester = nullptr;
};

struct HoldRow {
  const char* name;
  float timeScale;
  int heldFrames;  // at 1/60 s
  int clicks;
};

void PrintTo(const HoldRow& row, std::ostream* out) { *out << row.name; }

class AutoTapHoldTest : public AutoTapDebuggerTest, public ::testing::WithParamInterface<HoldRow> {};

// Taps fall on the hold's second frame and then every 6 frames (0.1 s), whatever the time scale.
TEST_P(AutoTapHoldTest, ClicksOncePerIntervalOfUnscaledTime) {
  engine::Time::SetTimeScale(GetParam().timeScale);
  Hold(GetParam().heldFrames);
  EXPECT_EQ(Clicks("Front"), GetParam().clicks);
  EXPECT_EQ(Clicks("Back"), GetParam().clicks);
  EXPECT_EQ(Clicks("Side"), 0);
  EXPECT_FALSE(tester->IsTapping());
  EXPECT_EQ(log().Count(engine::LogLevel::Warning), 0);
}

INSTANTIATE_TEST_SUITE_P(Holds, AutoTapHoldTest,
                         ::testing::Values(HoldRow{"QuickTap", 1, 1, 0}, HoldRow{"TwoFrames", 1, 2, 1},
                                           HoldRow{"ThirtyFiveHundredths", 1, 21, 4},
                                           HoldRow{"ThirtyFiveHundredthsPaused", 0, 21, 4},
                                           HoldRow{"ThirtyFiveHundredthsFast", 5, 21, 4}),
                         [](const auto& row) { return std::string(row.param.name); });

TEST_F(AutoTapDebuggerTest, EveryElementUnderTheFingerGetsAFullClickNearestFirst) {
  engine::Input::InjectTouchBegin(0, kFinger);
  Step(2);
  EXPECT_EQ(Events(), (std::vector<std::string>{"Front.Down", "Front.Up", "Front.Click", "Back.Down", "Back.Up",
                                                "Back.Click"}));
  EXPECT_EQ(front->clickCounts, std::vector<int>{1});
}

TEST_F(AutoTapDebuggerTest, ParentsOfAHitElementGetNothing) {
  // The image carries no handler; its parent does, and is no raycast target itself.
  GameObject* parent = MakeBox("Parent", canvas, {700, 700}, {200, 200})->gameObject();
  parent->AddComponent<TapRecorder>();
  MakeImage("Child", parent, {0, 0}, {100, 100});
  engine::Input::InjectTouchBegin(0, {750, 750});
  Step(2);
  EXPECT_TRUE(Events().empty());
}

TEST_F(AutoTapDebuggerTest, LiftingDuringAWaitEndsTheLoopAndANewHoldStartsAFreshOne) {
  engine::Input::InjectTouchBegin(0, kFinger);
  Step(4);  // one tap, then waiting
  ASSERT_TRUE(tester->IsTapping());
  engine::Input::InjectTouchEnd(0);
  Step(10);  // past where the old loop's next tap would fall
  EXPECT_FALSE(tester->IsTapping());
  EXPECT_EQ(Clicks("Front"), 1);

  engine::Input::InjectTouchBegin(0, kFinger);
  Step(2);  // the new loop taps at once, not on the old one's beat
  EXPECT_TRUE(tester->IsTapping());
  EXPECT_EQ(Clicks("Front"), 2);
}

TEST_F(AutoTapDebuggerTest, TheFingerMovingAlongIsTappedWhereItIs) {
  engine::Input::InjectTouchBegin(0, {550, 550});  // over Side
  Step(2);
  engine::Input::InjectTouchMove(0, kFinger);
  Step(6);
  EXPECT_EQ(Clicks("Side"), 1);
  EXPECT_EQ(Clicks("Front"), 1);
}

TEST_F(AutoTapDebuggerTest, WithoutAnEventSystemTapsAreSkippedAndTheLoopGoesOn) {
  GameObject* system = ui::EventSystem::current()->gameObject();
  system->SetActive(false);
  engine::Input::InjectTouchBegin(0, kFinger);
  Step(8);
  EXPECT_TRUE(Events().empty());
  system->SetActive(true);
  Step(6);
  EXPECT_EQ(Clicks("Front"), 1);
}

TEST_F(AutoTapDebuggerTest, DestroyingTheTesterEndsItsLoop) {
  engine::Input::InjectTouchBegin(0, kFinger);
  Step(2);
  engine::Destroy(tester->gameObject());
  Step(20);
  EXPECT_EQ(Clicks("Front"), 1);
  EXPECT_EQ(log().Count(engine::LogLevel::Error), 0);
}

}  // namespace
}  // namespace debug_test

namespace debug_test {
namespace {

// The console's switch for the tester, over the shipped content or over none.
class UseAutoTapDebuggerTest : public engine::testing::EngineFixture {
 protected:
  explicit UseAutoTapDebuggerTest(std::filesystem::path content = ANTCOLONY_TEST_CONTENT_DIR)
      : EngineFixture(std::move(content)) {
    RegisterDebugTypes();
    LoadSceneText(R"({"objects": []})", "First");
  }
  static std::vector<AutoTapDebugger*> Testers() { return engine::FindObjectsOfType<AutoTapDebugger>(true); }

  DebugOptions options;
};

TEST_F(UseAutoTapDebuggerTest, MadeFromItsTemplateItOutlivesSceneChangesUntilSwitchedOff) {
  options.SetUseAutoTapDebugger(true);
  options.SetUseAutoTapDebugger(true);  // a second switch-on makes no second one
  ASSERT_EQ(Testers().size(), 1u);
  EXPECT_TRUE(options.UseAutoTapDebugger());
  EXPECT_EQ(Testers()[0]->interval, 0.1f);

  LoadSceneText(R"({"objects": []})", "Second");
  Step();
  EXPECT_EQ(Testers().size(), 1u);

  options.SetUseAutoTapDebugger(false);
  Step();
  EXPECT_TRUE(Testers().empty());
  EXPECT_FALSE(options.UseAutoTapDebugger());
  EXPECT_EQ(log().Count(engine::LogLevel::Warning), 0);
}

class UseAutoTapDebuggerWithoutContentTest : public UseAutoTapDebuggerTest {
 protected:
  UseAutoTapDebuggerWithoutContentTest() : UseAutoTapDebuggerTest(EmptyContent()) {}
  static std::filesystem::path EmptyContent() {
    const std::filesystem::path root = std::filesystem::temp_directory_path() / "auto-tap-no-content";
    std::filesystem::create_directories(root / "resources");
    return root;
  }
};

TEST_F(UseAutoTapDebuggerWithoutContentTest, AMissingTemplateIsWarnedAboutByItsPath) {
  options.SetUseAutoTapDebugger(true);
  EXPECT_TRUE(Testers().empty());
  EXPECT_FALSE(options.UseAutoTapDebugger());
  EXPECT_TRUE(log().Contains(engine::LogLevel::Warning, "Debug/AutoTapDebugger"));
}

}  // namespace
}  // namespace debug_test
