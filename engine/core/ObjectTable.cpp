#include "engine/core/ObjectTable.h"

namespace engine {

ObjectTable::ObjectTable() { slots_.emplace_back(); }  // index 0 is the null id

ObjectTable::~ObjectTable() {
  FreeRetired();
  // Destroy in reverse creation order: children and components before what holds them.
  for (auto it = slots_.rbegin(); it != slots_.rend(); ++it) it->object.reset();
}

void ObjectTable::AddObject(std::unique_ptr<Object> object) {
  std::uint32_t index;
  if (!free_.empty()) {
    index = free_.back();
    free_.pop_back();
  } else {
    index = static_cast<std::uint32_t>(slots_.size());
    slots_.emplace_back();
  }
  Slot& slot = slots_[index];
  object->id_ = ObjectId{index, slot.generation};
  slot.object = std::move(object);
  ++live_;
}

void ObjectTable::Retire(Object* object) {
  if (!object || object->destroyed_) return;
  const ObjectId id = object->id_;
  Slot& slot = slots_[id.index];
  object->destroyed_ = true;
  retired_.push_back(std::move(slot.object));
  ++slot.generation;
  free_.push_back(id.index);
  --live_;
}

void ObjectTable::FreeRetired() {
  // Destructors run no game code, but be safe if one retires more.
  while (!retired_.empty()) {
    auto batch = std::move(retired_);
    retired_.clear();
    for (auto& object : batch) object.reset();  // in retire order: children, components, owner
  }
}

}  // namespace engine
