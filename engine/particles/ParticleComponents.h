#pragma once

namespace engine {

// Registers ParticleSystem by name.
void RegisterParticleComponents();

}  // namespace engine
