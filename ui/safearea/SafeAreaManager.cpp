/*
 * Turns the device's safe area into padded screen fractions, stores the result and then raises the
 * change event, so a listener that reads the area back gets the new one.
 */
#include "ui/safearea/SafeAreaManager.h"

#include <algorithm>

#include "engine/device/Device.h"

namespace Tools::SafeArea {

engine::Rect NormalizedSafeArea(float w, float h, const engine::Rect& area, float p, float bannerHeight) {
  const float bottom = area.y / h;
  // On a screen 1000 high with area.y 100, area.height 800 and a banner of 50, bottom is 0.1 and
  // top 0.85.
  const float top = std::max(bottom + area.height / h - bannerHeight / h, bottom);
  return engine::Rect{area.x / w + p, bottom + p, area.width / w - 2.0f * p,
                      // Never negative, so the anchors of a stretched rectangle never cross.
                      std::max(0.0f, top - bottom - 2.0f * p)};
}

void SafeAreaManager::Awake() {
  SafeAreaServiceLocator::RegisterSafeAreaService(this);
  UpdateSafeAreaInfo();
}

void SafeAreaManager::Start() { UpdateSafeAreaInfo(); }

void SafeAreaManager::OnDestroy() {
  // Clears the locator only while it still points here, so a manager registered later keeps its
  // place.
  if (SafeAreaServiceLocator::GetSafeAreaService() == this) SafeAreaServiceLocator::RegisterSafeAreaService(nullptr);
}

void SafeAreaManager::UpdateSafeAreaInfo() {
  normalizedSafeArea_ =
      NormalizedSafeArea(static_cast<float>(engine::Device::screenWidth()), static_cast<float>(engine::Device::screenHeight()),
                         engine::Device::safeArea(), safeAreaPadding, BannerHeight);
  onSafeAreaChanged_.Invoke();
}

void SafeAreaManager::OnBannerDisplayed(const std::string&) { UpdateSafeAreaInfo(); }

void SafeAreaManager::OnBannerHidden(const std::string&) { UpdateSafeAreaInfo(); }

}  // namespace Tools::SafeArea
