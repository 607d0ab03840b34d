#include "engine/core/ClassIndex.h"

#include <algorithm>

#include "engine/core/Component.h"

namespace engine {

const std::vector<bool>& ClassIndex::ListsTaking(const Component& component) {
  std::vector<bool>& taking = listsTaking_[&component.GetComponentType()];
  // Lists made since this class was last seen are asked now.
  while (taking.size() < lists_.size()) taking.push_back(lists_[taking.size()].matches(component));
  return taking;
}

const std::vector<Component*>& ClassIndex::Of(Matches matches) {
  for (const List& list : lists_) {
    if (list.matches == matches) return list.members;
  }
  lists_.push_back({matches, {}});
  const std::size_t made = lists_.size() - 1;
  std::vector<Component*> members;
  for (Component* component : all_) {
    if (!component->IsDestroyed() && ListsTaking(*component)[made]) members.push_back(component);
  }
  lists_[made].members = std::move(members);
  return lists_[made].members;
}

void ClassIndex::Created(Component& component) {
  all_.push_back(&component);
  const std::vector<bool>& taking = ListsTaking(component);
  for (std::size_t i = 0; i < lists_.size(); ++i) {
    if (taking[i]) lists_[i].members.push_back(&component);
  }
}

void ClassIndex::Compact() {
  const auto destroyed = [](const Component* c) { return c->IsDestroyed(); };
  std::erase_if(all_, destroyed);
  for (List& list : lists_) std::erase_if(list.members, destroyed);
}

}  // namespace engine
