/*
 * Makes the animation components and their controller asset known to the engine's type registries
 * in one call.
 */
#include "engine/animation/AnimationComponents.h"

#include "engine/animation/Animator.h"
#include "engine/animation/PositionConstraint.h"

namespace engine {

void RegisterAnimationComponents() {
  ComponentTypes::Register<Animator>();
  ComponentTypes::Register<PositionConstraint>();
  AssetTypes::Register<AnimatorController>();
}

}  // namespace engine
