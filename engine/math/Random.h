#pragma once
// The global random generator (xorshift128). Seedable, with a state that can be saved and put
// back, so a seeded shuffle can repeat at every start without disturbing other draws.

#include <array>
#include <cstdint>

namespace engine {

class RandomGenerator {
 public:
  using State = std::array<std::uint32_t, 4>;

  RandomGenerator() { InitState(0x2545F491); }
  void InitState(std::int32_t seed);
  State state() const { return state_; }
  void SetState(const State& state) { state_ = state; }

  std::uint32_t NextUInt();
  // Uniform in [0, 1], both ends included.
  float value();
  // Integer in [min, max); returns min when max <= min.
  int Range(int min, int max);
  // Float in [min, max], both ends included.
  float Range(float min, float max);

 private:
  State state_{};
};

// The current engine's generator.
namespace Random {
RandomGenerator& Global();
inline void InitState(std::int32_t seed) { Global().InitState(seed); }
inline RandomGenerator::State state() { return Global().state(); }
inline void SetState(const RandomGenerator::State& s) { Global().SetState(s); }
inline float value() { return Global().value(); }
inline int Range(int min, int max) { return Global().Range(min, max); }
inline float Range(float min, float max) { return Global().Range(min, max); }
}  // namespace Random

}  // namespace engine
