#pragma once
// Owns every live object and component; hands out ids that go stale when an object dies.

#include <memory>
#include <vector>

#include "engine/core/Object.h"

namespace engine {

class ObjectTable {
 public:
  ObjectTable();
  ~ObjectTable();
  ObjectTable(const ObjectTable&) = delete;
  ObjectTable& operator=(const ObjectTable&) = delete;

  template <class T>
  T* Add(std::unique_ptr<T> object) {
    T* raw = object.get();
    AddObject(std::unique_ptr<Object>(std::move(object)));
    return raw;
  }
  // Inline: handles resolve on every read, from every per-frame loop.
  Object* Resolve(ObjectId id) const {
    if (id.index == 0 || id.index >= slots_.size()) return nullptr;
    const Slot& slot = slots_[id.index];
    return slot.generation == id.generation ? slot.object.get() : nullptr;
  }
  // Makes every handle of the object empty at once; memory is kept until FreeRetired, so code
  // still running inside the object's callbacks stays safe.
  void Retire(Object* object);
  void FreeRetired();
  // True while objects retired since the last FreeRetired wait to be freed.
  bool HasRetired() const { return !retired_.empty(); }
  std::size_t LiveCount() const { return live_; }

 private:
  void AddObject(std::unique_ptr<Object> object);
  struct Slot {
    std::unique_ptr<Object> object;
    std::uint32_t generation = 1;
  };
  std::vector<Slot> slots_;
  std::vector<std::uint32_t> free_;
  std::vector<std::unique_ptr<Object>> retired_;
  std::size_t live_ = 0;
};

}  // namespace engine
