#pragma once
// Multicast callback lists: the events objects raise (OnComplete, OnChangeValue, ...).
//
// Rules every event keeps, also while it is being invoked:
//  - callbacks run in the order they were added; the same callable added twice runs twice;
//  - a callback removed before a running dispatch reaches it is skipped;
//  - a callback added during a dispatch is not called by that dispatch, only by later ones;
//  - a callback may invoke the same event again: the nested dispatch follows the same rules;
//  - an exception from a callback propagates to the caller and leaves the event usable.
// Events are used from one thread (the frame loop's); they are not synchronised.

#include "engine/flow/Cancellation.h"

#include <algorithm>
#include <atomic>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>
#include <utility>
#include <vector>

namespace engine {

namespace detail {
template <class... Args>
class EventBase;
}  // namespace detail

// Names one added callback. A plain copyable value: removing it twice, or from an event that
// does not hold it, does nothing.
class Connection {
 public:
  Connection() = default;
  explicit operator bool() const { return id_ != 0; }
  friend bool operator==(const Connection&, const Connection&) = default;

 private:
  template <class... Args>
  friend class detail::EventBase;
  friend class ScopedConnection;
  explicit Connection(std::uint64_t id) : id_(id) {}
  std::uint64_t id_ = 0;
};

namespace detail {

// Ids are unique across all lists, so a connection never matches a callback of another event.
inline std::uint64_t NextCallbackId() {
  static std::atomic<std::uint64_t> next{1};
  return next.fetch_add(1, std::memory_order_relaxed);
}

// What a ScopedConnection or a cancellation token needs to take a callback out of a list.
class ConnectionOwner {
 public:
  virtual ~ConnectionOwner() = default;
  virtual bool Remove(std::uint64_t id) = 0;
};

// The ordered storage behind events and subjects. Entries live in their own allocations so a
// callback keeps a stable address while others are added. During a dispatch, removal only marks
// an entry; it is erased (and its callable destroyed) when the outermost dispatch ends, so a
// callback that removes itself is never destroyed while it runs.
template <class Callback>
class CallbackList final : public ConnectionOwner {
 public:
  struct Entry {
    Entry(std::uint64_t entryId, Callback entryCallback) : id(entryId), callback(std::move(entryCallback)) {}
    std::uint64_t id;
    Callback callback;
    CancellationRegistration lifetime;
    bool removed = false;
    std::uint64_t takenBy = 0;  // the swapped fire that took it out of the list; 0 while registered
  };

  CallbackList() = default;
  CallbackList(const CallbackList&) = delete;
  CallbackList& operator=(const CallbackList&) = delete;

  std::uint64_t Add(Callback callback) {
    const std::uint64_t id = NextCallbackId();
    entries_.push_back(std::make_unique<Entry>(id, std::move(callback)));
    ++registered_;
    return id;
  }

  void AttachLifetime(std::uint64_t id, CancellationRegistration lifetime) {
    for (auto& entry : entries_) {
      if (entry->id == id && !entry->removed) {
        entry->lifetime = std::move(lifetime);
        return;
      }
    }
  }

  bool Remove(std::uint64_t id) override {
    const auto it = std::find_if(entries_.begin(), entries_.end(),
                                 [id](const auto& entry) { return entry->id == id && !entry->removed; });
    if (it == entries_.end()) return false;
    MarkRemoved(**it);
    if (depth_ == 0) {
      // Erase first, destroy after: the callable's destructor may use this list again.
      std::unique_ptr<Entry> dead = std::move(*it);
      entries_.erase(it);
    }
    return true;
  }

  // Removes the registered callbacks; `alsoTaken` also drops those a swapped fire has yet to call.
  void Clear(bool alsoTaken = false) {
    for (auto& entry : entries_) {
      if (!entry->removed && (alsoTaken || entry->takenBy == 0)) MarkRemoved(*entry);
    }
    if (depth_ == 0) Compact();
  }

  // Kept as entries change, so asking touches no entry.
  std::size_t Count() const { return registered_; }

  // Calls `call(callback)` for each registered entry that existed when the dispatch started;
  // `call` returns false to stop the dispatch early.
  template <class Call>
  void Dispatch(Call&& call) {
    DispatchScope scope(*this);
    const std::size_t end = entries_.size();
    for (std::size_t i = 0; i < end; ++i) {
      Entry& entry = *entries_[i];
      if (entry.removed || entry.takenBy != 0) continue;
      if (!call(entry.callback)) break;
    }
  }

  // Calls one entry, with the same protection as a dispatch.
  template <class Call>
  void DispatchOne(std::uint64_t id, Call&& call) {
    DispatchScope scope(*this);
    for (auto& slot : entries_) {
      if (slot->id != id) continue;
      Entry& entry = *slot;  // `slot` may move if the call adds callbacks
      if (!entry.removed) call(entry.callback);
      return;
    }
  }

  // Takes the registered entries out of the list, then calls them. Callbacks added meanwhile stay
  // registered; a taken one removed before it is reached is skipped. If a callback throws, the
  // taken ones after it are dropped: they were already out of the list.
  template <class Call>
  void DispatchSwapped(Call&& call) {
    DispatchScope scope(*this);
    const std::uint64_t ticket = NextCallbackId();
    const std::size_t end = entries_.size();
    for (std::size_t i = 0; i < end; ++i) {
      Entry& entry = *entries_[i];
      if (!entry.removed && entry.takenBy == 0) {
        entry.takenBy = ticket;
        --registered_;
      }
    }
    TakenDropper dropper{*this, ticket, end};
    for (std::size_t i = 0; i < end; ++i) {
      Entry& entry = *entries_[i];
      if (entry.removed || entry.takenBy != ticket) continue;
      MarkRemoved(entry);
      call(entry.callback);
    }
  }

 private:
  class DispatchScope {
   public:
    explicit DispatchScope(CallbackList& list) : list_(list) { ++list_.depth_; }
    ~DispatchScope() {
      if (--list_.depth_ == 0 && list_.needsCompaction_) list_.Compact();
    }
    DispatchScope(const DispatchScope&) = delete;
    DispatchScope& operator=(const DispatchScope&) = delete;

   private:
    CallbackList& list_;
  };

  struct TakenDropper {
    CallbackList& list;
    std::uint64_t ticket;
    std::size_t end;
    ~TakenDropper() {
      for (std::size_t i = 0; i < end; ++i) {
        Entry& entry = *list.entries_[i];
        if (entry.takenBy == ticket && !entry.removed) list.MarkRemoved(entry);
      }
    }
  };

  void MarkRemoved(Entry& entry) {
    if (!entry.removed && entry.takenBy == 0) --registered_;
    entry.removed = true;
    entry.lifetime.Reset();
    needsCompaction_ = true;
  }

  void Compact() {
    needsCompaction_ = false;
    if (std::none_of(entries_.begin(), entries_.end(), [](const auto& entry) { return entry->removed; })) return;
    std::vector<std::unique_ptr<Entry>> dead;
    std::vector<std::unique_ptr<Entry>> kept;
    kept.reserve(entries_.size());
    for (auto& entry : entries_) (entry->removed ? dead : kept).push_back(std::move(entry));
    entries_ = std::move(kept);
    // `dead` is destroyed last, once the list is consistent again.
  }

  std::vector<std::unique_ptr<Entry>> entries_;
  int depth_ = 0;
  bool needsCompaction_ = false;
  std::size_t registered_ = 0;  // entries neither removed nor taken by a swapped fire
};

}  // namespace detail

// Removes its callback when destroyed (move-only). Outliving the event is harmless.
class ScopedConnection {
 public:
  ScopedConnection() = default;
  ScopedConnection(ScopedConnection&& other) noexcept
      : owner_(std::move(other.owner_)), connection_(std::exchange(other.connection_, Connection())) {}
  ScopedConnection& operator=(ScopedConnection&& other) noexcept {
    if (this != &other) {
      Reset();
      owner_ = std::move(other.owner_);
      connection_ = std::exchange(other.connection_, Connection());
    }
    return *this;
  }
  ScopedConnection(const ScopedConnection&) = delete;
  ScopedConnection& operator=(const ScopedConnection&) = delete;
  ~ScopedConnection() { Reset(); }

  Connection Get() const { return connection_; }
  // Removes the callback now.
  void Reset() {
    auto owner = std::exchange(owner_, {}).lock();
    const Connection connection = std::exchange(connection_, Connection());
    if (owner) owner->Remove(connection.id_);
  }
  // Keeps the callback registered and hands back its connection.
  Connection Release() {
    owner_.reset();
    return std::exchange(connection_, Connection());
  }

 private:
  template <class... Args>
  friend class detail::EventBase;
  ScopedConnection(std::weak_ptr<detail::ConnectionOwner> owner, Connection connection)
      : owner_(std::move(owner)), connection_(connection) {}

  std::weak_ptr<detail::ConnectionOwner> owner_;
  Connection connection_;
};

namespace detail {

// Add/Remove shared by Event and OneShotEvent. The list is created on the first Add, so an
// event nobody listens to costs one pointer.
template <class... Args>
class EventBase {
 public:
  using Callback = std::function<void(Args...)>;

  // An empty callback is ignored (and gets an empty connection).
  Connection Add(Callback callback) {
    if (!callback) return {};
    return Connection(List().Add(std::move(callback)));
  }
  // Removed automatically when `lifetime` is cancelled; not added at all if it already is.
  Connection Add(Callback callback, const CancellationToken& lifetime) {
    if (!callback || lifetime.IsCancellationRequested()) return {};
    auto& list = List();
    const std::uint64_t id = list.Add(std::move(callback));
    std::weak_ptr<ConnectionOwner> owner = list_;
    list.AttachLifetime(id, lifetime.Register([owner, id] {
      if (auto alive = owner.lock()) alive->Remove(id);
    }));
    return Connection(id);
  }
  [[nodiscard]] ScopedConnection AddScoped(Callback callback) {
    const Connection connection = Add(std::move(callback));
    if (!connection) return {};
    return ScopedConnection(std::weak_ptr<ConnectionOwner>(list_), connection);
  }
  Connection operator+=(Callback callback) { return Add(std::move(callback)); }

  // True when the callback was still registered (or still pending in a swapped fire).
  bool Remove(Connection connection) { return list_ && list_->Remove(connection.id_); }
  bool operator-=(Connection connection) { return Remove(connection); }

  void Clear() {
    if (list_) list_->Clear();
  }
  std::size_t Count() const { return list_ ? list_->Count() : 0; }
  bool Empty() const { return Count() == 0; }

 protected:
  EventBase() = default;
  // Destroying an event mid-dispatch stops that dispatch: every callback counts as removed.
  ~EventBase() { Drop(); }
  EventBase(EventBase&&) noexcept = default;
  EventBase& operator=(EventBase&& other) noexcept {
    if (this != &other) {
      Drop();
      list_ = std::move(other.list_);
    }
    return *this;
  }
  EventBase(const EventBase&) = delete;
  EventBase& operator=(const EventBase&) = delete;

  // Dispatch entry points copy this pointer first, so a callback may destroy the event.
  std::shared_ptr<CallbackList<Callback>> list_;

 private:
  CallbackList<Callback>& List() {
    if (!list_) list_ = std::make_shared<CallbackList<Callback>>();
    return *list_;
  }
  void Drop() {
    if (auto list = std::move(list_)) list->Clear(true);
  }
};

}  // namespace detail

template <class... Args>
class Event : public detail::EventBase<Args...> {
 public:
  void Invoke(Args... args) const {
    const auto list = this->list_;
    if (!list) return;
    list->Dispatch([&](auto& callback) {
      callback(args...);
      return true;
    });
  }
  void operator()(Args... args) const { Invoke(std::forward<Args>(args)...); }
};

// Callbacks that are called once. Two ways to fire, because callers differ:
//  - InvokeSwapped takes the registered callbacks out of the list, then calls them. Callbacks
//    added during the calls stay registered for the next fire. A taken callback removed (by its
//    connection) before it is reached is skipped; Clear() during the fire only clears the new list.
//  - InvokeThenClear calls the registered callbacks, then clears the list. Callbacks added during
//    the calls are cleared too and never run.
// Either way the fire counts as done even if a callback throws: the callbacks not yet reached
// are dropped, and the exception propagates.
template <class... Args>
class OneShotEvent : public detail::EventBase<Args...> {
 public:
  void InvokeSwapped(Args... args) {
    const auto list = this->list_;
    if (!list) return;
    list->DispatchSwapped([&](auto& callback) { callback(args...); });
  }

  void InvokeThenClear(Args... args) {
    const auto list = this->list_;
    if (!list) return;
    struct ClearAfter {
      detail::CallbackList<typename detail::EventBase<Args...>::Callback>& list;
      ~ClearAfter() { list.Clear(); }
    } clearAfter{*list};
    list->Dispatch([&](auto& callback) {
      callback(args...);
      return true;
    });
  }
};

}  // namespace engine
