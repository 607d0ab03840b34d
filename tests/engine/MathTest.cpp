/*
 * Checks scalar, vector, quaternion and colour maths against worked values, identities and, where
 * callers need it, exact bits. Many tests walk a table of cases, and SCOPED_TRACE adds the row to
 * the message of any check that fails inside the loop. Near checks allow for rounding, while
 * memcmp demands the same bits, because == takes 0.0 and -0.0 as equal. SameRotation takes q and
 * -q as equal, since both turn a vector alike. The tests share no state, so their order doesn't
 * matter.
 */
#include "engine/math/Math.h"

#include <gtest/gtest.h>

#include "engine/testing/MathAssertions.h"

#include <glm/gtx/string_cast.hpp>
#include <algorithm>
#include <cstring>
#include <limits>
#include <vector>

#include "engine/math/Color.h"

namespace engine {
namespace {

using testing::Near;
using testing::SameRotation;

// The range is half-open on each axis: 0 passes and 360 fails, so a full turn must be given as 0.
// A NaN component fails both comparisons.
bool InDegreeRange(const Vector3& e) {
  return glm::all(glm::greaterThanEqual(e, Vector3(0.0f))) &&
         glm::all(glm::lessThan(e, Vector3(360.0f)));
}

// ---- Mathf ----

TEST(Mathf, WrappingFunctions) {
  struct Case {
    float t, length, repeat, pingPong;
  };
  // With length 3, t = 4 repeats to 4 - 3 = 1 but ping-pongs up to 3 and back to 2. t = -1 repeats
  // to 2 and ping-pongs to 1. In the last row -1e-9 + 360 rounds to 360 in float, which lies
  // outside the range, so the answer must be 0.
  const Case cases[] = {
      {0.0f, 3.0f, 0.0f, 0.0f},   {1.0f, 3.0f, 1.0f, 1.0f},  {3.0f, 3.0f, 0.0f, 3.0f},
      {4.0f, 3.0f, 1.0f, 2.0f},   {-1.0f, 3.0f, 2.0f, 1.0f}, {7.5f, 3.0f, 1.5f, 1.5f},
      {-1e-9f, 360.0f, 0.0f, 0.0f},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(::testing::Message() << "t=" << c.t << " length=" << c.length);
    EXPECT_NEAR(Mathf::Repeat(c.t, c.length), c.repeat, 1e-5f);
    // No tolerance here: the upper end is excluded, so code that indexes or wraps with the result
    // never sees length itself.
    EXPECT_LT(Mathf::Repeat(c.t, c.length), c.length);
    EXPECT_NEAR(Mathf::PingPong(c.t, c.length), c.pingPong, 1e-5f);
  }
}

// DeltaAngle gives values above -180 and up to 180, so a half turn counts as +180.
TEST(Mathf, AnglesTakeTheShortWayRound) {
  EXPECT_FLOAT_EQ(Mathf::DeltaAngle(350.0f, 10.0f), 20.0f);
  EXPECT_FLOAT_EQ(Mathf::DeltaAngle(10.0f, 350.0f), -20.0f);
  EXPECT_FLOAT_EQ(Mathf::DeltaAngle(0.0f, 180.0f), 180.0f);
  // 630 less two full turns is -90.
  EXPECT_FLOAT_EQ(Mathf::DeltaAngle(0.0f, 540.0f + 90.0f), -90.0f);
  // The result runs on from the first angle and isn't wrapped: 350 + 20 * 0.5 = 360, and with t
  // held to 1 the next line gives 370, not 10.
  EXPECT_FLOAT_EQ(Mathf::LerpAngle(350.0f, 10.0f, 0.5f), 360.0f);
  EXPECT_FLOAT_EQ(Mathf::LerpAngle(350.0f, 10.0f, 2.0f), 370.0f);
  EXPECT_FLOAT_EQ(Mathf::MoveTowardsAngle(350.0f, 10.0f, 5.0f), 355.0f);
  // Once the target is in reach it comes back as it was given, 10, where LerpAngle would say 370.
  EXPECT_FLOAT_EQ(Mathf::MoveTowardsAngle(350.0f, 10.0f, 30.0f), 10.0f);
}

TEST(Mathf, MoveTowardsNeverOvershoots) {
  EXPECT_FLOAT_EQ(Mathf::MoveTowards(0.0f, 10.0f, 3.0f), 3.0f);
  EXPECT_FLOAT_EQ(Mathf::MoveTowards(0.0f, 10.0f, 30.0f), 10.0f);
  EXPECT_FLOAT_EQ(Mathf::MoveTowards(0.0f, -10.0f, 3.0f), -3.0f);
  // A negative step moves away from the target, with 5 - 1 = 4.
  EXPECT_FLOAT_EQ(Mathf::MoveTowards(5.0f, 10.0f, -1.0f), 4.0f);

  // The distance is 5, so one unit covers a fifth of (0, 3, 4).
  EXPECT_TRUE(Near(Vec3::MoveTowards({0, 0, 0}, {0, 3, 4}, 1.0f), {0, 0.6f, 0.8f}));
  EXPECT_TRUE(Near(Vec3::MoveTowards({0, 0, 0}, {0, 3, 4}, 5.0f), {0, 3, 4}));
  EXPECT_TRUE(Near(Vec3::MoveTowards({0, 0, 0}, {0, 3, 4}, 1e9f), {0, 3, 4}));
  // Exact comparison: on arrival the result must be the target itself, with no rounding left over.
  EXPECT_EQ(Vec2::MoveTowards({1, 1}, {1, 5}, 10.0f), Vector2(1, 5));
  EXPECT_EQ(Vec2::MoveTowards({1, 1}, {1, 5}, 1.0f), Vector2(1, 2));
}

TEST(Mathf, InterpolationClampsAndHandlesEqualEnds) {
  EXPECT_FLOAT_EQ(Mathf::Lerp(2.0f, 4.0f, 1.5f), 4.0f);
  EXPECT_FLOAT_EQ(Mathf::LerpUnclamped(2.0f, 4.0f, 1.5f), 5.0f);
  EXPECT_FLOAT_EQ(Mathf::InverseLerp(2.0f, 4.0f, 3.0f), 0.5f);
  EXPECT_FLOAT_EQ(Mathf::InverseLerp(2.0f, 4.0f, 10.0f), 1.0f);
  // The ends may run downwards: (3.5 - 4) / (2 - 4) = 0.25.
  EXPECT_FLOAT_EQ(Mathf::InverseLerp(4.0f, 2.0f, 3.5f), 0.25f);
  // Equal ends would divide 0 by 0; the answer is 0 instead of NaN.
  EXPECT_FLOAT_EQ(Mathf::InverseLerp(2.0f, 2.0f, 2.0f), 0.0f);
  EXPECT_FLOAT_EQ(Mathf::SmoothStep(10.0f, 20.0f, 0.5f), 15.0f);
  // The curve is 3t^2 - 2t^3, which at 0.25 is 0.1875 - 0.03125 = 0.15625.
  EXPECT_FLOAT_EQ(Mathf::SmoothStep(10.0f, 20.0f, 0.25f), 10.0f + 10.0f * 0.15625f);
  EXPECT_FLOAT_EQ(Mathf::SmoothStep(10.0f, 20.0f, -1.0f), 10.0f);
  EXPECT_FLOAT_EQ(Mathf::SmoothStep(10.0f, 20.0f, 2.0f), 20.0f);
  EXPECT_TRUE(Near(Vec3::Lerp({0, 0, 0}, {2, 4, 6}, 2.0f), {2, 4, 6}));
  EXPECT_TRUE(Near(Vec3::LerpUnclamped({0, 0, 0}, {2, 4, 6}, -0.5f), {-1, -2, -3}));
}

TEST(Mathf, Rounding) {
  struct Case {
    float value;
    int round, floor, ceil;
  };
  // Halves go to the even neighbour: 2.5 to 2, 3.5 to 4, -2.5 to -2. Floor and ceil follow the
  // number line, not the distance from zero, so -2.6 floors to -3 and ceils to -2.
  const Case cases[] = {
      {2.5f, 2, 2, 3},    {3.5f, 4, 3, 4},     {2.4f, 2, 2, 3},  {-2.5f, -2, -3, -2},
      {-2.6f, -3, -3, -2}, {-0.5f, 0, -1, 0},  {0.0f, 0, 0, 0},  {7.0f, 7, 7, 7},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.value);
    EXPECT_EQ(Mathf::RoundToInt(c.value), c.round);
    EXPECT_EQ(Mathf::FloorToInt(c.value), c.floor);
    EXPECT_EQ(Mathf::CeilToInt(c.value), c.ceil);
  }
  // Zero counts as positive, so Sign never gives 0 for it and can be used as a factor.
  EXPECT_EQ(Mathf::Sign(0.0f), 1.0f);
  EXPECT_EQ(Mathf::Sign(-0.1f), -1.0f);
}

TEST(Mathf, ApproximatelyScalesWithMagnitude) {
  EXPECT_TRUE(Mathf::Approximately(1.0f, 1.0f + 1e-7f));
  EXPECT_FALSE(Mathf::Approximately(1.0f, 1.001f));
  EXPECT_TRUE(Mathf::Approximately(1e6f, 1e6f + 0.0625f));  // one float step apart
  EXPECT_FALSE(Mathf::Approximately(1e6f, 1e6f + 1.0f));
  // A tolerance that only scaled with the values would all but vanish beside zero, so a small
  // fixed allowance must remain.
  EXPECT_TRUE(Mathf::Approximately(0.0f, 1e-7f));
}

// ---- Vectors ----

TEST(Vec3, NormalizedLeavesShortVectorsAtZero) {
  EXPECT_TRUE(Near(Vec3::Normalized({3, 0, 4}), {0.6f, 0, 0.8f}));
  EXPECT_EQ(Vec3::Normalized(Vec3::Zero), Vec3::Zero);
  // Below a small length the result is zero, not a unit vector, so callers can't count on length
  // 1.
  EXPECT_EQ(Vec3::Normalized({1e-7f, 0, 0}), Vec3::Zero);
  EXPECT_EQ(Vec2::Normalized({1e-7f, 0}), Vec2::Zero);
  // The length is 5, so a limit of 2.5 halves each component. A vector under the limit, as on the
  // next line, comes back unchanged.
  EXPECT_TRUE(Near(Vec3::ClampMagnitude({0, 3, 4}, 2.5f), {0, 1.5f, 2}));
  EXPECT_EQ(Vec3::ClampMagnitude({0, 3, 4}, 6.0f), Vector3(0, 3, 4));
}

TEST(Vec3, AnglesAndSigns) {
  struct Case {
    Vector3 from, to;
    float angle, signedAboutUp;
  };
  const Case cases[] = {
      {Vec3::Forward, Vec3::Right, 90.0f, 90.0f},
      {Vec3::Forward, Vec3::Left, 90.0f, -90.0f},
      {Vec3::Forward, Vec3::Back, 180.0f, 180.0f},
      {Vec3::Forward, {1, 0, 1}, 45.0f, 45.0f},
      {Vec3::Forward, {0, 5, 5}, 45.0f, 45.0f},  // no turn about Up: sign defaults to +
      {Vec3::Forward, Vec3::Forward * 3.0f, 0.0f, 0.0f},
      {Vec3::Zero, Vec3::Forward, 0.0f, 0.0f},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(glm::to_string(c.to));
    EXPECT_NEAR(Vec3::Angle(c.from, c.to), c.angle, 1e-4f);
    // The axis decides only the sign; the size is the full angle between the vectors. Opposite
    // vectors have no turning side and count as +180, and a zero vector gives 0.
    EXPECT_NEAR(Vec3::SignedAngle(c.from, c.to, Vec3::Up), c.signedAboutUp, 1e-4f);
  }
  // Small angles stay accurate.
  const Vector3 nudged = Quat::AngleAxis(0.01f, Vec3::Up) * Vec3::Forward;
  // The cosine of 0.01 degrees is about 1 - 1.5e-8, which rounds to 1 in float. An angle taken
  // from the arc cosine of the dot product would come out as 0 and fail here.
  EXPECT_NEAR(Vec3::Angle(Vec3::Forward, nudged), 0.01f, 1e-4f);
  // Turning by the signed angle about the axis reaches the target.
  const Vector3 to = Vec3::Normalized({-2, 0, -1});
  // The target lies to the left and behind, so this is about -116.6 degrees. It ties the sign of
  // SignedAngle to the turning direction of AngleAxis.
  const float angle = Vec3::SignedAngle(Vec3::Forward, to, Vec3::Up);
  EXPECT_TRUE(Near(Quat::AngleAxis(angle, Vec3::Up) * Vec3::Forward, to));

  // In 2D the anticlockwise turn from Right to Up is the positive one.
  EXPECT_NEAR(Vec2::SignedAngle(Vec2::Right, Vec2::Up), 90.0f, 1e-4f);
  EXPECT_NEAR(Vec2::SignedAngle(Vec2::Up, Vec2::Right), -90.0f, 1e-4f);
  EXPECT_NEAR(Vec2::Angle(Vec2::Up, Vec2::Right), 90.0f, 1e-4f);
}

TEST(Vec3, Projection) {
  // The length of the axis must not matter: 8 / 4 = 2 times (0, 2, 0) gives (0, 4, 0).
  EXPECT_TRUE(Near(Vec3::Project({3, 4, 5}, {0, 2, 0}), {0, 4, 0}));
  EXPECT_TRUE(Near(Vec3::ProjectOnPlane({3, 4, 5}, {0, 2, 0}), {3, 0, 5}));
  // A zero axis has no direction, and dividing by its squared length would give NaN. The
  // projection is zero and the plane part, next line, keeps the whole vector, so the two still add
  // up to the input.
  EXPECT_EQ(Vec3::Project({3, 4, 5}, Vec3::Zero), Vec3::Zero);
  EXPECT_EQ(Vec3::ProjectOnPlane({3, 4, 5}, Vec3::Zero), Vector3(3, 4, 5));
  EXPECT_EQ(Vec3::Scale({1, 2, 3}, {4, 5, 6}), Vector3(4, 10, 18));
}

// ---- Quaternions ----

TEST(Quat, AxesFollowTheEngineConvention) {
  // These three lines fix the signs: positive Y turns forward to the right, positive X tips it
  // down, and positive Z lifts right towards up.
  EXPECT_TRUE(Near(Quat::Euler(0, 90, 0) * Vec3::Forward, Vec3::Right));
  EXPECT_TRUE(Near(Quat::Euler(90, 0, 0) * Vec3::Forward, Vec3::Down));
  EXPECT_TRUE(Near(Quat::Euler(0, 0, 90) * Vec3::Right, Vec3::Up));
  // Z first, then X, then Y.
  EXPECT_TRUE(SameRotation(Quat::Euler(30, 40, 50), Quat::AngleAxis(40, Vec3::Up) *
                                                        Quat::AngleAxis(30, Vec3::Right) *
                                                        Quat::AngleAxis(50, Vec3::Forward)));
  EXPECT_TRUE(Near(Quat::Rotate(Quat::Euler(0, 90, 0), Vec3::Right), Vec3::Back));
}

// At X = 90 or 270, Y and Z turn about the same line, so only their combined turn can be
// recovered; the rows there have Z = 0 for that reason.
TEST(Quat, EulerAnglesReadBackTheAnglesSet) {
  // Angles already in the form EulerAngles gives: X within 90 of zero, and at X = +-90 all the
  // turn in Y.
  const Vector3 canonical[] = {
      {0, 0, 0},     {10, 20, 30},   {0, 90, 0},   {0, 180, 0},   {0, 270, 0},
      {45, 0, 0},    {315, 0, 0},    {89, 10, 20}, {271, 300, 350}, {30, 359, 1},
      {0, 0, 180},   {90, 0, 0},     {90, 45, 0},  {270, 120, 0},  {359.5f, 0.5f, 359.5f},
  };
  for (const Vector3& e : canonical) {
    SCOPED_TRACE(glm::to_string(e));
    const Vector3 back = Quat::EulerAngles(Quat::Euler(e));
    EXPECT_TRUE(InDegreeRange(back));
    // Compare as angles so 359.9999 and 0 count as equal.
    for (int i = 0; i < 3; ++i) EXPECT_NEAR(Mathf::DeltaAngle(back[i], e[i]), 0.0f, 2e-3f);
  }
}

TEST(Quat, EulerAnglesGiveTheSameRotationForAnyInput) {
  // Such angles come back in another form: {120, 0, 0} reads back as {60, 180, 180}, the same
  // rotation with X within 90 of zero. So rotations are compared, not angles.
  const Vector3 inputs[] = {
      {120, 0, 0}, {-30, -45, -60}, {90, 30, 40}, {-90, 10, 80}, {400, 720, -10},
      {180, 0, 0}, {89.99f, 10, 20}, {90.01f, 200, 5}, {179, 181, 359},
  };
  for (const Vector3& e : inputs) {
    SCOPED_TRACE(glm::to_string(e));
    const Quaternion q = Quat::Euler(e);
    const Vector3 back = Quat::EulerAngles(q);
    EXPECT_TRUE(InDegreeRange(back));
    // X within 90 of zero, once wrapped to 0..360, means 0 to 90 or 270 and up.
    EXPECT_TRUE(back.x <= 90.0f || back.x >= 270.0f);
    EXPECT_TRUE(SameRotation(Quat::Euler(back), q));
    EXPECT_TRUE(SameRotation(Quat::Euler(back), -q));
  }
}

TEST(Quat, LookRotationPointsForwardWithUpKeptUp) {
  // The forwards aren't all of length 1. Up and Down are parallel to the default up, so a cross
  // product of the two is zero and can't supply the right axis.
  const Vector3 forwards[] = {Vec3::Forward, Vec3::Back, Vec3::Right, {1, 1, 1}, {0, -2, 5},
                              Vec3::Up,      Vec3::Down};
  for (const Vector3& f : forwards) {
    SCOPED_TRACE(glm::to_string(f));
    const Quaternion q = Quat::LookRotation(f);
    EXPECT_TRUE(Near(q * Vec3::Forward, Vec3::Normalized(f)));
    EXPECT_NEAR(glm::length(q), 1.0f, 1e-5f);
    // Local right stays horizontal, local up never points down.
    EXPECT_NEAR((q * Vec3::Right).y, 0.0f, 1e-5f);
    // Looking straight up or down leaves local up horizontal, with y at 0, so rounding may take it
    // just below.
    EXPECT_GE((q * Vec3::Up).y, -1e-5f);
  }
  EXPECT_TRUE(SameRotation(Quat::LookRotation(Vec3::Back), Quat::Euler(0, 180, 0)));
  EXPECT_TRUE(SameRotation(Quat::LookRotation(Vec3::Up), Quat::Euler(-90, 0, 0)));
  EXPECT_TRUE(SameRotation(Quat::LookRotation(Vec3::Down), Quat::Euler(90, 0, 0)));
  // A zero forward names no direction; the answer is no rotation rather than NaN.
  EXPECT_TRUE(SameRotation(Quat::LookRotation(Vec3::Zero), Quat::Identity));
  // A different up rolls about forward.
  const Quaternion rolled = Quat::LookRotation(Vec3::Forward, Vec3::Right);
  EXPECT_TRUE(Near(rolled * Vec3::Up, Vec3::Right));
  EXPECT_TRUE(Near(rolled * Vec3::Forward, Vec3::Forward));
}

// An up of length 1 is used as it stands: the result must have the very bits of the same up given
// at another length, signed zeros included.
TEST(Quat, LookRotationGivesTheSameBitsForAnyLengthOfUp) {
  const Vector3 forwards[] = {Vec3::Forward, {-0.0f, 0.0f, 1.0f}, {0.3f, -0.0f, -0.7f}, {1, 1, 1}, {0, -2, 5}, Vec3::Up};
  // Some pairs are parallel, such as Forward with Forward, so the case without a usable cross
  // product is held to the same bits.
  const Vector3 ups[] = {Vec3::Up, {-0.0f, 1.0f, 0.0f}, Vec3::Forward, Vec3::Left};
  for (const Vector3& f : forwards)
    for (const Vector3& up : ups) {
      SCOPED_TRACE(glm::to_string(f) + " up " + glm::to_string(up));
      const Quaternion unit = Quat::LookRotation(f, up);
      // Four is a power of two, so scaling by it loses no bits and any difference must come from
      // LookRotation itself.
      const Quaternion longer = Quat::LookRotation(f, up * 4.0f);
      EXPECT_EQ(std::memcmp(&unit, &longer, sizeof(Quaternion)), 0);
    }
}

// The memo answers with LookRotation's very bits whatever it was asked just before: the same
// heading at another length (kept), another up, a signed zero, a zero forward, and back again.
TEST(Quat, LookRotationMemoGivesTheBitsOfLookRotation) {
  struct Ask {
    Vector3 forward, up;
  };
  // The order of the rows matters, since each ask meets what the one before left behind. {0.6, 0,
  // -1.4} is twice {0.3, 0, -0.7}, while -0.70001 is a slightly different heading that a loose
  // comparison would wrongly answer from memory.
  const Ask asks[] = {
      {{0.3f, 0.0f, -0.7f}, Vec3::Up},      {{0.3f, 0.0f, -0.7f}, Vec3::Up},
      {{0.6f, 0.0f, -1.4f}, Vec3::Up},      {{0.3f, 0.0f, -0.7f}, Vec3::Forward},
      {{0.3f, 0.0f, -0.7f}, Vec3::Up},      {{0.3f, 0.0f, -0.70001f}, Vec3::Up},
      {Vec3::Zero, Vec3::Up},               {{-0.0f, 0.0f, 1.0f}, Vec3::Right},
      {{0.0f, 0.0f, 1.0f}, Vec3::Right},    {{0.0f, 0.0f, 1.0f}, {-0.0f, 1.0f, 0.0f}},
      {{0.0f, 0.0f, 1.0f}, Vec3::Up},       {Vec3::Up, Vec3::Up},
  };
  // One memo serves all the asks; a new one for each row would have nothing to remember.
  Quat::LookRotationMemo memo;
  for (const Ask& ask : asks) {
    SCOPED_TRACE(glm::to_string(ask.forward) + " up " + glm::to_string(ask.up));
    const Quaternion expected = Quat::LookRotation(ask.forward, ask.up);
    const Quaternion remembered = memo(ask.forward, ask.up);
    EXPECT_EQ(std::memcmp(&expected, &remembered, sizeof(Quaternion)), 0) << glm::to_string(remembered);
  }
}

TEST(Quat, FromToRotation) {
  // Up to Down and {1, 1, 0} to its opposite have no single shortest axis, so the checks ask only
  // for the right end and a turn of 180.
  const std::pair<Vector3, Vector3> cases[] = {
      {Vec3::Forward, Vec3::Right}, {{1, 2, 3}, {-3, 0.5f, 2}}, {Vec3::Up, Vec3::Down},
      {Vec3::Right, Vec3::Right},   {Vec3::Forward, {0, 0, -4}}, {{1, 1, 0}, {-1, -1, 0}},
  };
  for (const auto& [from, to] : cases) {
    SCOPED_TRACE(glm::to_string(from) + " -> " + glm::to_string(to));
    const Quaternion q = Quat::FromToRotation(from, to);
    EXPECT_TRUE(Near(q * Vec3::Normalized(from), Vec3::Normalized(to)));
    // The turn must be as large as the angle between the vectors, which rules out an extra twist
    // about the target.
    EXPECT_NEAR(Quat::Angle(Quat::Identity, q), Vec3::Angle(from, to), 1e-3f);
  }
  // Turning a horizontal direction right round keeps up as up.
  EXPECT_TRUE(SameRotation(Quat::FromToRotation(Vec3::Forward, Vec3::Back), Quat::Euler(0, 180, 0)));
  EXPECT_TRUE(SameRotation(Quat::FromToRotation(Vec3::Zero, Vec3::Up), Quat::Identity));
}

TEST(Quat, SlerpAndLerpEndpointsAndClamping) {
  const Quaternion a = Quat::Euler(10, 20, 30);
  const Quaternion b = Quat::Euler(-40, 100, 5);
  // About 89 degrees. The overshoot of 1.5 below is then about 133, still under the 180 where the
  // unsigned Angle would start to fall again.
  const float total = Quat::Angle(a, b);
  // b and -b are the same rotation; both must interpolate the short way.
  for (const Quaternion& end : {b, -b}) {
    EXPECT_TRUE(SameRotation(Quat::Slerp(a, end, 0.0f), a));
    EXPECT_TRUE(SameRotation(Quat::Slerp(a, end, 1.0f), b));
    EXPECT_TRUE(SameRotation(Quat::Slerp(a, end, -1.0f), a));
    EXPECT_TRUE(SameRotation(Quat::Slerp(a, end, 2.0f), b));
    EXPECT_NEAR(Quat::Angle(a, Quat::Slerp(a, end, 0.25f)), total * 0.25f, 1e-2f);
    EXPECT_NEAR(Quat::Angle(a, Quat::SlerpUnclamped(a, end, 1.5f)), total * 1.5f, 1e-2f);

    EXPECT_TRUE(SameRotation(Quat::Lerp(a, end, 0.0f), a));
    EXPECT_TRUE(SameRotation(Quat::Lerp(a, end, 3.0f), b));
    EXPECT_NEAR(glm::length(Quat::Lerp(a, end, 0.5f)), 1.0f, 1e-5f);
    // A normalised straight blend reaches exactly half the angle at 0.5, but at other shares it
    // drifts from an even turn, so only the middle is checked.
    EXPECT_NEAR(Quat::Angle(a, Quat::Lerp(a, end, 0.5f)), total * 0.5f, 1e-2f);
  }
}

TEST(Quat, RotateTowardsLimitsTheTurn) {
  const Quaternion from = Quat::Identity;
  const Quaternion to = Quat::Euler(0, 90, 0);
  struct Case {
    float maxDegrees, angleFromStart, angleToTarget;
  };
  // A negative limit turns away from the target: -30 ends 30 from the start and 120 from the
  // target. It stops opposite the target, so -500 turns only 90, to 180 away.
  const Case cases[] = {
      {30.0f, 30.0f, 60.0f}, {90.0f, 90.0f, 0.0f}, {500.0f, 90.0f, 0.0f},
      {0.0f, 0.0f, 90.0f},   {-30.0f, 30.0f, 120.0f}, {-500.0f, 90.0f, 180.0f},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.maxDegrees);
    const Quaternion q = Quat::RotateTowards(from, to, c.maxDegrees);
    EXPECT_NEAR(Quat::Angle(from, q), c.angleFromStart, 1e-2f);
    EXPECT_NEAR(Quat::Angle(q, to), c.angleToTarget, 1e-2f);
  }
  EXPECT_TRUE(SameRotation(Quat::RotateTowards(to, to, 10.0f), to));
}

// RotateTowards must give the very bits of turning by the measured angle: `to` once the angle is
// within maxDegrees, else the slerp of the share allowed. Turns of many sizes are tried with
// limits just either side of their measured angle, where a shortcut would first go wrong.
TEST(Quat, RotateTowardsGivesTheBitsOfTheMeasuredTurn) {
  // The plain reference. The lower bound is the share that ends 180 from the target: for a 90
  // degree turn it is 1 - 180 / 90 = -1. It is built on the same Angle and SlerpUnclamped, so it
  // pins how RotateTowards combines them, not their accuracy.
  const auto measured = [](const Quaternion& from, const Quaternion& to, float maxDegrees) {
    const float angle = Quat::Angle(from, to);
    // Keeps the divisions below from dividing by zero.
    if (angle == 0.0f) return to;
    const float t = std::clamp(maxDegrees / angle, 1.0f - 180.0f / angle, 1.0f);
    // At a full share `to` itself is returned, since a slerp to 1 could round to other bits.
    return t == 1.0f ? to : Quat::SlerpUnclamped(from, to, t);
  };
  const Quaternion starts[] = {Quat::Identity, Quat::Euler(0, 37, 0), Quat::Euler(20, -110, 5)};
  const Vector3 axes[] = {Vec3::Up, {1, 2, 3}, Vec3::Right};
  // 11.99 and 12 sit at the fixed limit of 12 tried below, and 200 measures as 160 the other way
  // round.
  const float turns[] = {0.0f, 1e-3f, 0.4f, 6.0f, 11.99f, 12.0f, 45.0f, 90.0f, 179.0f, 200.0f};
  const float limits[] = {-1.0f, 0.0f, 0.3f, 0.5f, 0.9f, 0.998f, 0.999f, 1.0f, 1.001f, 1.002f, 2.0f, 1e9f};
  for (const Quaternion& from : starts)
    for (const Vector3& axis : axes)
      for (const float turn : turns) {
        const Quaternion to = from * Quat::AngleAxis(turn, axis);
        const float angle = Quat::Angle(from, to);
        std::vector<float> maxima = {std::numeric_limits<float>::infinity(), 12.0f, 0.0f, -0.0f};
        for (const float share : limits) maxima.push_back(angle * share);
        // Eighty-one limits from 0.999 to 1.001 of the angle. Each step is 2.5e-5 of it, much more
        // than one float step.
        for (int ulps = -40; ulps <= 40; ++ulps) maxima.push_back(angle * (1.0f + static_cast<float>(ulps) * 2.5e-5f));
        for (const float maxDegrees : maxima) {
          const Quaternion expected = measured(from, to, maxDegrees);
          const Quaternion turned = Quat::RotateTowards(from, to, maxDegrees);
          // ASSERT ends the test at the first mismatch; with 90 turns and 97 limits each, one
          // mistake could otherwise print thousands of failures.
          ASSERT_EQ(std::memcmp(&expected, &turned, sizeof(Quaternion)), 0)
              << "turn " << turn << " about " << glm::to_string(axis) << ", max " << maxDegrees << ": "
              << glm::to_string(turned) << " instead of " << glm::to_string(expected);
        }
      }
}

TEST(Quat, AngleIsUnsignedAndAccurateWhenSmall) {
  const Quaternion q = Quat::Euler(0, 90, 0);
  EXPECT_NEAR(Quat::Angle(Quat::Identity, q), 90.0f, 1e-3f);
  EXPECT_NEAR(Quat::Angle(q, Quat::Identity), 90.0f, 1e-3f);
  EXPECT_NEAR(Quat::Angle(q, -q), 0.0f, 1e-3f);
  // A turn of 270 is 90 the other way, and the smaller one is reported.
  EXPECT_NEAR(Quat::Angle(Quat::Identity, Quat::Euler(0, 270, 0)), 90.0f, 1e-3f);
  EXPECT_NEAR(Quat::Angle(Quat::Identity, Quat::AngleAxis(0.01f, {1, 2, 3})), 0.01f, 1e-4f);
  // An axis of zero length gives no rotation, whatever the angle.
  EXPECT_TRUE(SameRotation(Quat::AngleAxis(45, Vec3::Zero), Quat::Identity));
  EXPECT_TRUE(SameRotation(Quat::Inverse(q) * q, Quat::Identity));
}

// ---- Color ----

TEST(Color, HsvRoundTrip) {
  struct Case {
    Color rgb;
    float h, s, v;
  };
  // Hue is a share of the full circle. For {0.2, 0.4, 0.6} the spread is 0.4, so s = 0.4 / 0.6 and
  // h = (4 - 0.5) / 6 = 7/12. In the last row the hue comes out negative, -0.25 / 6, and wraps to
  // 0.9583. Greys have no hue and give 0, and black also gives s = 0 instead of 0 / 0.
  const Case cases[] = {
      {Color::Red, 0.0f, 1.0f, 1.0f},
      {Color::Green, 1.0f / 3.0f, 1.0f, 1.0f},
      {Color::Blue, 2.0f / 3.0f, 1.0f, 1.0f},
      {Color::Yellow, 1.0f / 6.0f, 1.0f, 1.0f},
      {Color::Magenta, 5.0f / 6.0f, 1.0f, 1.0f},
      {Color::Gray, 0.0f, 0.0f, 0.5f},
      {Color::Black, 0.0f, 0.0f, 0.0f},
      {{0.2f, 0.4f, 0.6f}, 7.0f / 12.0f, 2.0f / 3.0f, 0.6f},
      {{0.9f, 0.1f, 0.3f}, 0.9583333f, 0.8888889f, 0.9f},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(::testing::Message() << c.rgb.r << "," << c.rgb.g << "," << c.rgb.b);
    // Starts outside the valid range, so an output left unset shows up.
    float h = -1, s = -1, v = -1;
    Color::RGBToHSV(c.rgb, h, s, v);
    EXPECT_NEAR(h, c.h, 1e-5f);
    EXPECT_NEAR(s, c.s, 1e-5f);
    EXPECT_NEAR(v, c.v, 1e-5f);
    const Color back = Color::HSVToRGB(h, s, v);
    EXPECT_NEAR(back.r, c.rgb.r, 1e-5f);
    EXPECT_NEAR(back.g, c.rgb.g, 1e-5f);
    EXPECT_NEAR(back.b, c.rgb.b, 1e-5f);
    // HSV carries no alpha, so the way back always sets it to 1 here.
    EXPECT_EQ(back.a, 1.0f);
  }
  // Hue 1 is a full circle and lands on red again, like hue 0.
  EXPECT_EQ(Color::HSVToRGB(1.0f, 1.0f, 1.0f), Color::Red);
}

TEST(Color, ArithmeticAndLerp) {
  const Color a{0.2f, 0.4f, 0.6f, 0.8f};
  EXPECT_EQ(Color{}, Color::Black);
  EXPECT_EQ(a * Color::White, a);
  // The operators treat alpha like the other channels and don't clamp: 0.8 becomes 1.6, and the
  // sum below has alpha 2.
  EXPECT_EQ(a * 2.0f, (Color{0.4f, 0.8f, 1.2f, 1.6f}));
  EXPECT_EQ(2.0f * a, a * 2.0f);
  EXPECT_EQ(Color::Red + Color::Green, (Color{1, 1, 0, 2}));
  // Lerp does hold t to 0..1, so 2 stops at the end colour.
  EXPECT_EQ(Color::Lerp(Color::Black, Color::White, 2.0f), Color::White);
  EXPECT_EQ(Color::Lerp(Color::Clear, Color::White, -1.0f), Color::Clear);
  const Color mid = Color::Lerp(Color::Clear, Color::White, 0.5f);
  EXPECT_EQ(mid, (Color{0.5f, 0.5f, 0.5f, 0.5f}));
}

}  // namespace
}  // namespace engine
