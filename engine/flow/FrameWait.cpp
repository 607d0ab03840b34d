/*
 * Builds the frame-loop awaitables and connects them to the scheduler. The factory functions only
 * record what to wait for; nothing is queued until co_await reaches Suspend, which picks the
 * scheduler entry by kind. Advance then answers for polled waits, and await_resume closes the wait
 * in the resumed task.
 */
#include "engine/flow/FrameWait.h"

#include "engine/flow/CompletionSource.h"

#include <stdexcept>

namespace engine {

// Returning true leaves the coroutine suspended. The throw for a missing scheduler surfaces at the
// co_await expression instead.
bool FrameWait::Suspend(detail::PromiseBase& promise) {
  if (promise.scheduler == nullptr) throw std::logic_error("a task waits for the frame loop but no TaskScheduler is current");
  if (!detail::BeginSuspend(promise)) return true;
  if (token_.IsCancellationRequested()) {
    detail::CancelChain(promise);
    return true;
  }
  // The scheduler sums a delay's time and reads a signal itself (see TaskScheduler.h).
  if (kind_ == Kind::Delay) EnterTimed(promise, token_, timeBase_, duration_);
  else if (kind_ == Kind::Signal) EnterSignal(promise, token_, *signal_);
  else Enter(promise, token_);
  return true;
}

void FrameWait::await_resume() {
  detail::EndSuspend(*Waiting());
  if (error_) std::rethrow_exception(error_);
}

detail::ScheduledWait::Step FrameWait::Advance(float, float) {
  switch (kind_) {
    case Kind::NextFrame:
    case Kind::Delay:  // timed by the scheduler, never advanced
      return Step::Resume;
    case Kind::Until:
      try {
        // WaitWhile sets until_ to false, so a predicate returning true gives true == false and
        // keeps waiting.
        return predicate_() == until_ ? Step::Resume : Step::Wait;
      } catch (...) {
        // Stored rather than thrown here, so that await_resume raises it inside the awaiting task
        // and not in the scheduler's loop.
        error_ = std::current_exception();
        return Step::Resume;
      }
    case Kind::Signal:  // read by the scheduler, never advanced; what it reads means this
      switch (signal_->state) {
        case detail::CompletionSignal::State::Pending: return Step::Wait;
        case detail::CompletionSignal::State::Canceled: return Step::Cancel;
        // A faulted signal resumes too; the task awaiting it rethrows the stored error.
        default: return Step::Resume;
      }
  }
  return Step::Resume;
}

FrameWait NextFrame(CancellationToken ct) { return FrameWait(FrameWait::Kind::NextFrame, std::move(ct)); }

FrameWait Delay(float seconds, TimeBase timeBase, CancellationToken ct) {
  FrameWait wait(FrameWait::Kind::Delay, std::move(ct));
  wait.timeBase_ = timeBase;
  wait.duration_ = seconds > 0.0f ? seconds : 0.0;  // negative and NaN wait one Tick, like 0
  return wait;
}

FrameWait WaitUntil(std::function<bool()> predicate, CancellationToken ct) {
  FrameWait wait(FrameWait::Kind::Until, std::move(ct));
  wait.predicate_ = std::move(predicate);
  return wait;
}

FrameWait WaitWhile(std::function<bool()> predicate, CancellationToken ct) {
  FrameWait wait = WaitUntil(std::move(predicate), std::move(ct));
  wait.until_ = false;
  return wait;
}

FrameWait detail::WaitForSignal(const CompletionSignal& signal, CancellationToken ct) {
  FrameWait wait(FrameWait::Kind::Signal, std::move(ct));
  // Only the address is kept, so the signal must outlive the wait; CompletionSource's Await holds
  // the shared state in its own frame for this.
  wait.signal_ = &signal;
  return wait;
}

Task<> ToTask(FrameWait wait) { co_await std::move(wait); }

}  // namespace engine
