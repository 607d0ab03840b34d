#pragma once
// A small gauge over an ant that shows its own progress in a work space and hides itself
// `displayDuration` seconds (unscaled) after the last update.

#include "engine/core/Component.h"
#include "engine/content/Fields.h"
#include "engine/flow/Tween.h"
#include "engine/ui/Image.h"

class Indicator : public engine::Component {
  ENGINE_COMPONENT(Indicator)
 public:
  engine::Handle<engine::ui::Image> gauge;
  float displayDuration = 0.5f;
  float minValue = 0;
  float maxValue = 1;

  void Fields(engine::FieldVisitor& f) override;
  void Awake() override;

  // Fill from a value between minValue and maxValue; 0 hides the gauge at once.
  void SetValue(float value);
  // Shows the gauge with the fill given directly.
  void SetNormalizeValue(float value);
  float GetValue() const;
  float GetNormalizeValue() const;
  void UpdateMinMax(float min, float max);

 private:
  void PrepareHide();
  void Show();
  void HideNowOrLater(float fill);
  float Fill() const;
  void SetFill(float fill);

  engine::Tween _doHide;  // paused and kept for reuse; restarting it shows the gauge
};
