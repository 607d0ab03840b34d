/*
 * Passes a curve through a list of plain key records, so the vector and record codecs supply the
 * checks, the place in error messages and the refusal of unknown keys. Reading replaces the curve
 * only once the whole list has been read, so a read that throws leaves it as it was. The codec
 * declares no kCopy, so a tape copy takes the JSON form.
 */
#pragma once
// Designer curves in content: a list of keys {"time", "value", "inTangent", "outTangent"}
// (tangents default to 0, a flat key).

#include <vector>

#include "engine/math/Curve.h"
#include "engine/content/Fields.h"

namespace engine {

namespace detail {
struct CurveKeyRecord {
  float time = 0;
  float value = 0;
  float inTangent = 0;
  float outTangent = 0;
  void Fields(FieldVisitor& f) {
    f("time", time);
    f("value", value);
    f("inTangent", inTangent);
    f("outTangent", outTangent);
  }
};
}  // namespace detail

template <>
struct FieldCodec<AnimationCurve> {
  static void Read(const Json& j, AnimationCurve& curve, FieldReadContext& c) {
    std::vector<detail::CurveKeyRecord> records;
    FieldCodec<std::vector<detail::CurveKeyRecord>>::Read(j, records, c);
    std::vector<Keyframe> keys;
    keys.reserve(records.size());
    // Filled by position: the order here must follow Keyframe's.
    for (const auto& r : records) keys.push_back({r.time, r.value, r.inTangent, r.outTangent});
    curve = AnimationCurve(std::move(keys));
  }
  static void Write(Json& j, const AnimationCurve& curve, FieldWriteContext& c) {
    std::vector<detail::CurveKeyRecord> records;
    for (const Keyframe& k : curve.Keys()) records.push_back({k.time, k.value, k.inTangent, k.outTangent});
    FieldCodec<std::vector<detail::CurveKeyRecord>>::Write(j, records, c);
  }
};

}  // namespace engine
