/*
 * Makes ParticleSystem known to ComponentTypes through a single call.
 */
#include "engine/particles/ParticleComponents.h"

#include "engine/particles/ParticleSystem.h"

namespace engine {

void RegisterParticleComponents() { ComponentTypes::Register<ParticleSystem>(); }

}  // namespace engine
