#include "colony/HaveGemCounter.h"

#include <fmt/format.h>

#include "engine/core/Log.h"
#include "engine/core/Engine.h"
#include "engine/flow/TweenScheduler.h"
#include "engine/math/Math.h"

void HaveGemCounter::Fields(engine::FieldVisitor& f) {
  f("gemCount", gemCount);
  f("uiObject", uiObject);
  f("tmpCount", tmpCount);
  f("hideWhenZero", hideWhenZero);
}

void HaveGemCounter::Awake() {
  const LevelValue* saved = gemCount.Get();
  if (!saved) {
    engine::Log::WarningF("HaveGemCounter '{}' has no saved gem counter", gameObject()->Path());
    return;
  }
  const engine::Handle<HaveGemCounter> self(this);
  saved->Subscribe(
      [self](int value) {
        if (HaveGemCounter* counter = self.Get()) counter->OnCountChanged(value);
      },
      *gameObject());
}

void HaveGemCounter::OnCountChanged(int value) {
  // The older count shows at once, so every count is seen, each for at least the time until the
  // next change.
  FastUpdate();
  const engine::Handle<HaveGemCounter> self(this);
  doDelay_ = engine::Tweens().DelayedCall(AnimationDelay, [self, value] {
    if (HaveGemCounter* counter = self.Get()) counter->ValueToText(value);
  });
  doDelay_.SetUpdate(true).SetLink(gameObject()->destroyToken());
}

int HaveGemCounter::GemCountValue() const {
  const LevelValue* saved = gemCount.Get();
  return saved ? saved->Value() : 0;
}

void HaveGemCounter::ValueToText(int value) {
  if (hideWhenZero) {
    if (engine::GameObject* display = uiObject.Get()) display->SetActive(value > 0);
  }
  if (engine::ui::Text* label = tmpCount.Get()) label->text = CountText(value);
}

void HaveGemCounter::Subtract(int value) {
  LevelValue* saved = gemCount.Get();
  if (!saved) {
    engine::Log::ErrorF("HaveGemCounter '{}': no saved gem counter to take {} from", gameObject()->Path(), value);
    return;
  }
  saved->SetValue(engine::Mathf::SubtractSaturated(saved->Value(), value));
}

void HaveGemCounter::FastUpdate() {
  // Completing runs the display now; the tween dies with it, so a second call does nothing.
  engine::Tween pending = doDelay_;
  doDelay_ = {};
  pending.Complete();
}

std::string HaveGemCounter::CountText(int value) {
  if (value < 1000) return std::to_string(value);
  // The float quotient, rounded half away from zero at the first decimal as its exact decimal
  // digits say: 1250 gives "1.3", 1050 (just below 1.05 as a float) gives "1.0".
  const float thousands = static_cast<float>(value) / 1000.0f;
  const std::string exact = fmt::format("{:.30f}", static_cast<double>(thousands));
  const std::size_t point = exact.find('.');
  std::string whole = exact.substr(0, point);
  int tenth = exact[point + 1] - '0';
  if (exact[point + 2] >= '5') ++tenth;
  if (tenth == 10) {
    tenth = 0;
    whole = std::to_string(std::stoll(whole) + 1);
  }
  return whole + "." + std::to_string(tenth) + "K";
}
