/*
 * Decides when a task's coroutine frame is destroyed and how its end is reported. A frame belongs
 * either to the Task pointing at it or, after Forget, to the scheduler. Finishing, dropping and
 * cancelling all lead to DestroyFrame, which defers while the body is executing; BeginSuspend or
 * Finish then completes the job. The promise lives inside the frame, so whatever is needed
 * afterwards is taken out first.
 */
#include "engine/flow/Task.h"

#include "engine/core/Log.h"
#include "engine/flow/TaskScheduler.h"

#include <string>

namespace engine {

void ThrowIfCancellationRequested(const CancellationToken& ct) {
  if (ct.IsCancellationRequested()) throw OperationCanceledException();
}

// `error` must not be null: rethrowing an empty exception_ptr is undefined.
std::string DescribeError(const std::exception_ptr& error) {
  try {
    std::rethrow_exception(error);
  } catch (const std::exception& e) {
    return e.what();
  } catch (...) {
    return "unknown exception";
  }
}

namespace detail {
namespace {

bool IsCancellation(const std::exception_ptr& error) {
  try {
    std::rethrow_exception(error);
  } catch (const OperationCanceledException&) {
    return true;
  } catch (...) {
    return false;
  }
}

std::string Label(const ForgetOptions& options) {
  return options.name.empty() ? std::string("Task") : fmt::format("Task '{}'", options.name);
}

void ReportCanceled(const ForgetOptions& options) {
  if (options.onCanceled) {
    options.onCanceled();
  } else {
    Log::InfoF("{} canceled", Label(options));
  }
}

void ReportFinished(const ForgetOptions& options, const std::exception_ptr& error) {
  if (!error) return;
  if (IsCancellation(error)) {
    ReportCanceled(options);
  } else if (options.onError) {
    options.onError(error);
  } else {
    Log::ErrorF("{} failed: {}", Label(options), DescribeError(error));
  }
}

// Reports are suppressed while the task's scheduler is shutting down.
bool Reporting(const PromiseBase& promise) {
  return promise.scheduler == nullptr || !promise.scheduler->IsShuttingDown();
}

}  // namespace

// The scheduler is fixed at creation; Forget later hands the frame to this same one.
PromiseBase::PromiseBase() : scheduler(TaskScheduler::Current()) {}
PromiseBase::~PromiseBase() = default;

// Returns false when the frame was destroyed here; the caller must then touch nothing stored in
// it.
bool BeginSuspend(PromiseBase& promise) {
  promise.running = false;
  if (!promise.abandoned) return true;
  DestroyFrame(promise);
  return false;
}

void DestroyFrame(PromiseBase& promise) {
  // An executing coroutine cannot be destroyed, so it is only marked, and runs on to its next
  // suspension or its end.
  if (promise.running) {
    promise.abandoned = true;
    return;
  }
  promise.dying = true;
  promise.handle.destroy();
}

// Climbs to the outermost awaiting task and destroys that frame. If A awaits B and B awaits C,
// cancelling C destroys A, whose awaiter holds B, whose awaiter holds C. `from` may therefore be
// gone on return.
void CancelChain(PromiseBase& from) {
  PromiseBase* root = &from;
  for (;;) {
    // A frame already being destroyed takes everything it awaits along with it.
    if (root->dying) return;
    if (root->awaiter == nullptr) break;
    root = &root->awaiter->AwaitingPromise();
  }
  if (root->forgot) {
    std::unique_ptr<ForgetOptions> options = std::move(root->forgot);
    // Read before DestroyFrame, which may free the promise.
    const bool report = Reporting(*root);
    root->scheduler->Disown(*root);
    DestroyFrame(*root);
    if (report) ReportCanceled(*options);
    return;
  }
  // Detaches the owning Task first, so it reports Canceled and its destructor does not destroy the
  // frame again.
  if (root->owner != nullptr) TaskAccess::MarkCanceled(*root->owner);
  DestroyFrame(*root);
}

std::coroutine_handle<> FinalAwaiter::Finish(PromiseBase& promise) noexcept {
  promise.running = false;
  promise.finished = true;
  // Checked first: an abandoned task's outcome goes to nobody, and a forgotten one cancelled while
  // executing was already reported by CancelChain.
  if (promise.abandoned) {
    DestroyFrame(promise);
  } else if (promise.awaiter != nullptr) {
    // The returned handle is resumed next, so the awaiting task continues directly. A task with
    // neither awaiter nor forget options keeps its frame for its owner to inspect or await.
    return promise.awaiter->OnChildFinished(promise);
  } else if (promise.forgot) {
    std::unique_ptr<ForgetOptions> options = std::move(promise.forgot);
    const std::exception_ptr error = promise.error;
    const bool report = Reporting(promise);
    promise.scheduler->Disown(promise);
    DestroyFrame(promise);
    if (report) ReportFinished(*options, error);
  }
  return std::noop_coroutine();
}

TaskStatus TaskBase::Status() const noexcept {
  if (promise_ == nullptr) return canceled_ ? TaskStatus::Canceled : TaskStatus::Empty;
  if (!promise_->finished) return TaskStatus::Running;
  return promise_->error ? TaskStatus::Faulted : TaskStatus::Succeeded;
}

bool TaskBase::IsDone() const noexcept {
  const TaskStatus status = Status();
  return status != TaskStatus::Empty && status != TaskStatus::Running;
}

TaskBase& TaskBase::operator=(TaskBase&& other) noexcept {
  if (this != &other) {
    Reset();
    Take(other);
  }
  return *this;
}

void TaskBase::Take(TaskBase& other) noexcept {
  promise_ = std::exchange(other.promise_, nullptr);
  canceled_ = std::exchange(other.canceled_, false);
  // The back pointer must follow the Task to its new address, because CancelChain writes through
  // it.
  if (promise_ != nullptr) promise_->owner = this;
}

void TaskBase::Reset() noexcept {
  canceled_ = false;
  PromiseBase* promise = std::exchange(promise_, nullptr);
  if (promise == nullptr) return;
  // An executing frame outlives this call, so both links are cut; a later CancelChain would
  // otherwise follow them to objects that may be gone.
  promise->owner = nullptr;
  promise->awaiter = nullptr;
  if (promise->finished && promise->error && !promise->errorObserved && !IsCancellation(promise->error)) {
    // Nobody awaited or forgot this task: its error would otherwise vanish.
    Log::ErrorF("Task failed and was never awaited: {}", DescribeError(promise->error));
  }
  DestroyFrame(*promise);
}

PromiseBase* TaskAccess::Release(TaskBase& task) noexcept {
  task.canceled_ = false;
  PromiseBase* promise = std::exchange(task.promise_, nullptr);
  if (promise != nullptr) promise->owner = nullptr;
  return promise;
}

void TaskAccess::MarkCanceled(TaskBase& task) noexcept {
  if (task.promise_ != nullptr) task.promise_->owner = nullptr;
  task.promise_ = nullptr;
  task.canceled_ = true;
}

void TaskAccess::RethrowIfFaulted(TaskBase& task) {
  PromiseBase* promise = task.promise_;
  if (promise == nullptr) throw std::logic_error("awaited an empty Task");
  promise->errorObserved = true;
  if (promise->error) std::rethrow_exception(promise->error);
}

// Empty also counts as ready, so that RethrowIfFaulted throws for it at once.
bool AwaitReady(TaskStatus status) noexcept {
  // Running and Canceled tasks suspend: the first to wait, the second to be torn down.
  return status != TaskStatus::Running && status != TaskStatus::Canceled;
}

bool SuspendAwaiting(TaskBase& task, PromiseBase& parent, AwaitLink& link) {
  // Marking the parent suspended comes first, so CancelChain below can destroy it immediately.
  // True is returned even when the parent is gone, since false would resume a destroyed frame.
  if (!BeginSuspend(parent)) return true;
  PromiseBase* child = TaskAccess::Promise(task);
  if (child == nullptr) {
    // The child was canceled before it was awaited: the parent ends the same way.
    CancelChain(parent);
    return true;
  }
  child->awaiter = &link;
  return true;
}

void Forget(PromiseBase* promise, bool canceled, ForgetOptions options) {
  // A canceled task has no frame left but is still reported; an empty one is ignored.
  if (promise == nullptr) {
    if (canceled) ReportCanceled(options);
    return;
  }
  if (promise->finished) {
    promise->errorObserved = true;
    const std::exception_ptr error = promise->error;
    DestroyFrame(*promise);
    ReportFinished(options, error);
    return;
  }
  TaskScheduler* scheduler = promise->scheduler;
  if (scheduler == nullptr) {
    // Only reachable for a task suspended without any scheduler, which cannot happen.
    DestroyFrame(*promise);
    throw std::logic_error("Forget: the task has no TaskScheduler");
  }
  promise->forgot = std::make_unique<ForgetOptions>(std::move(options));
  scheduler->Adopt(*promise);
}

}  // namespace detail
}  // namespace engine
