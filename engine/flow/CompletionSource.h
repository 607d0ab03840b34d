#pragma once
// A task completed by hand, for results that come from outside the task world (a rewarded-ad
// callback, a loader, a button): the producer sets the result once, any number of tasks await
// GetTask() and each gets a copy. Waiting tasks find the result when Tick visits them: a result
// set outside Tick reaches them at the next Tick, and a task that starts waiting after the
// result was set still waits for the next Tick. TrySetCanceled ends them like a cancelled
// token (their frames are destroyed, see Task.h). A source never set leaves its waiters
// suspended until their own token is cancelled or the scheduler goes.
//
// Copies share one state, so a copy can be captured by the callback that completes it.

#include "engine/flow/FrameWait.h"
#include "engine/flow/Task.h"

#include <exception>
#include <memory>
#include <optional>
#include <utility>

namespace engine {

namespace detail {

struct CompletionSignal {
  enum class State { Pending, Succeeded, Faulted, Canceled };
  State state = State::Pending;
  std::exception_ptr error;
};

template <class T>
struct CompletionState : CompletionSignal {
  std::optional<T> value;
};

template <>
struct CompletionState<void> : CompletionSignal {};

template <class T>
class CompletionSourceBase {
 public:
  bool TrySetException(std::exception_ptr error) {
    if (!IsPending()) return false;
    state_->error = std::move(error);
    state_->state = CompletionSignal::State::Faulted;
    return true;
  }
  bool TrySetCanceled() {
    if (!IsPending()) return false;
    state_->state = CompletionSignal::State::Canceled;
    return true;
  }
  bool IsPending() const noexcept { return state_->state == CompletionSignal::State::Pending; }

  // A task that finishes with the result (a copy of it for each awaiting task).
  Task<T> GetTask(CancellationToken ct = {}) const { return Await(state_, std::move(ct)); }

 protected:
  std::shared_ptr<CompletionState<T>> state_ = std::make_shared<CompletionState<T>>();

 private:
  static Task<T> Await(std::shared_ptr<CompletionState<T>> state, CancellationToken ct) {
    co_await WaitForSignal(*state, std::move(ct));
    if (state->state == CompletionSignal::State::Faulted) std::rethrow_exception(state->error);
    if constexpr (!std::is_void_v<T>) co_return *state->value;
  }
};

}  // namespace detail

template <class T = void>
class CompletionSource : public detail::CompletionSourceBase<T> {
 public:
  bool TrySetResult(T value) {
    if (!this->IsPending()) return false;
    this->state_->value.emplace(std::move(value));
    this->state_->state = detail::CompletionSignal::State::Succeeded;
    return true;
  }
};

template <>
class CompletionSource<void> : public detail::CompletionSourceBase<void> {
 public:
  bool TrySetResult() {
    if (!IsPending()) return false;
    state_->state = detail::CompletionSignal::State::Succeeded;
    return true;
  }
};

}  // namespace engine
