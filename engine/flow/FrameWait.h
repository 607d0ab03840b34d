#pragma once
#include "engine/flow/Time.h"
// Awaitables that wait for the frame loop: NextFrame, Delay, WaitUntil, WaitWhile.
//
// Each one suspends the task for at least one Tick, even when its condition already holds: a
// flow resumes at the earliest at the next Tick, whether it awaits inside or outside a Tick.
// - NextFrame and Delay(0) resume at the next Tick.
// - Delay resumes at the first Tick where the time summed since the await (the dt of each Tick
//   after it) reaches the duration. Scaled time stands still at time scale 0; unscaled runs on.
//   Sums are kept in double and compared with a 1 µs tolerance, so that 0.3 s at dt 0.1
//   resumes on the 3rd Tick rather than whenever float rounding decides.
// - WaitUntil asks its predicate once per Tick, from the next Tick on; an exception it throws
//   is rethrown in the awaiting task.
// - A cancelled token destroys the awaiting task instead of resuming it (see Task.h).

#include "engine/flow/Cancellation.h"
#include "engine/flow/Task.h"
#include "engine/flow/TaskScheduler.h"

#include <exception>
#include <functional>

namespace engine {


class FrameWait;

// Resumes at the next Tick.
FrameWait NextFrame(CancellationToken ct = {});
// Resumes once `seconds` of scaled time (or of `timeBase`) have passed; see above.
FrameWait Delay(float seconds, TimeBase timeBase, CancellationToken ct = {});
// Resumes at the first Tick (from the next one on) where `predicate` returns true / false.
FrameWait WaitUntil(std::function<bool()> predicate, CancellationToken ct = {});
FrameWait WaitWhile(std::function<bool()> predicate, CancellationToken ct = {});

namespace detail {
struct CompletionSignal;
// Resumes once `signal` is set (see CompletionSource).
FrameWait WaitForSignal(const CompletionSignal& signal, CancellationToken ct);
}  // namespace detail

class [[nodiscard]] FrameWait final : public detail::EngineAwaitable, private detail::ScheduledWait {
 public:
  FrameWait(FrameWait&&) noexcept = default;
  FrameWait& operator=(FrameWait&&) = delete;
  ~FrameWait() = default;

  bool await_ready() const noexcept { return false; }
  template <class P>
  bool await_suspend(std::coroutine_handle<P> handle) {
    return Suspend(handle.promise());
  }
  void await_resume();

 private:
  enum class Kind { NextFrame, Delay, Until, Signal };

  friend FrameWait NextFrame(CancellationToken ct);
  friend FrameWait Delay(float seconds, TimeBase timeBase, CancellationToken ct);
  friend FrameWait WaitUntil(std::function<bool()> predicate, CancellationToken ct);
  friend FrameWait WaitWhile(std::function<bool()> predicate, CancellationToken ct);
  friend FrameWait detail::WaitForSignal(const detail::CompletionSignal& signal, CancellationToken ct);

  FrameWait(Kind kind, CancellationToken ct) noexcept : kind_(kind), token_(std::move(ct)) {}
  bool Suspend(detail::PromiseBase& promise);
  Step Advance(float scaledDt, float unscaledDt) override;

  Kind kind_;
  CancellationToken token_;
  TimeBase timeBase_ = TimeBase::Scaled;
  double duration_ = 0.0;
  std::function<bool()> predicate_;
  bool until_ = true;  // the predicate value that ends the wait
  const detail::CompletionSignal* signal_ = nullptr;
  std::exception_ptr error_;
};

inline FrameWait Delay(float seconds, CancellationToken ct = {}) { return Delay(seconds, TimeBase::Scaled, std::move(ct)); }
inline FrameWait DelayRealtime(float seconds, CancellationToken ct = {}) {
  return Delay(seconds, TimeBase::Unscaled, std::move(ct));
}

// Wraps an awaitable into a task, e.g. to race a delay in WhenAny.
Task<> ToTask(FrameWait wait);

}  // namespace engine
