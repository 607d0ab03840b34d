#pragma once
// Saved hit points with an animated bar, for ants and enemies. The maximum is the saved value's
// default plus the upgrade buff; the current value is the saved one.

#include <string>

#include "data/LevelValue.h"
#include "engine/core/Component.h"
#include "engine/flow/Event.h"
#include "engine/content/Fields.h"
#include "engine/flow/Tween.h"
#include "engine/ui/Image.h"

class HitPoint : public engine::Component {
  ENGINE_COMPONENT(HitPoint)
 public:
  static constexpr float BarAnimationDuration = 1.0f;

  engine::Handle<engine::GameObject> hpBarObject;  // shown only while the bar animates
  engine::Handle<engine::ui::Image> hpBarGauge;
  engine::Handle<LevelValue> hp;  // current hit points; its default is the maximum before buffs
  int hpBuff = 0;
  engine::Event<> OnDie;  // every reported value of 0 or less

  void Fields(engine::FieldVisitor& f) override;
  void Start() override;

  LevelValue* HP() const { return hp.Get(); }
  // From its start on, every value is reported (the current one at once): a listener added
  // later has missed the reports before.
  bool IsReporting() const { return isReporting_; }
  int HPValue() const;
  void SetHPValue(int value);
  bool IsDie() const { return HPValue() <= 0; }
  float DefaultValue() const;
  int MaxValue() const;

  // Never below 0; a negative damage counts as none (damage never heals).
  void TakeDamage(int damage);
  // Full hit points: the default plus the buff.
  void ResetValue();
  void SetDefaultHPValue(int value);
  // Raises or lowers the maximum; the current value stays as it is.
  void SetBuff(int buff) { hpBuff = buff; }
  void ClearSaveData();
  // The reaction to the current value and every change: collapse report and bar animation.
  void UpdateHP(int value);

  // Design-time key tools; they change nothing while the game runs. AutoInitPath: the saved hit
  // points take their object's scene path, followed by `path`, as key.
  void AutoInitPath(const std::string& path);
  void PresetDefaultHPValue() {}
  void ReplacePath(const std::string& from, const std::string& to) {
    (void)from;
    (void)to;
  }

 private:
  engine::Tween _doDamage;
  bool isReporting_ = false;
};
