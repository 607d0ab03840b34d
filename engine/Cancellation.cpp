/*
 * Keeps callbacks in a state shared by a source and its tokens, each under an id by which its
 * registration can remove it. Cancelling runs them once, and a linked source cancels with the
 * first of its tokens.
 */
#include "engine/Cancellation.h"

#include <algorithm>

namespace engine {

CancellationRegistration& CancellationRegistration::operator=(CancellationRegistration&& other) noexcept {
  if (this != &other) {
    // The callback held so far is removed first; otherwise it would stay registered with nobody
    // able to remove it.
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
  if (!state_) return {};
  if (state_->cancelled) {
    callback();
    return {};
  }
  const std::uint64_t id = state_->nextId++;
  state_->callbacks.emplace_back(id, std::move(callback));
  return CancellationRegistration(state_, id);
}

void CancellationSource::Cancel() {
  if (state_->cancelled) return;
  // Set before the callbacks run, so one registered meanwhile runs at once.
  state_->cancelled = true;
  // Callbacks may register or reset others while we run; take them out first.
  auto callbacks = std::move(state_->callbacks);
  state_->callbacks.clear();
  for (auto& entry : callbacks) entry.second();
}

CancellationSource CancellationSource::CreateLinked(const std::vector<CancellationToken>& tokens) {
  CancellationSource linked;
  std::weak_ptr<detail::CancellationState> weak = linked.state_;
  for (const CancellationToken& token : tokens) {
    // The weak pointer keeps a token's callback from holding the linked state alive.
    linked.links_.push_back(token.Register([weak] {
      auto state = weak.lock();
      if (!state || state->cancelled) return;
      state->cancelled = true;
      auto callbacks = std::move(state->callbacks);
      state->callbacks.clear();
      for (auto& entry : callbacks) entry.second();
    }));
    // An already cancelled token has just cancelled the linked source, so further links are
    // needless.
    if (linked.IsCancellationRequested()) break;
  }
  return linked;
}

}  // namespace engine
