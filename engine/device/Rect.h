#pragma once
// An axis-aligned rectangle in screen pixels, origin bottom-left.

#include "engine/math/Math.h"

namespace engine {

struct Rect {
  float x = 0.0f;
  float y = 0.0f;
  float width = 0.0f;
  float height = 0.0f;

  bool operator==(const Rect&) const = default;

  float xMin() const { return x; }
  float yMin() const { return y; }
  float xMax() const { return x + width; }
  float yMax() const { return y + height; }
  Vector2 center() const { return {x + width * 0.5f, y + height * 0.5f}; }
  // Edges included at the minimum side, excluded at the maximum side.
  bool Contains(const Vector2& point) const {
    return point.x >= x && point.x < xMax() && point.y >= y && point.y < yMax();
  }
};

}  // namespace engine
