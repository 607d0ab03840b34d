/*
 * Implements subscriptions as handles to a shared state that runs its dispose actions once. Tokens
 * and groups end a subscription through that same state, so whichever comes first wins and later
 * calls do nothing. Both the state and the group set their disposed flag before running foreign
 * code, which makes re-entrant calls harmless.
 */
#include "engine/flow/Reactive.h"

#include <algorithm>

namespace engine {

namespace detail {

void SubscriptionState::Dispose() {
  if (disposed) return;
  disposed = true;
  // Take everything out first: an action may drop the last owner of this state.
  auto actions = std::move(onDispose);
  onDispose.clear();
  auto registrations = std::move(lifetimes);
  lifetimes.clear();
  // Unregisters from the tokens before the actions run, so a token cancelled by an action does not
  // call back here.
  registrations.clear();
  for (auto& action : actions) {
    if (action) action();
  }
}

void SubscriptionState::OnDispose(std::function<void()> action) {
  // An action added too late runs at once, so EndWith on an ended link disposes the upstream
  // immediately.
  if (disposed) {
    if (action) action();
    return;
  }
  onDispose.push_back(std::move(action));
}

void EndWith(const std::shared_ptr<SubscriptionState>& link, Subscription upstream) {
  link->OnDispose([upstream = std::move(upstream)] { upstream.Dispose(); });
}

}  // namespace detail

Subscription Subscription::Create(std::function<void()> onDispose) {
  auto state = std::make_shared<detail::SubscriptionState>();
  if (onDispose) state->onDispose.push_back(std::move(onDispose));
  return Subscription(std::move(state));
}

void Subscription::Dispose() const {
  // The copied pointer keeps the state alive even if an action destroys this handle.
  if (const auto state = state_) state->Dispose();
}

bool Subscription::IsDisposed() const { return !state_ || state_->disposed; }

Subscription Subscription::AddTo(const CancellationToken& lifetime) const {
  if (IsDisposed() || !lifetime.CanBeCanceled()) return *this;
  // Weak, so a long-lived token does not keep the subscription's state alive.
  std::weak_ptr<detail::SubscriptionState> weak = state_;
  auto registration = lifetime.Register([weak] {
    if (const auto state = weak.lock()) state->Dispose();
  });
  // An already cancelled token has disposed the subscription inside Register.
  if (!state_->disposed) state_->lifetimes.push_back(std::move(registration));
  return *this;
}

Subscription Subscription::AddTo(CompositeSubscription& group) const {
  group.Add(*this);
  return *this;
}

CompositeSubscription::CompositeSubscription(CompositeSubscription&& other) noexcept
    : items_(std::move(other.items_)), disposed_(std::exchange(other.disposed_, false)) {
  other.items_.clear();
}

CompositeSubscription& CompositeSubscription::operator=(CompositeSubscription&& other) noexcept {
  if (this != &other) {
    Dispose();
    items_ = std::move(other.items_);
    other.items_.clear();
    disposed_ = std::exchange(other.disposed_, false);
  }
  return *this;
}

void CompositeSubscription::Add(Subscription subscription) {
  if (disposed_) {
    subscription.Dispose();
    return;
  }
  // Forget the ones that ended on their own, so a long-lived group does not grow.
  std::erase_if(items_, [](const Subscription& item) { return item.IsDisposed(); });
  items_.push_back(std::move(subscription));
}

void CompositeSubscription::Dispose() {
  if (disposed_) return;
  disposed_ = true;
  // Moved out first: an action that calls Add meanwhile finds the group disposed and cannot
  // disturb this loop.
  const auto items = std::move(items_);
  items_.clear();
  for (const Subscription& item : items) item.Dispose();
}

// Ended items stay stored until the next Add, so they are skipped here: three items with one ended
// count as 2.
std::size_t CompositeSubscription::Count() const {
  return static_cast<std::size_t>(
      std::count_if(items_.begin(), items_.end(), [](const Subscription& item) { return !item.IsDisposed(); }));
}

}  // namespace engine
