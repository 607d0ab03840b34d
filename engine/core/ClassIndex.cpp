#include "engine/core/ClassIndex.h"

#include <algorithm>

#include "engine/core/Component.h"

namespace engine {

const std::vector<std::size_t>& ClassIndex::ListsTaking(const Component& component, Taking& taking) {
  // Lists made since this class was last seen are asked now.
  for (; taking.asked < lists_.size(); ++taking.asked) {
    if (lists_[taking.asked].matches(component)) taking.lists.push_back(taking.asked);
  }
  return taking.lists;
}

const std::vector<Component*>& ClassIndex::Of(Matches matches) {
  const auto [known, made] = listOf_.try_emplace(matches, lists_.size());
  if (!made) return lists_[known->second].members;
  lists_.push_back({matches, {}});
  const std::size_t list = lists_.size() - 1;
  std::vector<Component*> members;
  for (const Live& live : all_) {
    Component* component = live.component;
    if (component->IsDestroyed()) continue;
    // Asked only for a class not seen since the list was made: the rest of its components read
    // the answer without a call.
    Taking& taking = *live.taking;
    if (taking.asked < lists_.size()) ListsTaking(*component, taking);
    if (!taking.lists.empty() && taking.lists.back() == list) members.push_back(component);
  }
  lists_[list].members = std::move(members);
  return lists_[list].members;
}

void ClassIndex::Created(Component& component) {
  Taking& taking = taking_[&component.GetComponentType()];
  all_.push_back({&component, &taking});
  for (const std::size_t list : ListsTaking(component, taking)) lists_[list].members.push_back(&component);
}

void ClassIndex::Compact() {
  const auto destroyed = [](const Component* c) { return c->IsDestroyed(); };
  std::erase_if(all_, [](const Live& live) { return live.component->IsDestroyed(); });
  for (List& list : lists_) std::erase_if(list.members, destroyed);
}

}  // namespace engine
