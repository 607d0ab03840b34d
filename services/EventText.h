#pragma once
// How numbers and enumeration values are written into analytics event texts. The texts are read
// by dashboards and compared across players, so they must not depend on the device's locale:
// decimal digits, '-' for negatives, '.' as the decimal point, no grouping, and for fractions the
// shortest text that reads back as the same double ("0.004", "0.30000000000000004", "1e-07").

#include <iterator>
#include <string>

#include "engine/content/Fields.h"

namespace EventText {

std::string Number(int value);
std::string Number(double value);

// The value's name as declared with ENGINE_ENUM; a value without a name is written as its number.
template <class E>
std::string Name(E value) {
  const auto index = static_cast<int>(value);
  constexpr auto& names = engine::EnumNames<E>::names;
  if (index >= 0 && index < static_cast<int>(std::size(names))) return std::string(names[index]);
  return Number(index);
}

}  // namespace EventText
