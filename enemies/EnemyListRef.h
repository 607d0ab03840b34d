#pragma once
// A list of enemies that a component keeps, read in place: whoever holds the reference sees every
// later change of the list. Reads as absent once the owning component is gone.

#include <vector>

#include "engine/core/Component.h"
#include "engine/core/Handle.h"

class Enemy;

class EnemyListRef {
 public:
  using List = std::vector<engine::Handle<Enemy>>;

  EnemyListRef() = default;  // absent
  EnemyListRef(engine::Component& owner, const List& list) : owner_(&owner), list_(&list) {}

  const List* Get() const { return owner_.Get() ? list_ : nullptr; }
  bool IsAbsent() const { return Get() == nullptr; }

 private:
  engine::Handle<engine::Component> owner_;
  const List* list_ = nullptr;
};
