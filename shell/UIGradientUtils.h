#pragma once
// The maths the UI gradient effects share: a direction from an angle, the matrix that takes a
// point of a rect to 0..1 across it turned by that direction about its centre, and blends.

#include <array>

#include "engine/math/Color.h"
#include "engine/math/Math.h"
#include "engine/ui/UiMesh.h"
#include "engine/ui/UiTypes.h"

namespace UIGradientUtils {

struct Matrix2x3 {
  float m00 = 0, m01 = 0, m02 = 0, m10 = 0, m11 = 0, m12 = 0;
  engine::Vector2 operator*(engine::Vector2 p) const {
    return {m02 + m00 * p.x - m01 * p.y, m12 + m10 * p.x + m11 * p.y};
  }
};

// The corners of a character quad in its vertex order: top left, top right, bottom right, bottom left.
inline constexpr std::array<engine::Vector2, 4> VerticePositions{
    engine::Vector2(0.0f, 1.0f), engine::Vector2(1.0f, 1.0f), engine::Vector2(1.0f, 0.0f), engine::Vector2(0.0f, 0.0f)};

// (cos a, sin a) of the angle in degrees.
engine::Vector2 RotationDir(float angle);
// The direction stretched by the rect's height / width and normalised; (0, 0) when too short.
engine::Vector2 CompensateAspectRatio(const engine::ui::Rect& rect, engine::Vector2 dir);
// Needs a rect of non-zero size.
Matrix2x3 LocalPositionMatrix(const engine::ui::Rect& rect, engine::Vector2 dir);
// Across in t.x, then up in t.y; unclamped.
engine::Color Bilerp(const engine::Color& a1, const engine::Color& a2, const engine::Color& b1, const engine::Color& b2,
                     engine::Vector2 t);
// 0 when a = b.
float InverseLerp(float a, float b, float v);
// c gets the blend of a and b: position, normal, tangent and the first two texture coordinates
// (their fourth components 0), and the colour per 8-bit channel, rounded to the nearest.
void Lerp(const engine::ui::UIVertex& a, const engine::ui::UIVertex& b, float t, engine::ui::UIVertex& c);

// The vertex colour multiplied channel by channel by `tint`, back in 8 bits.
engine::Color32 Tint(engine::Color32 vertexColor, const engine::Color& tint);

}  // namespace UIGradientUtils
