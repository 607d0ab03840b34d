// The time limit on a wait for an outside service: a service that never answers is given up at
// the limit of scaled time, not before, and its wait is ended where it hangs; one that answers in
// time counts as finished; one that throws hands its error to the caller.
#include <gtest/gtest.h>

#include <optional>
#include <ostream>
#include <stdexcept>
#include <string>

#include "engine/flow/FrameWait.h"
#include "engine/flow/Task.h"
#include "engine/testing/EngineFixture.h"
#include "services/BoundedWait.h"

namespace {

constexpr float kLimit = 70;

enum class Service { NeverAnswers, AnswersInTime, Throws };

struct BoundCase {
  const char* name;
  Service service;
  std::optional<bool> finished;  // none: the error reached the caller
  const char* error;
};

void PrintTo(const BoundCase& row, std::ostream* os) { *os << row.name; }

class BoundedWaitTest : public engine::testing::EngineFixture, public ::testing::WithParamInterface<BoundCase> {
 protected:
  struct Guard {
    bool& ended;
    ~Guard() { ended = true; }
  };

  engine::Task<> ServiceStep(Service service) {
    Guard guard{stepEnded};
    if (service == Service::Throws) {
      co_await engine::NextFrame();
      throw std::runtime_error("the service failed to start");
    }
    const float answersAt = service == Service::AnswersInTime ? kLimit - 1 : 1e9f;
    co_await engine::Delay(answersAt);
  }
  engine::Task<> Caller(Service service) {
    try {
      finished = co_await FinishesWithin(ServiceStep(service), kLimit, {});
    } catch (const std::exception& e) {
      error = e.what();
    }
    callerDone = true;
  }

  bool stepEnded = false;
  bool callerDone = false;
  std::optional<bool> finished;
  std::string error;
};

TEST_P(BoundedWaitTest, GivesUpAtTheLimitAndEndsTheWait) {
  const BoundCase& row = GetParam();
  engine::Task<> caller = Caller(row.service);
  Step(static_cast<int>((kLimit - 0.5f) / kFrame));
  EXPECT_EQ(callerDone, row.service != Service::NeverAnswers) << "before the limit only an answer ends the wait";
  Step(static_cast<int>(1 / kFrame));
  EXPECT_TRUE(callerDone);
  EXPECT_EQ(finished, row.finished);
  EXPECT_EQ(error, row.error);
  EXPECT_TRUE(stepEnded) << "the service's wait does not hang on after the limit";
}

INSTANTIATE_TEST_SUITE_P(Services, BoundedWaitTest,
                         ::testing::Values(BoundCase{"NeverAnswers", Service::NeverAnswers, false, ""},
                                           BoundCase{"AnswersInTime", Service::AnswersInTime, true, ""},
                                           BoundCase{"Throws", Service::Throws, std::nullopt,
                                                     "the service failed to start"}),
                         [](const auto& row) { return std::string(row.param.name); });

}  // namespace
