#pragma once
// A designed value that may be fixed, follow a curve over the system's duration, or be drawn
// between two constants.
//
//   "startLifetime": 2
//   "startLifetime": {"mode": "TwoConstants", "constantMin": 1, "constantMax": 3}
//   "startLifetime": {"mode": "Curve", "curveMultiplier": 2,
//                     "curve": [{"time": 0, "value": 1}, {"time": 1, "value": 0.5}]}

#include "engine/math/Curve.h"
#include "engine/content/Fields.h"

namespace engine {

enum class MinMaxCurveMode { Constant, Curve, TwoConstants };

}  // namespace engine

ENGINE_ENUM(engine::MinMaxCurveMode, "Constant", "Curve", "TwoConstants");

namespace engine {

struct MinMaxCurve {
  MinMaxCurveMode mode = MinMaxCurveMode::Constant;
  float constant = 0;
  AnimationCurve curve;  // over normalised time [0, 1]
  float curveMultiplier = 1;
  float constantMin = 0;
  float constantMax = 0;

  MinMaxCurve() = default;
  explicit MinMaxCurve(float value) : constant(value) {}
  MinMaxCurve(float min, float max) : mode(MinMaxCurveMode::TwoConstants), constantMin(min), constantMax(max) {}
  MinMaxCurve(float multiplier, AnimationCurve values)
      : mode(MinMaxCurveMode::Curve), curve(std::move(values)), curveMultiplier(multiplier) {}

  // The value at normalised time t; `between` (0..1) picks where between the two constants.
  float Evaluate(float t, float between = 1) const;
  // The largest value it can give for t in [0, 1] (curves are sampled finely, not solved).
  float MaxValue() const;

  // What scales the value in the current mode: the constant, the curve's multiplier, or the
  // upper constant. Setting it changes that one.
  float multiplier() const;
  void SetMultiplier(float value);

  void Fields(FieldVisitor& f);
};

template <>
struct FieldCodec<MinMaxCurve> {
  // A plain number is a constant; a record lists the fields.
  static void Read(const Json& j, MinMaxCurve& v, FieldReadContext& c);
  static void Write(Json& j, const MinMaxCurve& v, FieldWriteContext& c);
};

}  // namespace engine
