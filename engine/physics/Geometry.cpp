#include "engine/physics/Geometry.h"

#include <algorithm>
#include <cmath>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

namespace engine::Geometry {

namespace {

// Offsets for a box's edge-edge axes: cross products of nearly parallel edges are close to zero
// and would otherwise let rounding report a separation that is not there.
constexpr float kParallelSlack = 1e-6f;

float Square(float x) { return x * x; }

// A world point in the box's own axes, relative to its centre.
Vector3 ToLocal(const OrientedBox& box, const Vector3& point) {
  const Vector3 d = point - box.center;
  return {glm::dot(d, box.axes[0]), glm::dot(d, box.axes[1]), glm::dot(d, box.axes[2])};
}

float DistanceSquaredToAabb(const Vector3& local, const Vector3& half) {
#if defined(__SSE2__)
  // glm::abs (x >= 0 ? x : -x) and glm::max (x < 0 ? 0 : x) as selects on comparison masks:
  // the same values, NaNs and zeros' signs included, without the branches a point near a face
  // mispredicts.
  const __m128 x = _mm_set_ps(0.0f, local.z, local.y, local.x);
  const __m128 zero = _mm_setzero_ps();
  const __m128 nonNegative = _mm_cmpge_ps(x, zero);
  const __m128 negated = _mm_xor_ps(x, _mm_set1_ps(-0.0f));
  const __m128 magnitude = _mm_or_ps(_mm_and_ps(nonNegative, x), _mm_andnot_ps(nonNegative, negated));
  const __m128 difference = _mm_sub_ps(magnitude, _mm_set_ps(0.0f, half.z, half.y, half.x));
  alignas(16) float lanes[4];
  _mm_store_ps(lanes, _mm_andnot_ps(_mm_cmplt_ps(difference, zero), difference));
  const Vector3 excess(lanes[0], lanes[1], lanes[2]);
#else
  const Vector3 excess = glm::max(glm::abs(local) - half, Vector3(0.0f));
#endif
  return glm::dot(excess, excess);
}

// Whether the segment from p to q (box-local) passes through the box of half extents `half`.
bool SegmentHitsAabb(const Vector3& p, const Vector3& q, const Vector3& half) {
  float enter = 0.0f;
  float leave = 1.0f;
  const Vector3 d = q - p;
  for (int i = 0; i < 3; ++i) {
    if (std::abs(d[i]) < 1e-12f) {
      if (std::abs(p[i]) > half[i]) return false;
      continue;
    }
    float t1 = (-half[i] - p[i]) / d[i];
    float t2 = (half[i] - p[i]) / d[i];
    if (t1 > t2) std::swap(t1, t2);
    enter = std::max(enter, t1);
    leave = std::min(leave, t2);
    if (enter > leave) return false;
  }
  return true;
}

// The smallest positive t with |origin + t * direction - center| = radius, origin outside.
std::optional<float> RaySphereDistance(const Vector3& center, float radius, const Vector3& origin,
                                       const Vector3& direction) {
  const Vector3 m = origin - center;
  const float b = glm::dot(m, direction);
  const float c = glm::dot(m, m) - radius * radius;
  if (c <= 0.0f || b > 0.0f) return std::nullopt;  // inside, or outside and pointing away
  const float discriminant = b * b - c;
  if (discriminant < 0.0f) return std::nullopt;
  return -b - std::sqrt(discriminant);
}

}  // namespace

// ---- closest points and distances -------------------------------------------------------------

Vector3 ClosestPointOnSegment(const Vector3& point, const Vector3& a, const Vector3& b) {
  const Vector3 ab = b - a;
  const float lengthSquared = glm::dot(ab, ab);
  if (lengthSquared <= 0.0f) return a;
  const float t = Mathf::Clamp01(glm::dot(point - a, ab) / lengthSquared);
  return a + ab * t;
}

float SegmentSegmentDistanceSquared(const Vector3& p1, const Vector3& q1, const Vector3& p2, const Vector3& q2) {
  // Minimises |p1 + s d1 - (p2 + t d2)| over s, t in [0, 1]: the unclamped solution for s, then
  // t for that s, re-solving s whenever t had to be clamped.
  const Vector3 d1 = q1 - p1;
  const Vector3 d2 = q2 - p2;
  const Vector3 r = p1 - p2;
  const float a = glm::dot(d1, d1);
  const float e = glm::dot(d2, d2);
  const float f = glm::dot(d2, r);
  float s = 0.0f;
  float t = 0.0f;
  if (a <= 0.0f && e <= 0.0f) {
    // Two points.
  } else if (a <= 0.0f) {
    t = Mathf::Clamp01(f / e);
  } else {
    const float c = glm::dot(d1, r);
    if (e <= 0.0f) {
      s = Mathf::Clamp01(-c / a);
    } else {
      const float b = glm::dot(d1, d2);
      const float denominator = a * e - b * b;
      // Parallel segments: any s works as a start, t then picks the nearest point.
      s = denominator > 1e-6f * a * e ? Mathf::Clamp01((b * f - c * e) / denominator) : 0.0f;
      t = (b * s + f) / e;
      if (t < 0.0f) {
        t = 0.0f;
        s = Mathf::Clamp01(-c / a);
      } else if (t > 1.0f) {
        t = 1.0f;
        s = Mathf::Clamp01((b - c) / a);
      }
    }
  }
  const Vector3 between = (p1 + d1 * s) - (p2 + d2 * t);
  return glm::dot(between, between);
}

float DistanceSquared(const Vector3& point, const OrientedBox& box) {
  return DistanceSquaredToAabb(ToLocal(box, point), box.halfExtents);
}

Vector3 ClosestPoint(const Sphere& sphere, const Vector3& point) {
  const Vector3 d = point - sphere.center;
  const float distanceSquared = glm::dot(d, d);
  if (distanceSquared <= sphere.radius * sphere.radius) return point;
  return sphere.center + d * (sphere.radius / std::sqrt(distanceSquared));
}

Vector3 ClosestPoint(const OrientedBox& box, const Vector3& point) {
  const Vector3 local = ToLocal(box, point);
  const Vector3 clamped = glm::clamp(local, -box.halfExtents, box.halfExtents);
  if (clamped == local) return point;  // inside: exactly the point, not a round trip of it
  return box.center + box.axes * clamped;
}

Vector3 ClosestPoint(const Capsule& capsule, const Vector3& point) {
  return ClosestPoint(Sphere{ClosestPointOnSegment(point, capsule.a, capsule.b), capsule.radius}, point);
}

Vector3 ClosestPoint(const Shape& shape, const Vector3& point) {
  return std::visit([&](const auto& s) { return ClosestPoint(s, point); }, shape);
}

// ---- bounds -----------------------------------------------------------------------------------

Bounds BoundsOf(const Sphere& sphere) { return {sphere.center, Vector3(sphere.radius)}; }

Bounds BoundsOf(const OrientedBox& box) {
  const Vector3 extents = glm::abs(box.axes[0]) * box.halfExtents.x + glm::abs(box.axes[1]) * box.halfExtents.y +
                          glm::abs(box.axes[2]) * box.halfExtents.z;
  return {box.center, extents};
}

Bounds BoundsOf(const Capsule& capsule) {
  const Vector3 r(capsule.radius);
  return Bounds::FromMinMax(glm::min(capsule.a, capsule.b) - r, glm::max(capsule.a, capsule.b) + r);
}

Bounds BoundsOf(const Shape& shape) {
  return std::visit([](const auto& s) { return BoundsOf(s); }, shape);
}

// ---- overlap tests ----------------------------------------------------------------------------

bool Overlaps(const Sphere& a, const Sphere& b) {
  const Vector3 d = b.center - a.center;
  return glm::dot(d, d) <= Square(a.radius + b.radius);
}

bool Overlaps(const Sphere& sphere, const OrientedBox& box) {
  return DistanceSquared(sphere.center, box) <= Square(sphere.radius);
}

bool Overlaps(const OrientedBox& a, const OrientedBox& b) {
  // Everything in a's axes: rot[i][j] is b's axis j seen along a's axis i.
  float rot[3][3];
  float absRot[3][3];
  for (int i = 0; i < 3; ++i) {
    for (int j = 0; j < 3; ++j) {
      rot[i][j] = glm::dot(a.axes[i], b.axes[j]);
      absRot[i][j] = std::abs(rot[i][j]) + kParallelSlack;
    }
  }
  const Vector3 t = ToLocal(a, b.center);
  const Vector3& ea = a.halfExtents;
  const Vector3& eb = b.halfExtents;

  // a's face normals.
  for (int i = 0; i < 3; ++i) {
    const float rb = eb[0] * absRot[i][0] + eb[1] * absRot[i][1] + eb[2] * absRot[i][2];
    if (std::abs(t[i]) > ea[i] + rb) return false;
  }
  // b's face normals.
  for (int j = 0; j < 3; ++j) {
    const float ra = ea[0] * absRot[0][j] + ea[1] * absRot[1][j] + ea[2] * absRot[2][j];
    const float distance = t[0] * rot[0][j] + t[1] * rot[1][j] + t[2] * rot[2][j];
    if (std::abs(distance) > ra + eb[j]) return false;
  }
  // Edge-edge axes: a's axis i crossed with b's axis j.
  for (int i = 0; i < 3; ++i) {
    const int i1 = (i + 1) % 3;
    const int i2 = (i + 2) % 3;
    for (int j = 0; j < 3; ++j) {
      const int j1 = (j + 1) % 3;
      const int j2 = (j + 2) % 3;
      const float ra = ea[i1] * absRot[i2][j] + ea[i2] * absRot[i1][j];
      const float rb = eb[j1] * absRot[i][j2] + eb[j2] * absRot[i][j1];
      const float distance = t[i2] * rot[i1][j] - t[i1] * rot[i2][j];
      if (std::abs(distance) > ra + rb) return false;
    }
  }
  return true;
}

bool Overlaps(const Capsule& capsule, const Sphere& sphere) {
  const Vector3 nearest = ClosestPointOnSegment(sphere.center, capsule.a, capsule.b);
  const Vector3 d = sphere.center - nearest;
  return glm::dot(d, d) <= Square(capsule.radius + sphere.radius);
}

bool Overlaps(const Capsule& a, const Capsule& b) {
  return SegmentSegmentDistanceSquared(a.a, a.b, b.a, b.b) <= Square(a.radius + b.radius);
}

bool Overlaps(const Capsule& capsule, const OrientedBox& box) {
  const Vector3 p = ToLocal(box, capsule.a);
  const Vector3 q = ToLocal(box, capsule.b);
  const Vector3& half = box.halfExtents;
  if (SegmentHitsAabb(p, q, half)) return true;
  const float reach = Square(capsule.radius);
  const auto distanceAt = [&](float t) { return DistanceSquaredToAabb(p + (q - p) * t, half); };
  if (distanceAt(0.0f) <= reach || distanceAt(1.0f) <= reach) return true;

  // Golden-section search for the minimum of a convex function on [0, 1]. 36 steps shrink the
  // interval below float resolution.
  constexpr float kGolden = 0.6180339887f;
  float lo = 0.0f;
  float hi = 1.0f;
  float x1 = hi - kGolden * (hi - lo);
  float x2 = lo + kGolden * (hi - lo);
  float f1 = distanceAt(x1);
  float f2 = distanceAt(x2);
  for (int step = 0; step < 36; ++step) {
    if (f1 <= reach || f2 <= reach) return true;
    if (f1 < f2) {
      hi = x2;
      x2 = x1;
      f2 = f1;
      x1 = hi - kGolden * (hi - lo);
      f1 = distanceAt(x1);
    } else {
      lo = x1;
      x1 = x2;
      f1 = f2;
      x2 = lo + kGolden * (hi - lo);
      f2 = distanceAt(x2);
    }
  }
  return std::min(f1, f2) <= reach;
}

bool Overlaps(const Shape& a, const Shape& b) {
  return std::visit([](const auto& x, const auto& y) { return Overlaps(x, y); }, a, b);
}

// ---- rays -------------------------------------------------------------------------------------

std::optional<RayHit> Raycast(const Sphere& sphere, const Vector3& origin, const Vector3& direction) {
  const auto distance = RaySphereDistance(sphere.center, sphere.radius, origin, direction);
  if (!distance) return std::nullopt;
  const Vector3 point = origin + direction * *distance;
  return RayHit{*distance, point, Vec3::Normalized(point - sphere.center)};
}

std::optional<RayHit> Raycast(const OrientedBox& box, const Vector3& origin, const Vector3& direction) {
  const Vector3 o = ToLocal(box, origin);
  const Vector3 d{glm::dot(direction, box.axes[0]), glm::dot(direction, box.axes[1]), glm::dot(direction, box.axes[2])};
  const Vector3& half = box.halfExtents;
  float enter = -INFINITY;
  float leave = INFINITY;
  int enterAxis = -1;
  for (int i = 0; i < 3; ++i) {
    if (std::abs(d[i]) < 1e-12f) {
      if (std::abs(o[i]) > half[i]) return std::nullopt;
      continue;
    }
    float t1 = (-half[i] - o[i]) / d[i];
    float t2 = (half[i] - o[i]) / d[i];
    if (t1 > t2) std::swap(t1, t2);
    if (t1 > enter) {
      enter = t1;
      enterAxis = i;
    }
    leave = std::min(leave, t2);
    if (enter > leave) return std::nullopt;
  }
  if (enterAxis < 0 || enter < 0.0f) return std::nullopt;  // starts inside, or the box is behind
  const Vector3 normal = box.axes[enterAxis] * (d[enterAxis] > 0.0f ? -1.0f : 1.0f);
  return RayHit{enter, origin + direction * enter, normal};
}

std::optional<RayHit> Raycast(const Capsule& capsule, const Vector3& origin, const Vector3& direction) {
  const float radiusSquared = Square(capsule.radius);
  const Vector3 offset = origin - ClosestPointOnSegment(origin, capsule.a, capsule.b);
  if (glm::dot(offset, offset) <= radiusSquared) return std::nullopt;  // starts inside
  std::optional<float> best;
  const auto consider = [&](std::optional<float> t) {
    if (t && *t >= 0.0f && (!best || *t < *best)) best = t;
  };
  consider(RaySphereDistance(capsule.a, capsule.radius, origin, direction));
  consider(RaySphereDistance(capsule.b, capsule.radius, origin, direction));

  // The side: the infinite cylinder around the axis, kept where it lies between the ends.
  const Vector3 axis = capsule.b - capsule.a;
  const float length = glm::length(axis);
  if (length > 0.0f) {
    const Vector3 unit = axis / length;
    const Vector3 m = origin - capsule.a;
    const Vector3 mPerp = m - unit * glm::dot(m, unit);
    const Vector3 dPerp = direction - unit * glm::dot(direction, unit);
    const float a = glm::dot(dPerp, dPerp);
    const float b = glm::dot(mPerp, dPerp);
    const float c = glm::dot(mPerp, mPerp) - radiusSquared;
    const float discriminant = b * b - a * c;
    if (a > 1e-12f && discriminant >= 0.0f) {
      const float t = (-b - std::sqrt(discriminant)) / a;
      const float along = glm::dot(m + direction * t, unit);
      if (along >= 0.0f && along <= length) consider(t);
    }
  }
  if (!best) return std::nullopt;
  const Vector3 point = origin + direction * *best;
  const Vector3 normal = Vec3::Normalized(point - ClosestPointOnSegment(point, capsule.a, capsule.b));
  return RayHit{*best, point, normal};
}

std::optional<RayHit> Raycast(const Shape& shape, const Vector3& origin, const Vector3& direction) {
  return std::visit([&](const auto& s) { return Raycast(s, origin, direction); }, shape);
}

}  // namespace engine::Geometry
