/*
 * Computes easing curves from closed formulas and converts eases to and from their names. Evaluate
 * settles the ends and NaN first, so the formulas in EvaluateInside run only for t strictly
 * between 0 and 1. The name functions rely on two parallel tables in enum order: EaseName indexes
 * by the enum value, while EaseFromName searches the names and returns the ease at the same index.
 * A new ease therefore needs an enumerator, an entry in both tables and a case in the switch.
 */
#include "engine/math/Ease.h"

#include <array>
#include <cmath>
#include <cstddef>

namespace engine {
namespace {

constexpr float kPi = 3.14159265358979323846f;
// Sets how far the back eases pass their ends: with this value InBack dips to about -0.1 near t =
// 0.42.
constexpr float kBackOvershoot = 1.70158f;
// The in-out form halves the height of each side, so it needs a larger constant to keep a dip of
// about 0.1.
constexpr float kBackOvershootInOut = kBackOvershoot * 1.525f;
// Elastic periods as fractions of the duration; the two-sided ease stretches its period by half so
// each half still shows a full wobble.
constexpr float kElasticPeriod = 0.3f;
constexpr float kElasticPeriodInOut = kElasticPeriod * 1.5f;

// The size is written out, so raising it without adding an entry would silently leave Linear at
// the tail here and an empty string in kNames.
constexpr std::array<Ease, 31> kAllEases = {
    Ease::Linear,
    Ease::InSine,    Ease::OutSine,    Ease::InOutSine,
    Ease::InQuad,    Ease::OutQuad,    Ease::InOutQuad,
    Ease::InCubic,   Ease::OutCubic,   Ease::InOutCubic,
    Ease::InQuart,   Ease::OutQuart,   Ease::InOutQuart,
    Ease::InQuint,   Ease::OutQuint,   Ease::InOutQuint,
    Ease::InExpo,    Ease::OutExpo,    Ease::InOutExpo,
    Ease::InCirc,    Ease::OutCirc,    Ease::InOutCirc,
    Ease::InElastic, Ease::OutElastic, Ease::InOutElastic,
    Ease::InBack,    Ease::OutBack,    Ease::InOutBack,
    Ease::InBounce,  Ease::OutBounce,  Ease::InOutBounce,
};

// Same order as the enum.
constexpr std::array<std::string_view, kAllEases.size()> kNames = {
    "Linear",
    "InSine",    "OutSine",    "InOutSine",
    "InQuad",    "OutQuad",    "InOutQuad",
    "InCubic",   "OutCubic",   "InOutCubic",
    "InQuart",   "OutQuart",   "InOutQuart",
    "InQuint",   "OutQuint",   "InOutQuint",
    "InExpo",    "OutExpo",    "InOutExpo",
    "InCirc",    "OutCirc",    "InOutCirc",
    "InElastic", "OutElastic", "InOutElastic",
    "InBack",    "OutBack",    "InOutBack",
    "InBounce",  "OutBounce",  "InOutBounce",
};

// Four parabolas of equal curvature, the later ones centred on their low points. Since n = d * d,
// the first reaches 1 exactly at t = 1 / d. For t = 0.5 the second applies: (0.5 - 1.5 / d)
// squared times n is 0.015625, giving 0.765625.
float OutBounce(float t) {
  constexpr float n = 7.5625f;
  constexpr float d = 2.75f;
  if (t < 1.0f / d) return n * t * t;
  if (t < 2.0f / d) {
    t -= 1.5f / d;
    return n * t * t + 0.75f;
  }
  if (t < 2.5f / d) {
    t -= 2.25f / d;
    return n * t * t + 0.9375f;
  }
  // The last arc closes at 1: at t = 1 the squared term is 0.125 * 0.125 = 0.015625, which fills
  // the gap above 0.984375.
  t -= 2.625f / d;
  return n * t * t + 0.984375f;
}

// The decaying sine shared by the elastic eases, for u = t - 1 on the in side.
float ElasticWave(float u, float period) {
  // A quarter-period shift makes the wave exactly at its trough, -1, when u is 0, which lets the
  // in form end at 1 and the out form start at 0.
  const float shift = period / 4.0f;
  return std::sin((u - shift) * 2.0f * kPi / period);
}

// Expects 0 < t < 1. An out form is its in form turned half round, 1 - f(1 - t); an in-out form
// plays the in form at double speed and half height, then its mirror image. InOutQuad at 0.75 has
// r2 = 0.5 and gives 1 - 0.25 / 2 = 0.875.
float EvaluateInside(Ease ease, float t) {
  const float u = 1.0f - t;  // time left, for the "out" forms
  const float t2 = 2.0f * t;  // for the first half of the "in-out" forms
  const float r2 = 2.0f - t2;  // for the second half
  switch (ease) {
    case Ease::Linear: return t;

    case Ease::InSine: return 1.0f - std::cos(t * kPi / 2.0f);
    case Ease::OutSine: return std::sin(t * kPi / 2.0f);
    case Ease::InOutSine: return -(std::cos(kPi * t) - 1.0f) / 2.0f;

    case Ease::InQuad: return t * t;
    case Ease::OutQuad: return 1.0f - u * u;
    case Ease::InOutQuad: return t < 0.5f ? t2 * t2 / 2.0f : 1.0f - r2 * r2 / 2.0f;

    case Ease::InCubic: return t * t * t;
    case Ease::OutCubic: return 1.0f - u * u * u;
    case Ease::InOutCubic: return t < 0.5f ? t2 * t2 * t2 / 2.0f : 1.0f - r2 * r2 * r2 / 2.0f;

    case Ease::InQuart: return t * t * t * t;
    case Ease::OutQuart: return 1.0f - u * u * u * u;
    case Ease::InOutQuart: return t < 0.5f ? t2 * t2 * t2 * t2 / 2.0f : 1.0f - r2 * r2 * r2 * r2 / 2.0f;

    case Ease::InQuint: return t * t * t * t * t;
    case Ease::OutQuint: return 1.0f - u * u * u * u * u;
    case Ease::InOutQuint:
      return t < 0.5f ? t2 * t2 * t2 * t2 * t2 / 2.0f : 1.0f - r2 * r2 * r2 * r2 * r2 / 2.0f;

    // Exponentials do not reach the ends: this one starts near 2^-10, about 0.001, so the exact 0
    // comes from Evaluate.
    case Ease::InExpo: return std::exp2(10.0f * t - 10.0f);
    case Ease::OutExpo: return 1.0f - std::exp2(-10.0f * t);
    case Ease::InOutExpo:
      return t < 0.5f ? std::exp2(20.0f * t - 10.0f) / 2.0f : (2.0f - std::exp2(10.0f - 20.0f * t)) / 2.0f;

    case Ease::InCirc: return 1.0f - std::sqrt(1.0f - t * t);
    case Ease::OutCirc: return std::sqrt(1.0f - u * u);
    case Ease::InOutCirc:
      return t < 0.5f ? (1.0f - std::sqrt(1.0f - t2 * t2)) / 2.0f : (std::sqrt(1.0f - r2 * r2) + 1.0f) / 2.0f;

    case Ease::InElastic: return -std::exp2(10.0f * (t - 1.0f)) * ElasticWave(t - 1.0f, kElasticPeriod);
    case Ease::OutElastic: return std::exp2(-10.0f * t) * ElasticWave(t, kElasticPeriod) + 1.0f;
    case Ease::InOutElastic: {
      // Runs from -1 to 1 with 0 at the midpoint, where the second branch gives 0.5 * -1 + 1 = 0.5
      // and the halves meet.
      const float v = t2 - 1.0f;
      if (v < 0.0f) return -0.5f * std::exp2(10.0f * v) * ElasticWave(v, kElasticPeriodInOut);
      return 0.5f * std::exp2(-10.0f * v) * ElasticWave(v, kElasticPeriodInOut) + 1.0f;
    }

    case Ease::InBack: return t * t * ((kBackOvershoot + 1.0f) * t - kBackOvershoot);
    case Ease::OutBack: {
      const float v = t - 1.0f;
      return 1.0f + v * v * ((kBackOvershoot + 1.0f) * v + kBackOvershoot);
    }
    case Ease::InOutBack: {
      constexpr float s = kBackOvershootInOut;
      if (t < 0.5f) return t2 * t2 * ((s + 1.0f) * t2 - s) / 2.0f;
      // Runs from -1 up to 0 over the second half; at -1 the bracket is -1, so the result starts
      // at (-1 + 2) / 2 = 0.5.
      const float v = t2 - 2.0f;
      return (v * v * ((s + 1.0f) * v + s) + 2.0f) / 2.0f;
    }

    case Ease::InBounce: return 1.0f - OutBounce(u);
    case Ease::OutBounce: return OutBounce(t);
    case Ease::InOutBounce: return t < 0.5f ? (1.0f - OutBounce(1.0f - t2)) / 2.0f : (1.0f + OutBounce(t2 - 1.0f)) / 2.0f;
  }
  // Reached only by a value that is no enumerator, such as one cast from an integer; it then
  // behaves as Linear.
  return t;
}

// Folds ASCII letters only, so matching does not vary with the locale as std::tolower can.
char Lower(char c) { return (c >= 'A' && c <= 'Z') ? static_cast<char>(c - 'A' + 'a') : c; }

bool EqualsIgnoringCase(std::string_view a, std::string_view b) {
  if (a.size() != b.size()) return false;
  for (std::size_t i = 0; i < a.size(); ++i) {
    if (Lower(a[i]) != Lower(b[i])) return false;
  }
  return true;
}

}  // namespace

float Evaluate(Ease ease, float t) {
  // Exact ends matter: a finished tween must land on its end value. NaN counts as the start.
  if (!(t > 0.0f)) return 0.0f;
  if (t >= 1.0f) return 1.0f;
  return EvaluateInside(ease, t);
}

std::span<const Ease> AllEases() { return kAllEases; }

std::string_view EaseName(Ease ease) {
  // A negative enum value becomes a huge unsigned index, so the single upper bound check below
  // rejects it too.
  const auto index = static_cast<std::size_t>(ease);
  return index < kNames.size() ? kNames[index] : std::string_view("Unknown");
}

// The whole name must match: "inoutquad" finds InOutQuad, while "Quad", an empty string and
// EaseName's "Unknown" give nullopt.
std::optional<Ease> EaseFromName(std::string_view name) {
  for (std::size_t i = 0; i < kNames.size(); ++i) {
    if (EqualsIgnoringCase(kNames[i], name)) return kAllEases[i];
  }
  return std::nullopt;
}

}  // namespace engine
