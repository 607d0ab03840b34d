/*
 * Each frame compares the device's safe area and orientation with the pair applied last and, on a
 * difference, turns the pixel rectangle into anchor fractions by dividing by the screen size.
 */
#include "ui/safearea/SafeAreaFitter.h"

namespace VostraneKit::Common {

void SafeAreaFitter::Update() {
  // Leaves the remembered pair untouched, so nothing counts as applied while there is no content.
  if (!safeAreaContent) return;
  const engine::Rect area = engine::Device::safeArea();
  const engine::ScreenOrientation orientation = engine::Device::orientation();
  if (area == _lastSafeArea && orientation == _screenOrientation) return;
  ApplySafeArea(area);
  _lastSafeArea = area;
  _screenOrientation = orientation;
}

void SafeAreaFitter::ApplySafeArea(const engine::Rect& area) {
  engine::ui::RectTransform* rect = safeAreaContent.Get();
  if (!rect) return;
  const float w = static_cast<float>(engine::Device::screenWidth());
  const float h = static_cast<float>(engine::Device::screenHeight());
  rect->SetAnchorMin({area.x / w, area.y / h});
  rect->SetAnchorMax({(area.x + area.width) / w, (area.y + area.height) / h});
}

}  // namespace VostraneKit::Common
