#pragma once
// World-space collision shapes and the exact tests between them. Plain geometry: no engine
// objects, so the narrow phase can be checked on its own.
//
// Touching counts as overlapping everywhere (a distance of exactly zero overlaps).

#include <glm/mat3x3.hpp>
#include <optional>
#include <variant>

#include "engine/math/Math.h"
#include "engine/physics/Bounds.h"

namespace engine::Geometry {

struct Sphere {
  Vector3 center{0.0f};
  float radius = 0;
};

// A box turned by `axes` (its columns are the box's unit axes in world space).
struct OrientedBox {
  Vector3 center{0.0f};
  glm::mat3 axes{1.0f};
  Vector3 halfExtents{0.0f};
};

// Every point within `radius` of the segment from a to b (a == b makes it a sphere).
struct Capsule {
  Vector3 a{0.0f};
  Vector3 b{0.0f};
  float radius = 0;
};

using Shape = std::variant<Sphere, OrientedBox, Capsule>;

// ---- closest points and distances -------------------------------------------------------------

Vector3 ClosestPointOnSegment(const Vector3& point, const Vector3& a, const Vector3& b);
// Squared distance between segments p1-q1 and p2-q2.
float SegmentSegmentDistanceSquared(const Vector3& p1, const Vector3& q1, const Vector3& p2, const Vector3& q2);
float DistanceSquared(const Vector3& point, const OrientedBox& box);

// The point of the shape nearest to `point`; the point itself when it lies inside.
Vector3 ClosestPoint(const Sphere& sphere, const Vector3& point);
Vector3 ClosestPoint(const OrientedBox& box, const Vector3& point);
Vector3 ClosestPoint(const Capsule& capsule, const Vector3& point);
Vector3 ClosestPoint(const Shape& shape, const Vector3& point);

// ---- bounds -----------------------------------------------------------------------------------

Bounds BoundsOf(const Sphere& sphere);
Bounds BoundsOf(const OrientedBox& box);
Bounds BoundsOf(const Capsule& capsule);
Bounds BoundsOf(const Shape& shape);

// ---- overlap tests ----------------------------------------------------------------------------

bool Overlaps(const Sphere& a, const Sphere& b);
bool Overlaps(const Sphere& sphere, const OrientedBox& box);
// Separating axis test on the 15 axes of two boxes.
bool Overlaps(const OrientedBox& a, const OrientedBox& b);
bool Overlaps(const Capsule& capsule, const Sphere& sphere);
bool Overlaps(const Capsule& a, const Capsule& b);
// Whether the segment comes within the radius of the box. The distance along the segment is
// convex, so it is minimised by golden-section search (exact up to float rounding), after a
// quick check of whether the segment passes through the box.
bool Overlaps(const Capsule& capsule, const OrientedBox& box);

inline bool Overlaps(const OrientedBox& box, const Sphere& sphere) { return Overlaps(sphere, box); }
inline bool Overlaps(const Sphere& sphere, const Capsule& capsule) { return Overlaps(capsule, sphere); }
inline bool Overlaps(const OrientedBox& box, const Capsule& capsule) { return Overlaps(capsule, box); }
bool Overlaps(const Shape& a, const Shape& b);

// ---- rays -------------------------------------------------------------------------------------

struct RayHit {
  float distance = 0;
  Vector3 point{0.0f};
  Vector3 normal{0.0f};
};

// `direction` must be of unit length. A ray that starts inside a shape does not hit it.
std::optional<RayHit> Raycast(const Sphere& sphere, const Vector3& origin, const Vector3& direction);
std::optional<RayHit> Raycast(const OrientedBox& box, const Vector3& origin, const Vector3& direction);
std::optional<RayHit> Raycast(const Capsule& capsule, const Vector3& origin, const Vector3& direction);
std::optional<RayHit> Raycast(const Shape& shape, const Vector3& origin, const Vector3& direction);

}  // namespace engine::Geometry
