/*
 * Lets one coroutine wait on several tasks it owns, resuming it at the first finish (WhenAny) or
 * at the last finish or first failure (WhenAll). In both awaiters, await_ready looks for tasks
 * that already settle the wait, Suspend otherwise links the tasks to the awaiter, and
 * OnChildFinished picks the coroutine to run next. await_resume then destroys tasks no longer
 * needed and rethrows a failure. Cancellation never reaches await_resume: Suspend ends the
 * parent's chain instead.
 */
#include "engine/flow/TaskCombinators.h"

#include <fmt/format.h>

#include <algorithm>
#include <stdexcept>

namespace engine {
namespace {

void RequireStarted(const std::vector<Task<>>& tasks, const char* what) {
  const bool anyEmpty = std::any_of(tasks.begin(), tasks.end(), [](const Task<>& t) { return t.Status() == TaskStatus::Empty; });
  if (anyEmpty) throw std::invalid_argument(fmt::format("{} got an empty Task", what));
}

bool Has(const std::vector<Task<>>& tasks, TaskStatus status) {
  return std::any_of(tasks.begin(), tasks.end(), [status](const Task<>& t) { return t.Status() == status; });
}

// Destroys every task but the one at `keep`.
void ResetOthers(std::vector<Task<>>& tasks, std::size_t keep) {
  for (std::size_t i = 0; i < tasks.size(); ++i) {
    if (i != keep) detail::TaskAccess::Reset(tasks[i]);
  }
}

}  // namespace

WhenAnyAwaiter::WhenAnyAwaiter(std::vector<Task<>> tasks) : tasks_(std::move(tasks)) {
  if (tasks_.empty()) throw std::invalid_argument("WhenAny needs at least one task");
  RequireStarted(tasks_, "WhenAny");
}

bool WhenAnyAwaiter::await_ready() noexcept {
  for (std::size_t i = 0; i < tasks_.size(); ++i) {
    const TaskStatus status = tasks_[i].Status();
    if (status == TaskStatus::Running) continue;
    first_ = i;
    known_ = true;
    // A canceled task reports not ready although the result is known, because only Suspend
    // receives the parent promise that CancelChain needs.
    return status != TaskStatus::Canceled;
  }
  return false;
}

bool WhenAnyAwaiter::Suspend(detail::PromiseBase& parent) {
  parent_ = &parent;
  // On false the parent's frame is gone and this awaiter with it, so no member may be read after
  // this; true merely leaves the coroutine suspended.
  if (!detail::BeginSuspend(parent)) return true;
  if (known_) {
    // Only a canceled first task suspends here.
    detail::CancelChain(parent);
    return true;
  }
  for (Task<>& task : tasks_) detail::TaskAccess::Promise(task)->awaiter = this;
  return true;
}

std::coroutine_handle<> WhenAnyAwaiter::OnChildFinished(detail::PromiseBase& child) noexcept {
  // The parent resumes right away, so no second task can finish before the losers are gone.
  const auto winner = std::find_if(tasks_.begin(), tasks_.end(),
                                   [&child](const Task<>& t) { return detail::TaskAccess::Promise(t) == &child; });
  first_ = static_cast<std::size_t>(winner - tasks_.begin());
  known_ = true;
  return parent_->handle;
}

std::size_t WhenAnyAwaiter::await_resume() {
  // parent_ is still null when await_ready returned true, since nothing was suspended then.
  if (parent_ != nullptr) detail::EndSuspend(*parent_);
  // The losers go before the rethrow, so they are destroyed even when the winner failed.
  ResetOthers(tasks_, first_);
  detail::TaskAccess::RethrowIfFaulted(tasks_[first_]);
  return first_;
}

WhenAllAwaiter::WhenAllAwaiter(std::vector<Task<>> tasks) : tasks_(std::move(tasks)) {
  RequireStarted(tasks_, "WhenAll");
}

bool WhenAllAwaiter::await_ready() const noexcept {
  // Checked first, so a canceled task outweighs a faulted one whatever their order. An empty list
  // passes both checks and is ready at once.
  if (Has(tasks_, TaskStatus::Canceled)) return false;
  return Has(tasks_, TaskStatus::Faulted) || !Has(tasks_, TaskStatus::Running);
}

bool WhenAllAwaiter::Suspend(detail::PromiseBase& parent) {
  parent_ = &parent;
  if (!detail::BeginSuspend(parent)) return true;
  if (Has(tasks_, TaskStatus::Canceled)) {
    detail::CancelChain(parent);
    return true;
  }
  for (Task<>& task : tasks_) {
    // A finished task will not report again; counting it would keep running_ above zero forever.
    if (task.Status() != TaskStatus::Running) continue;
    detail::TaskAccess::Promise(task)->awaiter = this;
    ++running_;
  }
  return true;
}

std::coroutine_handle<> WhenAllAwaiter::OnChildFinished(detail::PromiseBase& child) noexcept {
  --running_;
  // With three tasks, one already done, running_ starts at 2: the first success leaves 1 and the
  // parent waits, the second leaves 0 and resumes it. An error resumes it at any count.
  if (child.error || running_ == 0) return parent_->handle;
  return std::noop_coroutine();
}

void WhenAllAwaiter::await_resume() {
  if (parent_ != nullptr) detail::EndSuspend(*parent_);
  // At most one task can have failed while the others still ran; before the await, the first
  // failed one in argument order counts.
  const auto failed = std::find_if(tasks_.begin(), tasks_.end(), [](const Task<>& t) { return t.Status() == TaskStatus::Faulted; });
  if (failed == tasks_.end()) return;
  const auto index = static_cast<std::size_t>(failed - tasks_.begin());
  // The failed task is kept because its promise holds the exception rethrown next.
  ResetOthers(tasks_, index);
  detail::TaskAccess::RethrowIfFaulted(tasks_[index]);
}

}  // namespace engine
