#pragma once
// Design-time commands: what a level designer runs on a component of a scene file before
// shipping it (`antcolony design`), such as giving saved values keys from their scene paths or
// importing an unlock order from a sheet. They change designer fields and never run in play.
// Each class registers its own, by name, with its arguments and a line of help; a command is
// offered to components of its class and of its subclasses.

#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/GameObject.h"

namespace engine {

struct DesignArgument {
  // Text: as given. Sheet: tab-separated rows, given as text or as the name of a file that holds
  // them. Flag: "true" or "false".
  enum class Kind { Text, Sheet, Flag };
  std::string name;
  Kind kind = Kind::Text;
};

struct DesignCommand {
  std::string className;
  std::string name;
  std::vector<DesignArgument> arguments;
  std::string help;
  std::function<bool(const Component&)> offeredTo;
  // Runs on the component with one text per argument; returns what to show (may be empty).
  std::function<std::string(Component&, const std::vector<std::string>&)> run;
};

namespace DesignCommands {

// Registers (or replaces) the command of that class and name.
void Register(DesignCommand command);

// `run` gets the component as a T.
template <class T>
void Register(std::string name, std::vector<DesignArgument> arguments, std::string help,
              std::function<std::string(T&, const std::vector<std::string>&)> run) {
  Register(DesignCommand{
      std::string(T::TypeName), std::move(name), std::move(arguments), std::move(help),
      [](const Component& component) { return dynamic_cast<const T*>(&component) != nullptr; },
      [run = std::move(run)](Component& component, const std::vector<std::string>& args) {
        return run(dynamic_cast<T&>(component), args);
      }});
}

// A command without arguments that calls `method`.
template <class T>
void Register(std::string name, void (T::*method)(), std::string help) {
  Register<T>(std::move(name), {}, std::move(help), [method](T& target, const std::vector<std::string>&) {
    (target.*method)();
    return std::string();
  });
}

// Every command, by class name, then command name.
std::vector<const DesignCommand*> All();
// The commands offered to `component`, its own class's first.
std::vector<const DesignCommand*> OfferedTo(const Component& component);

// A command and the component it runs on.
struct Target {
  Component* component = nullptr;
  const DesignCommand* command = nullptr;
};
// The command `name` on the first of the object's components that offers it; "Class.Command"
// picks the component of that class (or subclass) when several offer one of that name. Empty
// when none does.
Target FindOn(GameObject& object, std::string_view name);

// A Flag argument's value; throws std::invalid_argument naming the argument for anything but
// "true" and "false".
bool ParseFlag(const std::string& value, const std::string& argumentName);

}  // namespace DesignCommands

}  // namespace engine
