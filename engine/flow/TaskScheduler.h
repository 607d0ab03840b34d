#pragma once
// The scheduler that resumes tasks. The engine instance owns exactly one and calls Tick once per
// frame at its task phase; every resumption of a suspended task happens inside Tick.
//
// Order within a Tick: suspended tasks are visited in the order they started waiting; each is
// advanced once (its time added, its predicate asked) and resumed when done. Tasks that start
// waiting during a Tick are first visited at the next one, so `co_await NextFrame()` in a loop
// runs once per Tick.
//
// Waits for a completion signal are read by the scheduler too: a visit to one still pending reads
// the signal only.
//
// Timed waits (Delay) are summed by the scheduler: the waits that entered between the same two
// Ticks on the same clock see the same frame times, so they share one sum, and a visit to one
// that cannot end yet reads that sum and its duration from the scheduler's list without touching
// the wait (which lives apart, in its coroutine frame).
//
// Destroying the scheduler destroys every frame still suspended on it, silently: forgotten tasks
// are dropped, Task objects still holding one become Canceled.

#include "engine/flow/Cancellation.h"
#include "engine/flow/TaskPromise.h"
#include "engine/flow/Time.h"

#include <cstddef>
#include <cstdint>
#include <limits>
#include <unordered_set>
#include <vector>

namespace engine {

namespace detail {

struct CompletionSignal;

// One suspended task waiting for the frame loop; lives inside the awaiting coroutine frame.
class ScheduledWait {
 public:
  enum class Step { Wait, Resume, Cancel };

  ScheduledWait(const ScheduledWait&) = delete;
  ScheduledWait& operator=(const ScheduledWait&) = delete;

 protected:
  ScheduledWait() = default;
  // A wait is only moved before it is entered (awaitables are passed around by value).
  ScheduledWait(ScheduledWait&&) noexcept {}
  virtual ~ScheduledWait() { Leave(); }

  // Joins the scheduler of `promise` until resumed; a cancellation of `ct` meanwhile cancels
  // the waiting task's chain.
  void Enter(PromiseBase& promise, const CancellationToken& ct);
  // Joins as a timed wait: resumed at the first Tick (from the next one on) where the frame
  // times of `base` summed in double since then, plus a 1 µs tolerance, reach `duration`.
  // Advance is never called for it.
  void EnterTimed(PromiseBase& promise, const CancellationToken& ct, TimeBase base, double duration);
  // Joins as a wait for `signal`: resumed (or cancelled, when it is) at the first Tick where it
  // is no longer pending; the scheduler reads the signal itself, so Advance is never called for it.
  void EnterSignal(PromiseBase& promise, const CancellationToken& ct, const CompletionSignal& signal);
  void Leave() noexcept;
  PromiseBase* Waiting() const noexcept { return promise_; }

 private:
  friend class engine::TaskScheduler;
  // Called once per Tick while waiting.
  virtual Step Advance(float scaledDt, float unscaledDt) = 0;

  static constexpr std::size_t kNoSlot = std::numeric_limits<std::size_t>::max();
  void Join(PromiseBase& promise, const CancellationToken& ct, std::uint32_t clock, double duration,
            const CompletionSignal* signal = nullptr);

  PromiseBase* promise_ = nullptr;
  TaskScheduler* scheduler_ = nullptr;
  std::size_t slot_ = kNoSlot;
  std::uint64_t id_ = 0;
  CancellationRegistration registration_;
};
}  // namespace detail

class TaskScheduler {
 public:
  // Becomes Current() when no other scheduler is.
  TaskScheduler();
  ~TaskScheduler();
  TaskScheduler(const TaskScheduler&) = delete;
  TaskScheduler& operator=(const TaskScheduler&) = delete;

  // The scheduler new tasks and Forget use: the one inside Tick or a Scope, else the one made
  // current at construction. Null when there is none.
  static TaskScheduler* Current() noexcept;

  // Makes a scheduler current for its lifetime, then restores the previous one.
  class Scope {
   public:
    explicit Scope(TaskScheduler& scheduler) noexcept;
    ~Scope();
    Scope(const Scope&) = delete;
    Scope& operator=(const Scope&) = delete;

   private:
    TaskScheduler* previous_;
  };

  // Advances and resumes the suspended tasks. Not re-entrant: calling it from a task throws.
  void Tick(float scaledDt, float unscaledDt);

  // Tasks suspended on a frame awaitable (Delay, NextFrame, WaitUntil, ...).
  std::size_t WaitingCount() const noexcept;
  // Tasks handed over by Forget and not finished yet.
  std::size_t ForgottenCount() const noexcept { return forgotten_.size(); }
  bool IsShuttingDown() const noexcept { return shuttingDown_; }

 private:
  friend class detail::ScheduledWait;
  friend void detail::Forget(detail::PromiseBase*, bool, ForgetOptions);
  friend void detail::CancelChain(detail::PromiseBase&);
  friend struct detail::FinalAwaiter;

  void Adopt(detail::PromiseBase& promise);
  void Disown(detail::PromiseBase& promise) noexcept { forgotten_.erase(&promise); }
  // Called from a token's cancellation callback; the wait may be long gone.
  void CancelWait(std::uint64_t id);
  void Unlink(detail::ScheduledWait& wait) noexcept;
  void Compact() noexcept;
  // The clock that timed waits of `base` entering now share.
  std::uint32_t ClockForNewWait(TimeBase base);
  // True when a visit to every wait would resume, cancel or advance none: no wait is untimed, no
  // awaited signal left pending, and no clock reached the shortest duration of its waits.
  bool NothingDue() const;

  static constexpr std::uint32_t kUntimed = std::numeric_limits<std::uint32_t>::max();
  static constexpr std::uint32_t kSignal = kUntimed - 1;
  struct WaitSlot {
    detail::ScheduledWait* wait;  // null where a wait left
    std::uint32_t clock;          // index in clocks_, kUntimed or kSignal
    union {
      double duration;                         // timed waits: the sum that ends it
      const detail::CompletionSignal* signal;  // kSignal: what it waits for
    };
  };
  // The time summed for the timed waits that entered between two Ticks on one time base.
  struct Clock {
    double elapsed = 0.0;
    TimeBase base = TimeBase::Scaled;
    std::uint32_t users = 0;  // waits on it; free at 0
    std::uint64_t tick = 0;   // ticks_ when it was taken
    // No wait on it ends before this sum: the shortest duration among its waits, as of the last
    // visit to all of them and the waits that joined since (one that left may keep it low).
    double due = std::numeric_limits<double>::infinity();
  };

  std::vector<WaitSlot> waits_;  // in order of entry
  std::size_t leftSlots_ = 0;    // null slots in waits_, squeezed out once they are many
  std::vector<Clock> clocks_;
  std::size_t untimedWaits_ = 0;          // waits asked every Tick
  std::vector<std::size_t> signalSlots_;  // where the waits for a signal lie in waits_
  std::vector<std::uint32_t> freeClocks_;
  std::uint32_t newestClock_[2] = {kUntimed, kUntimed};  // by time base
  std::uint64_t ticks_ = 0;                               // Ticks begun
  std::unordered_set<detail::PromiseBase*> forgotten_;
  std::uint64_t nextWaitId_ = 1;
  bool ticking_ = false;
  bool shuttingDown_ = false;
};

}  // namespace engine
