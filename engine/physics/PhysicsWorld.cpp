#include "engine/physics/PhysicsWorld.h"

#include <algorithm>
#include <exception>

#include "engine/core/Component.h"
#include "engine/core/Engine.h"
#include "engine/core/Log.h"
#include "engine/physics/Collider.h"

namespace engine {

void InvokeTriggerCallback(Component& component, void (Component::*callback)(Collider&), Collider& other,
                           const char* name) {
  try {
    (component.*callback)(other);
  } catch (const std::exception& e) {
    Log::ErrorF("{}.{} on '{}' threw: {}", component.GetComponentType().name, name, component.gameObject()->Path(), e.what());
  } catch (...) {
    Log::ErrorF("{}.{} on '{}' threw an unknown exception", component.GetComponentType().name, name,
                component.gameObject()->Path());
  }
}

PhysicsWorld::PhysicsWorld() {
  Engine& engine = Engine::Current();
  matrix_ = LayerMatrix::Load(engine.options().contentRoot / "settings" / "Layers.json", engine.layers());
  engine.AddPhaseHook(FramePhase::Physics, [this] { Step(); });
}

PhysicsWorld& PhysicsWorld::Current() { return Engine::Current().Statics<PhysicsWorld>(); }

// ---- membership ---------------------------------------------------------------------------------

void PhysicsWorld::Add(Collider& collider) {
  if (collider.worldSlot_ != Collider::kNotInWorld) return;
  collider.worldSlot_ = members_.size();
  members_.push_back({&collider, Handle<Collider>(&collider), collider.creationOrder()});
}

void PhysicsWorld::Remove(Collider& collider) {
  if (collider.worldSlot_ == Collider::kNotInWorld) return;
  const std::uint64_t order = collider.creationOrder();
  RemoveSlot(collider.worldSlot_);
  Forget(order);
}

void PhysicsWorld::RemoveSlot(std::size_t slot) {
  members_[slot].collider->worldSlot_ = Collider::kNotInWorld;
  if (slot + 1 != members_.size()) {
    members_[slot] = members_.back();
    members_[slot].collider->worldSlot_ = slot;
  }
  members_.pop_back();
}

void PhysicsWorld::Forget(std::uint64_t order) {
  std::erase_if(pairs_, [order](const Pair& p) { return p.firstOrder == order || p.secondOrder == order; });
}

bool PhysicsWorld::IsListed(const Pair& pair) const { return std::binary_search(pairs_.begin(), pairs_.end(), pair); }

std::vector<Collider*> PhysicsWorld::Colliders() const {
  std::vector<Collider*> all;
  all.reserve(members_.size());
  for (const Member& m : members_) {
    if (m.handle) all.push_back(m.collider);
  }
  std::sort(all.begin(), all.end(),
            [](const Collider* a, const Collider* b) { return a->creationOrder() < b->creationOrder(); });
  return all;
}

bool PhysicsWorld::IsTouching(const Collider& a, const Collider& b) const {
  const std::uint64_t x = a.creationOrder();
  const std::uint64_t y = b.creationOrder();
  return IsListed(Pair{std::min(x, y), std::max(x, y), {}, {}});
}

// ---- the trigger update -------------------------------------------------------------------------

void PhysicsWorld::Step() {
  if (Engine::Current().time().deltaTime <= 0.0f) return;
  UpdateTriggers();
}

void PhysicsWorld::CollectProxies() {
  proxies_.clear();
  bounds_.clear();
  isTrigger_.clear();
  // Members leave through OnDisable before they die; should one ever be found dead anyway, it
  // is dropped without touching its memory.
  const auto dead = std::remove_if(members_.begin(), members_.end(), [](const Member& m) { return !m.handle; });
  if (dead != members_.end()) {
    for (auto it = dead; it != members_.end(); ++it) Forget(it->order);
    members_.erase(dead, members_.end());
    for (std::size_t i = 0; i < members_.size(); ++i) members_[i].collider->worldSlot_ = i;
  }
  for (const Member& m : members_) {
    Collider& c = *m.collider;
    const GameObject* object = c.gameObject();
    proxies_.push_back({&c, object, c.creationOrder(), c.WorldShape(), object->layer(), c.isTrigger});
    bounds_.push_back(Geometry::BoundsOf(proxies_.back().shape));
    isTrigger_.push_back(c.isTrigger ? 1 : 0);
  }
}

void PhysicsWorld::FindOverlaps(std::vector<Pair>& out) {
  out.clear();
  candidates_.clear();
  broadphase_.FindPairs(bounds_, candidates_, isTrigger_);  // two non-triggers never interact
  for (const auto& [i, j] : candidates_) {
    const Proxy& a = proxies_[i];
    const Proxy& b = proxies_[j];
    if (!a.trigger && !b.trigger) continue;
    if (a.object == b.object) continue;
    if (!matrix_.Interacts(a.layer, b.layer)) continue;
    if (!Geometry::Overlaps(a.shape, b.shape)) continue;
    const Proxy& first = a.order < b.order ? a : b;
    const Proxy& second = a.order < b.order ? b : a;
    out.push_back({first.order, second.order, Handle<Collider>(first.collider), Handle<Collider>(second.collider)});
  }
  std::sort(out.begin(), out.end());
}

void PhysicsWorld::UpdateTriggers() {
  CollectProxies();
  FindOverlaps(current_);

  // Both lists are sorted: one merge walk gives the pairs that ended and those that began.
  std::vector<Pair> exits;
  std::vector<Pair> enters;
  auto before = pairs_.begin();
  auto now = current_.begin();
  while (before != pairs_.end() || now != current_.end()) {
    if (now == current_.end() || (before != pairs_.end() && *before < *now)) {
      exits.push_back(*before++);
    } else if (before == pairs_.end() || *now < *before) {
      enters.push_back(*now++);
    } else {
      ++before;
      ++now;
    }
  }
  pairs_.swap(current_);
  proxies_.clear();  // raw pointers; not to be used once callbacks run

  for (const Pair& pair : exits) Deliver(pair, false);
  for (const Pair& pair : enters) Deliver(pair, true);
}

bool PhysicsWorld::Stands(const Pair& pair, bool enter) const {
  const Collider* first = pair.first.Get();
  const Collider* second = pair.second.Get();
  if (!first || !second || !first->isActiveAndEnabled() || !second->isActiveAndEnabled()) return false;
  return !enter || IsListed(pair);
}

void PhysicsWorld::Deliver(const Pair& pair, bool enter) {
  DeliverTo(pair, pair.first, pair.second, enter);
  DeliverTo(pair, pair.second, pair.first, enter);
}

void PhysicsWorld::DeliverTo(const Pair& pair, const Handle<Collider>& receiver, const Handle<Collider>& other,
                             bool enter) {
  const Collider* hearing = receiver.Get();
  if (!hearing || !Stands(pair, enter)) return;
  // The components as they are now; one added by a callback hears from the next event on.
  const auto& components = hearing->gameObject()->components();
  const std::vector<Handle<Component>> targets(components.begin(), components.end());
  for (const Handle<Component>& target : targets) {
    Collider* seen = other.Get();
    Component* component = target.Get();
    if (!seen || !Stands(pair, enter)) return;
    if (!component) continue;
    if (enter) {
      InvokeTriggerCallback(*component, &Component::OnTriggerEnter, *seen, "OnTriggerEnter");
    } else {
      InvokeTriggerCallback(*component, &Component::OnTriggerExit, *seen, "OnTriggerExit");
    }
  }
}

// ---- queries ------------------------------------------------------------------------------------

std::vector<Collider*> PhysicsWorld::OverlapSphere(const Vector3& center, float radius, std::uint32_t layerMask) const {
  const Geometry::Shape probe = Geometry::Sphere{center, radius};
  std::vector<Collider*> found;
  for (Collider* c : Colliders()) {
    const int layer = c->gameObject()->layer();
    if (layer < 0 || layer >= Layers::kCount || !((layerMask >> layer) & 1u)) continue;
    if (Geometry::Overlaps(probe, c->WorldShape())) found.push_back(c);
  }
  return found;
}

std::optional<RaycastHit> PhysicsWorld::Raycast(const Vector3& origin, const Vector3& direction, float maxDistance,
                                                std::uint32_t layerMask) const {
  const Vector3 unit = Vec3::Normalized(direction);
  if (unit == Vec3::Zero) return std::nullopt;
  std::optional<RaycastHit> best;
  for (Collider* c : Colliders()) {  // creation order, so the earlier collider wins a tie
    const int layer = c->gameObject()->layer();
    if (layer < 0 || layer >= Layers::kCount || !((layerMask >> layer) & 1u)) continue;
    const auto hit = Geometry::Raycast(c->WorldShape(), origin, unit);
    if (!hit || hit->distance > maxDistance) continue;
    if (best && hit->distance >= best->distance) continue;
    best = RaycastHit{c, hit->point, hit->normal, hit->distance};
  }
  return best;
}

}  // namespace engine
