#include "engine/flow/TaskScheduler.h"

#include "engine/flow/CompletionSource.h"
#include "engine/flow/Task.h"

#include <algorithm>
#include <cassert>
#include <stdexcept>

namespace engine {
namespace {

// Float frame times summed over many Ticks drift by far less than this.
constexpr double kDelayTolerance = 1e-6;

TaskScheduler*& CurrentSlot() noexcept {
  thread_local TaskScheduler* current = nullptr;
  return current;
}

}  // namespace

namespace detail {

void ScheduledWait::Enter(PromiseBase& promise, const CancellationToken& ct) {
  Join(promise, ct, TaskScheduler::kUntimed, 0.0);
}

void ScheduledWait::EnterTimed(PromiseBase& promise, const CancellationToken& ct, TimeBase base, double duration) {
  Join(promise, ct, promise.scheduler->ClockForNewWait(base), duration);
}

void ScheduledWait::EnterSignal(PromiseBase& promise, const CancellationToken& ct, const CompletionSignal& signal) {
  Join(promise, ct, TaskScheduler::kSignal, 0.0, &signal);
}

void ScheduledWait::Join(PromiseBase& promise, const CancellationToken& ct, std::uint32_t clock, double duration,
                         const CompletionSignal* signal) {
  TaskScheduler* scheduler = promise.scheduler;
  promise_ = &promise;
  scheduler_ = scheduler;
  slot_ = scheduler->waits_.size();
  id_ = scheduler->nextWaitId_++;
  scheduler->waits_.push_back({this, clock, {duration}});
  if (signal != nullptr) scheduler->waits_.back().signal = signal;
  if (clock == TaskScheduler::kUntimed) {
    ++scheduler->untimedWaits_;
  } else if (clock == TaskScheduler::kSignal) {
    scheduler->signalSlots_.push_back(slot_);
  } else {
    double& due = scheduler->clocks_[clock].due;
    due = std::min(due, duration);
  }
  if (ct.CanBeCanceled()) {
    // Captures no pointer into the frame: a token runs every callback it had when cancelled,
    // even those whose registration an earlier callback ended by destroying their frame.
    registration_ = ct.Register([scheduler, id = id_] { scheduler->CancelWait(id); });
  }
}

void ScheduledWait::Leave() noexcept {
  if (slot_ != kNoSlot) scheduler_->Unlink(*this);
}

}  // namespace detail

TaskScheduler::TaskScheduler() {
  if (CurrentSlot() == nullptr) CurrentSlot() = this;
}

TaskScheduler::~TaskScheduler() {
  assert(!ticking_ && "a TaskScheduler cannot be destroyed from inside its own Tick");
  shuttingDown_ = true;
  {
    // Tasks started by the destructors that run here join this scheduler and are swept up too.
    Scope scope(*this);
    for (;;) {
      if (!forgotten_.empty()) {
        detail::PromiseBase* root = *forgotten_.begin();
        forgotten_.erase(forgotten_.begin());
        root->forgot.reset();
        detail::DestroyFrame(*root);
        continue;
      }
      // What is left waits in chains held by Task objects outside the scheduler.
      const auto slot = std::find_if(waits_.begin(), waits_.end(), [](const WaitSlot& s) { return s.wait != nullptr; });
      if (slot == waits_.end()) break;
      detail::ScheduledWait& wait = *slot->wait;
      detail::PromiseBase& promise = *wait.promise_;
      Unlink(wait);
      detail::CancelChain(promise);
    }
  }
  if (CurrentSlot() == this) CurrentSlot() = nullptr;
}

TaskScheduler* TaskScheduler::Current() noexcept { return CurrentSlot(); }

TaskScheduler::Scope::Scope(TaskScheduler& scheduler) noexcept : previous_(CurrentSlot()) {
  CurrentSlot() = &scheduler;
}

TaskScheduler::Scope::~Scope() { CurrentSlot() = previous_; }

void TaskScheduler::Tick(float scaledDt, float unscaledDt) {
  if (ticking_) throw std::logic_error("TaskScheduler::Tick called from inside Tick");
  Scope scope(*this);
  ticking_ = true;
  // Every timed wait present is visited below, so each sum takes this frame's time now; waits
  // entered during this Tick take fresh clocks, first summed at the next one.
  ++ticks_;
  for (Clock& clock : clocks_) clock.elapsed += clock.base == TimeBase::Scaled ? scaledDt : unscaledDt;
  // Most Ticks end no wait: then the visits below would do nothing.
  if (NothingDue()) {
    if (leftSlots_ * 4 > waits_.size()) Compact();
    ticking_ = false;
    return;
  }
  // The visits below find each clock's shortest duration left anew. A clock taken during this
  // Tick (its tick is ticks_) is not visited: its waits entered after `count`.
  for (Clock& clock : clocks_) {
    if (clock.users > 0) clock.due = std::numeric_limits<double>::infinity();
  }
  // Waits entered during this Tick land past `count` and are first visited at the next one.
  const std::size_t count = waits_.size();
  // The waits live in their coroutine frames, apart in memory: asking for those that will be
  // advanced (and, once such a wait is near, its frame's promise) ahead lets those loads overlap
  // the work meanwhile.
  constexpr std::size_t kWaitAhead = 8;
  constexpr std::size_t kPromiseAhead = 4;
  for (std::size_t i = 0; i < count; ++i) {
    if (i + kWaitAhead < count) {
      const WaitSlot& ahead = waits_[i + kWaitAhead];
      if (ahead.clock == kUntimed) __builtin_prefetch(ahead.wait);
      else if (ahead.clock == kSignal) __builtin_prefetch(ahead.signal);
    }
    if (i + kPromiseAhead < count) {
      const WaitSlot& near = waits_[i + kPromiseAhead];
      if (near.wait != nullptr && near.clock == kUntimed) __builtin_prefetch(near.wait->promise_);
    }
    // A copy: resumed tasks may enter waits, which moves the list.
    const WaitSlot slot = waits_[i];
    detail::ScheduledWait* wait = slot.wait;
    if (wait == nullptr) continue;
    detail::ScheduledWait::Step step = detail::ScheduledWait::Step::Resume;
    if (slot.clock == kSignal) {
      // What the wait's Advance would say, without touching the wait or running anything.
      const detail::CompletionSignal::State state = slot.signal->state;
      if (state == detail::CompletionSignal::State::Pending) continue;
      if (state == detail::CompletionSignal::State::Canceled) step = detail::ScheduledWait::Step::Cancel;
    } else if (slot.clock != kUntimed) {
      Clock& clock = clocks_[slot.clock];
      if (!(clock.elapsed + kDelayTolerance >= slot.duration)) {
        if (clock.tick < ticks_) clock.due = std::min(clock.due, slot.duration);
        continue;
      }
    } else {
      detail::PromiseBase& promise = *wait->promise_;
      // A predicate runs on the frame's behalf: whatever it cancels or drops, the frame (and the
      // wait inside it) must outlive the call, so it counts as executing meanwhile.
      promise.running = true;
      step = wait->Advance(scaledDt, unscaledDt);
      promise.running = false;
      if (promise.abandoned) {
        detail::DestroyFrame(promise);
        continue;
      }
      if (step == detail::ScheduledWait::Step::Wait) continue;
    }
    detail::PromiseBase& promise = *wait->promise_;
    Unlink(*wait);
    if (step == detail::ScheduledWait::Step::Resume) {
      promise.handle.resume();
    } else {
      detail::CancelChain(promise);
    }
  }
  // Squeezing the list rewrites every wait behind the first gap: done once gaps are a quarter.
  if (leftSlots_ * 4 > waits_.size()) Compact();
  ticking_ = false;
}

std::size_t TaskScheduler::WaitingCount() const noexcept {
  return waits_.size() - leftSlots_;
}

void TaskScheduler::Adopt(detail::PromiseBase& promise) { forgotten_.insert(&promise); }

void TaskScheduler::CancelWait(std::uint64_t id) {
  // Linear, but only on cancellation; the wait may be gone already (see Enter).
  for (const WaitSlot& slot : waits_) {
    detail::ScheduledWait* wait = slot.wait;
    if (wait == nullptr || wait->id_ != id) continue;
    detail::PromiseBase& promise = *wait->promise_;
    Unlink(*wait);
    detail::CancelChain(promise);
    return;
  }
}

bool TaskScheduler::NothingDue() const {
  if (untimedWaits_ != 0) return false;
  for (const Clock& clock : clocks_) {
    if (clock.users > 0 && clock.elapsed + kDelayTolerance >= clock.due) return false;
  }
  for (const std::size_t slot : signalSlots_) {
    if (waits_[slot].signal->state != detail::CompletionSignal::State::Pending) return false;
  }
  return true;
}

void TaskScheduler::Unlink(detail::ScheduledWait& wait) noexcept {
  WaitSlot& slot = waits_[wait.slot_];
  if (slot.clock == kUntimed) {
    --untimedWaits_;
  } else if (slot.clock == kSignal) {
    signalSlots_.erase(std::find(signalSlots_.begin(), signalSlots_.end(), wait.slot_));
  } else if (--clocks_[slot.clock].users == 0) {
    freeClocks_.push_back(slot.clock);
  }
  slot.wait = nullptr;
  ++leftSlots_;
  wait.slot_ = detail::ScheduledWait::kNoSlot;
  wait.registration_.Reset();
}

void TaskScheduler::Compact() noexcept {
  std::size_t kept = 0;
  signalSlots_.clear();
  for (std::size_t i = 0; i < waits_.size(); ++i) {
    const WaitSlot slot = waits_[i];
    if (slot.wait == nullptr) continue;
    if (kept != i) {
      slot.wait->slot_ = kept;
      waits_[kept] = slot;
    }
    if (slot.clock == kSignal) signalSlots_.push_back(kept);
    ++kept;
  }
  waits_.resize(kept);
  leftSlots_ = 0;
}

std::uint32_t TaskScheduler::ClockForNewWait(TimeBase base) {
  // The newest clock of that base is shared until the next Tick sums it.
  std::uint32_t& newest = newestClock_[base == TimeBase::Scaled ? 0 : 1];
  if (newest != kUntimed) {
    Clock& clock = clocks_[newest];
    if (clock.users > 0 && clock.tick == ticks_ && clock.base == base) {
      ++clock.users;
      return newest;
    }
  }
  if (freeClocks_.empty()) {
    newest = static_cast<std::uint32_t>(clocks_.size());
    clocks_.emplace_back();
  } else {
    newest = freeClocks_.back();
    freeClocks_.pop_back();
  }
  clocks_[newest] = Clock{0.0, base, 1, ticks_};
  return newest;
}

}  // namespace engine
