// Async flows on the engine's frame loop: bound to object lifetimes, awaiting tweens and values.
#include <gtest/gtest.h>

#include "engine/flow/Await.h"
#include "engine/core/Component.h"
#include "engine/flow/FrameWait.h"
#include "engine/testing/EngineFixture.h"

namespace engine {
namespace {

class FlowTest : public testing::EngineFixture {
 protected:
  FlowTest() { engine().scenes().CreateScene("Test"); }
};

// The loop has no exit of its own: the flow ends only when the cancelled token ends the Delay.
// `seconds` is held by reference, so the caller's variable must outlive the flow.
Task<> CountSeconds(int& seconds, CancellationToken ct) {
  for (;;) {
    co_await Delay(1.0f, ct);
    ++seconds;
  }
}

TEST_F(FlowTest, FlowEndsWithItsObjectAndLogsTheCancellationApart) {
  GameObject* owner = GameObject::Create("owner");
  int seconds = 0;
  Forget(CountSeconds(seconds, owner->destroyToken()), "count");
  // At 60 frames a second 130 frames are about 2.17 s, so two whole seconds are counted. The ten
  // spare frames keep the check away from the boundary.
  Step(130);
  EXPECT_EQ(seconds, 2);
  owner->SetActive(false);  // hidden only: goes on
  Step(60);
  EXPECT_EQ(seconds, 3);
  Destroy(owner);
  Step(120);
  EXPECT_EQ(seconds, 3);
  EXPECT_TRUE(log().Contains(LogLevel::Info, "Task 'count' canceled"));
  EXPECT_EQ(log().Count(LogLevel::Error), 0);
}

Task<> WaitForTween(Tween tween, bool& done) {
  co_await AwaitTween(tween);
  done = true;
}

TEST_F(FlowTest, AwaitingATweenResumesAtItsEndOrKill) {
  float value = 0;
  bool done = false;
  Tween tween = Tweens().To([&] { return value; }, [&](float v) { value = v; }, 1.0f, 0.5f);
  Forget(WaitForTween(tween, done));
  // The tween lasts 0.5 s, or 30 frames: after 29 the flow still waits, and after 31 it has
  // resumed.
  Step(29);
  EXPECT_FALSE(done);
  Step(2);
  EXPECT_TRUE(done);

  bool killedDone = false;
  Tween other = Tweens().DelayedCall(10.0f, [] {});
  Forget(WaitForTween(other, killedDone));
  // A kill has to wake the waiting flow too, or it would hang for good.
  other.Kill();
  Step();
  EXPECT_TRUE(killedDone);
}

Task<> WaitForValue(ReactiveProperty<int>& property, int& got, CancellationToken ct) {
  got = co_await FirstValueAsync<int>(property.AsObservable().Where([](const int& v) { return v > 2; }), ct);
}

TEST_F(FlowTest, AwaitingTheFirstMatchingValue) {
  ReactiveProperty<int> property(0);
  int got = -1;
  Forget(WaitForValue(property, got, {}));
  property.SetValue(1);
  Step();
  EXPECT_EQ(got, -1);
  property.SetValue(5);
  // Both values arrive before the next frame. The flow must keep the 5 that matched first, not
  // read the property when it resumes.
  property.SetValue(7);
  Step();
  EXPECT_EQ(got, 5);

  CancellationSource cancel;
  int never = -1;
  Forget(WaitForValue(property, never, cancel.Token()));  // 7 passes at once: resumes next frame
  Step();
  EXPECT_EQ(never, 7);
  // The property is a temporary that is destroyed at the end of this statement. Its 0 does not
  // pass the filter, so `never` keeps the 7 from before.
  Forget(WaitForValue(*std::make_unique<ReactiveProperty<int>>(0), never, cancel.Token()));
  cancel.Cancel();
  Step();
  EXPECT_EQ(never, 7);
}

}  // namespace
}  // namespace engine
