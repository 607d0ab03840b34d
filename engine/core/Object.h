#pragma once
// Base of everything the engine's object table holds: scene objects and their components.

#include <compare>
#include <cstddef>
#include <cstdint>
#include <new>

#include "engine/core/SlabPool.h"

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

  // Objects of one size lie together, in the order they were made (see SlabPool.h); the virtual
  // destructor hands delete the real size.
  static void* operator new(std::size_t size) { return AllocateObjectBlock(size); }
  static void operator delete(void* block, std::size_t size) noexcept { FreeObjectBlock(block, size); }
  static void* operator new(std::size_t size, std::align_val_t alignment) { return ::operator new(size, alignment); }
  static void operator delete(void* block, std::size_t, std::align_val_t alignment) noexcept {
    // The unsized global forms: clang leaves sized deallocation off unless asked.
    ::operator delete(block, alignment);
  }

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
