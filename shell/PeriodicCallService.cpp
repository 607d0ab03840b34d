#include "shell/PeriodicCallService.h"

#include <exception>
#include <string>

#include "engine/core/Log.h"
#include "engine/flow/FrameWait.h"
#include "engine/flow/Time.h"

namespace {

struct SubscriptionGuard {
  engine::Subscription subscription;
  ~SubscriptionGuard() { subscription.Dispose(); }
};

}  // namespace

PeriodicCallService::PeriodicCallService(engine::CancellationToken ct, std::function<void()> periodicFunction,
                                         float loopTime) {
  // A cancellation during a wait ends the loop without a log line.
  engine::Forget(Loop(state_, std::move(ct), std::move(periodicFunction), loopTime),
                 engine::ForgetOptions("PeriodicCallService").OnCanceled([] {}));
}

PeriodicCallService::~PeriodicCallService() { Dispose(); }

void PeriodicCallService::ResetTimer() {
if (!state_->_disposed) state_->_resetSubject.OnNext({});
}

void PeriodicCallService::Dispose() { state_->Dispose(); }

void PeriodicCallService::State::Dispose() {
  if (_disposed) return;
  _disposed = true;
  _resetSubject.OnCompleted();
}

engine::Task<> PeriodicCallService::Loop(std::shared_ptr<State> state, engine::CancellationToken ct,
                                         std::function<void()> periodicFunction, float loopTime) {
  while (true) {
    if (ct.IsCancellationRequested()) {
      state->Dispose();
      co_return;
    }
    // A reset sets the count back to 0 at once, so the full period runs from the moment of
    // the reset. The count sums scaled frame times as Delay does, in double with a small tolerance.
    auto elapsed = std::make_shared<double>(0.0);
    const SubscriptionGuard resetWatch{state->_resetSubject.Subscribe([elapsed](const engine::Unit&) { *elapsed = 0; })};
    std::function<bool()> periodOver = [elapsed, loopTime] {
      *elapsed += engine::Time::deltaTime();
      return *elapsed >= static_cast<double>(loopTime) - 1e-6;
    };
    co_await engine::WaitUntil(std::move(periodOver), ct);
    if (!periodicFunction) continue;
    std::exception_ptr error;
    try {
      periodicFunction();
    } catch (...) {
      error = std::current_exception();
    }
    if (error) {
      engine::Log::Error("PeriodicCallService: 例外発生のためループを終了します。\n" + engine::DescribeError(error));
      state->Dispose();
      co_return;
    }
  }
}
