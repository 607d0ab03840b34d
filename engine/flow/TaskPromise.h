#pragma once
// Internals shared by Task, its awaitables and the scheduler: the state every task coroutine
// carries, and the rules for suspending, resuming and tearing frames down.
//
// Ownership: a frame belongs to exactly one Task object (possibly inside the awaiter of the
// task that awaits it), or to the scheduler once it is forgotten. Whoever owns a frame destroys
// it; a frame that is executing is never destroyed under its own feet: it is marked abandoned
// and destroys itself at its next suspension.

#include <coroutine>
#include <exception>
#include <memory>

namespace engine {

class TaskScheduler;
struct ForgetOptions;

namespace detail {

class TaskBase;
struct PromiseBase;

// Marks the engine's awaitables; a Task coroutine refuses to await anything else, because
// foreign awaitables would resume it outside the frame loop and skip the bookkeeping below.
struct EngineAwaitable {};

// Whoever is suspended waiting for a task: a parent task, WhenAny or WhenAll.
class AwaitLink {
 public:
  // The task suspended on this link; cancellation travels up through it.
  virtual PromiseBase& AwaitingPromise() noexcept = 0;
  // Called from the child's final suspension; returns the coroutine to run next.
  virtual std::coroutine_handle<> OnChildFinished(PromiseBase& child) noexcept = 0;

 protected:
  ~AwaitLink() = default;
};

struct PromiseBase {
  PromiseBase();
  ~PromiseBase();
  PromiseBase(const PromiseBase&) = delete;
  PromiseBase& operator=(const PromiseBase&) = delete;

  std::coroutine_handle<> handle;
  TaskScheduler* scheduler;               // the one current when the task was created
  TaskBase* owner = nullptr;              // the Task object holding the frame, if any
  AwaitLink* awaiter = nullptr;           // who waits for this task to finish
  std::unique_ptr<ForgetOptions> forgot;  // set while the scheduler owns the frame
  std::exception_ptr error;
  bool running = true;        // executing rather than suspended (tasks start eagerly)
  bool finished = false;      // reached its final suspension
  bool abandoned = false;     // its owner let go while it ran: destroy at the next suspension
  bool dying = false;         // the frame is being destroyed
  bool errorObserved = false;  // someone awaited or reported the error
};

// Every engine awaiter calls this first in await_suspend. Returns false when the frame was
// destroyed instead (it had been abandoned); the caller must then return without touching
// itself, since it lived in that frame.
bool BeginSuspend(PromiseBase& promise);
inline void EndSuspend(PromiseBase& promise) noexcept { promise.running = true; }

// Ends the chain of awaiting tasks `from` belongs to: walks up to the outermost task that
// awaits it and destroys that frame, which destroys every awaited task below it. A forgotten
// outermost task is reported as canceled; a Task object holding it becomes Canceled.
void CancelChain(PromiseBase& from);

// Destroys a frame now, or marks it abandoned when it is executing.
void DestroyFrame(PromiseBase& promise);

// Hands a task over to its scheduler (see engine::Forget).
void Forget(PromiseBase* promise, bool canceled, ForgetOptions options);

struct FinalAwaiter {
  bool await_ready() const noexcept { return false; }
  template <class Promise>
  std::coroutine_handle<> await_suspend(std::coroutine_handle<Promise> handle) noexcept {
    return Finish(handle.promise());
  }
  void await_resume() const noexcept {}

  static std::coroutine_handle<> Finish(PromiseBase& promise) noexcept;
};

}  // namespace detail
}  // namespace engine
