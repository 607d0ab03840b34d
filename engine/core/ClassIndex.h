#pragma once
// The live components of each class a search asked for, kept up to date as components are
// created and destroyed, so a search looks only at the components it can find instead of
// walking every object of every loaded scene.

#include <cstddef>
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
  // Of a concrete class: the lists that take it, among the first `asked` lists.
  struct Taking {
    std::size_t asked = 0;
    std::vector<std::size_t> lists;
  };
  // The lists taking a component of the class `taking` is for (each class asked once per list).
  const std::vector<std::size_t>& ListsTaking(const Component& component, Taking& taking);

  // A live component and its class's entry (entries of a node map stay where they are), so a
  // list made late looks up no class.
  struct Live {
    Component* component;
    Taking* taking;
  };

  std::vector<List> lists_;
  std::unordered_map<Matches, std::size_t> listOf_;
  std::vector<Live> all_;  // every live component, for a list made late
  std::unordered_map<const ComponentType*, Taking> taking_;
};

}  // namespace engine
