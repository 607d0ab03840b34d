/*
 * Does decimal arithmetic on a 64-bit integer and a count of places, so the only rounding happens
 * in the conversion from float. Sums and differences first bring both operands to the larger
 * scale, products need no alignment, and the text is made by placing a point among the integer's
 * digits.
 */
#include "progression/ExactDecimal.h"

#include <fmt/format.h>

#include <algorithm>
#include <cstdlib>

namespace {
// Gives 1 for an exponent of zero or below; 10^18 is the largest power the result can hold.
std::int64_t PowerOfTen(int exponent) {
  std::int64_t result = 1;
  for (int i = 0; i < exponent; ++i) result *= 10;
  return result;
}
}  // namespace

ExactDecimal ExactDecimal::FromFloat(float value) {
  if (value == 0.0f) return {};
  // Seven significant digits: "d.dddddde+XX".
  const std::string text = fmt::format("{:.6e}", static_cast<double>(value));
  const std::size_t e = text.find('e');
  std::string digits;
  for (std::size_t i = 0; i < e; ++i) {
    if (text[i] >= '0' && text[i] <= '9') digits += text[i];
  }
  const int exponent = std::atoi(text.c_str() + e + 1);
  std::int64_t units = std::stoll(digits);
  // The digits without their point are units * 10^(exponent - 6). 0.25f prints as 2.500000e-01, so
  // units is 2500000 and scale is 7; the loop then strips five zeros and leaves 25 at scale 2.
  int scale = 6 - exponent;
  while (units % 10 == 0 && scale > 0) {
    units /= 10;
    --scale;
  }
  // Values from 1e7 up arrive with a negative scale: 2e8 is 2000000 at scale -2 and becomes
  // 200000000 at scale 0.
  if (scale < 0) {
    units *= PowerOfTen(-scale);
    scale = 0;
  }
  return {value < 0 ? -units : units, scale};
}

// For widening only: 5 at scale 1 becomes 50 at scale 2. A smaller scale would relabel the units
// without dividing them, so callers pass the larger of two scales.
ExactDecimal ExactDecimal::WithScale(int scale) const { return {units_ * PowerOfTen(scale - scale_), scale}; }

ExactDecimal ExactDecimal::operator+(const ExactDecimal& other) const {
  const int scale = std::max(scale_, other.scale_);
  return {WithScale(scale).units_ + other.WithScale(scale).units_, scale};
}

ExactDecimal ExactDecimal::operator-(const ExactDecimal& other) const {
  const int scale = std::max(scale_, other.scale_);
  return {WithScale(scale).units_ - other.WithScale(scale).units_, scale};
}

ExactDecimal ExactDecimal::operator*(const ExactDecimal& other) const {
  return {units_ * other.units_, scale_ + other.scale_};
}

std::string ExactDecimal::ToString() const {
  std::string digits = std::to_string(units_ < 0 ? -units_ : units_);
  if (scale_ > 0) {
    // Keeps a digit before the point: 5 at scale 2 is padded to "005" and then reads "0.05".
    if (static_cast<int>(digits.size()) <= scale_) digits.insert(0, static_cast<std::size_t>(scale_ + 1) - digits.size(), '0');
    digits.insert(digits.size() - static_cast<std::size_t>(scale_), ".");
  }
  return units_ < 0 ? "-" + digits : digits;
}
