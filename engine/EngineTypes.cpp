#include "engine/EngineTypes.h"

#include "engine/camera/CameraComponents.h"

namespace engine {

void RegisterEngineComponents() { RegisterCameraComponents(); }

}  // namespace engine
