// The periodic call: its period on game time, the reset that starts a wait over, and the ways
// its loop ends (an action that throws, the token, disposal).
#include <memory>
#include <stdexcept>
#include <vector>

#include "engine/flow/Cancellation.h"
#include "engine/flow/Time.h"
#include "engine/testing/EngineFixture.h"
#include "shell/PeriodicCallService.h"

namespace {

// 0.1 has no exact binary form, so call times are compared with a tolerance. Ten frames make the
// default period of 1 s.
constexpr float kTenth = 0.1f;

class PeriodicCallServiceTest : public engine::testing::EngineFixture {
 protected:
  PeriodicCallServiceTest() { LoadSceneText(R"({"objects": []})"); }

  // Starts a service that records the game time of each call.
  void Start(float loopTime = 1.0f) {
    // The token comes from the fixture's source, so a test can end the loop from outside by
    // cancelling it.
    service = std::make_unique<PeriodicCallService>(
        source.Token(), [this] { calls.push_back(engine::Time::time()); }, loopTime);
  }
  void StepTenths(int n) { Step(n, kTenth); }

  engine::CancellationSource source;
  std::unique_ptr<PeriodicCallService> service;
  std::vector<double> calls;
};

TEST_F(PeriodicCallServiceTest, CallsOncePerPeriodOfGameTime) {
  Start();
  // At 0.9 s nothing has been called: the loop waits a full period before its first call.
  StepTenths(9);
  EXPECT_TRUE(calls.empty());
  // 30 frames in total, 3 s, give calls at 1, 2 and 3 s.
  StepTenths(21);
  ASSERT_EQ(calls.size(), 3u);
  EXPECT_NEAR(calls[0], 1.0, 1e-4);
  EXPECT_NEAR(calls[1], 2.0, 1e-4);
  EXPECT_NEAR(calls[2], 3.0, 1e-4);

  engine::Time::SetTimeScale(0);
  StepTenths(30);
  EXPECT_EQ(calls.size(), 3u) << "a frozen game waits";
}

TEST_F(PeriodicCallServiceTest, AResetStartsTheWaitOverSoTheNextCallComesAFullPeriodLater) {
  Start();
  StepTenths(10);
  ASSERT_EQ(calls.size(), 1u);
  StepTenths(9);  // 0.9 s into the period
  service->ResetTimer();
  // The first call came at 1.0 s and the reset at 1.9 s, so the next is due at 2.9 s. These nine
  // frames end at 2.8 s; without the reset a call would have come at 2.0 s.
  StepTenths(9);
  EXPECT_EQ(calls.size(), 1u) << "the reset called nothing";
  StepTenths(1);
  ASSERT_EQ(calls.size(), 2u);
  EXPECT_NEAR(calls[1] - calls[0], 1.9, 1e-4);
}

TEST_F(PeriodicCallServiceTest, AnActionThatThrowsIsCalledOnceAndTheLoopEndsWithTheErrorLine) {
  int called = 0;
  service = std::make_unique<PeriodicCallService>(
      source.Token(),
      [&] {
        ++called;
        throw std::runtime_error("no stock");
      },
      1.0f);
  // 50 frames cover five periods, so a count of one shows that the loop ended and did not merely
  // skip a call.
  StepTenths(50);
  EXPECT_EQ(called, 1);
  EXPECT_TRUE(log().Contains(engine::LogLevel::Error, "PeriodicCallService: 例外発生のためループを終了します。\nno stock"));
  EXPECT_EQ(log().Count(engine::LogLevel::Error), 1);
  EXPECT_TRUE(service->disposed());
}

TEST_F(PeriodicCallServiceTest, ACancelledTokenEndsTheCallsSilentlyAndACancelFromTheActionDisposes) {
  Start();
  // 1.5 s: one call made, and the loop is halfway through its second wait when the token is
  // cancelled.
  StepTenths(15);
  source.Cancel();
  StepTenths(30);
  EXPECT_EQ(calls.size(), 1u);
  EXPECT_TRUE(log().Lines().empty()) << log().Lines().front().text;
  EXPECT_FALSE(service->disposed()) << "a cancel during a wait only ends the loop";

  // Declared before the service, because the action refers to it and it must outlive the service.
  engine::CancellationSource own;
  PeriodicCallService selfCancelling(own.Token(), [&] { own.Cancel(); }, 1.0f);
  // The action runs at 1.0 s and cancels its own token; the eleventh frame leaves room for the
  // loop to come round to its check.
  StepTenths(11);
  EXPECT_TRUE(selfCancelling.disposed()) << "the loop head found the token cancelled";
}

TEST_F(PeriodicCallServiceTest, AfterDisposeResetsAreIgnoredAndThePeriodRunsOn) {
  Start();
  service->Dispose();
  // A second Dispose is allowed and changes nothing.
  service->Dispose();
  EXPECT_TRUE(service->disposed());
  StepTenths(9);
  // A reset that still worked at 0.9 s would move the call to 1.9 s. It comes at 1.0 s, so the
  // reset was ignored while the loop kept running after disposal.
  service->ResetTimer();
  StepTenths(1);
  ASSERT_EQ(calls.size(), 1u);
  EXPECT_NEAR(calls[0], 1.0, 1e-4);
}

}  // namespace
