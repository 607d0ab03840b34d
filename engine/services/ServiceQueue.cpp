/*
 * Holds delayed calls until a physics phase finds them due, then runs them in order.
 */
#include "engine/services/ServiceQueue.h"

#include <algorithm>
#include <exception>

#include "engine/core/Engine.h"
#include "engine/core/Log.h"

namespace engine::services {

namespace {
// Frame times add up in floats; a call due at 3 s must not slip a frame for a rounding error.
constexpr double kDueSlack = 1e-6;

double Now() { return Engine::Current().time().unscaledTime; }
}  // namespace

ServiceQueue::ServiceQueue() {
  // The hook keeps a bare `this`, so the queue must live as long as the engine may run it.
  Engine::Current().AddPhaseHook(FramePhase::Physics, [this] { RunDue(); });
}

ServiceQueue& ServiceQueue::Current() { return Engine::Current().Statics<ServiceQueue>(); }

void ServiceQueue::Post(double delaySeconds, std::function<void()> call, CancellationToken lifetime) {
  if (!call || lifetime.IsCancellationRequested()) return;
  // A negative delay counts as zero. Posted at 10 s with a delay of 2, a call is due at 12.
  pending_.push_back({Now() + std::max(0.0, delaySeconds), nextSerial_++, std::move(call), std::move(lifetime)});
}

void ServiceQueue::RunDue() {
  const double now = Now() + kDueSlack;
  std::vector<Pending> due;
  std::vector<Pending> later;
  // Split off before anything runs, because a call may Post and so change pending_.
  for (Pending& p : pending_) (p.due <= now ? due : later).push_back(std::move(p));
  pending_ = std::move(later);
  std::sort(due.begin(), due.end(),
            [](const Pending& a, const Pending& b) { return a.due != b.due ? a.due < b.due : a.serial < b.serial; });
  for (Pending& p : due) {
    // Checked again just before the call, since an earlier one in this batch may have cancelled
    // it.
    if (p.lifetime.IsCancellationRequested()) continue;
    try {
      p.call();
    } catch (const std::exception& e) {
      Log::ErrorF("Service callback threw: {}", e.what());
    } catch (...) {
      Log::Error("Service callback threw something that is not an exception");
    }
  }
}

}  // namespace engine::services
