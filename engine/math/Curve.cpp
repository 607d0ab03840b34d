/*
 * Keeps keys sorted by time and evaluates the curve between them with a cubic Hermite polynomial.
 * The constructors and AddKey maintain the order that the binary search in Evaluate depends on.
 * The factories build two-key curves through the sorting constructor, so their end points may come
 * in either order.
 */
#include "engine/math/Curve.h"

#include <algorithm>
#include <cmath>
#include <iterator>

namespace engine {
namespace {
bool EarlierThan(const Keyframe& a, const Keyframe& b) { return a.time < b.time; }
}  // namespace

AnimationCurve::AnimationCurve(std::vector<Keyframe> keys) : keys_(std::move(keys)) {
  // Stable, so keys sharing a time keep their given order, as with AddKey; between the end keys
  // such a pair makes a jump.
  std::stable_sort(keys_.begin(), keys_.end(), EarlierThan);
}

AnimationCurve::AnimationCurve(std::initializer_list<Keyframe> keys) : AnimationCurve(std::vector<Keyframe>(keys)) {}

int AnimationCurve::AddKey(Keyframe key) {
  const auto at = std::upper_bound(keys_.begin(), keys_.end(), key, EarlierThan);
  return static_cast<int>(std::distance(keys_.begin(), keys_.insert(at, key)));
}

float AnimationCurve::Evaluate(float time) const {
  if (keys_.empty()) return 0.0f;
  // NaN must leave here: it compares false with every key, so the search below would return end().
  if (std::isnan(time) || time <= keys_.front().time) return keys_.front().value;
  if (time >= keys_.back().time) return keys_.back().value;

  // The segment [left, right) holding `time`; right exists because time is before the last key.
  const auto right = std::upper_bound(keys_.begin(), keys_.end(), time,
                                      [](float t, const Keyframe& key) { return t < key.time; });
  const Keyframe& a = *std::prev(right);
  const Keyframe& b = *right;
  if (!std::isfinite(a.outTangent) || !std::isfinite(b.inTangent)) return a.value;

  const float span = b.time - a.time;
  // The search gives a.time <= time < b.time, so span is above zero even when keys share times.
  const float s = (time - a.time) / span;
  const float s2 = s * s;
  const float s3 = s2 * s;
  const float h00 = 2.0f * s3 - 3.0f * s2 + 1.0f;
  const float h10 = s3 - 2.0f * s2 + s;
  const float h01 = -2.0f * s3 + 3.0f * s2;
  const float h11 = s3 - s2;
  // Tangents are slopes per unit of time; span converts them to slopes per unit of s. With flat
  // keys (0, 0) and (2, 10), time 0.5 gives s = 0.25, h01 = 0.15625 and a result of 1.5625.
  return h00 * a.value + h10 * a.outTangent * span + h01 * b.value + h11 * b.inTangent * span;
}

AnimationCurve AnimationCurve::Linear(float t0, float v0, float t1, float v1) {
  const float slope = t1 != t0 ? (v1 - v0) / (t1 - t0) : 0.0f;
  return AnimationCurve{Keyframe{t0, v0, slope, slope}, Keyframe{t1, v1, slope, slope}};
}

AnimationCurve AnimationCurve::EaseInOut(float t0, float v0, float t1, float v1) {
  return AnimationCurve{Keyframe{t0, v0, 0.0f, 0.0f}, Keyframe{t1, v1, 0.0f, 0.0f}};
}

AnimationCurve AnimationCurve::Constant(float t0, float t1, float value) {
  return AnimationCurve{Keyframe{t0, value, 0.0f, 0.0f}, Keyframe{t1, value, 0.0f, 0.0f}};
}

}  // namespace engine
