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
  // For a component's concrete class: whether each list takes it (asked once per class and list).
  const std::vector<bool>& ListsTaking(const Component& component);

  std::vector<List> lists_;
  std::vector<Component*> all_;  // every live component, for a list made late
  std::unordered_map<const ComponentType*, std::vector<bool>> listsTaking_;
};

}  // namespace engine
