#include "engine/math/Math.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <limits>

namespace engine {

namespace Mathf {

float InverseLerp(float a, float b, float value) {
  if (a == b) return 0.0f;
  return Clamp01((value - a) / (b - a));
}

float MoveTowards(float current, float target, float maxDelta) {
  if (std::abs(target - current) <= maxDelta) return target;
  return current + Sign(target - current) * maxDelta;
}

bool Approximately(float a, float b) {
  constexpr float eps = std::numeric_limits<float>::epsilon();
  const float scale = std::max(std::abs(a), std::abs(b));
  return std::abs(b - a) <= std::max(eps * 8.0f * scale, eps * 8.0f);
}

float Repeat(float t, float length) {
  float r = t - std::floor(t / length) * length;
  // Tiny negative inputs round up to exactly `length`; that is the same place as zero.
  if (r >= length || r < 0.0f) r = 0.0f;
  return r;
}

float PingPong(float t, float length) {
  const float r = Repeat(t, length * 2.0f);
  return length - std::abs(r - length);
}

float DeltaAngle(float current, float target) {
  float delta = Repeat(target - current, 360.0f);
  if (delta > 180.0f) delta -= 360.0f;
  return delta;
}

float LerpAngle(float a, float b, float t) { return a + DeltaAngle(a, b) * Clamp01(t); }

float MoveTowardsAngle(float current, float target, float maxDelta) {
  const float delta = DeltaAngle(current, target);
  if (-maxDelta < delta && delta < maxDelta) return target;
  return MoveTowards(current, current + delta, maxDelta);
}

float SmoothStep(float from, float to, float t) {
  t = Clamp01(t);
  t = t * t * (3.0f - 2.0f * t);
  return from + (to - from) * t;
}

int RoundToInt(float value) {
  const double v = value;
  double r = std::floor(v + 0.5);
  if (r - v == 0.5 && std::fmod(r, 2.0) != 0.0) r -= 1.0;
  return static_cast<int>(r);
}

int FloorToInt(float value) { return static_cast<int>(std::floor(value)); }
int CeilToInt(float value) { return static_cast<int>(std::ceil(value)); }

}  // namespace Mathf

namespace Vec3 {

// Below this length a direction is mostly rounding noise.
constexpr float kMinDirectionLength = 1e-5f;

Vector3 Normalized(const Vector3& v) {
  const float len = glm::length(v);
  return len > kMinDirectionLength ? v / len : Zero;
}

Vector3 MoveTowards(const Vector3& current, const Vector3& target, float maxDistance) {
  const Vector3 toTarget = target - current;
  const float dist = glm::length(toTarget);
  if (dist == 0.0f || (maxDistance >= 0.0f && dist <= maxDistance)) return target;
  return current + toTarget / dist * maxDistance;
}

Vector3 ClampMagnitude(const Vector3& v, float maxLength) {
  const float sqr = SqrMagnitude(v);
  if (sqr <= maxLength * maxLength) return v;
  return v / std::sqrt(sqr) * maxLength;
}

float Angle(const Vector3& from, const Vector3& to) {
  // atan2 of sine and cosine stays accurate near 0 and 180, where acos of the dot does not.
  return std::atan2(glm::length(glm::cross(from, to)), glm::dot(from, to)) * Mathf::Rad2Deg;
}

float SignedAngle(const Vector3& from, const Vector3& to, const Vector3& axis) {
  const float angle = Angle(from, to);
  return glm::dot(axis, glm::cross(from, to)) < 0.0f ? -angle : angle;
}

Vector3 Project(const Vector3& v, const Vector3& onNormal) {
  const float sqr = SqrMagnitude(onNormal);
  if (sqr < std::numeric_limits<float>::epsilon()) return Zero;
  return onNormal * (glm::dot(v, onNormal) / sqr);
}

Vector3 ProjectOnPlane(const Vector3& v, const Vector3& planeNormal) {
  return v - Project(v, planeNormal);
}

}  // namespace Vec3

namespace Vec2 {

Vector2 Normalized(const Vector2& v) {
  const float len = glm::length(v);
  return len > Vec3::kMinDirectionLength ? v / len : Zero;
}

Vector2 MoveTowards(const Vector2& current, const Vector2& target, float maxDistance) {
  const Vector2 toTarget = target - current;
  const float dist = glm::length(toTarget);
  if (dist == 0.0f || (maxDistance >= 0.0f && dist <= maxDistance)) return target;
  return current + toTarget / dist * maxDistance;
}

static float Cross(const Vector2& a, const Vector2& b) { return a.x * b.y - a.y * b.x; }

float Angle(const Vector2& from, const Vector2& to) {
  return std::abs(SignedAngle(from, to));
}

float SignedAngle(const Vector2& from, const Vector2& to) {
  return std::atan2(Cross(from, to), glm::dot(from, to)) * Mathf::Rad2Deg;
}

}  // namespace Vec2

namespace Quat {

Quaternion Euler(const Vector3& degrees) {
  const Vector3 r = degrees * Mathf::Deg2Rad;
  return glm::angleAxis(r.y, Vec3::Up) * glm::angleAxis(r.x, Vec3::Right) *
         glm::angleAxis(r.z, Vec3::Forward);
}

static float WrapDegrees(double radians) {
  return Mathf::Repeat(static_cast<float>(radians * (180.0 / 3.14159265358979323846)), 360.0f);
}

Vector3 EulerAngles(const Quaternion& q) {
  // Work in double on the rotation matrix of R = Ry * Rx * Rz, whose entries include
  //   m12 = -sin x,  m10 = cos x sin z,  m11 = cos x cos z,
  //   m00 cos z - m01 sin z = cos y,  m21 sin z - m20 cos z = sin y.
  // Reading y from the last two keeps it exact near x = +-90, where cos x is tiny and the
  // entries scaled by it are mostly rounding noise.
  double w = q.w, x = q.x, y = q.y, z = q.z;
  const double len = std::sqrt(w * w + x * x + y * y + z * z);
  if (len == 0.0) return Vec3::Zero;
  w /= len, x /= len, y /= len, z /= len;

  const double m00 = 1.0 - 2.0 * (y * y + z * z), m01 = 2.0 * (x * y - w * z);
  const double m10 = 2.0 * (x * y + w * z), m11 = 1.0 - 2.0 * (x * x + z * z);
  const double m12 = 2.0 * (y * z - w * x);
  const double m20 = 2.0 * (x * z - w * y), m21 = 2.0 * (y * z + w * x);

  constexpr double halfPi = 3.14159265358979323846 / 2.0;
  const double cosX = std::hypot(m10, m11);
  double ex, ez;
  if (cosX < 1e-6) {
    // Looking straight up or down: Y and Z turn about the same axis, so put it all in Y.
    ex = m12 < 0.0 ? halfPi : -halfPi;
    ez = 0.0;
  } else {
    ex = std::atan2(-m12, cosX);
    ez = std::atan2(m10, m11);
  }
  const double cz = std::cos(ez), sz = std::sin(ez);
  const double ey = std::atan2(m21 * sz - m20 * cz, m00 * cz - m01 * sz);
  return {WrapDegrees(ex), WrapDegrees(ey), WrapDegrees(ez)};
}

Quaternion AngleAxis(float degrees, const Vector3& axis) {
  const Vector3 unit = Vec3::Normalized(axis);
  if (unit == Vec3::Zero) return Identity;
  return glm::angleAxis(degrees * Mathf::Deg2Rad, unit);
}

namespace {

bool SameBits(const Vector3& a, const Vector3& b) { return std::memcmp(&a, &b, sizeof(Vector3)) == 0; }

// LookRotation of a forward already normalised.
Quaternion LookRotationOfUnit(const Vector3& f, const Vector3& up) {
  if (f == Vec3::Zero) return Identity;
  // World up, the usual case, is its own normalised value (a division by a length of exactly 1).
  const Vector3 right = glm::cross(up == Vec3::Up ? up : Vec3::Normalized(up), f);
  if (Vec3::SqrMagnitude(right) < 1e-10f) return FromToRotation(Vec3::Forward, f);
  const Vector3 r = glm::normalize(right);
  const Vector3 u = glm::cross(f, r);
  return glm::normalize(glm::quat_cast(glm::mat3(r, u, f)));
}

}  // namespace

Quaternion LookRotation(const Vector3& forward, const Vector3& up) {
  return LookRotationOfUnit(Vec3::Normalized(forward), up);
}

Quaternion LookRotationMemo::operator()(const Vector3& forward, const Vector3& up) {
  const Vector3 f = Vec3::Normalized(forward);
  if (known_ && SameBits(f, unitForward_) && SameBits(up, up_)) return rotation_;
  rotation_ = LookRotationOfUnit(f, up);
  unitForward_ = f;
  up_ = up;
  known_ = true;
  return rotation_;
}

Quaternion FromToRotation(const Vector3& from, const Vector3& to) {
  const Vector3 a = Vec3::Normalized(from);
  const Vector3 b = Vec3::Normalized(to);
  if (a == Vec3::Zero || b == Vec3::Zero) return Identity;
  const float d = glm::dot(a, b);
  if (d >= 1.0f - 1e-6f) return Identity;
  if (d <= -1.0f + 1e-6f) {
    Vector3 axis = Vec3::ProjectOnPlane(Vec3::Up, a);
    if (Vec3::SqrMagnitude(axis) < 1e-6f) axis = Vec3::ProjectOnPlane(Vec3::Right, a);
    axis = glm::normalize(axis);
    return {0.0f, axis.x, axis.y, axis.z};
  }
  // Half-way quaternion: (1 + cos, sin * axis) normalised is the rotation by the full angle.
  const Vector3 c = glm::cross(a, b);
  return glm::normalize(Quaternion(1.0f + d, c.x, c.y, c.z));
}

Quaternion SlerpUnclamped(const Quaternion& a, const Quaternion& b, float t) {
  return glm::normalize(glm::slerp(a, b, t));
}

Quaternion Lerp(const Quaternion& a, const Quaternion& b, float t) {
  t = Mathf::Clamp01(t);
  const Quaternion end = glm::dot(a, b) < 0.0f ? -b : b;
  return glm::normalize(a * (1.0f - t) + end * t);
}

namespace {

// Sine and cosine of half the angle of the rotation taking a to b, both at least 0.
struct HalfAngle {
  float sine, cosine;
};

HalfAngle HalfAngleBetween(const Quaternion& a, const Quaternion& b) {
  const Quaternion d = glm::inverse(a) * b;
  return {glm::length(Vector3(d.x, d.y, d.z)), std::abs(d.w)};
}

float Degrees(const HalfAngle& half) { return 2.0f * std::atan2(half.sine, half.cosine) * Mathf::Rad2Deg; }

// Half a degree in radians, less a thousandth: far more than the rounding of Degrees.
constexpr float kHalfDegreeWithMargin = Mathf::Deg2Rad * 0.5f * 0.999f;

}  // namespace

Quaternion RotateTowards(const Quaternion& from, const Quaternion& to, float maxDegrees) {
  const HalfAngle half = HalfAngleBetween(from, to);
  // Since atan(x) <= x, a tangent of the half angle below half of maxDegrees (in radians, with a
  // margin) is a turn within maxDegrees, for which the answer is `to`: no atan2 needed to tell.
  if (half.sine <= half.cosine * (maxDegrees * kHalfDegreeWithMargin)) return to;
  const float angle = Degrees(half);
  if (angle == 0.0f) return to;
  const float t = std::clamp(maxDegrees / angle, 1.0f - 180.0f / angle, 1.0f);
  if (t == 1.0f) return to;
  return SlerpUnclamped(from, to, t);
}

float Angle(const Quaternion& a, const Quaternion& b) { return Degrees(HalfAngleBetween(a, b)); }

}  // namespace Quat

}  // namespace engine
