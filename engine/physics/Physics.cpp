/*
 * Forwards physics calls to the current engine's PhysicsWorld, looked up anew on each call, so no
 * state is held here.
 */
#include "engine/physics/Physics.h"

#include "engine/core/SceneManager.h"

namespace engine {

void RegisterPhysicsComponents() {
  ComponentTypes::Register<BoxCollider>();
  ComponentTypes::Register<SphereCollider>();
  ComponentTypes::Register<CapsuleCollider>();
  // Called for its side effect: the first Current() builds the world, which loads the layer matrix
  // and hooks Step into the physics phase.
  SceneManager::AddApplicationStartHook([] { PhysicsWorld::Current(); });
}

namespace Physics {

void IgnoreLayerCollision(int layer1, int layer2, bool ignore) {
  // The trigger update asks the matrix again each time, so a touching pair ignored here gets its
  // exit at the next one.
  PhysicsWorld::Current().layerMatrix().SetIgnore(layer1, layer2, ignore);
}

bool GetIgnoreLayerCollision(int layer1, int layer2) {
  return !PhysicsWorld::Current().layerMatrix().Interacts(layer1, layer2);
}

std::vector<Collider*> OverlapSphere(const Vector3& center, float radius, std::uint32_t layerMask) {
  return PhysicsWorld::Current().OverlapSphere(center, radius, layerMask);
}

bool Raycast(const Vector3& origin, const Vector3& direction, RaycastHit& hit, float maxDistance,
             std::uint32_t layerMask) {
  const auto found = PhysicsWorld::Current().Raycast(origin, direction, maxDistance, layerMask);
  if (!found) return false;
  // Written only on a hit; after a miss the caller's value is unchanged.
  hit = *found;
  return true;
}

bool Raycast(const Vector3& origin, const Vector3& direction, float maxDistance, std::uint32_t layerMask) {
  return PhysicsWorld::Current().Raycast(origin, direction, maxDistance, layerMask).has_value();
}

}  // namespace Physics
}  // namespace engine
