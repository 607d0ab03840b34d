#pragma once
#include <stdexcept>
#include <string>

namespace engine {
// Broken designer data: the message names the file, the object's path and the field.
class ContentError : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};
}  // namespace engine
