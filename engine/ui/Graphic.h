#pragma once
// Something drawn in a canvas: a colour and whether pointer raycasts hit it. Draw order is
// hierarchy order inside its canvas (later siblings on top).

#include "engine/math/Color.h"
#include "engine/core/Component.h"
#include "engine/content/Fields.h"

namespace engine::ui {

class Canvas;
class RectTransform;

class Graphic : public Component {
  ENGINE_COMPONENT(Graphic)
 public:
  Color color = Color::White;
  bool raycastTarget = true;

  void Fields(FieldVisitor& f) override {
    f("color", color);
    f("raycastTarget", raycastTarget);
  }

  RectTransform* rectTransform() const;
  // The nearest canvas at or above this object.
  Canvas* canvas() const;
  // Colour alpha times the alpha of the canvas groups above.
  float EffectiveAlpha() const;
};

}  // namespace engine::ui
