#pragma once
// Initialises a world scene's services in one fixed order when its object is created (before
// the scene's first frame). Each step belongs to the folder of the service it sets up and is
// registered there with its place in the order; a step that needs a single service the scene
// lacks logs an error and is skipped, and the later steps still run.

#include <functional>
#include <string>

#include "engine/core/Component.h"

class GameInitializer : public engine::Component {
  ENGINE_COMPONENT(GameInitializer)
 public:
  // Places in the order.
  enum class Step : int {
    Stages = 1,
    Waves = 2,
    Player = 3,
    GameScene = 4,
    Unlocks = 5,
    BuffIcons = 6,
    RewardEmitters = 7,
    RewardDialogs = 8,
  };
  // Runs the step; false when a service it needs is missing (it has logged why).
  using StepAction = std::function<bool()>;

  // Registers (or replaces) the action of a step for every engine.
  static void RegisterStep(Step step, std::string name, StepAction action);

  void Awake() override;
  // The registered steps in order; a failed one is logged and the rest still run.
  static void RunSteps();
};
