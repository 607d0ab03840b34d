#pragma once
// Task<T>: the coroutine type of game flows (tutorial phases, scene changes, start-up, ad
// requests). Only the scheduler's Tick resumes tasks.
//
//   Task<> IntroFlow(CancellationToken ct) {
//     co_await Delay(1.0f, ct);
//     int choice = co_await AskPlayer(ct);
//     ...
//   }
//   Forget(IntroFlow(object.Token()), "intro");
//
// Rules:
// - Eager: calling a task function runs its body at once, up to its first real suspension
//   (awaiting a finished task does not suspend). Everything after that runs inside Tick.
// - A Task owns its frame. Destroying a Task that is still running destroys the frame where it
//   is suspended (locals' destructors run, nothing after the await does), silently. Forget()
//   hands a task to the scheduler so it runs on by itself.
// - `co_await std::move(task)` (or `co_await Child()`) consumes the task: the awaiting task
//   now owns it, so when the awaiting task ends early the awaited one ends with it. Awaiting
//   rethrows the child's exception.
// - Cancellation never resumes a task: when the token of the await it is suspended at is
//   cancelled (or was already cancelled at the await), the frame is destroyed where it is, and
//   so is every task awaiting it, up to the outermost, which Forget reports as canceled. This
//   happens inside Cancel(), so an object cancelling its token in its destructor ends its flows
//   before its members go. A flow never sees an exception for that; it sees
//   OperationCanceledException only from ThrowIfCancellationRequested (its own or a child's),
//   which it may catch.
// - A task executing when its frame should be destroyed (it cancelled or dropped its own
//   owner) runs on until its next suspension, where it is destroyed instead.
// - A task may be awaited once. Tasks are not thread-safe: create, await and tick on one thread.

#include "engine/flow/Cancellation.h"
#include "engine/flow/TaskPromise.h"

#include <functional>
#include <optional>
#include <stdexcept>
#include <string>
#include <type_traits>
#include <utility>

namespace engine {

class OperationCanceledException : public std::runtime_error {
 public:
  OperationCanceledException() : std::runtime_error("operation canceled") {}
};

// Throws OperationCanceledException when `ct` is cancelled, for flows that want to unwind
// through their catch blocks instead of being destroyed at their next await.
void ThrowIfCancellationRequested(const CancellationToken& ct);

// The message of a caught error, for a log line ("unknown exception" when it is not a std::exception).
std::string DescribeError(const std::exception_ptr& error);

enum class TaskStatus {
  Empty,      // default-constructed or moved from
  Running,    // started and not finished
  Succeeded,
  Faulted,    // finished with an exception
  Canceled,   // its frame was destroyed by cancellation or by the scheduler's destruction
};

template <class T = void>
class Task;

namespace detail {

class TaskBase {
 public:
  TaskStatus Status() const noexcept;
  // Succeeded, Faulted or Canceled.
  bool IsDone() const noexcept;

 protected:
  TaskBase() = default;
  explicit TaskBase(PromiseBase& promise) noexcept : promise_(&promise) { promise.owner = this; }
  TaskBase(TaskBase&& other) noexcept { Take(other); }
  TaskBase& operator=(TaskBase&& other) noexcept;
  ~TaskBase() { Reset(); }

  // Destroys the frame (or lets it destroy itself when it is executing); the task becomes Empty.
  void Reset() noexcept;

 private:
  friend struct TaskAccess;
  void Take(TaskBase& other) noexcept;
  PromiseBase* promise_ = nullptr;
  bool canceled_ = false;  // tells Canceled from Empty once the frame is gone
};

// What the engine's awaiters and the scheduler may do to a task beyond its public face.
struct TaskAccess {
  static PromiseBase* Promise(const TaskBase& task) noexcept { return task.promise_; }
  static void Reset(TaskBase& task) noexcept { task.Reset(); }
  // Hands the frame over to the caller; the task becomes Empty.
  static PromiseBase* Release(TaskBase& task) noexcept;
  // The frame was destroyed by someone else: the task becomes Canceled.
  static void MarkCanceled(TaskBase& task) noexcept;
  // After an await: rethrows the finished task's exception (or complains about an empty task).
  static void RethrowIfFaulted(TaskBase& task);
};

template <class T>
struct ResultSlot {
  std::optional<T> value;
  void return_value(T result) { value.emplace(std::move(result)); }
};

template <>
struct ResultSlot<void> {
  void return_void() noexcept {}
};

template <class A>
inline constexpr bool IsEngineAwaitable = std::is_base_of_v<EngineAwaitable, std::remove_cvref_t<A>> ||
                                          std::is_base_of_v<TaskBase, std::remove_cvref_t<A>>;

template <class T>
struct Promise final : PromiseBase, ResultSlot<T> {
  Promise() { handle = std::coroutine_handle<Promise>::from_promise(*this); }

  Task<T> get_return_object() noexcept;
  std::suspend_never initial_suspend() const noexcept { return {}; }
  FinalAwaiter final_suspend() const noexcept { return {}; }
  void unhandled_exception() noexcept { error = std::current_exception(); }

  template <class A>
  A&& await_transform(A&& awaitable) const noexcept {
    static_assert(IsEngineAwaitable<A>,
                  "a Task can only await engine awaitables: Task, NextFrame, Delay, WaitUntil, WhenAny, ...");
    return std::forward<A>(awaitable);
  }
};

// Shared by TaskAwaiter, WhenAny and WhenAll: whether awaiting `status` needs no suspension,
// and the suspension itself (links the task to `link`, or cancels the parent's chain when the
// task was canceled).
bool AwaitReady(TaskStatus status) noexcept;
bool SuspendAwaiting(TaskBase& task, PromiseBase& parent, AwaitLink& link);

template <class T>
class TaskAwaiter final : public EngineAwaitable, public AwaitLink {
 public:
  explicit TaskAwaiter(Task<T>&& task) noexcept : task_(std::move(task)) {}
  TaskAwaiter(const TaskAwaiter&) = delete;
  TaskAwaiter& operator=(const TaskAwaiter&) = delete;
  ~TaskAwaiter() = default;

  bool await_ready() const noexcept { return AwaitReady(task_.Status()); }
  template <class P>
  bool await_suspend(std::coroutine_handle<P> handle) {
    parent_ = &handle.promise();
    return SuspendAwaiting(task_, *parent_, *this);
  }
  T await_resume() {
    if (parent_ != nullptr) EndSuspend(*parent_);
    TaskAccess::RethrowIfFaulted(task_);
    if constexpr (!std::is_void_v<T>) return std::move(*static_cast<Promise<T>*>(TaskAccess::Promise(task_))->value);
  }

  PromiseBase& AwaitingPromise() noexcept override { return *parent_; }
  std::coroutine_handle<> OnChildFinished(PromiseBase&) noexcept override { return parent_->handle; }

 private:
  Task<T> task_;
  PromiseBase* parent_ = nullptr;
};

}  // namespace detail

template <class T>
class [[nodiscard]] Task : public detail::TaskBase {
 public:
  using promise_type = detail::Promise<T>;

  Task() = default;
  Task(Task&&) noexcept = default;
  Task& operator=(Task&&) noexcept = default;
  ~Task() = default;

  detail::TaskAwaiter<T> operator co_await() && noexcept { return detail::TaskAwaiter<T>(std::move(*this)); }
  // Awaiting consumes the task: write `co_await std::move(task)`.
  detail::TaskAwaiter<T> operator co_await() & = delete;

 private:
  friend promise_type;
  explicit Task(promise_type& promise) noexcept : TaskBase(promise) {}
};

template <class T>
Task<T> detail::Promise<T>::get_return_object() noexcept {
  return Task<T>(*this);
}

// How a forgotten task reports its end. Callbacks run inside Tick and must not throw.
//   Forget(IntroFlow(ct), "intro");
//   Forget(AdFlow(ct), ForgetOptions("ad").OnError([](std::exception_ptr e) { ... }));
struct ForgetOptions {
  ForgetOptions() = default;
  // Implicit, so that a name alone will do.
  ForgetOptions(const char* taskName) : name(taskName) {}
  ForgetOptions(std::string taskName) : name(std::move(taskName)) {}
  ForgetOptions& OnError(std::function<void(std::exception_ptr)> callback) {
    onError = std::move(callback);
    return *this;
  }
  ForgetOptions& OnCanceled(std::function<void()> callback) {
    onCanceled = std::move(callback);
    return *this;
  }

  std::string name;                                // shown in the log lines
  std::function<void(std::exception_ptr)> onError;  // default: Log::Error
  std::function<void()> onCanceled;                 // default: Log::Info
};

// Lets the scheduler own a running task. When the task ends, a cancellation (or an escaping
// OperationCanceledException) is reported through onCanceled or an info line; any other
// escaping exception through onError or an error line. A task already finished is reported at
// once.
template <class T>
void Forget(Task<T> task, ForgetOptions options = {}) {
  const bool canceled = task.Status() == TaskStatus::Canceled;
  detail::Forget(detail::TaskAccess::Release(task), canceled, std::move(options));
}

}  // namespace engine
