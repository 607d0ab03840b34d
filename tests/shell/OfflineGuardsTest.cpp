// The two offline guards: the checker that freezes the game and the UI while offline and
// restores them, and the per-scene pause that locks touch input after 2 s of game time offline.
#include <ostream>
#include <string>

#include "engine/core/Find.h"
#include "engine/core/GameObject.h"
#include "engine/device/Device.h"
#include "engine/flow/Time.h"
#include "engine/testing/EngineFixture.h"
#include "engine/ui/Button.h"
#include "engine/ui/EventSystem.h"
#include "shell/InputManager.h"
#include "shell/OfflineChecker.h"
#include "shell/OfflinePause.h"
#include "shell/ShellTypes.h"
#include "shell/TouchScene.h"

namespace {

using engine::NetworkReachability;
namespace Device = engine::Device;
namespace Time = engine::Time;

// Binary-exact frames: four make the checker's one-second interval.
constexpr float kQuarter = 0.25f;

// Sets a device-wide value that the guards read when they next check, so a change takes effect
// only after further frames are stepped.
void SetOnline(bool online) {
  Device::SetInternetReachability(online ? NetworkReachability::ViaCarrier : NetworkReachability::NotReachable);
}

class OfflineCheckerTest : public engine::testing::EngineFixture {
 protected:
  // The scene text names its component types as strings, so they are registered before any test
  // calls Load.
  OfflineCheckerTest() { RegisterShellTypes(); }

  // The Dialog child is in the scene either way; withDialog only decides whether the checker's
  // field refers to it. That is why `dialog` can be looked up even when the guard has no dialog of
  // its own.
  void Load(bool withDialog = true) {
    const std::string dialogField = withDialog ? R"("offlineDialog": "Guard/Dialog")" : "";
    LoadSceneText(R"({"objects": [
      {"name": "EventSystem", "components": [{"type": "EventSystem"}]},
      {"name": "Guard", "components": [{"type": "OfflineChecker", "fields": {)" + dialogField + R"(}}],
       "children": [{"name": "Dialog"}]}]})");
    guard = engine::FindObjectOfType<OfflineChecker>(true);
    dialog = guard->gameObject()->FindChild("Dialog");
    eventSystem = engine::FindObjectOfType<engine::ui::EventSystem>(true);
  }
  // Steps quarter-second frames until the guard's pause state is `paused`; the frames it took.
  int StepUntilPaused(bool paused, int limit = 12) {
    // The state is read after each step, so the smallest result is 1, even if the guard was
    // already in the wanted state. The default limit of 12 frames is 3 s, three check intervals;
    // -1 means the state never came, which callers catch by asserting a positive result.
    for (int frame = 1; frame <= limit; ++frame) {
      Step(1, kQuarter);
      if (guard->isPaused() == paused) return frame;
    }
    return -1;
  }

  OfflineChecker* guard = nullptr;
  engine::GameObject* dialog = nullptr;
  engine::ui::EventSystem* eventSystem = nullptr;
};

TEST_F(OfflineCheckerTest, PausesWithinOneIntervalOfRealTimeAndRestoresWhenOnlineAgain) {
  Load();
  EXPECT_FALSE(dialog->activeSelf()) << "hidden when the guard is created";
  Step(4, kQuarter);  // the start check and the first interval's check, both online
  EXPECT_FALSE(guard->isPaused());

  SetOnline(false);
  // How far the current interval has run decides the exact frame, so the test accepts 1 to 4
  // frames: 4 x 0.25 s is the whole interval.
  const int framesToPause = StepUntilPaused(true);
  ASSERT_GE(framesToPause, 1);
  EXPECT_LE(framesToPause, 4) << "noticed within one interval";
  EXPECT_TRUE(dialog->activeSelf());
  EXPECT_FALSE(eventSystem->enabled());
  // The scene has a single event system, so disabling it leaves no current one.
  EXPECT_EQ(engine::ui::EventSystem::current(), nullptr);
  EXPECT_EQ(Time::timeScale(), 0.0f);

  // The checks run on real time while the game is frozen.
  SetOnline(true);
  // Stepping still advances real time by 0.25 s a frame at time scale 0, so coming back is bound
  // by the same four frames. A check on game time would never run again here.
  const int framesToResume = StepUntilPaused(false);
  ASSERT_GE(framesToResume, 1);
  EXPECT_LE(framesToResume, 4);
  EXPECT_FALSE(dialog->activeSelf());
  EXPECT_TRUE(eventSystem->enabled());
  EXPECT_EQ(Time::timeScale(), 1.0f);
}

TEST_F(OfflineCheckerTest, AnOutageBetweenTwoChecksGoesUnnoticed) {
  Load();
  Step(4, kQuarter);  // a check has just run
  SetOnline(false);
  // Offline lasts two frames, 0.5 s, and ends before the next one-second check is due.
  Step(2, kQuarter);
  SetOnline(true);
  // Eight frames are 2 s, two full intervals, so a late reaction to the short outage would show up
  // here too.
  for (int frame = 0; frame < 8; ++frame) {
    Step(1, kQuarter);
    EXPECT_FALSE(guard->isPaused()) << "frame " << frame;
    EXPECT_EQ(Time::timeScale(), 1.0f);
  }
}

TEST_F(OfflineCheckerTest, WithoutADialogItStillPausesAndDestroyingItWhileOfflineRestoresInputAndFullSpeed) {
  Load(false);
  // 0.5 differs from both the frozen 0 and full speed 1, so the last expectation can tell a
  // restored scale from a fixed one.
  Time::SetTimeScale(0.5f);
  SetOnline(false);
  ASSERT_GT(StepUntilPaused(true), 0);
  EXPECT_EQ(Time::timeScale(), 0.0f);

  // `guard` and `dialog` belong to the destroyed object and must not be used from here on. The
  // event system is a separate root object and can still be read.
  engine::Destroy(guard->gameObject());
  Step(1, kQuarter);
  EXPECT_TRUE(eventSystem->enabled());
  EXPECT_EQ(Time::timeScale(), 1.0f) << "full speed, not the remembered 0.5";
}

TEST_F(OfflineCheckerTest, KeepsGuardingAfterASceneChange) {
  Load();
  Step(1, kQuarter);
  // The new scene has no checker, so finding one afterwards proves that the first scene's guard
  // survived. The cached `guard` and `dialog` stay usable for the same reason; `eventSystem`
  // belonged to the old scene and is not read again.
  LoadSceneText(R"({"objects": [{"name": "Other"}]})", "Other");
  ASSERT_NE(engine::FindObjectOfType<OfflineChecker>(true), nullptr);
  SetOnline(false);
  EXPECT_GT(StepUntilPaused(true), 0);
  EXPECT_TRUE(dialog->activeSelf());
  EXPECT_EQ(Time::timeScale(), 0.0f);
}

struct ScaleRow {
  float scaleBefore;
};
// GoogleTest finds this overload through the argument's namespace and uses it to describe the row
// when a test fails.
void PrintTo(const ScaleRow& row, std::ostream* os) { *os << "time scale " << row.scaleBefore; }

class OfflineCheckerScaleTest : public OfflineCheckerTest, public ::testing::WithParamInterface<ScaleRow> {};

// A menu that froze the game before the outage keeps it frozen afterwards.
TEST_P(OfflineCheckerScaleTest, ComingBackOnlineRestoresTheTimeScaleInForceWhenItPaused) {
  Load();
  Step(1, kQuarter);
  // Set before the outage, because the checker remembers the scale it finds at the moment it
  // pauses.
  Time::SetTimeScale(GetParam().scaleBefore);
  SetOnline(false);
  // The pause is read from the guard and not from the time scale: in the 0 row the scale is 0
  // before, during and after the outage and would show nothing.
  ASSERT_GT(StepUntilPaused(true), 0);
  EXPECT_EQ(Time::timeScale(), 0.0f);
  SetOnline(true);
  ASSERT_GT(StepUntilPaused(false), 0);
  EXPECT_EQ(Time::timeScale(), GetParam().scaleBefore);
}

// Full speed, slow motion and already frozen; the last row fails if coming back online simply sets
// the scale to 1.
INSTANTIATE_TEST_SUITE_P(Scales, OfflineCheckerScaleTest,
                         ::testing::Values(ScaleRow{1.0f}, ScaleRow{0.5f}, ScaleRow{0.0f}));

class OfflinePauseTest : public engine::testing::EngineFixture {
 protected:
  OfflinePauseTest() { RegisterShellTypes(); }

  // The returned text ends with a comma, so whatever scene it is put into must have another object
  // after it. The dialog starts inactive, and its fields are paths from the root object "Pause".
  static std::string PauseObject() {
    return R"({"name": "Pause", "components": [{"type": "OfflinePause",
                 "fields": {"errorDialog": "Pause/Error", "closeButton": "Pause/Error/Close"}}],
               "children": [{"name": "Error", "active": false,
                 "children": [{"name": "Close", "components": [{"type": "Button"}]}]}]},)";
  }
  void Load(bool withInput = true) {
    if (withInput) {
      LoadSceneText(shelltest::TouchSceneText("", "", PauseObject()));
    } else {
      // The object "Nothing" is there to follow the trailing comma of PauseObject and keep the
      // JSON valid.
      LoadSceneText(R"({"objects": [)" + PauseObject() + R"( {"name": "Nothing"}]})");
    }
    pause = engine::FindObjectOfType<OfflinePause>(true);
    dialog = pause->gameObject()->FindChild("Error");
    Step(1, kQuarter);  // starts everything while online
  }
  // Invokes the button's handlers directly, not through touch, so it works while input is locked
  // and in a scene that has no input at all.
  void Close() { dialog->FindChild("Close")->GetComponent<engine::ui::Button>()->onClick.Invoke(); }
  // Dereferences the main input manager, so it may be used only after a Load with touch input.
  static bool InputOn() { return InputManager::Main()->IsActive(); }

  OfflinePause* pause = nullptr;
  engine::GameObject* dialog = nullptr;
};

TEST_F(OfflinePauseTest, ShowsTheDialogAndLocksTouchInTheFirstFrameBeyondTwoSecondsOffline) {
  Load();
  SetOnline(false);
  // 0.25 has an exact binary form, so eight frames add up to 2.0 without rounding and the strict
  // limit can be tested. The ninth frame makes 2.25.
  Step(8, kQuarter);  // exactly 2 s: not beyond
  EXPECT_FALSE(dialog->activeSelf());
  EXPECT_TRUE(InputOn());
  Step(1, kQuarter);
  EXPECT_TRUE(dialog->activeSelf());
  EXPECT_FALSE(InputOn());
}

TEST_F(OfflinePauseTest, OneFrameOnlineStartsTheCountAgainAndAFrozenGameDoesNotCount) {
  Load();
  SetOnline(false);
  // Seven frames count 1.75 s, just short of the limit, before the online frame sets the timer
  // back to 0.
  Step(7, kQuarter);
  SetOnline(true);
  Step(1, kQuarter);
  EXPECT_EQ(pause->errorTimer, 0.0f);
  SetOnline(false);
  Time::SetTimeScale(0);
  // Twenty frames are 5 s of real time, well over the limit, but at time scale 0 they add no game
  // time.
  Step(20, kQuarter);
  EXPECT_EQ(pause->errorTimer, 0.0f);
  Time::SetTimeScale(1);
  // Eight frames reach exactly 2 s from zero. Had the earlier 1.75 s been kept, the dialog would
  // have opened on the second of them.
  Step(8, kQuarter);
  EXPECT_FALSE(dialog->activeSelf()) << "counted 2 s from the frame online";
  Step(1, kQuarter);
  EXPECT_TRUE(dialog->activeSelf());
}

TEST_F(OfflinePauseTest, ClosingWhileOfflineBringsTheDialogBackNextFrameAndOnlineItStaysClosed) {
  Load();
  SetOnline(false);
  Step(9, kQuarter);
  ASSERT_TRUE(dialog->activeSelf());

  Close();
  EXPECT_FALSE(dialog->activeSelf());
  EXPECT_TRUE(InputOn());
  // A single frame brings the dialog back, so closing does not start a new two-second wait; only
  // an online frame clears the count.
  Step(1, kQuarter);
  EXPECT_TRUE(dialog->activeSelf()) << "still offline";
  EXPECT_FALSE(InputOn());

  SetOnline(true);
  // This online frame clears the timer before the dialog is closed, which is why it then stays
  // closed.
  Step(1, kQuarter);
  Close();
  Step(4, kQuarter);
  EXPECT_FALSE(dialog->activeSelf());
  EXPECT_TRUE(InputOn());
}

TEST_F(OfflinePauseTest, ASceneWithoutTouchInputStillShowsAndClosesTheDialog) {
  Load(false);
  // Makes sure the scene really lacks an input manager, so the steps below exercise the path
  // without one.
  ASSERT_EQ(InputManager::Main(), nullptr);
  SetOnline(false);
  Step(9, kQuarter);
  EXPECT_TRUE(dialog->activeSelf());
  Close();
  EXPECT_FALSE(dialog->activeSelf());
  // Showing and closing without an input manager must not log an error either.
  EXPECT_EQ(log().Count(engine::LogLevel::Error), 0);
}

}  // namespace
