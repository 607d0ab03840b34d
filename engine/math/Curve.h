#pragma once
// Keyframed curves drawn by designers: cubic Hermite segments between keys, held flat outside them.

#include <initializer_list>
#include <vector>

namespace engine {

struct Keyframe {
  float time = 0.0f;
  float value = 0.0f;
  // Slopes (value per unit of time) arriving at and leaving the key. An infinite slope on either
  // side of a segment makes it a step that holds the left key's value.
  float inTangent = 0.0f;
  float outTangent = 0.0f;
};

class AnimationCurve {
 public:
  AnimationCurve() = default;
  explicit AnimationCurve(std::vector<Keyframe> keys);
  AnimationCurve(std::initializer_list<Keyframe> keys);

  // Inserts a key in time order (after any keys at the same time); returns its index.
  int AddKey(Keyframe key);
  const std::vector<Keyframe>& Keys() const { return keys_; }
  bool Empty() const { return keys_.empty(); }

  // 0 without keys; the first or last key's value before or after them.
  float Evaluate(float time) const;

  // A straight line through (t0, v0) and (t1, v1).
  static AnimationCurve Linear(float t0, float v0, float t1, float v1);
  // From (t0, v0) to (t1, v1) with flat ends.
  static AnimationCurve EaseInOut(float t0, float v0, float t1, float v1);
  // The same value from t0 to t1.
  static AnimationCurve Constant(float t0, float t1, float value);

 private:
  std::vector<Keyframe> keys_;
};

}  // namespace engine
