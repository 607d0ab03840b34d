#pragma once
// Base of everything the engine's object table holds: scene objects and their components.

#include <compare>
#include <cstdint>

namespace engine {

struct ObjectId {
  std::uint32_t index = 0;
  std::uint32_t generation = 0;
  bool IsNull() const { return index == 0; }
  auto operator<=>(const ObjectId&) const = default;
};

class Object {
 public:
  Object() = default;
  Object(const Object&) = delete;
  Object& operator=(const Object&) = delete;
  virtual ~Object() = default;

  ObjectId InstanceId() const { return id_; }
  // True from the moment destruction ran (callbacks done, handles empty) until memory is freed.
  bool IsDestroyed() const { return destroyed_; }

 private:
  friend class ObjectTable;
  friend class Engine;
  ObjectId id_;
  bool destroyed_ = false;
};

}  // namespace engine
