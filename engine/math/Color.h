#pragma once
// Linear RGBA colour with float channels, nominally in [0, 1], and its 8-bit form.

#include <cstdint>

namespace engine {

struct Color {
  float r = 0.0f, g = 0.0f, b = 0.0f, a = 1.0f;

  bool operator==(const Color&) const = default;

  Color& operator+=(const Color& o) { r += o.r, g += o.g, b += o.b, a += o.a; return *this; }
  Color& operator-=(const Color& o) { r -= o.r, g -= o.g, b -= o.b, a -= o.a; return *this; }
  Color& operator*=(const Color& o) { r *= o.r, g *= o.g, b *= o.b, a *= o.a; return *this; }
  Color& operator*=(float k) { r *= k, g *= k, b *= k, a *= k; return *this; }

  // Channel-wise interpolation, alpha included; t clamped to [0, 1].
  static Color Lerp(const Color& from, const Color& to, float t);
  // Hue, saturation and value, each in [0, 1] (hue 0 and 1 are both red). Alpha is ignored.
  static void RGBToHSV(const Color& rgb, float& h, float& s, float& v);
  // Opaque colour from hue, saturation and value in [0, 1]; hue wraps round.
  static Color HSVToRGB(float h, float s, float v);

  static const Color White, Black, Clear, Red, Green, Blue, Yellow, Cyan, Magenta, Gray;
};

inline constexpr Color Color::White{1.0f, 1.0f, 1.0f, 1.0f};
inline constexpr Color Color::Black{0.0f, 0.0f, 0.0f, 1.0f};
inline constexpr Color Color::Clear{0.0f, 0.0f, 0.0f, 0.0f};
inline constexpr Color Color::Red{1.0f, 0.0f, 0.0f, 1.0f};
inline constexpr Color Color::Green{0.0f, 1.0f, 0.0f, 1.0f};
inline constexpr Color Color::Blue{0.0f, 0.0f, 1.0f, 1.0f};
inline constexpr Color Color::Yellow{1.0f, 1.0f, 0.0f, 1.0f};
inline constexpr Color Color::Cyan{0.0f, 1.0f, 1.0f, 1.0f};
inline constexpr Color Color::Magenta{1.0f, 0.0f, 1.0f, 1.0f};
inline constexpr Color Color::Gray{0.5f, 0.5f, 0.5f, 1.0f};

inline Color operator+(Color x, const Color& y) { return x += y; }
inline Color operator-(Color x, const Color& y) { return x -= y; }
// Channel-wise product, e.g. tinting.
inline Color operator*(Color x, const Color& y) { return x *= y; }
inline Color operator*(Color x, float k) { return x *= k; }
inline Color operator*(float k, Color x) { return x *= k; }
inline Color operator/(Color x, float k) { return x *= 1.0f / k; }

// Four 8-bit channels, as vertex colours and 8-bit textures keep them.
struct Color32 {
  std::uint8_t r = 0, g = 0, b = 0, a = 255;

  bool operator==(const Color32&) const = default;

  // Each channel clamped to [0, 1] and rounded to the nearest of the 256 steps, halves up
  // (0.5 -> 128); NaN reads as 0.
  static Color32 FromColor(const Color& c);
  // Each channel / 255.
  Color ToColor() const;
};

}  // namespace engine
