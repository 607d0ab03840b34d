#pragma once
// Trigger detection for the current engine, run once per frame at the physics phase (before
// starts and updates), and overlap queries over the same colliders.
//
// The trigger rule:
// - Nothing is evaluated while the scaled frame time is 0: overlaps that begin or end during a
//   pause are seen when time runs again.
// - Two colliders interact when at least one is a trigger, both are enabled, both objects are
//   active in the hierarchy, they sit on different objects and their layers interact (see
//   LayerMatrix).
// - Enter: an interacting pair starts to overlap, which includes a collider being created,
//   enabled or shown while it overlaps.
// - Exit: a pair of live, enabled colliders on active objects stops interacting, which is moving
//   apart (or a layer or trigger flag change that ends the interaction). Disabling a collider,
//   hiding or destroying its object sends no exit: its pairs are forgotten at once, and being
//   enabled or shown again while overlapping is a new Enter.
// - Callbacks go to every component of the collider's object (disabled components too), as
//   OnTriggerEnter(other) / OnTriggerExit(other), `other` being the other object's collider.
// - Order: this frame's overlapping pairs are found first; then all exits, then all enters, each
//   sorted by the pair's (earlier-created collider, later-created collider); within a pair the
//   earlier-created collider's object hears first, its components in their order on the object.
// - Before each single callback the pair is checked again: both colliders live, enabled and on
//   active objects (and, for an enter, not forgotten meanwhile). So a callback may destroy,
//   disable, hide or move anything; what it moves is seen at the next frame.
// - A callback that throws is logged as "Class.OnTriggerEnter on 'path' threw: what"; the rest
//   are still delivered.

#include <cstdint>
#include <limits>
#include <optional>
#include <vector>

#include "engine/core/Handle.h"
#include "engine/math/Math.h"
#include "engine/physics/Broadphase.h"
#include "engine/physics/Collider.h"
#include "engine/physics/Geometry.h"
#include "engine/physics/LayerMatrix.h"

namespace engine {

class Component;
class GameObject;
class ObjectTable;

// Calls one trigger callback, logging (with class and callback name) whatever it throws.
void InvokeTriggerCallback(Component& component, void (Component::*callback)(Collider&), Collider& other,
                           const char* name);

struct RaycastHit {
  Collider* collider = nullptr;
  Vector3 point{0.0f};
  Vector3 normal{0.0f};
  float distance = 0;
};

class PhysicsWorld {
 public:
  // Reads the layer matrix from <contentRoot>/settings/Layers.json and hooks the current
  // engine's physics phase.
  PhysicsWorld();
  // Colliders still in the world outlive it (the engine frees its objects last): they are let go.
  ~PhysicsWorld();
  PhysicsWorld(const PhysicsWorld&) = delete;
  PhysicsWorld& operator=(const PhysicsWorld&) = delete;

  // The current engine's world, made on first use.
  static PhysicsWorld& Current();

  LayerMatrix& layerMatrix() { return matrix_; }

  // The physics phase: updates triggers unless scaled time stands still.
  void Step();
  // Finds the overlapping pairs now and delivers exits and enters, paused or not.
  void UpdateTriggers();

  // Enabled colliders on active objects, in creation order.
  std::vector<Collider*> Colliders() const;
  // Whether the two overlapped at the last update and neither was disabled or hidden since.
  bool IsTouching(const Collider& a, const Collider& b) const;
  std::size_t touchingPairCount() const { return pairs_.size(); }

  // Queries over the colliders as they are now: enabled ones on active objects whose layer is
  // in `layerMask`, triggers included. Each looks at every such collider once.
  // Colliders overlapping the sphere, in creation order.
  std::vector<Collider*> OverlapSphere(const Vector3& center, float radius, std::uint32_t layerMask) const;
  // The nearest hit within maxDistance (earlier-created collider on a tie); a ray starting
  // inside a collider does not hit that collider.
  std::optional<RaycastHit> Raycast(const Vector3& origin, const Vector3& direction, float maxDistance,
                                    std::uint32_t layerMask) const;

 private:
  friend class Collider;

  // A slot of the world: a collider (nullptr when the slot is free) and what the overlap pass
  // knows of it, in three tables by slot: what the refresh reads of every collider (one cache
  // line), who the collider is, and its shape. Slots keep their index while the collider stays
  // (until the table is compacted, which files the moved ones anew), so the broadphase and the
  // cached box pairs can name it by slot. A collider leaves its slot by the time its memory is
  // freed, so `collider` can always be read; between destruction and freeing it reads as
  // destroyed.
  struct alignas(64) Member {
    Collider* collider = nullptr;
    // The collider's own, kept here so the update reaches it without going through the
    // collider and its object: a collider never changes object.
    const Transform* transform = nullptr;
    // What the shape was worked out from: while the transform's world version and the settings
    // stay, so does the shape, and it is not worked out again.
    std::uint64_t worldVersion = 0;
    Collider::ShapeSettings settings;
    // As last filed in the broadphase.
    bool trigger = false;
    bool filed = false;
    Collider::Kind kind = Collider::Kind::Box;  // the collider's, which never changes
    // From the collider's trigger flag to the last byte of its settings, which follow it.
    std::uint8_t settingsReach = 0;
  };
  static_assert(sizeof(Member) == 64, "a member's refresh reads one cache line");
  // What the pair search reads of a slot besides its shape.
  struct Identity {
    std::uint64_t order = 0;
    const GameObject* object = nullptr;
    Handle<Collider> handle;
    bool trigger = false;  // as filed, like Member::trigger
  };
  struct alignas(64) Shape {
    Geometry::Shape shape;
  };
  // Two slots whose boxes intersect, at least one a trigger, and the narrow answer once asked:
  // kept while neither collider's shape or trigger flag changes. `first` is the slot of the
  // earlier-created collider; kept sorted by the creation orders, as the pairs are.
  struct BoxPair {
    std::uint64_t firstOrder;
    std::uint64_t secondOrder;
    std::uint32_t first;
    std::uint32_t second;
    std::int8_t overlaps;  // -1: not asked yet
    // In the pair search only: whether a collider of it changed, and whether the broadphase
    // named it again.
    std::uint8_t changed = 0;
    std::uint8_t named = 0;
    bool operator<(const BoxPair& other) const {
      return firstOrder != other.firstOrder ? firstOrder < other.firstOrder : secondOrder < other.secondOrder;
    }
  };
  // An overlapping pair; `first` is the earlier-created collider.
  struct Pair {
    std::uint64_t firstOrder;
    std::uint64_t secondOrder;
    Handle<Collider> first;
    Handle<Collider> second;
    bool operator<(const Pair& other) const {
      return firstOrder != other.firstOrder ? firstOrder < other.firstOrder : secondOrder < other.secondOrder;
    }
  };

  // Called from the collider's OnEnable / OnDisable.
  void Add(Collider& collider);
  void Remove(Collider& collider);
  void Vacate(std::size_t slot);
  void MarkOccupied(std::size_t slot, bool occupied);
  bool IsOccupied(std::size_t slot) const { return (occupied_[slot / 64] >> (slot % 64)) & 1u; }
  void Compact();
  void Move(std::uint32_t from, std::uint32_t to);
  void Forget(std::uint64_t order);
  bool IsListed(const Pair& pair) const;

  void RefreshMembers();
  // Works the slot's shape out again if its transform's world values or its settings changed
  // since; whether its bits did. `c` is the member's collider.
  template <class T>
  bool Reshape(std::size_t slot, Member& m, const T& c);
  void FindOverlaps(std::vector<Pair>& out);
  void Deliver(const Pair& pair, bool enter);
  void DeliverTo(const Pair& pair, const Handle<Collider>& receiver, const Handle<Collider>& other, bool enter);
  bool Stands(const Pair& pair, bool enter) const;

  // Whether objects wait to be freed is all that a held collider's being destroyed needs to be
  // looked at for: until freed, a destroyed object waits there.
  const ObjectTable* objects_;
  LayerMatrix matrix_;
  Broadphase broadphase_;
  std::vector<Member> members_;          // by slot
  std::vector<Identity> identities_;     // by slot
  std::vector<Shape> shapes_;            // by slot
  std::vector<std::uint64_t> occupied_;  // a bit per slot: set while a collider holds it
  std::vector<std::uint32_t> freeSlots_;  // not filed, no box pairs
  std::vector<std::uint32_t> vacated_;    // still filed: freed at the next update
  std::vector<BoxPair> boxPairs_;
  std::vector<Pair> pairs_;  // overlapping at the last update, sorted

  // Scratch, kept to reuse memory.
  std::vector<std::uint8_t> changed_;  // per slot: shape, trigger flag or collider changed
  std::vector<std::uint32_t> held_;    // the occupied slots, in order
  std::vector<Broadphase::IndexPair> candidates_;
  std::vector<BoxPair> fresh_;
  std::vector<BoxPair> merged_;
  std::vector<Pair> current_;
};

}  // namespace engine
