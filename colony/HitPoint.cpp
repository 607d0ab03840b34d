/*
 * Turns changes of a saved hit point value into death reports and an animated bar. Start
 * subscribes UpdateHP to the saved value; from then on TakeDamage, ResetValue and SetHPValue just
 * store a number, and the bar and OnDie follow through the subscription. Without a saved value
 * HPValue reads 0 and the setters do nothing.
 */
#include "colony/HitPoint.h"

#include <algorithm>

#include "engine/core/GameObject.h"
#include "engine/core/Engine.h"
#include "engine/flow/TweenScheduler.h"

void HitPoint::Fields(engine::FieldVisitor& f) {
  f("hpBarObject", hpBarObject);
  f("hpBarGauge", hpBarGauge);
  f("hp", hp);
  f("hpBuff", hpBuff);
}

void HitPoint::Start() {
  if (LevelValue* value = hp.Get()) {
    isReporting_ = true;
    const engine::Handle<HitPoint> self(this);
    value->Level()->Subscribe(
        [self](const int& current) {
          if (HitPoint* hitPoint = self.Get()) hitPoint->UpdateHP(current);
        },
        destroyToken());
  }
  // Hidden after the subscription, because the first report runs UpdateHP, which shows the bar.
  if (engine::GameObject* bar = hpBarObject.Get()) bar->SetActive(false);
}

int HitPoint::HPValue() const {
  const LevelValue* value = hp.Get();
  return value ? value->Value() : 0;
}

void HitPoint::SetHPValue(int value) {
  if (LevelValue* saved = hp.Get()) saved->SetValue(value);
}

float HitPoint::DefaultValue() const {
  const LevelValue* value = hp.Get();
  return value ? static_cast<float>(value->defaultValue) : 0.0f;
}

int HitPoint::MaxValue() const {
  const LevelValue* value = hp.Get();
  return (value ? value->defaultValue : 0) + hpBuff;
}

void HitPoint::TakeDamage(int damage) {
  const int current = HPValue();
  // The damage is cut to the range from 0 to the current value: with 30 left, 50 damage takes 30
  // and leaves 0, and -5 takes nothing.
  SetHPValue(current - std::min(std::max(damage, 0), current));
}

void HitPoint::ResetValue() { SetHPValue(MaxValue()); }

void HitPoint::SetDefaultHPValue(int value) {
  if (LevelValue* saved = hp.Get()) saved->defaultValue = value;
}

void HitPoint::ClearSaveData() {
  if (LevelValue* saved = hp.Get()) saved->ClearSaveData();
}

void HitPoint::UpdateHP(int value) {
  if (value <= 0) OnDie();
  const int maximum = MaxValue();
  // A default of 100 with a buff of 50 and 75 points left fills half the gauge. The clamp matters
  // after the buff is lowered, when the current value can exceed the maximum; a maximum of 0 would
  // divide by zero.
  const float target =
      maximum == 0 ? 0.0f : std::clamp(static_cast<float>(HPValue()) / static_cast<float>(maximum), 0.0f, 1.0f);
  // The running animation must end first, or two tweens would write the same gauge.
  _doDamage.Kill();
  const engine::Handle<engine::ui::Image> gauge = hpBarGauge;
  if (!gauge) return;  // no bar to animate
  engine::GameObject* bar = hpBarObject.Get();
  if (bar) bar->SetActive(true);
  const engine::Handle<engine::GameObject> barHandle(bar);
  _doDamage = engine::Tweens()
                  .To([gauge] { return gauge ? gauge->fillAmount : 0.0f; },
                      [gauge](float fill) {
                        if (gauge) gauge->SetFillAmount(fill);
                      },
                      target, BarAnimationDuration)
                  .SetEase(engine::Ease::OutExpo)
                  .SetLink(destroyToken())
                  .OnComplete([barHandle] {
                    if (engine::GameObject* shownBar = barHandle.Get()) shownBar->SetActive(false);
                  });
}

void HitPoint::AutoInitPath(const std::string& path) {
  if (LevelValue* saved = hp.Get()) saved->SetConstIDFromPath(path);
}
