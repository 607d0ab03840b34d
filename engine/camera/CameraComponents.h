#pragma once
// Makes the camera classes (Camera, VirtualCamera, CameraBrain) known to content files.

namespace engine {
void RegisterCameraComponents();
}  // namespace engine
