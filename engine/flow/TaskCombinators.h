#pragma once
// WhenAny and WhenAll: await several tasks at once. Both take ownership of the tasks.
//
// - `std::size_t i = co_await WhenAny(A(ct), B(ct));` resumes when the first task finishes and
//   gives its index; the others are destroyed where they are suspended (like a destroyed Task).
//   When that first task failed, its exception is rethrown instead.
// - `co_await WhenAll(A(ct), B(ct));` resumes when all have finished. The first exception ends
//   the wait at once: the unfinished tasks are destroyed and the exception is rethrown.
// - A canceled task cancels the awaiting task too, as with a plain await.
// - Tasks that already finished when awaited count in argument order. Note that C++ leaves the
//   order in which the argument tasks start (they are eager) unspecified.

#include "engine/flow/Task.h"

#include <concepts>
#include <cstddef>
#include <vector>

namespace engine {

class WhenAnyAwaiter final : public detail::EngineAwaitable, public detail::AwaitLink {
 public:
  // Throws std::invalid_argument for an empty list or an empty task.
  explicit WhenAnyAwaiter(std::vector<Task<>> tasks);
  // Moved only before it is awaited (the compiler may move it into the coroutine frame).
  WhenAnyAwaiter(WhenAnyAwaiter&&) noexcept = default;
  WhenAnyAwaiter& operator=(WhenAnyAwaiter&&) = delete;
  ~WhenAnyAwaiter() = default;

  bool await_ready() noexcept;
  template <class P>
  bool await_suspend(std::coroutine_handle<P> handle) {
    return Suspend(handle.promise());
  }
  std::size_t await_resume();

  detail::PromiseBase& AwaitingPromise() noexcept override { return *parent_; }
  std::coroutine_handle<> OnChildFinished(detail::PromiseBase& child) noexcept override;

 private:
  bool Suspend(detail::PromiseBase& parent);

  std::vector<Task<>> tasks_;
  std::size_t first_ = 0;  // index of the first finished (or canceled) task, once known
  bool known_ = false;
  detail::PromiseBase* parent_ = nullptr;
};

class WhenAllAwaiter final : public detail::EngineAwaitable, public detail::AwaitLink {
 public:
  // Throws std::invalid_argument for an empty task; an empty list completes at once.
  explicit WhenAllAwaiter(std::vector<Task<>> tasks);
  // Moved only before it is awaited (the compiler may move it into the coroutine frame).
  WhenAllAwaiter(WhenAllAwaiter&&) noexcept = default;
  WhenAllAwaiter& operator=(WhenAllAwaiter&&) = delete;
  ~WhenAllAwaiter() = default;

  bool await_ready() const noexcept;
  template <class P>
  bool await_suspend(std::coroutine_handle<P> handle) {
    return Suspend(handle.promise());
  }
  void await_resume();

  detail::PromiseBase& AwaitingPromise() noexcept override { return *parent_; }
  std::coroutine_handle<> OnChildFinished(detail::PromiseBase& child) noexcept override;

 private:
  bool Suspend(detail::PromiseBase& parent);

  std::vector<Task<>> tasks_;
  std::size_t running_ = 0;
  detail::PromiseBase* parent_ = nullptr;
};

inline WhenAnyAwaiter WhenAny(std::vector<Task<>> tasks) { return WhenAnyAwaiter(std::move(tasks)); }
inline WhenAllAwaiter WhenAll(std::vector<Task<>> tasks) { return WhenAllAwaiter(std::move(tasks)); }

namespace detail {
template <class... Tasks>
std::vector<Task<>> TaskList(Tasks&&... tasks) {
  std::vector<Task<>> list;
  list.reserve(sizeof...(tasks));
  (list.push_back(std::move(tasks)), ...);
  return list;
}
}  // namespace detail

template <std::same_as<Task<>>... Tasks>
WhenAnyAwaiter WhenAny(Tasks... tasks) {
  return WhenAnyAwaiter(detail::TaskList(std::move(tasks)...));
}

template <std::same_as<Task<>>... Tasks>
WhenAllAwaiter WhenAll(Tasks... tasks) {
  return WhenAllAwaiter(detail::TaskList(std::move(tasks)...));
}

}  // namespace engine
