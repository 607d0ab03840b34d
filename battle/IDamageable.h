#pragma once
// What an attacker sees of the thing it fights: whether it still counts, a way to hurt it and
// where it stands. Units and the nest are such things; attackers hold them by DamageableRef.

#include "engine/core/Component.h"
#include "engine/core/Handle.h"
#include "engine/core/Transform.h"

class IDamageable {
 public:
  virtual ~IDamageable() = default;
  // It can still be hit and still fights.
  virtual bool IsActive() const = 0;
  virtual void TakeDamage(float damage) = 0;
  // Its placement: where attackers walk to and look at.
  virtual engine::Transform& Placement() const = 0;
};

// A weak reference to a damageable component: empty once the component is destroyed.
class DamageableRef {
 public:
  DamageableRef() = default;
  // `target` must be a component (or null).
  explicit DamageableRef(IDamageable* target) : component_(dynamic_cast<engine::Component*>(target)) {}

  IDamageable* Get() const { return dynamic_cast<IDamageable*>(component_.Get()); }
  explicit operator bool() const { return Get() != nullptr; }

 private:
  engine::Handle<engine::Component> component_;
};
