// Timers and tweens on the frame loop, linked to object lifetimes.
#include <gtest/gtest.h>

#include "engine/core/Component.h"
#include "engine/testing/EngineFixture.h"

namespace engine {
namespace {

class EngineTimingTest : public testing::EngineFixture {
 protected:
  EngineTimingTest() { engine().scenes().CreateScene("Test"); }
};

TEST_F(EngineTimingTest, LinkedTweenDiesWithItsObjectButRunsWhileHidden) {
  GameObject* owner = GameObject::Create("owner");
  int fired = 0;
  float value = 0;
  Tweens().DelayedCall(0.5f, [&] { ++fired; }).SetLink(owner->destroyToken());
  Tweens().To([&] { return value; }, [&](float v) { value = v; }, 10.0f, 1.0f).SetEase(Ease::Linear).SetLink(owner->destroyToken());
  owner->SetActive(false);
  Step(30);  // 0.5 s
  EXPECT_EQ(fired, 1);
  EXPECT_NEAR(value, 5.0f, 1e-3f);
  Destroy(owner);
  Step(60);
  EXPECT_NEAR(value, 5.0f, 0.2f);  // killed at the end of the frame it was destroyed in
  EXPECT_EQ(Tweens().ActiveCount(), 0);
}

TEST_F(EngineTimingTest, ScaledTweensStopAtTimeScaleZeroUnscaledOnesRun) {
  int scaled = 0, unscaled = 0;
  Tweens().DelayedCall(0.1f, [&] { ++scaled; });
  Tweens().DelayedCall(0.1f, [&] { ++unscaled; }).SetUpdate(true);
  Time::SetTimeScale(0);
  Step(20);
  EXPECT_EQ(scaled, 0);
  EXPECT_EQ(unscaled, 1);
  Time::SetTimeScale(1);
  Step(7);
  EXPECT_EQ(scaled, 1);
  EXPECT_FLOAT_EQ(Time::deltaTime(), kFrame);
}

TEST_F(EngineTimingTest, TimeAdvancesScaledAndUnscaled) {
  Time::SetTimeScale(0.5f);
  Step(60);
  EXPECT_NEAR(Time::time(), 0.5f, 1e-4f);
  EXPECT_NEAR(Time::unscaledTime(), 1.0f, 1e-4f);
  EXPECT_EQ(Time::frameCount(), 60);
  Step(1, 5.0f);  // a hitch is cut to the maximum frame time
  EXPECT_NEAR(Time::unscaledDeltaTime(), 1.0f / 3.0f, 1e-6f);
  Time::SetTimeScale(-2);
  EXPECT_EQ(Time::timeScale(), 0.0f);
}

}  // namespace
}  // namespace engine
