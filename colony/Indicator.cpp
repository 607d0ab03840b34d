/*
 * Shows a progress fill and hides its own object once updates stop coming. Both setters write the
 * fill and then pass through HideNowOrLater, which hides at once at 0 and otherwise shows the
 * object and restarts a single delayed call.
 */
#include "colony/Indicator.h"

#include <algorithm>

#include "engine/core/GameObject.h"
#include "engine/core/Engine.h"
#include "engine/flow/TweenScheduler.h"

void Indicator::Fields(engine::FieldVisitor& f) {
  f("gauge", gauge);
  f("displayDuration", displayDuration);
  f("minValue", minValue);
  f("maxValue", maxValue);
}

void Indicator::Awake() {
  PrepareHide();
  gameObject()->SetActive(false);
}

void Indicator::PrepareHide() {
  if (_doHide.IsActive()) return;
  const engine::Handle<engine::GameObject> object(gameObject());
  // Without auto-kill the tween survives its completion, so Restart can run the same one after
  // each update. It starts paused, so nothing is hidden before an update asks for it.
  _doHide = engine::Tweens()
                .DelayedCall(displayDuration,
                             [object] {
                               if (object) object->SetActive(false);
                             })
                .SetUpdate(true)
                .SetAutoKill(false)
                .SetLink(gameObject()->destroyToken())
                .Pause();
}

void Indicator::SetValue(float value) {
  // With bounds 0 and 10, a value of 4 fills 0.4. Equal bounds give 0 instead of a division by
  // zero, and so hide the gauge.
  const float fill = minValue == maxValue ? 0.0f : std::clamp((value - minValue) / (maxValue - minValue), 0.0f, 1.0f);
  SetFill(fill);
  HideNowOrLater(fill);
}

void Indicator::SetNormalizeValue(float value) {
  Show();
  SetFill(value);
  // The fill is read back from the image, so an indicator without a gauge image reads 0 and hides.
  HideNowOrLater(Fill());
}

// The inverse of SetValue: bounds 10 and 20 with a fill of 0.25 give 12.5.
float Indicator::GetValue() const { return minValue + (maxValue - minValue) * std::clamp(Fill(), 0.0f, 1.0f); }

float Indicator::GetNormalizeValue() const { return Fill(); }

void Indicator::UpdateMinMax(float min, float max) {
  minValue = min;
  maxValue = max;
}

void Indicator::HideNowOrLater(float fill) {
  if (fill <= 0.0f) {
    gameObject()->SetActive(false);
    return;
  }
  // Shown from now until displayDuration after the last update.
  PrepareHide();
  Show();
  _doHide.Restart();
}

void Indicator::Show() {
  gameObject()->SetActive(true);
  // The very first showing runs Awake, which hides the indicator again.
  if (!gameObject()->activeSelf()) gameObject()->SetActive(true);
}

float Indicator::Fill() const {
  const engine::ui::Image* image = gauge.Get();
  return image ? image->fillAmount : 0.0f;
}

void Indicator::SetFill(float fill) {
  if (engine::ui::Image* image = gauge.Get()) image->SetFillAmount(fill);
}
