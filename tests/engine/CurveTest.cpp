#include "engine/math/Curve.h"

#include <gtest/gtest.h>

#include <limits>

namespace engine {
namespace {

constexpr float kInf = std::numeric_limits<float>::infinity();

TEST(AnimationCurve, NoKeysGiveZeroAndOneKeyItsValue) {
  EXPECT_EQ(AnimationCurve().Evaluate(0.5f), 0.0f);
  const AnimationCurve single{Keyframe{1.0f, 7.0f, 3.0f, -2.0f}};
  for (const float t : {-5.0f, 1.0f, 4.0f}) EXPECT_EQ(single.Evaluate(t), 7.0f) << t;
}

TEST(AnimationCurve, HermiteSegmentScalesTangentsByTheInterval) {
  // Leaving (0,0) with slope 1 towards (2,1), arriving flat. With s = t/2, m0 = 1 * 2 and m1 = 0:
  // v = h10(s) * 2 + h01(s), h10 = s^3 - 2s^2 + s, h01 = -2s^3 + 3s^2.
  const AnimationCurve curve{Keyframe{0.0f, 0.0f, 5.0f, 1.0f}, Keyframe{2.0f, 1.0f, 0.0f, 9.0f}};
  struct Case {
    float t, expected;
  };
  const Case cases[] = {
      {0.5f, 0.4375f},  // s = 0.25: 0.140625 * 2 + 0.15625
      {1.0f, 0.75f},    // s = 0.5: 0.125 * 2 + 0.5
      {1.5f, 0.9375f},  // s = 0.75: 0.046875 * 2 + 0.84375
      {-1.0f, 0.0f},    // held before the first key, whatever its tangents
      {0.0f, 0.0f},
      {2.0f, 1.0f},
      {3.0f, 1.0f},     // and after the last
  };
  for (const Case& c : cases) EXPECT_NEAR(curve.Evaluate(c.t), c.expected, 1e-6f) << "t=" << c.t;
}

TEST(AnimationCurve, InfiniteTangentsHoldTheLeftValue) {
  const AnimationCurve curve{Keyframe{0.0f, 1.0f, 0.0f, kInf}, Keyframe{1.0f, 3.0f, 0.0f, 0.0f},
                             Keyframe{2.0f, 5.0f, kInf, 0.0f}};
  EXPECT_EQ(curve.Evaluate(0.5f), 1.0f);   // the left key steps out
  EXPECT_EQ(curve.Evaluate(0.999f), 1.0f);
  EXPECT_EQ(curve.Evaluate(1.0f), 3.0f);   // the step lands on the next key
  EXPECT_EQ(curve.Evaluate(1.5f), 3.0f);   // the right key steps in
  EXPECT_EQ(curve.Evaluate(2.0f), 5.0f);
}

TEST(AnimationCurve, KeysAreKeptInTimeOrderAndPickTheirSegment) {
  AnimationCurve curve{Keyframe{3.0f, 30.0f, 10.0f, 10.0f}, Keyframe{0.0f, 0.0f, 10.0f, 10.0f}};
  EXPECT_EQ(curve.AddKey(Keyframe{1.0f, 10.0f, 10.0f, 10.0f}), 1);
  ASSERT_EQ(curve.Keys().size(), 3u);
  EXPECT_EQ(curve.Keys()[0].time, 0.0f);
  EXPECT_EQ(curve.Keys()[2].time, 3.0f);
  // Tangents matching the slope make each segment a straight line.
  EXPECT_NEAR(curve.Evaluate(0.5f), 5.0f, 1e-5f);
  EXPECT_NEAR(curve.Evaluate(2.0f), 20.0f, 1e-5f);
}

TEST(AnimationCurve, Helpers) {
  const AnimationCurve line = AnimationCurve::Linear(1.0f, 2.0f, 3.0f, 6.0f);
  EXPECT_NEAR(line.Evaluate(1.5f), 3.0f, 1e-6f);
  EXPECT_NEAR(line.Evaluate(2.0f), 4.0f, 1e-6f);

  // Flat ends make a smoothstep: 3s^2 - 2s^3, 0.15625 at s = 0.25.
  const AnimationCurve smooth = AnimationCurve::EaseInOut(0.0f, 10.0f, 4.0f, 20.0f);
  EXPECT_NEAR(smooth.Evaluate(1.0f), 11.5625f, 1e-5f);
  EXPECT_NEAR(smooth.Evaluate(2.0f), 15.0f, 1e-5f);

  const AnimationCurve constant = AnimationCurve::Constant(0.0f, 1.0f, 4.0f);
  for (const float t : {-1.0f, 0.3f, 2.0f}) EXPECT_EQ(constant.Evaluate(t), 4.0f) << t;
}

}  // namespace
}  // namespace engine
