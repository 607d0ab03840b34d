#pragma once
// Small value types of the UI model: rectangles, padding and the nine alignment points.

#include "engine/content/Fields.h"
#include "engine/math/Math.h"

namespace engine::ui {

// An axis-aligned rectangle: x, y is its lower-left corner (y grows upwards).
struct Rect {
  float x = 0, y = 0, width = 0, height = 0;

  Vector2 min() const { return {x, y}; }
  Vector2 max() const { return {x + width, y + height}; }
  Vector2 size() const { return {width, height}; }
  Vector2 center() const { return {x + width * 0.5f, y + height * 0.5f}; }
  // Edges included.
  bool Contains(const Vector2& point) const {
    return point.x >= x && point.x <= x + width && point.y >= y && point.y <= y + height;
  }
  bool operator==(const Rect&) const = default;
};

// Padding in canvas units, as whole numbers.
struct RectOffset {
  int left = 0, right = 0, top = 0, bottom = 0;
  int horizontal() const { return left + right; }
  int vertical() const { return top + bottom; }
  void Fields(FieldVisitor& f) {
    f("left", left);
    f("right", right);
    f("top", top);
    f("bottom", bottom);
  }
  bool operator==(const RectOffset&) const = default;
};

// Where content sits in its box. Column is value % 3 (left, center, right), row is value / 3
// (upper, middle, lower).
enum class TextAnchor { UpperLeft, UpperCenter, UpperRight, MiddleLeft, MiddleCenter, MiddleRight, LowerLeft, LowerCenter, LowerRight };

enum class Axis { Horizontal, Vertical };

}  // namespace engine::ui

ENGINE_ENUM(engine::ui::TextAnchor, "UpperLeft", "UpperCenter", "UpperRight", "MiddleLeft", "MiddleCenter",
            "MiddleRight", "LowerLeft", "LowerCenter", "LowerRight");
ENGINE_ENUM(engine::ui::Axis, "Horizontal", "Vertical");
