/*
 * Animates a hit-point bar with one tween at a time, held in _doDamage. PlayGaugeAnimation stops
 * the running tween, starts one from the gauge's present fill to the ratio from TargetFill and
 * shows the bar. Completion clears the tween and hides the bar again.
 */
#include "battle/HitPointView.h"

#include <algorithm>

#include "engine/camera/Camera.h"
#include "engine/core/Engine.h"
#include "engine/flow/TweenScheduler.h"
#include "engine/math/Math.h"

namespace HP {

void HitPointView::Fields(engine::FieldVisitor& f) {
  f("hpBarObject", hpBarObject);
  f("hpBarGauge", hpBarGauge);
}

void HitPointView::Awake() {
  if (engine::GameObject* bar = hpBarObject.Get()) bar->SetActive(false);
}

float HitPointView::TargetFill(int beginHP, int maxHP) {
  if (maxHP == 0) return 0.0f;
  // The casts avoid integer division: 30 of 120 gives 0.25, and -3 of 20 is clamped to 0.
  const float ratio = static_cast<float>(beginHP) / static_cast<float>(maxHP);
  return std::clamp(ratio, 0.0f, 1.0f);
}

void HitPointView::PlayGaugeAnimation(int beginHP, int maxHP) {
  const float target = TargetFill(beginHP, maxHP);
  // Left running, the earlier tween would write to the same gauge and hide the bar in the middle
  // of the new animation.
  _doDamage.Kill();
  const engine::Handle<engine::ui::Image> gauge = hpBarGauge;
  const engine::Handle<engine::GameObject> bar = hpBarObject;
  const engine::Handle<HitPointView> self(this);
  _doDamage = engine::Tweens()
                  .To([gauge] { return gauge ? gauge->fillAmount : 0.0f; },
                      [gauge, bar](float fill) {
                        const engine::Camera* camera = engine::Camera::main();
                        if (bar && camera) bar->transform().SetRotation(engine::Quat::LookRotation(camera->forward()));
                        if (gauge) gauge->SetFillAmount(fill);
                      },
                      target, GaugeDuration)
                  .SetEase(engine::Ease::OutExpo)
                  .SetLink(destroyToken())
                  .OnComplete([self, bar] {
                    if (HitPointView* view = self.Get()) view->_doDamage = {};
                    if (bar) bar->SetActive(false);
                  });
  if (engine::GameObject* shown = bar.Get()) shown->SetActive(true);
}

}  // namespace HP
