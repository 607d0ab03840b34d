/*
 * Keeps callbacks in a state shared by a source and its tokens, and runs them when that source is
 * cancelled. Registrations and linked sources refer to the state weakly, so neither prolongs its
 * life. Direct and linked cancellation both end in RunCallbacks, which raises the flag before the
 * first callback.
 */
#include "engine/flow/Cancellation.h"

#include <algorithm>

namespace engine {

CancellationRegistration& CancellationRegistration::operator=(CancellationRegistration&& other) noexcept {
  if (this != &other) {
    Reset();
    state_ = std::move(other.state_);
    id_ = other.id_;
    other.id_ = 0;
  }
  return *this;
}

void CancellationRegistration::Reset() {
  if (auto state = state_.lock()) {
    std::erase_if(state->callbacks, [this](const auto& entry) { return entry.first == id_; });
  }
  state_.reset();
  id_ = 0;
}

CancellationRegistration CancellationToken::Register(std::function<void()> callback) const {
  // A default token has no state: the callback is dropped and never runs.
  if (!state_) return {};
  if (state_->cancelled) {
    callback();
    return {};
  }
  const std::uint64_t id = state_->nextId++;
  state_->callbacks.emplace_back(id, std::move(callback));
  return CancellationRegistration(state_, id);
}

namespace {
// Calls the callbacks one at a time, taking each out first: a callback may reset a later one's
// registration (then that one is not called) and new registrations run at once.
void RunCallbacks(detail::CancellationState& state) {
  state.cancelled = true;
  while (!state.callbacks.empty()) {
    auto callback = std::move(state.callbacks.front().second);
    state.callbacks.erase(state.callbacks.begin());
    callback();
  }
}
}  // namespace

void CancellationSource::Cancel() {
  if (state_->cancelled) return;
  // A callback may destroy this source, so the local copy keeps the state alive until the loop
  // ends.
  auto keepAlive = state_;
  RunCallbacks(*keepAlive);
}

CancellationSource CancellationSource::CreateLinked(const std::vector<CancellationToken>& tokens) {
  CancellationSource linked;
  std::weak_ptr<detail::CancellationState> weak = linked.state_;
  for (const CancellationToken& token : tokens) {
    linked.links_.push_back(token.Register([weak] {
      auto state = weak.lock();
      if (!state || state->cancelled) return;
      RunCallbacks(*state);
    }));
    // An already cancelled token ran the lambda inside Register, so further links are pointless.
    if (linked.IsCancellationRequested()) break;
  }
  return linked;
}

}  // namespace engine
