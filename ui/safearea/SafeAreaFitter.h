#pragma once
// Stretches one UI rectangle over the device's safe area (no margin, no banner reserve), each
// frame the safe area or the screen orientation changed. Its offsets are left as they are.

#include "engine/content/Fields.h"
#include "engine/core/Component.h"
#include "engine/core/Handle.h"
#include "engine/device/Device.h"
#include "engine/ui/RectTransform.h"

namespace VostraneKit::Common {

class SafeAreaFitter : public engine::Component {
  ENGINE_COMPONENT(SafeAreaFitter)
 public:
  engine::Handle<engine::ui::RectTransform> safeAreaContent;

  void Fields(engine::FieldVisitor& f) override { f("safeAreaContent", safeAreaContent); }
  void Update() override;

  // Anchors the content to `area`, given in screen pixels.
  void ApplySafeArea(const engine::Rect& area);

 private:
  engine::Rect _lastSafeArea;  // none yet: the first frame always applies
  engine::ScreenOrientation _screenOrientation = engine::ScreenOrientation::Portrait;
};

}  // namespace VostraneKit::Common
