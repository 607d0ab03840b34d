#pragma once
// Stretches its UI rectangle over the safe area of its parent's frame, and again whenever the
// area changes. Looks the service up once, at its first frame; without one it warns and stays
// as designed.

#include "engine/core/Component.h"
#include "engine/core/Handle.h"
#include "engine/ui/RectTransform.h"
#include "ui/safearea/SafeAreaSubscription.h"

namespace Tools::SafeArea {

class SafeAreaUIResponder : public engine::Component {
  ENGINE_COMPONENT(SafeAreaUIResponder)
 public:
  void Awake() override;
  void Start() override;
  void OnDestroy() override { safeAreaService_.Unsubscribe(); }

  void ApplySafeArea();
  void OnSafeAreaChanged() { ApplySafeArea(); }

  engine::ui::RectTransform* rectTransform() const { return rectTransform_.Get(); }
  ISafeAreaService* safeAreaService() const { return safeAreaService_.service(); }

 private:
  engine::Handle<engine::ui::RectTransform> rectTransform_;
  SafeAreaSubscription safeAreaService_;
};

}  // namespace Tools::SafeArea
