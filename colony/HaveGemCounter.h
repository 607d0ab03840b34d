#pragma once
// One on-screen gem count. It follows its saved counter with a short delay of real time (so it
// also runs while the game is paused) and shows large counts in thousands ("15.5K"). The
// upgrade boards read and lower the saved count through it.

#include <string>

#include "data/LevelValue.h"
#include "engine/core/Component.h"
#include "engine/content/Fields.h"
#include "engine/core/GameObject.h"
#include "engine/core/Handle.h"
#include "engine/flow/Tween.h"
#include "engine/ui/Text.h"

class HaveGemCounter : public engine::Component {
  ENGINE_COMPONENT(HaveGemCounter)
 public:
  static constexpr float AnimationDelay = 0.5f;  // seconds of unscaled time

  // ---- designer fields -------------------------------------------------------------------------
  engine::Handle<LevelValue> gemCount;          // one of the scene's five saved gem counters
  engine::Handle<engine::GameObject> uiObject;  // hidden at 0 when hideWhenZero
  engine::Handle<engine::ui::Text> tmpCount;
  bool hideWhenZero = false;

  void Fields(engine::FieldVisitor& f) override;
  void Awake() override;

  // The saved count; 0 without a counter.
  int GemCountValue() const;
  // Shows `value` now: the text, and the display's visibility when hideWhenZero.
  void ValueToText(int value);
  // Lowers the saved count by `value`; the display follows after the delay.
  void Subtract(int value);
  // Shows the pending count at once.
  void FastUpdate();
  // The pending delayed display; inactive once it has run.
  const engine::Tween& DoDelay() const { return doDelay_; }

  // Below 1000 in plain decimal; from 1000 on, thousands with one decimal place and "K".
  static std::string CountText(int value);

 private:
  void OnCountChanged(int value);
  engine::Tween doDelay_;
};
