#pragma once
// A view into the world: perspective or orthographic projection onto the device's screen.
//
// Conventions: the camera looks along its transform's +Z with +Y up (scale is ignored). Screen
// points are in pixels from the bottom-left corner of the device screen; viewport points run
// 0..1 from the bottom-left. In both, z is the distance in front of the camera, measured along
// its forward axis (negative behind it). The camera covers the whole screen.

#include <memory>
#include <vector>

#include "engine/core/Component.h"
#include "engine/camera/Ray.h"
#include "engine/math/Color.h"
#include "engine/render/RenderTexture.h"

namespace engine {

class Camera : public Component {
  ENGINE_COMPONENT(Camera)
 public:
  static constexpr const char* kMainCameraTag = "MainCamera";

  float fieldOfView = 60.0f;  // vertical, degrees; perspective only
  float nearClipPlane = 0.3f;
  float farClipPlane = 1000.0f;
  bool orthographic = false;
  float orthographicSize = 5.0f;  // half the view's height in world units; orthographic only
  float depth = 0.0f;             // draw order: higher depth draws later, on top
  Color backgroundColor{0.19f, 0.30f, 0.47f, 0.0f};
  // Where it renders: a texture, or the screen when null. An enabled camera on an active object
  // renders into its texture once every frame, after the updates; Render() renders once more.
  std::shared_ptr<RenderTexture> targetTexture;

  // The first enabled camera, in hierarchy order, on an active object tagged "MainCamera";
  // null when there is none. Cached; looked for again once the cached one is destroyed,
  // disabled, hidden or untagged.
  static Camera* main();
  // Enabled cameras on active objects, by depth (then hierarchy order).
  static std::vector<Camera*> allCameras();

  int pixelWidth() const;
  int pixelHeight() const;
  float aspect() const;  // width / height
  Vector3 forward() const { return transform().forward(); }

  Vector3 WorldToViewportPoint(const Vector3& world) const;
  Vector3 ViewportToWorldPoint(const Vector3& viewport) const;
  Vector3 WorldToScreenPoint(const Vector3& world) const;
  Vector3 ScreenToWorldPoint(const Vector3& screen) const;
  Vector3 ScreenToViewportPoint(const Vector3& screen) const;
  Vector3 ViewportToScreenPoint(const Vector3& viewport) const;
  // From the near plane through the point: away from the camera's position in perspective,
  // along forward in orthographic.
  Ray ViewportPointToRay(const Vector2& viewport) const;
  Ray ScreenPointToRay(const Vector2& screen) const;
  Ray ScreenPointToRay(const Vector3& screen) const { return ScreenPointToRay(Vector2(screen)); }

  // Size of the view at a distance in front of the camera, in world units.
  float FrustumHeightAt(float distance) const;

  void Fields(FieldVisitor& f) override;
  void LateUpdate() override;

  // Renders once into the target texture. This host draws no geometry: a render clears the
  // texture to the background colour, and is counted.
  void Render();
  int renderCount() const { return renderCount_; }

 private:
  int renderCount_ = 0;
  // From the camera's view space (+Z forward) to the viewport and back.
  Vector3 ViewToViewport(const Vector3& view) const;
  Vector3 ViewportToView(const Vector3& viewport) const;
};

}  // namespace engine
