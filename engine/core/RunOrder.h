#pragma once
#include <string_view>

namespace engine {
// The run order of a component class: every callback phase visits classes from the lowest
// order to the highest, and instances of one class in creation order. Unlisted classes run at 0.
int RunOrderOf(std::string_view className);
}  // namespace engine
