/*
 * Keeps one component list per class test, so a search reads a ready list. Created records a
 * component under its concrete class and appends it to the lists that take that class. Of builds a
 * missing list by asking one live component per class, then merges the matching classes by
 * creation number. Compact removes destroyed entries from both records, keeping their order.
 */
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
  // The number is taken before the push below, so it is the index the new list will get.
  const auto [known, made] = listOf_.try_emplace(matches, lists_.size());
  if (!made) return lists_[known->second].members;
  lists_.push_back({matches, {}});
  const std::size_t list = lists_.size() - 1;
  std::vector<Live> taken;
  std::size_t classesTaken = 0;
  for (Taking* taking : classes_) {
    const auto alive = std::find_if(taking->live.begin(), taking->live.end(),
                                    [](const Live& live) { return !live.component->IsDestroyed(); });
    if (alive == taking->live.end()) continue;  // asked once one of its class lives again
    if (taking->asked < lists_.size()) ListsTaking(*alive->component, *taking);
    // Lists are asked in rising index order, so a match with the newest is last: with lists 0 to 2
    // and matches 0 and 2, back() is 2.
    if (taking->lists.empty() || taking->lists.back() != list) continue;
    ++classesTaken;
    for (auto live = alive; live != taking->live.end(); ++live) {
      if (!live->component->IsDestroyed()) taken.push_back(*live);
    }
  }
  // One class alone is already in creation order; only a mix of several needs sorting.
  if (classesTaken > 1) {
    std::sort(taken.begin(), taken.end(), [](const Live& a, const Live& b) { return a.made < b.made; });
  }
  std::vector<Component*>& members = lists_[list].members;
  members.reserve(taken.size());
  for (const Live& live : taken) members.push_back(live.component);
  return members;
}

void ClassIndex::Created(Component& component) {
  const auto [entry, first] = taking_.try_emplace(&component.GetComponentType());
  Taking& taking = entry->second;
  if (first) classes_.push_back(&taking);
  taking.live.push_back({made_++, &component});
  for (const std::size_t list : ListsTaking(component, taking)) lists_[list].members.push_back(&component);
}

void ClassIndex::Compact() {
  const auto destroyed = [](const Component* c) { return c->IsDestroyed(); };
  for (Taking* taking : classes_) {
    std::erase_if(taking->live, [](const Live& live) { return live.component->IsDestroyed(); });
  }
  for (List& list : lists_) std::erase_if(list.members, destroyed);
}

}  // namespace engine
