/*
 * Copies the normalized safe area into the virtual camera's framing, once at start and again from
 * the subscription's callback. The camera is looked up in Awake, so it is known before Start
 * applies the area.
 */
#include "ui/safearea/SafeAreaCameraResponder.h"

#include "engine/core/GameObject.h"
#include "engine/core/Log.h"

namespace Tools::SafeArea {

void SafeAreaCameraResponder::Awake() {
  vcam_ = engine::Handle<engine::VirtualCamera>(GetComponent<engine::VirtualCamera>());
  if (!vcam_) engine::Log::WarningF("No framing virtual camera found on '{}'", gameObject()->Path());
}

void SafeAreaCameraResponder::Start() {
  if (!safeAreaService_.Subscribe([this] { OnSafeAreaChanged(); })) {
    engine::Log::Warning("SafeAreaServiceが登録されていません。");
    return;
  }
  ApplySafeAreaToCamera();
}

void SafeAreaCameraResponder::ApplySafeAreaToCamera() {
  engine::VirtualCamera* framing = framingTransposer();
  ISafeAreaService* service = safeAreaService_.service();
  if (!framing || !service) return;
  const engine::Rect area = service->GetNormalizedSafeArea();
  // Framing takes a centre, the area a corner: x 0.1 with width 0.7 gives 0.45.
  framing->screenX = area.x + area.width / 2.0f;
  framing->screenY = area.y + area.height / 2.0f;
  framing->deadZoneWidth = area.width;
  framing->deadZoneHeight = area.height;
}

}  // namespace Tools::SafeArea
