/*
 * Passes an image's settings to a field visitor and limits its fill fraction.
 */
#include "engine/ui/Image.h"

namespace engine::ui {

void Image::Fields(FieldVisitor& f) {
  Graphic::Fields(f);
  f("sprite", sprite);
  f("type", type);
  f("fillMethod", fillMethod);
  f("fillOrigin", fillOrigin);
  f("fillClockwise", fillClockwise);
  f("preserveAspect", preserveAspect);
  f("fillAmount", fillAmount);
  // Reading fills the member directly, so it is clamped afterwards: 1.5 becomes 1.
  if (f.IsReading()) SetFillAmount(fillAmount);
}

void Image::SetFillAmount(float value) { fillAmount = Mathf::Clamp01(value); }

}  // namespace engine::ui
