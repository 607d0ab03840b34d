#pragma once
// Cancellation sources and tokens. Every scene object owns a source that is cancelled when the
// object is destroyed; timers, tweens, tasks and subscriptions linked to the object watch its token.

#include <cstdint>
#include <functional>
#include <memory>
#include <vector>

namespace engine {

class CancellationToken;

namespace detail {
struct CancellationState {
  bool cancelled = false;
  std::uint64_t nextId = 1;
  std::vector<std::pair<std::uint64_t, std::function<void()>>> callbacks;
};
}  // namespace detail

// Ends a callback registration when destroyed or reset (move-only).
class CancellationRegistration {
 public:
  CancellationRegistration() = default;
  CancellationRegistration(std::weak_ptr<detail::CancellationState> state, std::uint64_t id)
      : state_(std::move(state)), id_(id) {}
  CancellationRegistration(CancellationRegistration&& other) noexcept { *this = std::move(other); }
  CancellationRegistration& operator=(CancellationRegistration&& other) noexcept;
  CancellationRegistration(const CancellationRegistration&) = delete;
  CancellationRegistration& operator=(const CancellationRegistration&) = delete;
  ~CancellationRegistration() { Reset(); }

  void Reset();
  // Keeps the callback registered for the token's whole life.
  void Release() { state_.reset(); id_ = 0; }

 private:
  std::weak_ptr<detail::CancellationState> state_;
  std::uint64_t id_ = 0;
};

class CancellationToken {
 public:
  // A token that is never cancelled.
  CancellationToken() = default;
  static CancellationToken None() { return {}; }

  bool IsCancellationRequested() const { return state_ && state_->cancelled; }
  bool CanBeCanceled() const { return state_ != nullptr; }

  // Calls `callback` once when cancellation is requested; at once when it already was.
  CancellationRegistration Register(std::function<void()> callback) const;

 private:
  friend class CancellationSource;
  explicit CancellationToken(std::shared_ptr<detail::CancellationState> state) : state_(std::move(state)) {}
  std::shared_ptr<detail::CancellationState> state_;
};

class CancellationSource {
 public:
  CancellationSource() : state_(std::make_shared<detail::CancellationState>()) {}
  CancellationSource(const CancellationSource&) = delete;
  CancellationSource& operator=(const CancellationSource&) = delete;
  CancellationSource(CancellationSource&&) noexcept = default;
  CancellationSource& operator=(CancellationSource&&) noexcept = default;

  CancellationToken Token() const { return CancellationToken(state_); }
  bool IsCancellationRequested() const { return state_->cancelled; }
  // Runs every registered callback once, in registration order. Later calls do nothing.
  void Cancel();

  // A source cancelled when any of the given tokens is (or when cancelled itself).
  static CancellationSource CreateLinked(const std::vector<CancellationToken>& tokens);

 private:
  std::shared_ptr<detail::CancellationState> state_;
  std::vector<CancellationRegistration> links_;
};

}  // namespace engine
