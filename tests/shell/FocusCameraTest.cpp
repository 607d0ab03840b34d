// Camera cut-ins: the start-up window, callback times on the tween library's default (scaled)
// time, queued cut-ins and the input lock they hold, the speed factor, and destroyed cut-ins.
#include <gtest/gtest.h>

#include <fmt/format.h>

#include <cmath>
#include <string>
#include <vector>

#include "engine/core/Find.h"
#include "engine/flow/Time.h"
#include "engine/camera/CameraBrain.h"
#include "shell/FocusCamera.h"
#include "shell/InputManager.h"
#include "TouchSceneFixture.h"

namespace {

constexpr float kDt = 0.125f;  // every cut-in moment is a whole number of these frames

// Three cut-ins, each holding an inactive virtual camera under it, and one that keeps its
// camera as a child.
constexpr const char* kCutIns = R"(
  {"name": "CutA", "components": [{"type": "FocusCamera", "fields": {"isLockedCamera": "camA"}}],
   "children": [{"name": "CamA", "active": false, "components": [{"type": "VirtualCamera", "id": "camA"}]}]},
  {"name": "CutB", "components": [{"type": "FocusCamera", "fields": {"isLockedCamera": "camB"}}],
   "children": [{"name": "CamB", "active": false, "components": [{"type": "VirtualCamera", "id": "camB"}]}]},
  {"name": "CutC", "components": [{"type": "FocusCamera", "fields": {"isLockedCamera": "camC"}}],
   "children": [{"name": "CamC", "active": false, "components": [{"type": "VirtualCamera", "id": "camC"}]}]},
  {"name": "CutChild", "components": [{"type": "FocusCamera", "fields": {"isLockedCamera": "camD", "isChild": true}}],
   "children": [{"name": "CamD", "active": false, "components": [{"type": "VirtualCamera", "id": "camD"}]}]},)";

class FocusCameraTest : public shelltest::TouchSceneFixture {
 protected:
  FocusCameraTest() {
    LoadTouchScene("", kCutIns);
    input->OnDisable.Add([this] { ++disables; });
  }

  static FocusCamera* Cut(const std::string& name) {
    for (FocusCamera* cut : engine::FindObjectsOfType<FocusCamera>(true)) {
      if (cut->name() == name) return cut;
    }
    return nullptr;
  }

  // The cut-ins' objects were created at frame 0; the frames up to 10 are the start-up window.
  void PassStartUpWindow() { Step(FocusCamera::FrameCountDuration + 1, kDt); }

  // Starts `cut`, logging each callback as "<name> <callback> <seconds since the clock began>"
  // with whether its camera is live and input is on at that moment.
  bool Start(const std::string& name) {
    FocusCamera* cut = Cut(name);
    const auto record = [this, name, cut](std::string what) {
      return [this, name, cut, what] {
        const bool cameraOn = cut->VCam()->gameObject()->activeSelf();
        const InputManager* current = InputManager::Main();
        const char* inputState = !current ? "none" : current->IsActive() ? "on" : "off";
        calls.push_back(fmt::format("{} {} {:.3f} cam={} input={}", name, what, Now(), cameraOn ? "on" : "off",
                                    inputState));
      };
    };
    return cut->Focus(record("wait"), record("focus"), record("exit"));
  }

  void StartClock() { origin = engine::Time::unscaledTime(); }
  float Now() const { return engine::Time::unscaledTime() - origin; }
  // Steps until `seconds` of real time have passed since the clock began.
  void RunUntil(float seconds) {
    const int frames = static_cast<int>(std::lround((seconds - Now()) / kDt));
    Step(frames, kDt);
  }

  std::vector<std::string> calls;
  int disables = 0;
  float origin = 0;
};

// ---- the start-up window -----------------------------------------------------------------

TEST_F(FocusCameraTest, CutInsAskedForWithinTenFramesOfACutInsCreationCompleteAtOnce) {
  for (int frame = 0; frame <= FocusCamera::FrameCountDuration + 1; ++frame) {
    SCOPED_TRACE(frame);
    calls.clear();
    const bool started = Start("CutA");
    if (frame <= FocusCamera::FrameCountDuration) {
      EXPECT_FALSE(started);
      EXPECT_EQ(calls, (std::vector<std::string>{"CutA wait 0.000 cam=off input=on",
                                                 "CutA focus 0.000 cam=off input=on",
                                                 "CutA exit 0.000 cam=off input=on"}));
      EXPECT_TRUE(input->IsActive());
      EXPECT_EQ(FocusCamera::ActiveCameraCount(), 0);
      Step(1, 0.0f);  // keeps the clock at 0 for the next round
    } else {
      EXPECT_TRUE(started);
      EXPECT_TRUE(calls.empty());
      EXPECT_FALSE(input->IsActive());
    }
  }
  EXPECT_EQ(disables, 1);

  // A cut-in object made later opens the window again, for every cut-in.
  RunUntil(3.0f);
  const int created = engine::Time::frameCount();
  engine::Instantiate(*Cut("CutB")->gameObject());
  EXPECT_EQ(FocusCamera::AwakeFlameCount(), created);
  calls.clear();
  EXPECT_FALSE(Start("CutC"));
  EXPECT_EQ(calls.size(), 3u);
}

TEST_F(FocusCameraTest, OnlyTheCallbacksGivenRunInTheWindow) {
  int exits = 0;
  EXPECT_FALSE(Cut("CutA")->Focus({}, {}, [&] { ++exits; }));
  EXPECT_EQ(exits, 1);
}

// ---- one cut-in's moments ----------------------------------------------------------------

struct TimingCase {
  const char* name;
  float absoluteDelay;
  float focusTime;
  float gameTimeScale;   // the engine's time scale
  float cutInTimeScale;  // FocusCamera::TimeScale
  float wait, focus, exit;  // expected, in real seconds from Focus
};

void PrintTo(const TimingCase& row, std::ostream* out) { *out << row.name; }

class FocusTimingTest : public FocusCameraTest, public ::testing::WithParamInterface<TimingCase> {};

TEST_P(FocusTimingTest, CallbacksComeAtTheirMomentsOnScaledTimeWhileInputIsOff) {
  const TimingCase& c = GetParam();
  PassStartUpWindow();
  Cut("CutA")->AbsoluteDelay = c.absoluteDelay;
  Cut("CutA")->focusTime = c.focusTime;
  engine::Time::SetTimeScale(c.gameTimeScale);
  FocusCamera::SetTimeScale(c.cutInTimeScale);
  StartClock();
  ASSERT_TRUE(Start("CutA"));
  EXPECT_FALSE(input->IsActive());
  EXPECT_EQ(FocusCamera::ActiveCameraCount(), 1);

  RunUntil(c.exit - kDt);
  EXPECT_FALSE(input->IsActive());
  RunUntil(c.exit);
  EXPECT_EQ(calls, (std::vector<std::string>{fmt::format("CutA wait {:.3f} cam=on input=off", c.wait),
                                             fmt::format("CutA focus {:.3f} cam=on input=off", c.focus),
                                             fmt::format("CutA exit {:.3f} cam=off input=on", c.exit)}));
  EXPECT_EQ(FocusCamera::ActiveCameraCount(), 0);
  EXPECT_EQ(disables, 1);
}

INSTANTIATE_TEST_SUITE_P(
    Moments, FocusTimingTest,
    ::testing::Values(TimingCase{"Defaults", 0, 3, 1, 1, 0.5f, 1.5f, 3.0f},
                      TimingCase{"AbsoluteDelay", 1, 3, 1, 1, 1.5f, 2.5f, 4.0f},
                      TimingCase{"ShortFocusTime", 0, 2, 1, 1, 0.5f, 1.5f, 2.0f},
                      TimingCase{"HalfGameSpeed", 0, 3, 0.5f, 1, 1.0f, 3.0f, 6.0f},
                      TimingCase{"DoubleCutInSpeed", 0, 3, 1, 2, 0.25f, 0.75f, 1.5f},
                      TimingCase{"BothFactorsMultiply", 1, 3, 0.5f, 2, 1.5f, 2.5f, 4.0f}),
    [](const ::testing::TestParamInfo<TimingCase>& row) { return std::string(row.param.name); });

TEST_F(FocusCameraTest, PausedGameHoldsTheCutIn) {
  PassStartUpWindow();
  StartClock();
  Start("CutA");
  engine::Time::SetTimeScale(0);
  RunUntil(10.0f);
  EXPECT_TRUE(calls.empty());
  engine::Time::SetTimeScale(1);
  RunUntil(10.5f);
  EXPECT_EQ(calls, (std::vector<std::string>{"CutA wait 10.500 cam=on input=off"}));
}

// ---- several cut-ins ---------------------------------------------------------------------

TEST_F(FocusCameraTest, CutInsStartedTogetherRunOneAfterAnotherAndInputReturnsAfterTheLast) {
  PassStartUpWindow();
  StartClock();
  ASSERT_TRUE(Start("CutA"));
  ASSERT_TRUE(Start("CutB"));
  ASSERT_TRUE(Start("CutC"));
  EXPECT_EQ(FocusCamera::ActiveCameraCount(), 3);

  RunUntil(2.0f);
  auto* brain = engine::FindObjectOfType<engine::CameraBrain>();
  EXPECT_EQ(brain->liveCamera(), Cut("CutB")->VCam());  // turned on last
  RunUntil(6.0f - kDt);
  EXPECT_FALSE(input->IsActive());
  RunUntil(6.0f);
  EXPECT_EQ(calls, (std::vector<std::string>{
                       "CutA wait 0.500 cam=on input=off",  "CutA focus 1.500 cam=on input=off",
                       "CutB wait 2.000 cam=on input=off",  "CutA exit 3.000 cam=off input=off",
                       "CutB focus 3.000 cam=on input=off", "CutC wait 3.500 cam=on input=off",
                       "CutB exit 4.500 cam=off input=off", "CutC focus 4.500 cam=on input=off",
                       "CutC exit 6.000 cam=off input=on",
                   }));
  EXPECT_EQ(disables, 1);
}

TEST_F(FocusCameraTest, FocusOnARunningCutInIsRefusedAndItsCallbacksRunOnce) {
  PassStartUpWindow();
  StartClock();
  ASSERT_TRUE(Start("CutA"));
  RunUntil(1.0f);
  EXPECT_FALSE(Start("CutA"));
  RunUntil(4.0f);
  EXPECT_EQ(calls, (std::vector<std::string>{"CutA wait 0.500 cam=on input=off", "CutA focus 1.500 cam=on input=off",
                                             "CutA exit 3.000 cam=off input=on"}));
}

TEST_F(FocusCameraTest, TheLockIsNotCountedTheLastCutInTurnsInputOnWhoeverElseTurnedItOff) {
  PassStartUpWindow();
  StartClock();
  Start("CutA");
  Start("CutB");
  RunUntil(1.0f);
  input->SetActive(false);  // a dialog locks input too
  input->SetActive(true);   // and another caller unlocks it while the cut-ins run
  RunUntil(3.0f);           // the first cut-in's end locks it again
  EXPECT_FALSE(input->IsActive());
  EXPECT_EQ(disables, 2);
  input->SetActive(false);  // locked by someone else once more
  RunUntil(4.5f);
  EXPECT_TRUE(input->IsActive());
}

// ---- the speed factor --------------------------------------------------------------------

TEST_F(FocusCameraTest, SpeedFactorReachesRunningCutInsAndAnyDestroyedCutInResetsIt) {
  PassStartUpWindow();
  StartClock();
  Start("CutA");
  RunUntil(0.25f);                // 0.25 s of the wait done at speed 1
  FocusCamera::SetTimeScale(4);   // the remaining 0.25 s take one frame
  RunUntil(0.375f);
  RunUntil(0.625f);               // the focus moment: 0.25 + 3 frames x 0.5 = 1.75 >= 1.5
  engine::Destroy(Cut("CutB")->gameObject());  // an idle cut-in goes: speed 1 again, after this frame
  RunUntil(0.75f);                // the exit timer at 1.75 + 0.5 = 2.25 s
  EXPECT_FLOAT_EQ(FocusCamera::TimeScale(), 1.0f);
  RunUntil(1.5f);                 // 0.75 s more at speed 1
  EXPECT_EQ(calls, (std::vector<std::string>{"CutA wait 0.375 cam=on input=off", "CutA focus 0.625 cam=on input=off",
                                             "CutA exit 1.500 cam=off input=on"}));
}

// ---- destroyed cut-ins -------------------------------------------------------------------

TEST_F(FocusCameraTest, DestroyingTheOnlyRunningCutInGivesInputBackAndDropsItsCallbacks) {
  PassStartUpWindow();
  StartClock();
  Start("CutA");
  RunUntil(1.0f);
  engine::Destroy(Cut("CutA")->gameObject());
  Step(1, kDt);
  EXPECT_TRUE(input->IsActive());
  EXPECT_TRUE(input->eventTrigger->gameObject()->activeSelf());
  EXPECT_EQ(FocusCamera::ActiveCameraCount(), 0);
  RunUntil(5.0f);
  EXPECT_EQ(calls, (std::vector<std::string>{"CutA wait 0.500 cam=on input=off"}));
}

TEST_F(FocusCameraTest, DestroyingOneOfTwoRunningCutInsKeepsInputOffUntilTheOtherEnds) {
  PassStartUpWindow();
  StartClock();
  Start("CutA");
  Start("CutB");
  RunUntil(1.0f);
  engine::Destroy(Cut("CutA")->gameObject());
  RunUntil(4.5f - kDt);
  EXPECT_FALSE(input->IsActive());
  RunUntil(4.5f);
  EXPECT_TRUE(input->IsActive());
  EXPECT_EQ(calls, (std::vector<std::string>{"CutA wait 0.500 cam=on input=off", "CutB wait 2.000 cam=on input=off",
                                             "CutB focus 3.000 cam=on input=off", "CutB exit 4.500 cam=off input=on"}));
}

TEST_F(FocusCameraTest, DestroyingAnIdleCutInLeavesSomeoneElsesLockAlone) {
  PassStartUpWindow();
  input->SetActive(false);  // the tutorial holds input
  engine::Destroy(Cut("CutC")->gameObject());
  Step(1, kDt);
  EXPECT_FALSE(input->IsActive());
}

TEST_F(FocusCameraTest, CutInsRunAndDieWithoutAnInputManager) {
  PassStartUpWindow();
  StartClock();
  Start("CutA");
  Start("CutB");
  engine::Destroy(input->gameObject());
  Step(1, kDt);
  ASSERT_EQ(InputManager::Main(), nullptr);
  RunUntil(1.0f);
  engine::Destroy(Cut("CutA")->gameObject());
  Step(1, kDt);
  EXPECT_EQ(FocusCamera::ActiveCameraCount(), 1);
  // A later cut-in without an input manager still runs its moments.
  const auto record = [this](const char* what) { return [this, what] { calls.emplace_back(what); }; };
  calls.clear();
  RunUntil(5.0f);
  EXPECT_EQ(FocusCamera::ActiveCameraCount(), 0);
  EXPECT_TRUE(Cut("CutC")->Focus(record("wait"), record("focus"), record("exit")));
  RunUntil(8.0f);
  EXPECT_EQ(calls, (std::vector<std::string>{"CutB wait 2.000 cam=on input=none", "CutB focus 3.000 cam=on input=none",
                                             "CutB exit 4.500 cam=off input=none", "wait", "focus", "exit"}));
}

// ---- the virtual camera ------------------------------------------------------------------

TEST_F(FocusCameraTest, VirtualCameraLeavesItsParentAtCreationAndAtEachSwitchUnlessKeptAsChild) {
  engine::GameObject* camA = Cut("CutA")->VCam()->gameObject();
  engine::GameObject* camD = Cut("CutChild")->VCam()->gameObject();
  EXPECT_EQ(camA->parent(), nullptr);
  EXPECT_EQ(camD->parent(), Cut("CutChild")->gameObject());

  PassStartUpWindow();
  camA->SetParent(Cut("CutA")->gameObject());
  StartClock();
  Start("CutA");
  Start("CutChild");
  RunUntil(0.5f);
  EXPECT_EQ(camA->parent(), nullptr);
  EXPECT_TRUE(camA->activeSelf());
  RunUntil(2.0f);
  EXPECT_EQ(camD->parent(), Cut("CutChild")->gameObject());
  EXPECT_TRUE(camD->activeInHierarchy());
}

}  // namespace
