#pragma once
// Standard easing functions: they map a time fraction in [0,1] to a progress fraction that is 0 at
// the start and 1 at the end (back, elastic and bounce eases leave [0,1] in between).

#include <optional>
#include <span>
#include <string_view>

namespace engine {

enum class Ease {
  Linear,
  InSine, OutSine, InOutSine,
  InQuad, OutQuad, InOutQuad,
  InCubic, OutCubic, InOutCubic,
  InQuart, OutQuart, InOutQuart,
  InQuint, OutQuint, InOutQuint,
  InExpo, OutExpo, InOutExpo,
  InCirc, OutCirc, InOutCirc,
  InElastic, OutElastic, InOutElastic,
  InBack, OutBack, InOutBack,
  InBounce, OutBounce, InOutBounce,
};

// Progress at time fraction t; t is clamped to [0,1], and the ends are exactly 0 and 1.
float Evaluate(Ease ease, float t);

// Every ease in declaration order (for editors and content validation).
std::span<const Ease> AllEases();

// The enumerator's name, e.g. "InOutQuad".
std::string_view EaseName(Ease ease);
// Parses a name as written by EaseName, ignoring case; nullopt for an unknown name.
std::optional<Ease> EaseFromName(std::string_view name);

}  // namespace engine
