#pragma once
// Weak references to engine objects: a slot index plus a generation. A handle reads as empty
// once its object is destroyed, so deferred work and caches hold handles, never raw pointers.

#include "engine/core/Object.h"
#include "engine/core/ObjectTable.h"

#include <cstdint>
#include <functional>
#include <type_traits>

namespace engine {

namespace detail {
// The current engine's object table, kept by the engine as it becomes current and stops being so.
inline const ObjectTable* currentObjects = nullptr;
// Resolves an id in the current engine's object table; nullptr when destroyed or unknown.
inline Object* ResolveObject(ObjectId id) { return currentObjects ? currentObjects->Resolve(id) : nullptr; }
}  // namespace detail

template <class T>
class Handle {
 public:
  Handle() = default;
  Handle(std::nullptr_t) {}  // NOLINT(google-explicit-constructor)
  Handle(T* object);         // NOLINT(google-explicit-constructor)
  template <class U, class = std::enable_if_t<std::is_convertible_v<U*, T*>>>
  Handle(const Handle<U>& other) : Handle(other.Get()) {}  // NOLINT(google-explicit-constructor)

  // The object, or nullptr once it was destroyed.
  T* Get() const;
  T* operator->() const { return Get(); }
  T& operator*() const { return *Get(); }
  explicit operator bool() const { return Get() != nullptr; }
  bool IsAlive() const { return Get() != nullptr; }
  void Reset() { id_ = {}; }

  ObjectId Id() const { return id_; }
  bool operator==(const Handle& other) const { return id_ == other.id_; }
  bool operator==(std::nullptr_t) const { return Get() == nullptr; }

 private:
  ObjectId id_;
};

template <class T>
Handle<T>::Handle(T* object) : id_(object ? static_cast<const Object*>(object)->InstanceId() : ObjectId{}) {}

template <class T>
T* Handle<T>::Get() const {
  if (id_.IsNull()) return nullptr;
  Object* object = detail::ResolveObject(id_);
  return object ? static_cast<T*>(object) : nullptr;
}

}  // namespace engine

template <class T>
struct std::hash<engine::Handle<T>> {
  std::size_t operator()(const engine::Handle<T>& h) const noexcept {
    return std::hash<std::uint64_t>()((std::uint64_t(h.Id().index) << 32) | h.Id().generation);
  }
};
