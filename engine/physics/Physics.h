#pragma once
// Physics for game code: registration, layer interaction and queries on the current engine.

#include <cstdint>
#include <limits>
#include <vector>

#include "engine/physics/Collider.h"
#include "engine/physics/PhysicsWorld.h"

namespace engine {

// Registers the collider classes for content files, and makes every engine set up its physics
// world before its first scene (so broken layer settings fail that first load).
void RegisterPhysicsComponents();

namespace Physics {

inline constexpr std::uint32_t AllLayers = 0xFFFFFFFFu;
inline constexpr float Infinity = std::numeric_limits<float>::infinity();

// Layer interaction at run time, on top of the settings file's "ignore" list.
void IgnoreLayerCollision(int layer1, int layer2, bool ignore = true);
bool GetIgnoreLayerCollision(int layer1, int layer2);

// Enabled colliders on active objects (triggers included) overlapping the sphere, in creation
// order.
std::vector<Collider*> OverlapSphere(const Vector3& center, float radius, std::uint32_t layerMask = AllLayers);

// The nearest collider along the ray within maxDistance. A ray starting inside a collider does
// not hit that collider.
bool Raycast(const Vector3& origin, const Vector3& direction, RaycastHit& hit, float maxDistance = Infinity,
             std::uint32_t layerMask = AllLayers);
bool Raycast(const Vector3& origin, const Vector3& direction, float maxDistance = Infinity,
             std::uint32_t layerMask = AllLayers);

}  // namespace Physics
}  // namespace engine
