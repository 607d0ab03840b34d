#pragma once
// Vector, quaternion and scalar helpers for game code.
// Axes: +X right, +Y up, +Z forward. Angles at this interface are in degrees; Euler angles are
// applied Z first, then X, then Y (q = qY * qX * qZ).

#include <glm/glm.hpp>
#include <glm/gtc/quaternion.hpp>

#include <limits>

namespace engine {

using Vector2 = glm::vec2;
using Vector3 = glm::vec3;
using Vector4 = glm::vec4;
using Quaternion = glm::quat;

namespace Mathf {

inline constexpr float PI = 3.14159265358979323846f;
inline constexpr float Deg2Rad = PI / 180.0f;
inline constexpr float Rad2Deg = 180.0f / PI;

inline float Clamp(float value, float min, float max) {
  return value < min ? min : (value > max ? max : value);
}
inline int Clamp(int value, int min, int max) {
  return value < min ? min : (value > max ? max : value);
}
inline float Clamp01(float value) { return Clamp(value, 0.0f, 1.0f); }

// Sum and difference that stop at the ends of int instead of overflowing: saved integers come
// from a file and may hold any int.
inline int AddSaturated(int a, int b) {
  int sum = 0;
  if (!__builtin_add_overflow(a, b, &sum)) return sum;
  return b > 0 ? std::numeric_limits<int>::max() : std::numeric_limits<int>::min();
}
inline int SubtractSaturated(int a, int b) {
  int difference = 0;
  if (!__builtin_sub_overflow(a, b, &difference)) return difference;
  return b < 0 ? std::numeric_limits<int>::max() : std::numeric_limits<int>::min();
}

inline float LerpUnclamped(float a, float b, float t) { return a + (b - a) * t; }
inline float Lerp(float a, float b, float t) { return LerpUnclamped(a, b, Clamp01(t)); }
// Where value lies between a and b, clamped to [0, 1]; 0 when a == b.
float InverseLerp(float a, float b, float value);

// Steps current towards target by at most maxDelta; never overshoots. A negative maxDelta moves
// away from target.
float MoveTowards(float current, float target, float maxDelta);

// True when a and b differ by no more than float rounding noise for their size.
bool Approximately(float a, float b);

// Wraps t into [0, length).
float Repeat(float t, float length);
// Bounces t between 0 and length.
float PingPong(float t, float length);

// Shortest signed difference from current to target in degrees, in (-180, 180].
float DeltaAngle(float current, float target);
// Lerp for angles in degrees, going the short way round; t clamped.
float LerpAngle(float a, float b, float t);
float MoveTowardsAngle(float current, float target, float maxDelta);

// Hermite interpolation between from and to with ease-in and ease-out; t clamped.
float SmoothStep(float from, float to, float t);

// 1 for zero and positive values, -1 for negative ones.
inline float Sign(float value) { return value >= 0.0f ? 1.0f : -1.0f; }

// Rounds halves to the even neighbour (2.5 -> 2, 3.5 -> 4), whatever the FPU rounding mode.
int RoundToInt(float value);
int FloorToInt(float value);
int CeilToInt(float value);

}  // namespace Mathf

namespace Vec3 {

inline constexpr Vector3 Zero{0.0f, 0.0f, 0.0f};
inline constexpr Vector3 One{1.0f, 1.0f, 1.0f};
inline constexpr Vector3 Forward{0.0f, 0.0f, 1.0f};
inline constexpr Vector3 Back{0.0f, 0.0f, -1.0f};
inline constexpr Vector3 Up{0.0f, 1.0f, 0.0f};
inline constexpr Vector3 Down{0.0f, -1.0f, 0.0f};
inline constexpr Vector3 Right{1.0f, 0.0f, 0.0f};
inline constexpr Vector3 Left{-1.0f, 0.0f, 0.0f};

inline float Dot(const Vector3& a, const Vector3& b) { return glm::dot(a, b); }
inline Vector3 Cross(const Vector3& a, const Vector3& b) { return glm::cross(a, b); }
inline float SqrMagnitude(const Vector3& v) { return glm::dot(v, v); }
inline float Magnitude(const Vector3& v) { return glm::length(v); }
inline float Distance(const Vector3& a, const Vector3& b) { return glm::length(b - a); }
// Unit vector along v; vectors too short to have a reliable direction give zero.
Vector3 Normalized(const Vector3& v);
inline Vector3 Scale(const Vector3& a, const Vector3& b) { return a * b; }

inline Vector3 LerpUnclamped(const Vector3& a, const Vector3& b, float t) { return a + (b - a) * t; }
inline Vector3 Lerp(const Vector3& a, const Vector3& b, float t) {
  return LerpUnclamped(a, b, Mathf::Clamp01(t));
}
// Steps current towards target by at most maxDistance; never overshoots.
Vector3 MoveTowards(const Vector3& current, const Vector3& target, float maxDistance);
Vector3 ClampMagnitude(const Vector3& v, float maxLength);

// Unsigned angle between two directions in degrees, [0, 180]; 0 if either is zero.
float Angle(const Vector3& from, const Vector3& to);
// Angle from `from` to `to`, negative when the turn is clockwise seen from the tip of axis
// (so turning Forward to Right about Up is +90).
float SignedAngle(const Vector3& from, const Vector3& to, const Vector3& axis);

Vector3 Project(const Vector3& v, const Vector3& onNormal);
Vector3 ProjectOnPlane(const Vector3& v, const Vector3& planeNormal);

}  // namespace Vec3

namespace Vec2 {

inline constexpr Vector2 Zero{0.0f, 0.0f};
inline constexpr Vector2 One{1.0f, 1.0f};
inline constexpr Vector2 Up{0.0f, 1.0f};
inline constexpr Vector2 Down{0.0f, -1.0f};
inline constexpr Vector2 Right{1.0f, 0.0f};
inline constexpr Vector2 Left{-1.0f, 0.0f};

inline float Dot(const Vector2& a, const Vector2& b) { return glm::dot(a, b); }
inline float SqrMagnitude(const Vector2& v) { return glm::dot(v, v); }
inline float Magnitude(const Vector2& v) { return glm::length(v); }
inline float Distance(const Vector2& a, const Vector2& b) { return glm::length(b - a); }
Vector2 Normalized(const Vector2& v);
inline Vector2 LerpUnclamped(const Vector2& a, const Vector2& b, float t) { return a + (b - a) * t; }
inline Vector2 Lerp(const Vector2& a, const Vector2& b, float t) {
  return LerpUnclamped(a, b, Mathf::Clamp01(t));
}
Vector2 MoveTowards(const Vector2& current, const Vector2& target, float maxDistance);
// Unsigned angle in degrees, [0, 180].
float Angle(const Vector2& from, const Vector2& to);
// Positive when turning counter-clockwise (Right towards Up).
float SignedAngle(const Vector2& from, const Vector2& to);

}  // namespace Vec2

namespace Quat {

inline constexpr Quaternion Identity{1.0f, 0.0f, 0.0f, 0.0f};

// Rotation by Euler angles in degrees: Z first, then X, then Y.
Quaternion Euler(const Vector3& degrees);
inline Quaternion Euler(float x, float y, float z) { return Euler(Vector3(x, y, z)); }
// The Euler angles of q in degrees, each in [0, 360); X is kept within 90 degrees of zero.
Vector3 EulerAngles(const Quaternion& q);

// Rotation of `degrees` about axis (need not be unit length); a zero axis gives Identity.
Quaternion AngleAxis(float degrees, const Vector3& axis);
// Rotation whose forward (+Z) points along forward and whose up is as close to up as possible.
// A zero forward gives Identity; a forward parallel to up turns the shortest way from +Z.
Quaternion LookRotation(const Vector3& forward, const Vector3& up = Vec3::Up);
// Shortest rotation taking direction from onto direction to. Opposite directions turn about an
// axis as close to Up as possible (about Up itself for horizontal directions).
Quaternion FromToRotation(const Vector3& from, const Vector3& to);

inline Quaternion Inverse(const Quaternion& q) { return glm::inverse(q); }
inline float Dot(const Quaternion& a, const Quaternion& b) { return glm::dot(a, b); }
inline Quaternion Normalize(const Quaternion& q) { return glm::normalize(q); }
inline Vector3 Rotate(const Quaternion& q, const Vector3& v) { return q * v; }

// Spherical interpolation along the shorter arc; Slerp clamps t to [0, 1].
Quaternion SlerpUnclamped(const Quaternion& a, const Quaternion& b, float t);
inline Quaternion Slerp(const Quaternion& a, const Quaternion& b, float t) {
  return SlerpUnclamped(a, b, Mathf::Clamp01(t));
}
// Normalised linear interpolation along the shorter arc; t clamped. Cheaper than Slerp.
Quaternion Lerp(const Quaternion& a, const Quaternion& b, float t);
// Turns from towards to by at most maxDegrees; a negative maxDegrees turns away, up to the
// rotation opposite to `to`.
Quaternion RotateTowards(const Quaternion& from, const Quaternion& to, float maxDegrees);
// Angle in degrees, [0, 180], of the rotation taking a to b.
float Angle(const Quaternion& a, const Quaternion& b);

// LookRotation that keeps its last answer: LookRotation reads forward only as a unit vector, so a
// forward of the same direction (the same bits once normalised) with the same up gives that answer
// back without working it out again. One per object whose callers ask about the same heading.
class LookRotationMemo {
 public:
  Quaternion operator()(const Vector3& forward, const Vector3& up = Vec3::Up);

 private:
  Vector3 unitForward_{0.0f};
  Vector3 up_{0.0f};
  Quaternion rotation_ = Identity;
  bool known_ = false;
};

}  // namespace Quat

}  // namespace engine
