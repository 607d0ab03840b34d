#pragma once
// The screen the UI is laid out on, in pixels. Each engine has its own; the device layer sets it
// when the window or display size is known. Screen points are pixels from the lower-left corner,
// y up.

#include "engine/math/Math.h"

namespace engine::ui {

class UiScreen {
 public:
  static constexpr Vector2 DefaultSize{1080.0f, 1920.0f};

  static Vector2 size();
  static float width() { return size().x; }
  static float height() { return size().y; }
  // Sizes below one pixel are raised to one, so a canvas never divides by zero. Enabled rects
  // move their Transforms at once; layouts follow at the next layout update.
  static void SetSize(Vector2 pixels);
};

}  // namespace engine::ui
