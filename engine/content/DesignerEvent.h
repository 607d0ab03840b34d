#pragma once
// An event that content can wire: besides the listeners code adds, it holds designer calls, each
// a named action of a component class on a target object ("Ant.LevelUp" on "Colony/Slot 3/Ant").
// Firing runs the designer calls first, in their order, then the listeners added in code.
//
// In content: "onComplete": [{"target": "Colony/Slot 3/Ant", "call": "Ant.LevelUp"}]. Actions are
// registered by name with DesignerActions::Register; an unknown one is a load error. A call
// whose target is gone does nothing; one whose target lacks the class logs a warning.

#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/Component.h"
#include "engine/flow/Event.h"
#include "engine/content/Fields.h"
#include "engine/core/GameObject.h"
#include "engine/core/Handle.h"

namespace engine {

namespace DesignerActions {
// Runs the action on `object`; false when the object has no component of the action's class.
using Action = std::function<bool(GameObject& object)>;

void Register(std::string name, Action action);
const Action* Find(std::string_view name);

// Registers "Class.name" calling `method` on the object's first component that is a T.
template <class T>
void Register(std::string_view name, void (T::*method)()) {
  Register(std::string(T::TypeName) + "." + std::string(name), [method](GameObject& object) {
    for (Component* component : object.components()) {
      if (T* target = dynamic_cast<T*>(component)) {
        (target->*method)();
        return true;
      }
    }
    return false;
  });
}
}  // namespace DesignerActions

struct DesignerCall {
  Handle<GameObject> target;
  std::string call;  // "Class.Action"
  void Fields(FieldVisitor& f) {
    f("target", target);
    f("call", call);
  }
};

class DesignerEvent : public Event<> {
 public:
  std::vector<DesignerCall> calls;

  void Invoke() const;
  void operator()() const { Invoke(); }
};

template <>
struct FieldCodec<DesignerEvent> {
  static void Read(const Json& j, DesignerEvent& v, FieldReadContext& c);
  static void Write(Json& j, const DesignerEvent& v, FieldWriteContext& c) {
    FieldCodec<std::vector<DesignerCall>>::Write(j, v.calls, c);
  }
};

}  // namespace engine
