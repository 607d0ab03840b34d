/*
 * Blends colours and converts them between RGB, HSV and 8-bit channels. Hue runs from 0 to 1
 * around the colour wheel and is handled in sixths in both directions; HSV carries no alpha, so
 * HSVToRGB returns 1 for it.
 */
#include "engine/math/Color.h"

#include <algorithm>
#include <cmath>

#include "engine/math/Math.h"

namespace engine {

Color Color::Lerp(const Color& from, const Color& to, float t) {
  t = Mathf::Clamp01(t);
  return {Mathf::LerpUnclamped(from.r, to.r, t), Mathf::LerpUnclamped(from.g, to.g, t),
          Mathf::LerpUnclamped(from.b, to.b, t), Mathf::LerpUnclamped(from.a, to.a, t)};
}

void Color::RGBToHSV(const Color& rgb, float& h, float& s, float& v) {
  const float max = std::max({rgb.r, rgb.g, rgb.b});
  const float min = std::min({rgb.r, rgb.g, rgb.b});
  const float delta = max - min;
  v = max;
  s = max > 0.0f ? delta / max : 0.0f;
  // Greys have no hue; leaving here also avoids dividing by zero.
  if (delta <= 0.0f) {
    h = 0.0f;
    return;
  }
  // Hue in sixths of the colour wheel: red at 0, green at 2, blue at 4.
  float sixths;
  if (max == rgb.r)
    sixths = (rgb.g - rgb.b) / delta;
  else if (max == rgb.g)
    sixths = (rgb.b - rgb.r) / delta + 2.0f;
  else
    sixths = (rgb.r - rgb.g) / delta + 4.0f;
  // Wraps negative hues: (1, 0, 0.5) gives -0.5 sixths, about -0.083, which becomes 0.917.
  h = Mathf::Repeat(sixths / 6.0f, 1.0f);
}

Color Color::HSVToRGB(float h, float s, float v) {
  const float sixths = Mathf::Repeat(h, 1.0f) * 6.0f;
  // The cap keeps a value of 6 sixths in the last sector. h = 0.25 with s and v at 1 gives sector
  // 1, f = 0.5 and the colour (0.5, 1, 0).
  const int sector = std::min(static_cast<int>(sixths), 5);
  const float f = sixths - static_cast<float>(sector);
  const float p = v * (1.0f - s);
  const float q = v * (1.0f - s * f);
  const float t = v * (1.0f - s * (1.0f - f));
  switch (sector) {
    case 0: return {v, t, p, 1.0f};
    case 1: return {q, v, p, 1.0f};
    case 2: return {p, v, t, 1.0f};
    case 3: return {p, q, v, 1.0f};
    case 4: return {t, p, v, 1.0f};
    default: return {v, p, q, 1.0f};
  }
}

namespace {
std::uint8_t ToByte(float channel) {
  if (!(channel > 0.0f)) return 0;  // NaN too
  if (channel >= 1.0f) return 255;
  // Rounds to nearest: 0.5 becomes 127.5, then 128. The tests above keep the cast within a byte.
  return static_cast<std::uint8_t>(std::floor(channel * 255.0f + 0.5f));
}
}  // namespace

Color32 Color32::FromColor(const Color& c) { return {ToByte(c.r), ToByte(c.g), ToByte(c.b), ToByte(c.a)}; }

Color Color32::ToColor() const {
  constexpr float k = 1.0f / 255.0f;
  return {r * k, g * k, b * k, a * k};
}

}  // namespace engine
