/*
 * Keeps the world arrows and the 2D arrow on the target that wins in each of two tables. Adding,
 * removing or resetting changes a table and then re-selects: the winner is stored, the object is
 * switched on or off to match, and the arrow concerned is hidden and set up again. The 2D arrow is
 * placed completely at selection, while Update places the 3D arrow and the marker. Awake has to
 * find the player ant, as without one Update keeps both world arrows hidden.
 */
#include "tutorial/ArrowManager.h"

#include <cstdlib>

#include "colony/Player.h"
#include "colony/Worker.h"
#include "engine/core/Find.h"
#include "engine/core/Log.h"

namespace {

using engine::GameObject;
using engine::Handle;
using engine::Vector3;
using engine::ui::RectTransform;

// The key of the largest absolute priority, the later one in table order among equals; empty
// when the table is.
template <class Key>
Key HighestPriority(const SlotTable<Key, ArrowManager::Info>& table) {
  // Starting at -1 lets a priority of 0 win, and >= hands a tie to the later slot: 100, -100 and
  // 50 in slot order give the second key. Widening to long long before taking the absolute value
  // keeps the lowest int from overflowing.
  Key best{};
  long long bestPriority = -1;
  table.ForEach([&](const Key& key, const ArrowManager::Info& info) {
    const long long priority = std::llabs(static_cast<long long>(info.Priority));
    if (priority >= bestPriority) {
      best = key;
      bestPriority = priority;
    }
  });
  return best;
}

}  // namespace

ArrowManager* ArrowManager::Main() { return engine::MainInstance<ArrowManager>(); }

void ArrowManager::Fields(engine::FieldVisitor& f) {
  f("arrow", arrow);
  f("pointArrow", pointArrow);
  f("arrow2D", arrow2D);
  f("constraint", constraint);
}

void ArrowManager::Awake() {
  const Player* player = Player::Main();
  Worker* ant = player ? player->Ant() : nullptr;
  hasPlayerAnt_ = ant != nullptr;
  if (ant) {
    SetConstraint(ant->gameObject());
  } else {
    engine::Log::ErrorF("ArrowManager on '{}': the scene has no player ant (Player.Main.ant); the world arrow stays hidden",
                        gameObject()->Path());
  }
  // The marker leaves this object so that it neither rides along with the ant nor goes inactive
  // with the object. A change of target therefore has to hide it explicitly.
  if (GameObject* marker = pointArrow.Get()) marker->SetParent(nullptr);
  Show2DArrow(false);
  UpdateCurrentTarget();
}

void ArrowManager::Update() {
  GameObject* target = currentTarget_.Get();
  const Info* info = target ? targets_.Find(currentTarget_) : nullptr;
  if (!info || !hasPlayerAnt_) {
    Show(arrow, false);
    Show(pointArrow, false);
    return;
  }
  const Vector3 targetPosition = target->transform().position();
  if (GameObject* marker = pointArrow.Get()) {
    marker->transform().SetPosition(targetPosition + engine::Vec3::Up * MarkerLift);
    marker->SetActive(true);
  }
  const Vector3 own = transform().position();
  // Height is left out: a target 3 away in x, 4 in z and 10 in y counts as 5. The arrow then shows
  // for a Distance of 2 and hides for a Distance of 5, since the comparison is strict.
  const float horizontal = glm::length(engine::Vector2(targetPosition.x - own.x, targetPosition.z - own.z));
  if (horizontal > info->Distance) {
    Show(arrow, true);
    transform().LookAt(targetPosition);
  } else {
    Show(arrow, false);
  }
}

void ArrowManager::AddTarget(const Handle<GameObject>& target, int priority, float distance) {
  if (!targets_.Add(target, Info(priority, distance, Vector3(0.0f), Vector3(1.0f)))) return;
  UpdateCurrentTarget();
}

void ArrowManager::AddTarget2D(const Handle<RectTransform>& target, int priority, Vector3 offset, Vector3 euler,
                               Vector3 scale) {
  Info info;
  info.Priority = priority;
  info.Offset = offset;
  info.EulerAngle = euler;
  info.LocalScale = scale;
  if (!targets2D_.Add(target, info)) return;
  UpdateCurrentTarget2D();
}

void ArrowManager::RemoveTarget(const Handle<GameObject>& target) {
  if (!targets_.Contains(target)) return;
  Show(pointArrow, false);
  targets_.Remove(target);
  UpdateCurrentTarget();
}

void ArrowManager::RemoveTarget2D(const Handle<RectTransform>& target) {
  if (!targets2D_.Contains(target)) return;
  Show2DArrow(false);
  targets2D_.Remove(target);
  UpdateCurrentTarget2D();
}

void ArrowManager::ResetAllTargets() {
  targets_.Clear();
  targets2D_.Clear();
  Show(pointArrow, false);
  UpdateCurrentTarget();
  UpdateCurrentTarget2D();
}

void ArrowManager::Set2DArrowShow(bool flag) {
  isShow2DArrow_ = flag;
  Show2DArrow(flag);
}

void ArrowManager::SetConstraint(GameObject* antTransform) {
  engine::PositionConstraint* follow = constraint.Get();
  if (!follow) {
    engine::Log::ErrorF("ArrowManager on '{}': no position constraint to follow the player ant with",
                        gameObject()->Path());
    return;
  }
  engine::ConstraintSource source;
  source.sourceTransform = antTransform;
  source.weight = 1;
  follow->sources = {source};
  follow->translationOffset = Vector3(0, RideHeight, 0);
  follow->weight = 1;
  follow->locked = true;
  follow->constraintActive = true;
}

void ArrowManager::UpdateCurrentTarget() {
  currentTarget_ = HighestPriority(targets_);
  UpdateActive();
  Show(pointArrow, false);
  Info* info = targets_.Find(currentTarget_);
  if (!currentTarget_.Get() || !info) return;
  // Written into the table entry itself, so Find must give a mutable Info here. A priority of 1
  // gives a yaw of 0; a priority of 0 or -1 gives 180.
  info->EulerAngle = info->Priority <= 0 ? Vector3(0, FlippedYaw, 0) : Vector3(0.0f);
  if (GameObject* marker = pointArrow.Get()) {
    marker->transform().SetEulerAngles(info->EulerAngle);
    marker->transform().SetLocalScale(info->LocalScale);
  }
}

void ArrowManager::UpdateCurrentTarget2D() {
  currentTarget2D_ = HighestPriority(targets2D_);
  UpdateActive();
  Show2DArrow(false);
  RectTransform* target = currentTarget2D_.Get();
  const Info* info = targets2D_.Find(currentTarget2D_);
  RectTransform* shown = arrow2D.Get();
  if (!target || !info || !shown) return;
  Show2DArrow(isShow2DArrow_);
  // Re-parenting comes first, because the local position set below has to count from the new
  // parent.
  shown->gameObject()->SetParent(target->gameObject(), false);
  engine::Transform& placed = shown->transform();
  placed.SetLocalPosition(info->Offset);
  placed.SetEulerAngles(info->EulerAngle);
  placed.SetLocalScale(info->LocalScale);
}

void ArrowManager::UpdateActive() {
  // Reads both current targets, so a caller must store its new selection first. A UI target alone
  // is enough to keep the object on.
  gameObject()->SetActive(currentTarget_.Get() != nullptr || currentTarget2D_.Get() != nullptr);
}

void ArrowManager::Show(const Handle<GameObject>& object, bool shown) {
  if (GameObject* found = object.Get()) found->SetActive(shown);
}

void ArrowManager::Show2DArrow(bool shown) {
  if (RectTransform* shownArrow = arrow2D.Get()) shownArrow->gameObject()->SetActive(shown);
}
