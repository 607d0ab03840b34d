#pragma once
// What the engine knows of a component class: its name for content files, its run order, which
// callbacks it defines (found at compile time, so passes visit only classes that need them) and
// how to make one.

#include <memory>
#include <string>
#include <string_view>
#include <type_traits>
#include <vector>

#include "engine/core/RunOrder.h"

namespace engine {

class Component;

struct ComponentType {
  std::string name;
  int runOrder = 0;
  bool hasStart = false;
  bool hasUpdate = false;
  bool hasLateUpdate = false;
  std::unique_ptr<Component> (*create)() = nullptr;  // nullptr for abstract classes
};

template <class T>
const ComponentType& TypeOf();

// Content files name component classes; a class is known by name once registered.
namespace ComponentTypes {
void Register(const ComponentType& type);
const ComponentType* Find(std::string_view name);
template <class T>
void Register() {
  Register(TypeOf<T>());
}
}  // namespace ComponentTypes

}  // namespace engine

// Put at the top of every concrete or abstract component class.
#define ENGINE_COMPONENT(Class)                                                             \
 public:                                                                                    \
  static constexpr std::string_view TypeName = #Class;                                      \
  const ::engine::ComponentType& GetComponentType() const override { return ::engine::TypeOf<Class>(); } \
                                                                                            \
 private:
