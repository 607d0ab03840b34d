#pragma once
// The live components of each class a search asked for, kept up to date as components are
// created and destroyed, so a search looks only at the components it can find instead of
// walking every object of every loaded scene.

#include <cstddef>
#include <cstdint>
#include <unordered_map>
#include <vector>

namespace engine {

class Component;
struct ComponentType;

class ClassIndex {
 public:
  // Whether a component is of the class a list is for (subclasses included).
  using Matches = bool (*)(const Component&);

  // The live components `matches` accepts, destroyed ones not yet dropped included, in creation
  // order. The first call for a class looks at every live component once.
  const std::vector<Component*>& Of(Matches matches);

  void Created(Component& component);
  // Drops destroyed components; call before their memory is freed.
  void Compact();

 private:
  struct List {
    Matches matches;
    std::vector<Component*> members;
  };
  // A live component and when it was made, so the members of several classes merge back into
  // creation order.
  struct Live {
    std::uint64_t made;
    Component* component;
  };
  // Of a concrete class: its live components in creation order, and the lists that take it among
  // the first `asked` lists.
  struct Taking {
    std::size_t asked = 0;
    std::vector<std::size_t> lists;
    std::vector<Live> live;
  };
  // The lists taking a component of the class `taking` is for (each class asked once per list).
  const std::vector<std::size_t>& ListsTaking(const Component& component, Taking& taking);

  std::vector<List> lists_;
  std::unordered_map<Matches, std::size_t> listOf_;
  // A list made late asks each class once and takes its components whole, instead of looking at
  // every live component. Entries of a node map stay where they are.
  std::unordered_map<const ComponentType*, Taking> taking_;
  std::vector<Taking*> classes_;  // in the order first seen, so a walk of them does not depend on addresses
  std::uint64_t made_ = 0;
};

}  // namespace engine
