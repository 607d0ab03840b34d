/*
 * Registers the engine's camera, animation, particle and audio component types through one call,
 * handing each group to its own function.
 */
#include "engine/EngineTypes.h"

#include "engine/animation/AnimationComponents.h"
#include "engine/audio/AudioComponents.h"
#include "engine/camera/CameraComponents.h"
#include "engine/particles/ParticleComponents.h"

namespace engine {

void RegisterEngineComponents() {
  RegisterCameraComponents();
  RegisterAnimationComponents();
  RegisterParticleComponents();
  RegisterAudioComponents();
}

}  // namespace engine
