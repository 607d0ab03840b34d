#pragma once
// A carried object: a grain of sand, a piece of food or an egg. Pooled; its look follows its level.

#include <functional>
#include <vector>

#include "data/ColonyTypes.h"
#include "engine/core/Component.h"
#include "engine/content/Fields.h"
#include "engine/flow/Reactive.h"
#include "engine/flow/Tween.h"
#include "shell/PoolManager.h"

class Item : public engine::Component, public IPooledAnimations {
  ENGINE_COMPONENT(Item)
 public:
  using ItemType = ::ItemType;
  static constexpr float JumpAnimateDuration = 0.5f;

  ItemType type = ItemType::Sand;
  std::vector<engine::Handle<engine::GameObject>> levelEquipments;  // the look at each level
  engine::ReactiveProperty<int> MyLevel{0};

  void Fields(engine::FieldVisitor& f) override {
    f("type", type);
    f("levelEquipments", levelEquipments);
  }
  void Awake() override;

  // Level 0, scale 1, shown: for items restored into a box.
  void Init();
  // Raises the level only while it is below the highest look; never lowers it.
  void SetLevel(int lv);
  // Parents the item to `point` and hops it onto the point's origin in JumpAnimateDuration.
  void Jump(engine::GameObject& point, float jumpPower, int jumpCount, std::function<void()> onComplete = {});
  // Parents the item to `point` and slides it onto the point's origin in `duration`.
  void Move(engine::GameObject& point, float duration);
  // Completes the running jump and move (their end actions run).
  void KillAnimations() override;

  ItemType Type() const { return type; }
  bool BeginAnimated() const { return _doJump.IsActive(); }

 private:
  void ApplyLook(int level);
  static void CompleteRunning(engine::Tween& tween);
  engine::Tween _doJump;
  engine::Tween _doMove;
};
