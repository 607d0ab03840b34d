#pragma once
// A decimal number kept as whole units and a count of decimal places, for the statistic texts of
// the upgrade boards: a float becomes its value to 7 significant digits, sums and products are
// exact, and the text keeps the decimal places the calculation produced (0.5 + 0.5 shows "1.0").

#include <cstdint>
#include <string>

class ExactDecimal {
 public:
  ExactDecimal() = default;
  // Rounded to 7 significant digits, without trailing zeros (0.1f is 0.1, 1.0f is 1).
  static ExactDecimal FromFloat(float value);
  static ExactDecimal FromInt(int value) { return ExactDecimal(value, 0); }

  // Sums and differences keep the larger count of places; products add them.
  ExactDecimal operator+(const ExactDecimal& other) const;
  ExactDecimal operator-(const ExactDecimal& other) const;
  ExactDecimal operator*(const ExactDecimal& other) const;

  bool IsPositive() const { return units_ > 0; }
  int Scale() const { return scale_; }
  // Plain notation: "-0.25", "3", "1.0".
  std::string ToString() const;

 private:
  ExactDecimal(std::int64_t units, int scale) : units_(units), scale_(scale) {}
  ExactDecimal WithScale(int scale) const;

  std::int64_t units_ = 0;
  int scale_ = 0;  // value = units / 10^scale
};
