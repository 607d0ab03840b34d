#pragma once
// Tints the UI graphic on its object by hue, saturation and value through its material's
// "_Hue", "_Sat", "_Val" and "_Color" (whose alpha it replaces). A material without all four
// is replaced by a new one of the HSV shader, used from then on.

#include "engine/content/Fields.h"
#include "engine/core/Component.h"
#include "engine/math/Color.h"
#include "engine/ui/Graphic.h"

class UIHSV : public engine::Component {
  ENGINE_COMPONENT(UIHSV)
 public:
  static constexpr const char* kShader = "Custom/HsvUI";

  engine::Handle<engine::ui::Graphic> img;  // the graphic on its own object, found at first use
  float hue = 0;
  float satulation = 0;
  float value = 1;
  float alpha = 1;
  engine::Color color{};  // the last colour written

  void Fields(engine::FieldVisitor& f) override {
    f("hue", hue);
    f("satulation", satulation);
    f("value", value);
    f("alpha", alpha);
  }
  void Update() override;

  // Each adds to its value and keeps the remainder of the division (the sign of the sum):
  // hue by 360, the others by 100.
  void ChangeHue(float val);
  void ChangeSatulation(float val);
  void ChangeValue(float val);
  void ChangeAlpha(float val);
};
