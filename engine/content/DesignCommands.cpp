/*
 * Holds the design commands in one map keyed by class name and command name, and works out which
 * of them a component or object can run. FindOn asks OfferedTo for each component, so both share
 * one offer test and the own-class-first order. The pointers handed out lead into the map: later
 * registrations leave them valid, but replacing a command changes what they show.
 */
#include "engine/content/DesignCommands.h"

#include <map>
#include <stdexcept>
#include <utility>

#include "engine/core/ComponentType.h"

namespace engine {

namespace {
std::map<std::pair<std::string, std::string>, DesignCommand>& Registry() {
  static std::map<std::pair<std::string, std::string>, DesignCommand> registry;
  return registry;
}
}  // namespace

void DesignCommands::Register(DesignCommand command) {
  // The key copies both names before the command is moved from.
  auto key = std::make_pair(command.className, command.name);
  Registry()[std::move(key)] = std::move(command);
}

std::vector<const DesignCommand*> DesignCommands::All() {
  std::vector<const DesignCommand*> commands;
  for (const auto& [key, command] : Registry()) commands.push_back(&command);
  return commands;
}

std::vector<const DesignCommand*> DesignCommands::OfferedTo(const Component& component) {
  const std::string_view own = component.GetComponentType().name;
  std::vector<const DesignCommand*> mine;
  std::vector<const DesignCommand*> inherited;
  for (const auto& [key, command] : Registry()) {
    if (!command.offeredTo(component)) continue;
    (command.className == own ? mine : inherited).push_back(&command);
  }
  mine.insert(mine.end(), inherited.begin(), inherited.end());
  return mine;
}

DesignCommands::Target DesignCommands::FindOn(GameObject& object, std::string_view name) {
  // "Ant.LevelUp" splits at index 3 into "Ant" and "LevelUp"; without a dot the class stays empty
  // and fits any component.
  const auto dot = name.find('.');
  const std::string_view className = dot == std::string_view::npos ? std::string_view() : name.substr(0, dot);
  const std::string_view commandName = dot == std::string_view::npos ? name : name.substr(dot + 1);
  for (Component* component : object.components()) {
    for (const DesignCommand* command : OfferedTo(*component)) {
      if (command->name != commandName) continue;
      // Either class will do, so an inherited command answers to the class that registered it and
      // to the component's own.
      if (!className.empty() && command->className != className && component->GetComponentType().name != className) continue;
      return {component, command};
    }
  }
  return {};
}

bool DesignCommands::ParseFlag(const std::string& value, const std::string& argumentName) {
  if (value == "true") return true;
  if (value == "false") return false;
  throw std::invalid_argument(argumentName + " must be true or false, not '" + value + "'");
}

}  // namespace engine
