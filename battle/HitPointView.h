#pragma once
// The hit-point bar above a battle unit. Hidden until a hit; each hit shows it, tweens its
// gauge to the new ratio over a second (facing the screen meanwhile) and hides it again.

#include "engine/content/Fields.h"
#include "engine/core/Component.h"
#include "engine/core/GameObject.h"
#include "engine/core/Handle.h"
#include "engine/flow/Tween.h"
#include "engine/ui/Image.h"

namespace HP {

class HitPointView : public engine::Component {
  ENGINE_COMPONENT(HitPointView)
 public:
  static constexpr float GaugeDuration = 1.0f;  // seconds of scaled time

  engine::Handle<engine::GameObject> hpBarObject;
  engine::Handle<engine::ui::Image> hpBarGauge;  // its fill amount shows the ratio

  void Fields(engine::FieldVisitor& f) override;
  void Awake() override;

  // The fill the bar heads for: beginHP / maxHP within 0 to 1, 0 when maxHP is 0.
  static float TargetFill(int beginHP, int maxHP);
  // Shows the bar and tweens the gauge from where it is to TargetFill; a running tween stops
  // where it is first.
  void PlayGaugeAnimation(int beginHP, int maxHP);
  bool IsAnimating() const { return _doDamage.IsActive(); }

 private:
  engine::Tween _doDamage;
};

}  // namespace HP
