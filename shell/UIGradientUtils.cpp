/*
 * Holds the gradient maths as free functions without state. An effect turns its angle into a
 * direction, may correct it for the rect's shape, builds a matrix from it, and uses the mapped
 * points to blend colours.
 */
#include "shell/UIGradientUtils.h"

#include <cmath>

namespace UIGradientUtils {

namespace {
engine::Color LerpUnclamped(const engine::Color& a, const engine::Color& b, float t) {
  return {a.r + (b.r - a.r) * t, a.g + (b.g - a.g) * t, a.b + (b.b - a.b) * t, a.a + (b.a - a.a) * t};
}
// The bytes widen to int, so b - a may be negative: 200 to 100 at 0.5 gives 150. The red channel
// of a colour serves only to borrow FromColor's conversion to 8 bits.
std::uint8_t LerpByte(std::uint8_t a, std::uint8_t b, float t) {
  return engine::Color32::FromColor({(a + (b - a) * t) / 255.0f, 0, 0, 0}).r;
}
}  // namespace

engine::Vector2 RotationDir(float angle) {
  const float a = angle * 0.017453292f;
  return {std::cos(a), std::sin(a)};
}

engine::Vector2 CompensateAspectRatio(const engine::ui::Rect& rect, engine::Vector2 dir) {
  // For 45 degrees on a 200 by 100 rect this gives about (0.45, 0.89); after the matrix divides by
  // the sizes, x and y weigh the same, so the angle holds on screen.
  const engine::Vector2 stretched(dir.x * rect.height / rect.width, dir.y);
  const float length = glm::length(stretched);
  // Written as a negated test so that a NaN length also ends here. With (0, 0) the matrix maps
  // every point to 0.5.
  if (!(length > 0.00001f)) return {0.0f, 0.0f};
  return stretched / length;
}

Matrix2x3 LocalPositionMatrix(const engine::ui::Rect& rect, engine::Vector2 dir) {
  const float c = dir.x;
  const float s = dir.y;
  // The rect's centre in units of its size; the constant terms below move it to (0.5, 0.5).
  const float u = rect.x / rect.width + 0.5f;
  const float v = rect.y / rect.height + 0.5f;
  Matrix2x3 m;
  m.m00 = c / rect.width;
  // Stored positive because operator* subtracts this term.
  m.m01 = s / rect.height;
  m.m02 = -(c * u - s * v - 0.5f);
  m.m10 = s / rect.width;
  m.m11 = c / rect.height;
  m.m12 = -(s * u + c * v - 0.5f);
  return m;
}

engine::Color Bilerp(const engine::Color& a1, const engine::Color& a2, const engine::Color& b1, const engine::Color& b2,
                     engine::Vector2 t) {
  return LerpUnclamped(LerpUnclamped(a1, a2, t.x), LerpUnclamped(b1, b2, t.x), t.y);
}

float InverseLerp(float a, float b, float v) { return a != b ? (v - a) / (b - a) : 0.0f; }

void Lerp(const engine::ui::UIVertex& a, const engine::ui::UIVertex& b, float t, engine::ui::UIVertex& c) {
  const auto mix3 = [t](engine::Vector3 x, engine::Vector3 y) { return x + (y - x) * t; };
  const auto mix4 = [&](engine::Vector4 x, engine::Vector4 y) {
    return engine::Vector4(mix3(engine::Vector3(x), engine::Vector3(y)), 0.0f);
  };
  c.position = mix3(a.position, b.position);
  c.normal = mix3(a.normal, b.normal);
  c.tangent = mix4(a.tangent, b.tangent);
  c.uv0 = mix4(a.uv0, b.uv0);
  c.uv1 = mix4(a.uv1, b.uv1);
  c.color = {LerpByte(a.color.r, b.color.r, t), LerpByte(a.color.g, b.color.g, t), LerpByte(a.color.b, b.color.b, t),
             LerpByte(a.color.a, b.color.a, t)};
}

engine::Color32 Tint(engine::Color32 vertexColor, const engine::Color& tint) {
  return engine::Color32::FromColor(vertexColor.ToColor() * tint);
}

}  // namespace UIGradientUtils
