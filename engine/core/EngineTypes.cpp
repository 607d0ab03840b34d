/*
 * Gives the engine's component classes one registration entry point: it calls one register
 * function after another in a fixed order, camera first and rendering last, and keeps no state of
 * its own.
 */
#include "engine/core/EngineTypes.h"

#include "engine/animation/AnimationComponents.h"
#include "engine/audio/AudioComponents.h"
#include "engine/camera/CameraComponents.h"
#include "engine/navigation/NavMesh.h"
#include "engine/particles/ParticleComponents.h"
#include "engine/physics/Physics.h"
#include "engine/render/Renderer.h"
#include "engine/ui/UiComponents.h"

namespace engine {

void RegisterEngineComponents() {
  RegisterCameraComponents();
  RegisterAnimationComponents();
  RegisterParticleComponents();
  RegisterAudioComponents();
  ui::RegisterUiComponents();
  RegisterPhysicsComponents();
  RegisterNavigationComponents();
  RegisterRenderComponents();
}

}  // namespace engine
