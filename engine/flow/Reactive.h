#pragma once
// Reactive values and streams.
//  - Subject<T>: a stream of values pushed to its subscribers.
//  - ReactiveProperty<T>: a value that tells its subscribers its current value when they
//    subscribe and again whenever it changes.
//  - Observable<T>: any stream, with the combinators the game uses (Merge, Select, Where, Skip,
//    First, DistinctUntilChanged).
// Everything is synchronous and single-threaded: a value reaches the subscribers inside the call
// that produced it. Subscribers are called with the same rules as Event callbacks (order of
// subscription, removal and addition during a dispatch, re-entrancy).
//
// Lifetime: a Subscription handle is only a way to end a subscription; dropping it does NOT end
// it. A subscription ends when disposed, when a token it was added to is cancelled, when the
// stream completes, or when its source (subject or property) is destroyed. Subscriptions refer
// to their source weakly, so they never keep a source alive.

#include "engine/flow/Cancellation.h"
#include "engine/flow/Event.h"

#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <type_traits>
#include <utility>
#include <vector>

namespace engine {

// The value type of streams that carry no data.
struct Unit {
  friend bool operator==(const Unit&, const Unit&) = default;
};

class CompositeSubscription;

namespace detail {

struct SubscriptionState {
  bool disposed = false;
  std::vector<std::function<void()>> onDispose;
  std::vector<CancellationRegistration> lifetimes;

  // Marks the subscription ended, then runs its dispose actions once, in the order added.
  void Dispose();
  // Runs `action` on Dispose, or at once if already disposed.
  void OnDispose(std::function<void()> action);
};

struct SubscriptionAccess;

}  // namespace detail

// A copyable handle of one subscription. Copies share the subscription.
class Subscription {
 public:
  // An empty handle: already disposed.
  Subscription() = default;

  // A subscription whose disposal runs `onDispose` once (for hand-written observables).
  static Subscription Create(std::function<void()> onDispose = {});

  // Ends the subscription; later calls do nothing.
  void Dispose() const;
  bool IsDisposed() const;

  // Ends the subscription when `lifetime` is cancelled (at once if it already is).
  Subscription AddTo(const CancellationToken& lifetime) const;
  // Ends the subscription when `group` is disposed.
  Subscription AddTo(CompositeSubscription& group) const;

 private:
  friend struct detail::SubscriptionAccess;
  explicit Subscription(std::shared_ptr<detail::SubscriptionState> state) : state_(std::move(state)) {}
  std::shared_ptr<detail::SubscriptionState> state_;
};

// Several subscriptions ended together, by Dispose() or by the group's destruction (move-only).
// A subscription added after the group was disposed is disposed at once.
class CompositeSubscription {
 public:
  CompositeSubscription() = default;
  CompositeSubscription(CompositeSubscription&& other) noexcept;
  CompositeSubscription& operator=(CompositeSubscription&& other) noexcept;
  CompositeSubscription(const CompositeSubscription&) = delete;
  CompositeSubscription& operator=(const CompositeSubscription&) = delete;
  ~CompositeSubscription() { Dispose(); }

  void Add(Subscription subscription);
  void Dispose();
  bool IsDisposed() const { return disposed_; }
  // Subscriptions held that have not ended yet.
  std::size_t Count() const;

 private:
  std::vector<Subscription> items_;
  bool disposed_ = false;
};

namespace detail {

struct SubscriptionAccess {
  static std::shared_ptr<SubscriptionState> NewState() { return std::make_shared<SubscriptionState>(); }
  static Subscription Wrap(std::shared_ptr<SubscriptionState> state) { return Subscription(std::move(state)); }
};

// Makes `upstream` end with `link`, or at once if `link` already ended while subscribing.
void EndWith(const std::shared_ptr<SubscriptionState>& link, Subscription upstream);

}  // namespace detail

// What a stream delivers to: each value, and the end of the stream (either may be empty).
template <class T>
struct Observer {
  std::function<void(const T&)> onNext;
  std::function<void()> onCompleted;
};

// A stream: a function that subscribes an observer. Cheap to copy; copies are the same stream.
// A default-constructed Observable is empty: it completes at once.
template <class T>
class Observable {
 public:
  using SubscribeFunction = std::function<Subscription(Observer<T>)>;

  Observable() = default;
  explicit Observable(SubscribeFunction subscribe) : subscribe_(std::move(subscribe)) {}

  Subscription Subscribe(Observer<T> observer) const {
    if (!subscribe_) {
      if (observer.onCompleted) observer.onCompleted();
      return {};
    }
    return subscribe_(std::move(observer));
  }
  Subscription Subscribe(std::function<void(const T&)> onNext) const {
    return Subscribe(Observer<T>{std::move(onNext), {}});
  }
  // Ends with `lifetime`; nothing happens if it is already cancelled.
  Subscription Subscribe(std::function<void(const T&)> onNext, const CancellationToken& lifetime) const {
    if (lifetime.IsCancellationRequested()) return {};
    return Subscribe(std::move(onNext)).AddTo(lifetime);
  }

  template <class F>
  auto Select(F selector) const {
    using U = std::decay_t<std::invoke_result_t<F&, const T&>>;
    const Observable source = *this;
    return Observable<U>([source, selector](Observer<U> target) {
      return source.Subscribe(Observer<T>{
          [onNext = std::move(target.onNext), selector](const T& value) {
            if (onNext) onNext(selector(value));
          },
          std::move(target.onCompleted)});
    });
  }

  Observable Where(std::function<bool(const T&)> predicate) const {
    const Observable source = *this;
    return Observable([source, predicate](Observer<T> target) {
      return source.Subscribe(Observer<T>{
          [onNext = std::move(target.onNext), predicate](const T& value) {
            if (predicate(value) && onNext) onNext(value);
          },
          std::move(target.onCompleted)});
    });
  }

  // Drops the first `count` values of each subscription.
  Observable Skip(int count) const {
    const Observable source = *this;
    return Observable([source, count](Observer<T> target) {
      return source.Subscribe(Observer<T>{
          [onNext = std::move(target.onNext), remaining = count](const T& value) mutable {
            if (remaining > 0) {
              --remaining;
              return;
            }
            if (onNext) onNext(value);
          },
          std::move(target.onCompleted)});
    });
  }

  // Delivers the first value, then ends the subscription (before the value is delivered, so the
  // subscriber already sees IsDisposed()).
  Observable First() const {
    const Observable source = *this;
    return Observable([source](Observer<T> target) {
      auto link = detail::SubscriptionAccess::NewState();
      auto shared = std::make_shared<Observer<T>>(std::move(target));
      Subscription upstream = source.Subscribe(Observer<T>{
          [link, shared](const T& value) {
            if (link->disposed) return;
            const auto keepLink = link;
            const auto keepTarget = shared;
            keepLink->Dispose();
            if (keepTarget->onNext) keepTarget->onNext(value);
            if (keepTarget->onCompleted) keepTarget->onCompleted();
          },
          [link, shared] { Complete(link, shared); }});
      detail::EndWith(link, std::move(upstream));
      return detail::SubscriptionAccess::Wrap(std::move(link));
    });
  }

  // Drops values equal (operator==) to the one delivered just before, per subscription.
  Observable DistinctUntilChanged() const {
    const Observable source = *this;
    return Observable([source](Observer<T> target) {
      return source.Subscribe(Observer<T>{
          [onNext = std::move(target.onNext), last = std::optional<T>()](const T& value) mutable {
            if (last && *last == value) return;
            last = value;
            if (onNext) onNext(value);
          },
          std::move(target.onCompleted)});
    });
  }

 private:
  static void Complete(const std::shared_ptr<detail::SubscriptionState>& link,
                       const std::shared_ptr<Observer<T>>& target) {
    if (link->disposed) return;
    const auto keepLink = link;
    const auto keepTarget = target;
    keepLink->Dispose();
    if (keepTarget->onCompleted) keepTarget->onCompleted();
  }

  SubscribeFunction subscribe_;
};

// Values of every source, in the order they arrive; ends when every source has ended.
template <class T>
Observable<T> Merge(std::vector<Observable<T>> sources) {
  return Observable<T>([sources](Observer<T> target) {
    struct MergeState {
      Observer<T> target;
      std::size_t active;
      std::shared_ptr<detail::SubscriptionState> link;
    };
    if (sources.empty()) {
      if (target.onCompleted) target.onCompleted();
      return Subscription();
    }
    auto state = std::make_shared<MergeState>(
        MergeState{std::move(target), sources.size(), detail::SubscriptionAccess::NewState()});
    for (const Observable<T>& source : sources) {
      if (state->link->disposed) break;
      Subscription upstream = source.Subscribe(Observer<T>{
          [state](const T& value) {
            if (state->link->disposed) return;
            const auto keep = state;
            if (keep->target.onNext) keep->target.onNext(value);
          },
          [state] {
            if (state->link->disposed) return;
            const auto keep = state;
            if (--keep->active > 0) return;
            keep->link->Dispose();
            if (keep->target.onCompleted) keep->target.onCompleted();
          }});
      detail::EndWith(state->link, std::move(upstream));
    }
    return detail::SubscriptionAccess::Wrap(state->link);
  });
}

// Merge(a, b, ...): the later arguments may be anything convertible to Observable<T>
// (subjects and reactive properties are).
template <class T, class... More>
Observable<T> Merge(const Observable<T>& first, const More&... more) {
  return Merge(std::vector<Observable<T>>{first, Observable<T>(more)...});
}

namespace detail {

template <class T>
struct ObserverEntry {
  std::function<void(const T&)> onNext;
  std::function<void()> onCompleted;
  std::shared_ptr<SubscriptionState> subscription;
};

// The shared state of a subject or a property: its subscribers and whether it has completed.
template <class T>
class SubjectState : public std::enable_shared_from_this<SubjectState<T>> {
 public:
  bool IsCompleted() const { return completed_; }
  bool HasObservers() const { return observers_.Count() > 0; }

  // With `current`, the new observer gets a copy of *current at once, before this returns.
  Subscription Subscribe(Observer<T> observer, const T* current = nullptr) {
    if (completed_) {
      if (observer.onCompleted) observer.onCompleted();
      return {};
    }
    auto subscription = SubscriptionAccess::NewState();
    const std::uint64_t id = observers_.Add(
        ObserverEntry<T>{std::move(observer.onNext), std::move(observer.onCompleted), subscription});
    std::weak_ptr<SubjectState> weakSelf = this->weak_from_this();
    subscription->OnDispose([weakSelf, id] {
      if (auto self = weakSelf.lock()) self->observers_.Remove(id);
    });
    if (current) {
      const T value = *current;
      observers_.DispatchOne(id, [&](ObserverEntry<T>& entry) {
        if (!entry.subscription->disposed && entry.onNext) entry.onNext(value);
      });
    }
    return SubscriptionAccess::Wrap(std::move(subscription));
  }

  // Delivers `value` to every current subscriber until `superseded()` turns true.
  template <class Superseded>
  void Publish(const T& value, Superseded&& superseded) {
    if (completed_) return;
    observers_.Dispatch([&](ObserverEntry<T>& entry) {
      if (superseded()) return false;
      if (!entry.subscription->disposed && entry.onNext) entry.onNext(value);
      return true;
    });
  }
  void OnNext(const T& value) {
    Publish(value, [] { return false; });
  }

  void Complete() {
    if (completed_) return;
    completed_ = true;
    observers_.Dispatch([](ObserverEntry<T>& entry) {
      const auto subscription = entry.subscription;
      subscription->Dispose();
      if (entry.onCompleted) entry.onCompleted();
      return true;
    });
    observers_.Clear(true);
  }

 private:
  CallbackList<ObserverEntry<T>> observers_;
  bool completed_ = false;
};

template <class T>
class PropertyState final : public SubjectState<T> {
 public:
  explicit PropertyState(T initial) : value(std::move(initial)) {}

  // A set made by a subscriber during this dispatch supersedes it: the nested dispatch delivers
  // the newer value to everyone, and this one stops, so nobody gets an older value after a newer.
  void Notify() {
    const std::uint64_t set = ++sets_;
    const T current = value;
    this->Publish(current, [this, set] { return sets_ != set; });
  }

  T value;

 private:
  std::uint64_t sets_ = 0;
};

}  // namespace detail

// A moved-from subject may only be destroyed or assigned to.
template <class T>
class Subject {
 public:
  Subject() : state_(std::make_shared<detail::SubjectState<T>>()) {}
  // Destroying a subject completes it.
  ~Subject() { End(); }
  Subject(Subject&&) noexcept = default;
  Subject& operator=(Subject&& other) noexcept {
    if (this != &other) {
      End();
      state_ = std::move(other.state_);
    }
    return *this;
  }
  Subject(const Subject&) = delete;
  Subject& operator=(const Subject&) = delete;

  // Delivers `value` to the current subscribers, in subscription order. Ignored once completed.
  void OnNext(const T& value) {
    const auto state = state_;
    state->OnNext(value);
  }
  // Ends every subscription; later subscribers get nothing.
  void OnCompleted() {
    const auto state = state_;
    state->Complete();
  }
  bool IsCompleted() const { return state_->IsCompleted(); }
  bool HasObservers() const { return state_->HasObservers(); }

  Subscription Subscribe(std::function<void(const T&)> onNext) const {
    const auto state = state_;
    return state->Subscribe(Observer<T>{std::move(onNext), {}});
  }
  Subscription Subscribe(std::function<void(const T&)> onNext, const CancellationToken& lifetime) const {
    if (lifetime.IsCancellationRequested()) return {};
    return Subscribe(std::move(onNext)).AddTo(lifetime);
  }

  Observable<T> AsObservable() const {
    std::weak_ptr<detail::SubjectState<T>> weak = state_;
    return Observable<T>([weak](Observer<T> observer) {
      if (auto state = weak.lock()) return state->Subscribe(std::move(observer));
      if (observer.onCompleted) observer.onCompleted();
      return Subscription();
    });
  }
  operator Observable<T>() const { return AsObservable(); }

 private:
  void End() {
    if (const auto state = state_) state->Complete();
  }
  std::shared_ptr<detail::SubjectState<T>> state_;
};

// The read side of a ReactiveProperty: hand out `const ReadOnlyReactiveProperty<T>&` or
// `std::shared_ptr<const ReadOnlyReactiveProperty<T>>` to code that must not set the value.
template <class T>
class ReadOnlyReactiveProperty {
 public:
  ReadOnlyReactiveProperty(const ReadOnlyReactiveProperty&) = delete;
  ReadOnlyReactiveProperty& operator=(const ReadOnlyReactiveProperty&) = delete;

  const T& Value() const { return state_->value; }

  // Calls `onValue` at once with the current value, before returning, then after every change.
  Subscription Subscribe(std::function<void(const T&)> onValue) const {
    const auto state = state_;
    return state->Subscribe(Observer<T>{std::move(onValue), {}}, &state->value);
  }
  // As above, ending with `lifetime`; nothing happens if it is already cancelled.
  Subscription Subscribe(std::function<void(const T&)> onValue, const CancellationToken& lifetime) const {
    if (lifetime.IsCancellationRequested()) return {};
    return Subscribe(std::move(onValue)).AddTo(lifetime);
  }
  bool HasObservers() const { return state_->HasObservers(); }

  // A stream that starts with the current value on each subscription, then every change.
  Observable<T> AsObservable() const {
    std::weak_ptr<detail::PropertyState<T>> weak = state_;
    return Observable<T>([weak](Observer<T> observer) {
      if (auto state = weak.lock()) return state->Subscribe(std::move(observer), &state->value);
      if (observer.onCompleted) observer.onCompleted();
      return Subscription();
    });
  }
  operator Observable<T>() const { return AsObservable(); }

 protected:
  explicit ReadOnlyReactiveProperty(T initial)
      : state_(std::make_shared<detail::PropertyState<T>>(std::move(initial))) {}
  // Destroying the property ends its subscriptions.
  ~ReadOnlyReactiveProperty() { End(); }
  ReadOnlyReactiveProperty(ReadOnlyReactiveProperty&&) noexcept = default;
  ReadOnlyReactiveProperty& operator=(ReadOnlyReactiveProperty&& other) noexcept {
    if (this != &other) {
      End();
      state_ = std::move(other.state_);
    }
    return *this;
  }

  std::shared_ptr<detail::PropertyState<T>> state_;

 private:
  void End() {
    if (const auto state = state_) state->Complete();
  }
};

// A value that notifies its subscribers when it changes. A moved-from property may only be
// destroyed or assigned to.
//
// Setting the value from inside a subscriber is allowed: each subscriber is always called with
// the value current at the time of the call. The inner set notifies every subscriber with the new
// value; the outer notification then stops, so the subscribers after the one that set the value
// see only the newer value, never the older one after it.
template <class T>
class ReactiveProperty : public ReadOnlyReactiveProperty<T> {
 public:
  ReactiveProperty() : ReadOnlyReactiveProperty<T>(T{}) {}
  explicit ReactiveProperty(T initial) : ReadOnlyReactiveProperty<T>(std::move(initial)) {}
  ReactiveProperty(ReactiveProperty&&) noexcept = default;
  ReactiveProperty& operator=(ReactiveProperty&&) noexcept = default;
  ~ReactiveProperty() = default;

  // Notifies only when `value` differs (operator==) from the current one.
  void SetValue(T value) {
    const auto state = this->state_;
    if (state->value == value) return;
    state->value = std::move(value);
    state->Notify();
  }
  // Notifies even when the value is unchanged.
  void SetValueAndForceNotify(T value) {
    const auto state = this->state_;
    state->value = std::move(value);
    state->Notify();
  }
};

// Calls `onValue` once with the first value of `source`, unless `lifetime` is cancelled first.
// Dispose the result to stop waiting.
template <class T>
Subscription FirstValue(const Observable<T>& source, std::type_identity_t<std::function<void(const T&)>> onValue,
                        const CancellationToken& lifetime = {}) {
  return source.First().Subscribe(std::move(onValue), lifetime);
}
// For a property the first value is the current one, delivered at once.
template <class T>
Subscription FirstValue(const ReadOnlyReactiveProperty<T>& source,
                        std::type_identity_t<std::function<void(const T&)>> onValue,
                        const CancellationToken& lifetime = {}) {
  return FirstValue(source.AsObservable(), std::move(onValue), lifetime);
}
template <class T>
Subscription FirstValue(const Subject<T>& source, std::type_identity_t<std::function<void(const T&)>> onValue,
                        const CancellationToken& lifetime = {}) {
  return FirstValue(source.AsObservable(), std::move(onValue), lifetime);
}

}  // namespace engine
