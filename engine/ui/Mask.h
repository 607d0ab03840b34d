#pragma once
// Clipping: what lies below a mask shows, and takes pointer hits, only inside the mask's rect.
// RectMask2D clips to its rect; Mask clips to its graphic's shape, which here is also its rect.

#include "engine/core/Component.h"
#include "engine/content/Fields.h"

namespace engine::ui {

class Mask : public Component {
  ENGINE_COMPONENT(Mask)
 public:
  bool showMaskGraphic = true;

  void Fields(FieldVisitor& f) override { f("showMaskGraphic", showMaskGraphic); }
};

class RectMask2D : public Component {
  ENGINE_COMPONENT(RectMask2D)
};

// False when an enabled mask at or above `object` leaves the screen point outside its rect.
bool PassesMasks(const GameObject& object, Vector2 screenPoint);

}  // namespace engine::ui
