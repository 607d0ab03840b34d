/*
 * Adds the camera components to the ComponentTypes registry, which must happen before content that
 * names them is read.
 */
#include "engine/camera/CameraComponents.h"

#include "engine/camera/Camera.h"
#include "engine/camera/CameraBrain.h"
#include "engine/camera/VirtualCamera.h"

namespace engine {

void RegisterCameraComponents() {
  ComponentTypes::Register<Camera>();
  ComponentTypes::Register<VirtualCamera>();
  ComponentTypes::Register<CameraBrain>();
}

}  // namespace engine
