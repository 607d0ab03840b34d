/*
 * Each helper returns an AssertionResult, so a test passes the call to EXPECT_TRUE or ASSERT_TRUE
 * and a failure prints both values.
 */
#pragma once
// gtest assertions for vectors and rotations with readable failure messages.

#include <gtest/gtest.h>

#include <glm/gtx/string_cast.hpp>

#include "engine/math/Math.h"

namespace engine::testing {

inline ::testing::AssertionResult Near(const Vector3& actual, const Vector3& expected, float eps = 1e-4f) {
  // The inclusive tolerance holds per component, not for the distance: with eps 0.1, an offset of
  // (0.09, 0.09, 0.09) passes though its length is about 0.156. A NaN component fails.
  if (glm::all(glm::lessThanEqual(glm::abs(actual - expected), Vector3(eps)))) return ::testing::AssertionSuccess();
  return ::testing::AssertionFailure() << glm::to_string(actual) << " is not " << glm::to_string(expected);
}

inline ::testing::AssertionResult SameRotation(const Quaternion& actual, const Quaternion& expected,
                                               float degrees = 0.01f) {
  const float angle = Quat::Angle(actual, expected);
  if (angle <= degrees) return ::testing::AssertionSuccess();
  return ::testing::AssertionFailure() << "rotations differ by " << angle << " degrees: "
                                       << glm::to_string(Quat::EulerAngles(actual)) << " vs "
                                       << glm::to_string(Quat::EulerAngles(expected));
}

}  // namespace engine::testing
