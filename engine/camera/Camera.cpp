/*
 * Finds the cameras in use and converts points between world, viewport and screen space.
 * Conversions go through camera space: the world steps apply the transform, the viewport steps
 * scale by the frustum's size at the point's depth, and the screen steps scale by the device's
 * pixel size. The z value passes through the viewport and screen steps unchanged as the depth,
 * which is what lets a screen point be turned back into a world point.
 */
#include "engine/camera/Camera.h"

#include <algorithm>
#include <cmath>

#include "engine/content/Fields.h"
#include "engine/core/Find.h"
#include "engine/device/Device.h"

namespace engine {

namespace {

struct MainCameraCache {
  Handle<Camera> camera;
};

bool QualifiesAsMain(const Camera& camera) {
  return camera.isActiveAndEnabled() && camera.CompareTag(Camera::kMainCameraTag);
}

// A divisor that keeps its sign but never reaches zero (a point on the camera's plane).
float SafeDepth(float z) {
  // Without this floor, a point level with the camera would divide by zero in ViewToViewport.
  constexpr float kMin = 1e-6f;
  if (std::fabs(z) >= kMin) return z;
  return z < 0.0f ? -kMin : kMin;
}

}  // namespace

Camera* Camera::main() {
  MainCameraCache& cache = Engine::Current().Statics<MainCameraCache>();
  // The cached camera is tested again on each call, since it may have been disabled or given
  // another tag since it was found.
  if (Camera* cached = cache.camera.Get(); cached && QualifiesAsMain(*cached)) return cached;
  cache.camera.Reset();
  for (Camera* camera : FindObjectsOfType<Camera>()) {
    if (QualifiesAsMain(*camera)) {
      cache.camera = Handle<Camera>(camera);
      return camera;
    }
  }
  return nullptr;
}

std::vector<Camera*> Camera::allCameras() {
  std::vector<Camera*> cameras = FindObjectsOfType<Camera>();
  std::erase_if(cameras, [](const Camera* c) { return !c->isActiveAndEnabled(); });
  // Lowest depth first; the stable sort keeps cameras of equal depth in the order they were found.
  std::stable_sort(cameras.begin(), cameras.end(), [](const Camera* a, const Camera* b) { return a->depth < b->depth; });
  return cameras;
}

int Camera::pixelWidth() const { return Device::screenWidth(); }
int Camera::pixelHeight() const { return Device::screenHeight(); }
float Camera::aspect() const { return static_cast<float>(pixelWidth()) / static_cast<float>(pixelHeight()); }

float Camera::FrustumHeightAt(float distance) const {
  if (orthographic) return 2.0f * orthographicSize;
  // Half the angle gives half the height, hence the doubling: a field of view of 60 at distance 10
  // gives 2 * 10 * tan(30°), about 11.55.
  return 2.0f * distance * std::tan(fieldOfView * 0.5f * Mathf::Deg2Rad);
}

Vector3 Camera::ViewToViewport(const Vector3& view) const {
  const float height = orthographic ? FrustumHeightAt(0.0f) : FrustumHeightAt(SafeDepth(view.z));
  const float width = height * aspect();
  // The view axis lands on 0.5, 0.5. With height 10 and aspect 2 the width is 20, so a view x of 5
  // becomes 0.75.
  return {0.5f + view.x / width, 0.5f + view.y / height, view.z};
}

Vector3 Camera::ViewportToView(const Vector3& viewport) const {
  // In perspective a depth of 0 gives a height of 0, so every such viewport point maps to the
  // camera's own position.
  const float height = FrustumHeightAt(viewport.z);
  const float width = height * aspect();
  return {(viewport.x - 0.5f) * width, (viewport.y - 0.5f) * height, viewport.z};
}

Vector3 Camera::WorldToViewportPoint(const Vector3& world) const {
  const Transform& t = transform();
  // The offset from the camera is taken first and then turned by the inverse rotation, undoing
  // ViewportToWorldPoint's steps in reverse order.
  const Vector3 view = Quat::Inverse(t.rotation()) * (world - t.position());
  return ViewToViewport(view);
}

Vector3 Camera::ViewportToWorldPoint(const Vector3& viewport) const {
  const Transform& t = transform();
  return t.position() + t.rotation() * ViewportToView(viewport);
}

Vector3 Camera::ScreenToViewportPoint(const Vector3& screen) const {
  return {screen.x / static_cast<float>(pixelWidth()), screen.y / static_cast<float>(pixelHeight()), screen.z};
}

Vector3 Camera::ViewportToScreenPoint(const Vector3& viewport) const {
  return {viewport.x * static_cast<float>(pixelWidth()), viewport.y * static_cast<float>(pixelHeight()), viewport.z};
}

Vector3 Camera::WorldToScreenPoint(const Vector3& world) const {
  return ViewportToScreenPoint(WorldToViewportPoint(world));
}

Vector3 Camera::ScreenToWorldPoint(const Vector3& screen) const {
  return ViewportToWorldPoint(ScreenToViewportPoint(screen));
}

Ray Camera::ViewportPointToRay(const Vector2& viewport) const {
  const Vector3 onNear = ViewportToWorldPoint(Vector3(viewport, nearClipPlane));
  // Orthographic rays are parallel, so only their origin depends on the viewport point.
  if (orthographic) return Ray(onNear, forward());
  // Through the point one unit out, so a zero near plane still gives a direction.
  return Ray(onNear, ViewportToWorldPoint(Vector3(viewport, 1.0f)) - transform().position());
}

Ray Camera::ScreenPointToRay(const Vector2& screen) const {
  // The depth of 0 is a filler: it is dropped again below, and the ray picks its own depths.
  const Vector3 viewport = ScreenToViewportPoint(Vector3(screen, 0.0f));
  return ViewportPointToRay(Vector2(viewport));
}

void Camera::Fields(FieldVisitor& f) {
  f("fieldOfView", fieldOfView);
  f("nearClipPlane", nearClipPlane);
  f("farClipPlane", farClipPlane);
  f("orthographic", orthographic);
  f("orthographicSize", orthographicSize);
  f("depth", depth);
  f("backgroundColor", backgroundColor);
}

void Camera::LateUpdate() {
  // Only cameras with a target texture render by themselves each frame.
  if (targetTexture) Render();
}

void Camera::Render() {
  ++renderCount_;
  if (targetTexture) targetTexture->Clear(backgroundColor);
}

}  // namespace engine
