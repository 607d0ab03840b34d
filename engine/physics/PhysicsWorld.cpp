#include "engine/physics/PhysicsWorld.h"

#include <algorithm>
#include <bit>
#include <cstdint>
#include <cstring>
#include <exception>
#include <iterator>
#include <type_traits>
#include <utility>
#include <variant>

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

PhysicsWorld::PhysicsWorld() : objects_(&Engine::Current().objects()) {
  Engine& engine = Engine::Current();
  matrix_ = LayerMatrix::Load(engine.options().contentRoot / "settings" / "Layers.json", engine.layers());
  engine.AddPhaseHook(FramePhase::Physics, [this] { Step(); });
}

PhysicsWorld::~PhysicsWorld() {
  for (Member& m : members_) {
    if (!m.collider) continue;
    m.collider->worldSlot_ = Collider::kNotInWorld;
    m.collider->world_ = nullptr;
  }
}

PhysicsWorld& PhysicsWorld::Current() { return Engine::Current().Statics<PhysicsWorld>(); }

// ---- membership ---------------------------------------------------------------------------------

void PhysicsWorld::Add(Collider& collider) {
  if (collider.worldSlot_ != Collider::kNotInWorld) return;
  std::size_t slot = members_.size();
  if (freeSlots_.empty()) {
    members_.emplace_back();
    identities_.emplace_back();
    shapes_.emplace_back();
  } else {
    slot = freeSlots_.back();
    freeSlots_.pop_back();
  }
  Member& m = members_[slot];
  m.collider = &collider;
  m.transform = &collider.transform();
  Identity& who = identities_[slot];
  who.handle = Handle<Collider>(&collider);
  who.order = collider.creationOrder();
  who.object = collider.gameObject();
  m.kind = collider.kind();
  const auto* flag = reinterpret_cast<const char*>(&collider.isTrigger);
  const void* last = nullptr;
  switch (m.kind) {
    case Collider::Kind::Sphere:
      last = &static_cast<const SphereCollider&>(collider).radius;
      break;
    case Collider::Kind::Box:
      last = &static_cast<const BoxCollider&>(collider).size.z;
      break;
    case Collider::Kind::Capsule:
      last = &static_cast<const CapsuleCollider&>(collider).direction;
      break;
  }
  m.settingsReach = static_cast<std::uint8_t>(static_cast<const char*>(last) + 3 - flag);  // a 4-byte field
  m.worldVersion = 0;  // no transform has it: the first refresh works the shape out
  MarkOccupied(slot, true);
  collider.worldSlot_ = static_cast<std::uint32_t>(slot);
  collider.world_ = this;
}

void PhysicsWorld::Remove(Collider& collider) {
  if (collider.worldSlot_ == Collider::kNotInWorld) return;
  const std::size_t slot = collider.worldSlot_;
  collider.worldSlot_ = Collider::kNotInWorld;
  collider.world_ = nullptr;
  Vacate(slot);
  Forget(collider.creationOrder());
}

void PhysicsWorld::Vacate(std::size_t slot) {
  Member& m = members_[slot];
  m.collider = nullptr;
  m.transform = nullptr;
  identities_[slot].handle.Reset();
  identities_[slot].object = nullptr;
  MarkOccupied(slot, false);
  // A filed slot still stands in the broadphase and in box pairs: it is cleared at the next
  // update, before it is handed out again.
  (m.filed ? vacated_ : freeSlots_).push_back(static_cast<std::uint32_t>(slot));
}

void PhysicsWorld::MarkOccupied(std::size_t slot, bool occupied) {
  const std::size_t word = slot / 64;
  if (word >= occupied_.size()) occupied_.resize(word + 1, 0);
  const std::uint64_t bit = std::uint64_t{1} << (slot % 64);
  occupied_[word] = occupied ? occupied_[word] | bit : occupied_[word] & ~bit;
}

void PhysicsWorld::Forget(std::uint64_t order) {
  std::erase_if(pairs_, [order](const Pair& p) { return p.firstOrder == order || p.secondOrder == order; });
}

bool PhysicsWorld::IsListed(const Pair& pair) const { return std::binary_search(pairs_.begin(), pairs_.end(), pair); }

std::vector<Collider*> PhysicsWorld::Colliders() const {
  std::vector<Collider*> all;
  all.reserve(members_.size());
  for (const Member& m : members_) {
    if (m.collider && !m.collider->IsDestroyed()) all.push_back(m.collider);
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

namespace {

// Asks for every cache line of the `Bytes` bytes ahead of their use: a line's worth apart and the
// last byte, so a fixed count, unrolled, whatever the start (a line asked for twice costs nothing;
// a loop over the lines would end at a count that depends on the start, and be mispredicted).
template <std::size_t Bytes>
void PrefetchBytes(const void* begin) {
  constexpr std::size_t kLine = 64;
  const char* const start = static_cast<const char*>(begin);
  [&]<std::size_t... Line>(std::index_sequence<Line...>) {
    (__builtin_prefetch(start + Line * kLine), ...);
  }(std::make_index_sequence<(Bytes + kLine - 1) / kLine>{});
  __builtin_prefetch(start + Bytes - 1);
}

// A kept shape replaced by `shape` unless the two are the very same bits (then every answer
// about them is the same too); whether it was.
template <class T>
bool Keep(Geometry::Shape& kept, const T& shape) {
  if (const T* old = std::get_if<T>(&kept); old && std::memcmp(old, &shape, sizeof(T)) == 0) return false;
  kept = shape;
  return true;
}

}  // namespace

template <class T>
bool PhysicsWorld::Reshape(std::size_t slot, Member& m, const T& c) {
  const std::uint64_t worldVersion = m.transform->worldVersion();
  const Collider::ShapeSettings settings = c.Settings();  // final: no virtual call
  if (worldVersion == m.worldVersion && settings == m.settings) return false;
  m.worldVersion = worldVersion;
  m.settings = settings;
  Geometry::Shape& kept = shapes_[slot].shape;
  if constexpr (std::is_same_v<T, SphereCollider>) {
    return Keep(kept, c.WorldSphereAt(*m.transform));
  } else if constexpr (std::is_same_v<T, BoxCollider>) {
    return Keep(kept, c.WorldBoxAt(*m.transform));
  } else {
    return Keep(kept, c.WorldCapsuleAt(*m.transform));
  }
}

void PhysicsWorld::RefreshMembers() {
  // Nothing below adds slots (compacting takes some away: changed_ still names those, so that
  // their box pairs go).
  const std::size_t slots = members_.size();
  changed_.assign(slots, 0);
  // The held slots from their bits: free runs cost nothing.
  held_.clear();
  for (std::size_t word = 0; word < occupied_.size(); ++word) {
    for (std::uint64_t bits = occupied_[word]; bits != 0; bits &= bits - 1) {
      held_.push_back(static_cast<std::uint32_t>(word * 64 + static_cast<std::size_t>(std::countr_zero(bits))));
    }
  }
  // Most slots empty (the colliders of a start-up or a crowd gone): the held ones move down
  // into the free ones below, so the walk reads a dense table from here on.
  constexpr std::size_t kCompactAbove = 64;
  if (slots > kCompactAbove && held_.size() * 2 < slots && vacated_.empty()) Compact();
  const std::size_t count = held_.size();
  // Colliders and transforms lie apart in memory: asking for those a few slots ahead lets
  // their loads overlap the work on the ones before. The transform is read a little later for
  // its parent, which its world version looks at too. A held collider's memory, and so its
  // object's, is still there (see Member), so both may be read.
  constexpr std::size_t kFar = 8;
  constexpr std::size_t kNear = 4;
  // A held collider destroyed (see below) waits among the objects to be freed: while none
  // waits, no collider's destroyed flag, on a line of its own, is read.
  const bool anyDestroyed = objects_->HasRetired();
  for (std::size_t k = 0; k < count; ++k) {
    if (k + kFar < count) {
      const Member& far = members_[held_[k + kFar]];
      const char* flag = reinterpret_cast<const char*>(&far.collider->isTrigger);
      __builtin_prefetch(flag);
      __builtin_prefetch(flag + far.settingsReach);
      PrefetchBytes<sizeof(Transform)>(far.transform);
    }
    if (k + kNear < count) {
      if (const Transform* parent = members_[held_[k + kNear]].transform->parent()) __builtin_prefetch(parent);
    }
    const std::size_t slot = held_[k];
    Member& m = members_[slot];
    // Members leave through OnDisable before they are destroyed; one destroyed without (enabled
    // again by a destroy callback) is dropped here, its pairs forgotten, and nothing else of it read.
    if (anyDestroyed && m.collider->IsDestroyed()) {
      Remove(*m.collider);
      continue;
    }
    const Collider& c = *m.collider;
    // The shape is worked out again only when what it comes from changed, and counts as
    // changed only when its bits did. One branch on the kind, where a virtual call was.
    bool reshaped = false;
    switch (m.kind) {
      case Collider::Kind::Sphere:
        reshaped = Reshape(slot, m, static_cast<const SphereCollider&>(c));
        break;
      case Collider::Kind::Box:
        reshaped = Reshape(slot, m, static_cast<const BoxCollider&>(c));
        break;
      case Collider::Kind::Capsule:
        reshaped = Reshape(slot, m, static_cast<const CapsuleCollider&>(c));
        break;
    }
    if (!m.filed) reshaped = true;
    if (!reshaped && m.trigger == c.isTrigger) continue;
    if (m.trigger != c.isTrigger) {
      m.trigger = c.isTrigger;
      identities_[slot].trigger = m.trigger;
    }
    m.filed = true;
    changed_[slot] = 1;
    broadphase_.Set(static_cast<std::uint32_t>(slot), Geometry::BoundsOf(shapes_[slot].shape), m.trigger);
  }
  for (const std::uint32_t slot : vacated_) {
    broadphase_.Erase(slot);
    members_[slot].filed = false;
    changed_[slot] = 1;
    freeSlots_.push_back(slot);
  }
  vacated_.clear();
}

void PhysicsWorld::Compact() {
  // As many slots below the held count are free as held ones lie above it. Every free slot is
  // in freeSlots_ (nothing is vacated), so none is filed or in a box pair.
  const auto count = static_cast<std::uint32_t>(held_.size());
  std::uint32_t to = 0;
  for (const std::uint32_t from : held_) {
    if (from < count) continue;
    while (IsOccupied(to)) ++to;
    Move(from, to);
  }
  members_.resize(count);
  identities_.resize(count);
  shapes_.resize(count);
  occupied_.resize((count + 63) / 64);
  freeSlots_.clear();
  for (std::uint32_t slot = 0; slot < count; ++slot) held_[slot] = slot;
}

void PhysicsWorld::Move(std::uint32_t from, std::uint32_t to) {
  Member& m = members_[to];
  m = members_[from];
  members_[from] = Member{};
  identities_[to] = identities_[from];
  identities_[from] = Identity{};
  shapes_[to] = shapes_[from];
  MarkOccupied(from, false);
  MarkOccupied(to, true);
  m.collider->worldSlot_ = to;
  // Filed again under its new slot by the walk; the box pairs of the old one go. The shape and
  // what it came from stay, and so do its pairs of colliders.
  if (m.filed) broadphase_.Erase(from);
  m.filed = false;
  changed_[from] = 1;
}

void PhysicsWorld::FindOverlaps(std::vector<Pair>& out) {
  // Pairs of two unchanged colliders keep their boxes' answer and their narrow one; the
  // broadphase names the pairs around the changed ones (two non-triggers never interact). Most
  // of those it names again (their boxes moved a little): they keep their place in the sorted
  // list, their narrow answer to be asked again, so that only the few new ones are sorted.
  for (BoxPair& p : boxPairs_) {
    p.changed = changed_[p.first] | changed_[p.second];
    p.named = 0;
  }
  candidates_.clear();
  broadphase_.TakeChangedPairs(candidates_);
  // Neither a pair's trigger flags nor its objects change while it is kept (a flag that
  // changes drops the pair): pairs that cannot interact on those grounds are not kept at all.
  fresh_.clear();
  // A pair's place in the order as one number, so a comparison takes no branch.
  __extension__ typedef unsigned __int128 Key;
  const auto key = [](std::uint64_t firstOrder, std::uint64_t secondOrder) {
    return (static_cast<Key>(firstOrder) << 64) | secondOrder;
  };
  for (const auto& [i, j] : candidates_) {
    const Identity& x = identities_[i];
    const Identity& y = identities_[j];
    if ((!x.trigger && !y.trigger) || x.object == y.object) continue;
    const bool iFirst = x.order < y.order;
    const std::uint32_t first = iFirst ? i : j;
    const std::uint32_t second = iFirst ? j : i;
    const std::uint64_t firstOrder = std::min(x.order, y.order);
    const std::uint64_t secondOrder = std::max(x.order, y.order);
    // The first kept pair not below this one (the pairs are sorted and each is there once),
    // its steps taken by arithmetic rather than by branches, which would be mispredicted.
    const Key wanted = key(firstOrder, secondOrder);
    BoxPair* at = boxPairs_.data();
    std::size_t length = boxPairs_.size();
    if (length > 0) {
      while (length > 1) {
        const std::size_t half = length / 2;
        const auto below = static_cast<std::size_t>(key(at[half].firstOrder, at[half].secondOrder) < wanted);
        at += half & (0 - below);
        length -= half;
      }
      at += static_cast<std::size_t>(key(at->firstOrder, at->secondOrder) < wanted);
    }
    if (at != boxPairs_.data() + boxPairs_.size() && at->firstOrder == firstOrder && at->secondOrder == secondOrder) {
      // Named again (compacting may have moved its colliders to other slots).
      at->first = first;
      at->second = second;
      at->named = 1;
    } else {
      fresh_.push_back({firstOrder, secondOrder, first, second, -1});
    }
  }
  // The changed pairs not named again go; those named again ask their narrow answer anew. Each
  // pair is written to the next place, which only counts when it stays: no branch on the pair.
  std::size_t kept = 0;
  for (std::size_t k = 0; k < boxPairs_.size(); ++k) {
    BoxPair p = boxPairs_[k];
    p.overlaps = static_cast<std::int8_t>(p.overlaps | -static_cast<int>(p.changed));  // -1 when changed
    boxPairs_[kept] = p;
    kept += static_cast<std::size_t>(p.named | (p.changed ^ 1));
  }
  boxPairs_.resize(kept);
  if (!fresh_.empty()) {
    std::sort(fresh_.begin(), fresh_.end());
    merged_.clear();
    std::merge(boxPairs_.begin(), boxPairs_.end(), fresh_.begin(), fresh_.end(), std::back_inserter(merged_));
    boxPairs_.swap(merged_);
  }

  out.clear();
  for (BoxPair& p : boxPairs_) {
    const Identity& a = identities_[p.first];
    const Identity& b = identities_[p.second];
    if (!matrix_.Interacts(a.object->layer(), b.object->layer())) continue;
    if (p.overlaps < 0) p.overlaps = Geometry::Overlaps(shapes_[p.first].shape, shapes_[p.second].shape) ? 1 : 0;
    if (p.overlaps == 0) continue;
    out.push_back({p.firstOrder, p.secondOrder, a.handle, b.handle});
  }
}

void PhysicsWorld::UpdateTriggers() {
  RefreshMembers();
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
