#include "services/EventText.h"

#include <fmt/format.h>

namespace EventText {

// fmt's default presentation ignores the locale and gives the shortest round-trip form.
std::string Number(int value) { return fmt::format("{}", value); }

std::string Number(double value) { return fmt::format("{}", value); }

}  // namespace EventText
