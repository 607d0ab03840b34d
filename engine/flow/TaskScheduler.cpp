#include "engine/flow/TaskScheduler.h"

#include "engine/flow/Task.h"

#include <algorithm>
#include <cassert>
#include <stdexcept>

namespace engine {
namespace {

TaskScheduler*& CurrentSlot() noexcept {
  thread_local TaskScheduler* current = nullptr;
  return current;
}

}  // namespace

namespace detail {

void ScheduledWait::Enter(PromiseBase& promise, const CancellationToken& ct) {
  TaskScheduler* scheduler = promise.scheduler;
  promise_ = &promise;
  scheduler_ = scheduler;
  slot_ = scheduler->waits_.size();
  id_ = scheduler->nextWaitId_++;
  scheduler->waits_.push_back(this);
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
      const auto wait = std::find_if(waits_.begin(), waits_.end(), [](const auto* w) { return w != nullptr; });
      if (wait == waits_.end()) break;
      detail::PromiseBase& promise = *(*wait)->promise_;
      Unlink(**wait);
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
  // Waits entered during this Tick land past `count` and are first visited at the next one.
  const std::size_t count = waits_.size();
  // The waits live in their coroutine frames, apart in memory: asking for them (and, once a
  // wait is near, its frame's promise) ahead lets those loads overlap the work meanwhile.
  constexpr std::size_t kWaitAhead = 8;
  constexpr std::size_t kPromiseAhead = 4;
  for (std::size_t i = 0; i < count; ++i) {
    if (i + kWaitAhead < count) __builtin_prefetch(waits_[i + kWaitAhead]);
    if (i + kPromiseAhead < count) {
      if (const detail::ScheduledWait* near = waits_[i + kPromiseAhead]) __builtin_prefetch(near->promise_);
    }
    detail::ScheduledWait* wait = waits_[i];
    if (wait == nullptr) continue;
    detail::PromiseBase& promise = *wait->promise_;
    // A predicate runs on the frame's behalf: whatever it cancels or drops, the frame (and the
    // wait inside it) must outlive the call, so it counts as executing meanwhile.
    promise.running = true;
    const detail::ScheduledWait::Step step = wait->Advance(scaledDt, unscaledDt);
    promise.running = false;
    if (promise.abandoned) {
      detail::DestroyFrame(promise);
      continue;
    }
    if (step == detail::ScheduledWait::Step::Wait) continue;
    Unlink(*wait);
    if (step == detail::ScheduledWait::Step::Resume) {
      promise.handle.resume();
    } else {
      detail::CancelChain(promise);
    }
  }
  Compact();
  ticking_ = false;
}

std::size_t TaskScheduler::WaitingCount() const noexcept {
  return static_cast<std::size_t>(std::count_if(waits_.begin(), waits_.end(), [](const auto* w) { return w != nullptr; }));
}

void TaskScheduler::Adopt(detail::PromiseBase& promise) { forgotten_.insert(&promise); }

void TaskScheduler::CancelWait(std::uint64_t id) {
  // Linear, but only on cancellation; the wait may be gone already (see Enter).
  for (detail::ScheduledWait* wait : waits_) {
    if (wait == nullptr || wait->id_ != id) continue;
    detail::PromiseBase& promise = *wait->promise_;
    Unlink(*wait);
    detail::CancelChain(promise);
    return;
  }
}

void TaskScheduler::Unlink(detail::ScheduledWait& wait) noexcept {
  waits_[wait.slot_] = nullptr;
  wait.slot_ = detail::ScheduledWait::kNoSlot;
  wait.registration_.Reset();
}

void TaskScheduler::Compact() noexcept {
  std::size_t kept = 0;
  for (detail::ScheduledWait* wait : waits_) {
    if (wait == nullptr) continue;
    wait->slot_ = kept;
    waits_[kept++] = wait;
  }
  waits_.resize(kept);
}

}  // namespace engine
