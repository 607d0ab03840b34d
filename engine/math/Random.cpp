#include "engine/math/Random.h"

#include "engine/core/Engine.h"

namespace engine {

void RandomGenerator::InitState(std::int32_t seed) {
  // Spread the seed over the four words with a multiplicative step, as is usual for xorshift.
  std::uint32_t s = static_cast<std::uint32_t>(seed);
  for (auto& word : state_) {
    word = s;
    s = s * 1812433253u + 1u;
  }
  if (state_ == State{0, 0, 0, 0}) state_[0] = 1;  // all-zero state would stay zero forever
}

std::uint32_t RandomGenerator::NextUInt() {
  std::uint32_t t = state_[0] ^ (state_[0] << 11);
  state_[0] = state_[1];
  state_[1] = state_[2];
  state_[2] = state_[3];
  state_[3] = state_[3] ^ (state_[3] >> 19) ^ t ^ (t >> 8);
  return state_[3];
}

float RandomGenerator::value() { return static_cast<float>(NextUInt() & 0x7FFFFFu) / static_cast<float>(0x7FFFFFu); }

int RandomGenerator::Range(int min, int max) {
  if (max <= min) return min;
  const auto span = static_cast<std::uint64_t>(static_cast<std::int64_t>(max) - min);
  return static_cast<int>(min + static_cast<std::int64_t>(NextUInt() % span));
}

float RandomGenerator::Range(float min, float max) {
  const float t = value();
  return min + (max - min) * t;
}

RandomGenerator& Random::Global() { return Engine::Current().random(); }

}  // namespace engine
