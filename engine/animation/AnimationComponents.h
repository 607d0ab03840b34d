#pragma once

namespace engine {

// Registers Animator, PositionConstraint and the AnimatorController asset by name.
void RegisterAnimationComponents();

}  // namespace engine
