/*
 * Gives a carried object its look and its two movements, the hop and the slide. A level change
 * reaches ApplyLook through the subscription made in Awake. Jump and Move both reparent the item
 * first and then animate its local position to 0, so the target stays right even if the point
 * itself moves.
 */
#include "colony/Item.h"

#include <algorithm>

#include "engine/core/Engine.h"
#include "engine/core/Log.h"

void Item::Awake() {
  MyLevel.Subscribe([this](const int& level) { ApplyLook(level); }, destroyToken());
}

void Item::ApplyLook(int level) {
  if (levelEquipments.empty()) return;  // an item without level looks keeps its one look
  // With three looks, level 7 shows look 2 and level -1 shows look 0.
  const int shown = std::clamp(level, 0, static_cast<int>(levelEquipments.size()) - 1);
  for (int i = 0; i < static_cast<int>(levelEquipments.size()); ++i) {
    if (engine::GameObject* look = levelEquipments[static_cast<std::size_t>(i)].Get()) look->SetActive(i == shown);
  }
}

void Item::Init() {
  MyLevel.SetValue(0);
  transform().SetLocalScale(engine::Vector3(1));
  gameObject()->SetActive(true);
}

void Item::SetLevel(int lv) {
  // The test is on the current level, not on lv: with three looks, an item at level 1 accepts 5
  // and shows look 2, and further calls are ignored until Init resets it.
  if (MyLevel.Value() < static_cast<int>(levelEquipments.size()) - 1) MyLevel.SetValue(lv);
}

void Item::Jump(engine::GameObject& point, float jumpPower, int jumpCount, std::function<void()> onComplete) {
  gameObject()->SetParent(&point, true);
  transform().SetLocalScale(engine::Vector3(1));
  CompleteRunning(_doJump);
  engine::Handle<Item> self(this);
  _doJump = engine::Tweens()
                .Jump([self] { return self ? self->transform().localPosition() : engine::Vector3(0); },
                      [self](engine::Vector3 p) { if (self) self->transform().SetLocalPosition(p); },
                      engine::Vector3(0), jumpPower, jumpCount, JumpAnimateDuration)
                .SetLink(destroyToken());
  _doJump.OnComplete([self, onComplete = std::move(onComplete)] {
    if (!self) return;
    // Cleared before onComplete runs, so BeginAnimated is already false there and the callback may
    // start a new jump without it being wiped afterwards.
    self->_doJump = engine::Tween();
    self->transform().SetLocalPosition(engine::Vector3(0));
    if (onComplete) onComplete();
  });
}

void Item::Move(engine::GameObject& point, float duration) {
  gameObject()->SetParent(&point, true);
  CompleteRunning(_doMove);
  engine::Handle<Item> self(this);
  _doMove = engine::Tweens()
                .To([self] { return self ? self->transform().localPosition() : engine::Vector3(0); },
                    [self](engine::Vector3 p) { if (self) self->transform().SetLocalPosition(p); },
                    engine::Vector3(0), duration)
                .SetLink(destroyToken());
  _doMove.OnComplete([self] {
    if (!self) return;
    self->_doMove = engine::Tween();
    self->transform().SetLocalPosition(engine::Vector3(0));
  });
}

void Item::KillAnimations() {
  // The jump goes first because its end action can start a move, as the sorting of an ItemBox
  // does; the next line then completes that move too.
  CompleteRunning(_doJump);
  CompleteRunning(_doMove);
}

void Item::CompleteRunning(engine::Tween& tween) {
  // A copy: the completion callback clears the member while the tween completes.
  engine::Tween running = tween;
  if (running.IsActive()) running.Complete();
}
