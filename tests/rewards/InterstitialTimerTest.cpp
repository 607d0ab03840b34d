// The interstitial countdown: its view at the boundaries of the period, its reset on grants, its
// clock, and its switch-off at every world load.
#include <gtest/gtest.h>

#include <ostream>

#include "AdsFixture.h"
#include "data/DataTypes.h"
#include "engine/flow/Time.h"
#include "engine/ui/Text.h"
#include "rewards/InterstitialTimer.h"

namespace rewards_test {
namespace {

// A quarter second gives 480 frames to the 120 s period, and sums of it stay exact in a float,
// which the equality checks on Elapsed rely on.
constexpr float kDt = 0.25f;  // exact in binary, so the boundaries fall on frames

class InterstitialTimerTest : public AdsFixture {
 protected:
  InterstitialTimerTest() {
    RegisterDataTypes();
    Started();
    engine::GameObject* object = engine::GameObject::Create("InterstitialTimer");
    label = engine::GameObject::Create("Label")->AddComponent<engine::ui::Text>();
    timer = object->AddComponent<InterstitialTimer>();
    timer->timeViewer = label;
  }

  // Adding 0.5 rounds to the nearest frame, because the cast alone cuts off the fraction. A step
  // of 113.75 s becomes 455 frames.
  void Seconds(float seconds) { Step(static_cast<int>(seconds / kDt + 0.5f), kDt); }

  engine::ui::Text* label = nullptr;
  InterstitialTimer* timer = nullptr;
};

struct ViewRow {
  float elapsed;
  const char* label;
  bool shown;
  std::size_t requests;
};
void PrintTo(const ViewRow& r, std::ostream* os) { *os << r.elapsed << " s"; }

TEST_F(InterstitialTimerTest, TheViewShowsThePeriodLessTheWholeSecondsCountedAndAsksAtItsEnd) {
  // The label is 120 less the whole seconds elapsed: 114.75 s counts as 114 and shows 6. The
  // countdown appears at 115 s, and at 120 s the period starts over with one request. Requests are
  // a running total, so the row at 121 s still expects 1.
  const ViewRow rows[] = {
      {0.25f, "120", false, 0},  {0.75f, "120", false, 0}, {1.0f, "119", false, 0},
      {114.75f, "6", false, 0},  {115.0f, "5", true, 0},   {119.75f, "1", true, 0},
      {120.0f, "120", false, 1}, {121.0f, "119", false, 1},
  };
  timer->Play();
  float now = 0;
  for (const ViewRow& row : rows) {
    // Elapsed is measured from Play, so only the difference is stepped and the rows must stay in
    // ascending order.
    Seconds(row.elapsed - now);
    now = row.elapsed;
    EXPECT_EQ(label->text, row.label) << ::testing::PrintToString(row);
    EXPECT_EQ(timer->IsShown(), row.shown) << ::testing::PrintToString(row);
    EXPECT_EQ(AdCalls("ShowInterstitial"), row.requests) << ::testing::PrintToString(row);
  }
}

TEST_F(InterstitialTimerTest, AGrantWhileOffRestartsThePeriodWithTheCountdownHidden) {
  timer->Play();
  Seconds(117);
  ASSERT_TRUE(timer->IsShown());
  timer->Pause();
  // At 117 s the countdown is already visible, so the grant has something to hide, and it has to
  // reach the timer although Pause came first.
  ads->OnAnyGetReward.Invoke();
  EXPECT_EQ(label->text, "120");
  EXPECT_FALSE(timer->IsShown());
  EXPECT_EQ(timer->Elapsed(), 0.0f);
}

TEST_F(InterstitialTimerTest, UnscaledModeCountsWhileTheGameIsPaused) {
  timer->Play();
  engine::Time::SetTimeScale(0);
  Seconds(10);
  EXPECT_EQ(timer->Elapsed(), 0.0f);
  timer->ScaleMode = InterstitialTimer::TimeScaleMode::Unscaled;
  // The same ten seconds that counted as nothing at time scale 0 now count in full, since only the
  // mode has changed.
  Seconds(10);
  EXPECT_EQ(timer->Elapsed(), 10.0f);
}

TEST_F(InterstitialTimerTest, AWorldLoadSwitchesItOffForGood) {
  timer->Play();
  Seconds(30);
  LoadSceneText(R"({"objects": [{"name": "DataManager", "components": [{"type": "DataManager"}]}]})", "Game");
  ASSERT_EQ(InterstitialTimer::Main(), timer) << "kept across the load";
  EXPECT_FALSE(timer->IsActive);
  // 400 s covers more than three periods of 120 s, so a timer still counting would have logged a
  // request.
  Seconds(400);
  EXPECT_EQ(AdCalls("ShowInterstitial"), 0u);

  timer->Play();
  LoadSceneText(R"({"objects": []})", "Empty");
  EXPECT_TRUE(timer->IsActive) << "a scene without the global values leaves it as it is";
}

}  // namespace
}  // namespace rewards_test
