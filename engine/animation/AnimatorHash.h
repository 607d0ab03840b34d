#pragma once
// The ids the animator gives parameter, state and tag names: 32-bit FNV-1a of the name's bytes,
// read as a signed int. Stable across runs and builds, so game code may keep them in constants.

#include <bit>
#include <cstdint>
#include <string_view>

namespace engine {

constexpr int AnimatorNameHash(std::string_view name) {
  std::uint32_t hash = 2166136261u;
  for (const char c : name) {
    hash ^= static_cast<std::uint8_t>(c);
    hash *= 16777619u;
  }
  return std::bit_cast<std::int32_t>(hash);
}

}  // namespace engine
