/*
 * Gives a number that depends on the mode: a constant, a curve times a multiplier, or a blend of
 * two constants. Each mode uses its own fields, and the JSON codec passes all of them through
 * Fields, whatever the mode.
 */
#include "engine/particles/MinMaxCurve.h"

#include "engine/content/CurveField.h"

#include <algorithm>
#include <vector>

namespace engine {


float MinMaxCurve::Evaluate(float t, float between) const {
  switch (mode) {
    case MinMaxCurveMode::Constant: return constant;
    case MinMaxCurveMode::Curve: return curve.Evaluate(t) * curveMultiplier;
    case MinMaxCurveMode::TwoConstants: return Mathf::LerpUnclamped(constantMin, constantMax, Mathf::Clamp01(between));
  }
  return 0;
}

float MinMaxCurve::MaxValue() const {
  switch (mode) {
    case MinMaxCurveMode::Constant: return constant;
    case MinMaxCurveMode::TwoConstants: return std::max(constantMin, constantMax);
    case MinMaxCurveMode::Curve: {
      constexpr int kSamples = 256;
      float best = Evaluate(0.0f);
      for (int i = 1; i <= kSamples; ++i) best = std::max(best, Evaluate(static_cast<float>(i) / kSamples));
      // A key can fall between samples: one at 0.3 lies between 76/256 and 77/256, so its own
      // value is compared too.
      for (const Keyframe& key : curve.Keys()) {
        if (key.time >= 0 && key.time <= 1) best = std::max(best, key.value * curveMultiplier);
      }
      return best;
    }
  }
  return 0;
}

float MinMaxCurve::multiplier() const {
  switch (mode) {
    case MinMaxCurveMode::Constant: return constant;
    case MinMaxCurveMode::Curve: return curveMultiplier;
    case MinMaxCurveMode::TwoConstants: return constantMax;
  }
  return 0;
}

// With two constants only the upper one changes, matching what multiplier() returns.
void MinMaxCurve::SetMultiplier(float value) {
  switch (mode) {
    case MinMaxCurveMode::Constant: constant = value; break;
    case MinMaxCurveMode::Curve: curveMultiplier = value; break;
    case MinMaxCurveMode::TwoConstants: constantMax = value; break;
  }
}

void MinMaxCurve::Fields(FieldVisitor& f) {
  f("mode", mode);
  f("constant", constant);
  f("curve", curve);
  f("curveMultiplier", curveMultiplier);
  f("constantMin", constantMin);
  f("constantMax", constantMax);
}

void FieldCodec<MinMaxCurve>::Read(const Json& j, MinMaxCurve& v, FieldReadContext& c) {
  // A bare number replaces the whole value, not just the constant.
  if (j.is_number()) {
    v = MinMaxCurve(j.get<float>());
    return;
  }
  if (!j.is_object()) c.Fail("expected a number or a record");
  FieldVisitor nested(j, c);
  v.Fields(nested);
  nested.CheckAllConsumed();
}

void FieldCodec<MinMaxCurve>::Write(Json& j, const MinMaxCurve& v, FieldWriteContext& c) {
  j = Json::object();
  FieldVisitor nested(j, c);
  // Fields is not const because reading fills the value through it, hence the cast.
  const_cast<MinMaxCurve&>(v).Fields(nested);
}

}  // namespace engine
