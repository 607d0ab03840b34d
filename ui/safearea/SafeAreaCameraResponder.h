#pragma once
// Centres the framing of the virtual camera on its object on the safe area, with a dead zone of
// the area's size, and again whenever the area changes. Looks the service up once, at its first
// frame; without one (or without a camera to frame) it warns and changes nothing.

#include "engine/camera/VirtualCamera.h"
#include "engine/core/Component.h"
#include "engine/core/Handle.h"
#include "ui/safearea/SafeAreaSubscription.h"

namespace Tools::SafeArea {

class SafeAreaCameraResponder : public engine::Component {
  ENGINE_COMPONENT(SafeAreaCameraResponder)
 public:
  void Awake() override;
  void Start() override;
  void OnDestroy() override { safeAreaService_.Unsubscribe(); }

  void ApplySafeAreaToCamera();
  void OnSafeAreaChanged() { ApplySafeAreaToCamera(); }

  // The engine's virtual camera frames its follow target itself: it is its own framing part.
  engine::VirtualCamera* vcam() const { return vcam_.Get(); }
  engine::VirtualCamera* framingTransposer() const { return vcam_.Get(); }
  ISafeAreaService* safeAreaService() const { return safeAreaService_.service(); }

 private:
  engine::Handle<engine::VirtualCamera> vcam_;
  SafeAreaSubscription safeAreaService_;
};

}  // namespace Tools::SafeArea
