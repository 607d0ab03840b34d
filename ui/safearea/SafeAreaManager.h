#pragma once
// Computes the scene's safe area from the device's, as fractions of the screen, with a margin on
// every side and less the height a top banner would take, and publishes it to the responders.
// It registers itself with the locator when created, so it must be created before the
// responders' first frames.

#include <string>

#include "engine/content/Fields.h"
#include "engine/core/Component.h"
#include "ui/safearea/SafeAreaService.h"

namespace Tools::SafeArea {

// The safe area in fractions of a w x h screen, `padding` in from every side, its top lowered by
// `bannerHeight` pixels but never below its bottom. A height the margins would make negative is 0.
engine::Rect NormalizedSafeArea(float screenWidth, float screenHeight, const engine::Rect& deviceArea, float padding,
                                float bannerHeight);

class SafeAreaManager : public engine::Component, public ISafeAreaService {
  ENGINE_COMPONENT(SafeAreaManager)
 public:
  float safeAreaPadding = 0.01f;  // a fraction of the screen

  void Fields(engine::FieldVisitor& f) override { f("safeAreaPadding", safeAreaPadding, engine::Between(0, 0.5)); }
  void Awake() override;
  void Start() override;
  void OnDestroy() override;

  engine::Rect GetNormalizedSafeArea() const override { return normalizedSafeArea_; }
  engine::Event<>& OnSafeAreaChanged() override { return onSafeAreaChanged_; }

  void UpdateSafeAreaInfo();
  void OnBannerDisplayed(const std::string& adUnitId);
  void OnBannerHidden(const std::string& adUnitId);

  // The game shows no banner, so none is reserved.
  static constexpr float BannerHeight = 0.0f;

 private:
  engine::Rect normalizedSafeArea_;
  engine::Event<> onSafeAreaChanged_;
};

}  // namespace Tools::SafeArea
