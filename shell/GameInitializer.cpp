/*
 * Keeps one table of set-up actions and runs it when the component wakes. The map sorts by the
 * step's number, so the order of registration does not matter.
 */
#include "shell/GameInitializer.h"

#include <map>

#include "engine/core/Log.h"

namespace {
struct RegisteredStep {
  std::string name;
  GameInitializer::StepAction action;
};
// Built on first use, so a registration made during static initialisation finds the map ready.
std::map<GameInitializer::Step, RegisteredStep>& Steps() {
  static std::map<GameInitializer::Step, RegisteredStep> steps;
  return steps;
}
}  // namespace

void GameInitializer::RegisterStep(Step step, std::string name, StepAction action) {
  Steps()[step] = RegisteredStep{std::move(name), std::move(action)};
}

void GameInitializer::Awake() { RunSteps(); }

void GameInitializer::RunSteps() {
  for (const auto& [step, registered] : Steps()) {
    if (!registered.action()) {
      engine::Log::ErrorF("GameInitializer skipped {}: the scene lacks what it sets up", registered.name);
    }
  }
}
