#pragma once
// A small battle arena for the battle tests: a walkable floor, units built as the level data
// builds them (agent, animated model, optional hit-point bar), the nest, and frames stepped with
// a fixed frame time of 1/8 s.

#include <gtest/gtest.h>

#include <ostream>
#include <string>

#include "battle/AntNest.h"
#include "battle/BattleAnt.h"
#include "battle/BattleEnemy.h"
#include "battle/BattleTypes.h"
#include "battle/BattleUnit.h"
#include "battle/HitPointView.h"
#include "data/DataTypes.h"
#include "engine/animation/Animator.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/flow/Time.h"
#include "engine/navigation/NavFloor.h"
#include "engine/navigation/NavMeshAgent.h"
#include "engine/testing/EngineFixture.h"
#include "engine/ui/Image.h"
#include "shell/ShellTypes.h"

namespace battle_test {

using engine::GameObject;
using engine::Vector3;

struct UnitOptions {
  Vector3 position{0.0f};
  float stoppingDistance = 0.5f;
  bool agent = true;
  bool bar = true;
};

// Statistics for a test unit.
inline BattleState MakeState(float hp, float attack, float attackSpeed, float moveSpeed) {
  BattleState state(static_cast<int>(hp));
  state.AttackDamage = attack;
  state.AttackSpeed = attackSpeed;
  state.MoveSpeed = moveSpeed;
  return state;
}

class BattleFixture : public engine::testing::EngineFixture {
 protected:
  static constexpr float kDt = 0.125f;

  BattleFixture() : EngineFixture(ANTCOLONY_TEST_CONTENT_DIR) {
    RegisterDataTypes();
    RegisterShellTypes();
    RegisterBattleTypes();
    LoadSceneText(R"({"objects": []})", "Battle");
  }

  void Frames(int count = 1) { Step(count, kDt); }
  // Frames until `seconds` of frame time have passed.
  void Seconds(float seconds) { Frames(static_cast<int>(seconds / kDt + 0.5f)); }

  // A walkable floor whose top is at y = 0.
  static void MakeFloor(Vector3 size = {30, 1, 30}) {
    GameObject* floor = GameObject::Create("Floor");
    floor->transform().SetPosition(Vector3(0, -0.5f, 0));
    floor->AddComponent<engine::NavFloor>()->size = size;
  }

  // A unit of class T (BattleUnit, BattleAnt or BattleEnemy), built hidden and shown at the
  // end as a scene load would. Its model runs the enemy animation ("Speed", "AttackTrigger",
  // "IsDie").
  template <class T = BattleUnit>
  static T* MakeUnit(const std::string& name, const UnitOptions& options = {}) {
    GameObject* object = GameObject::Create(name);
    object->SetActive(false);
    object->transform().SetPosition(options.position);
    auto* unit = object->AddComponent<T>();
    if (options.agent) {
      auto* agent = object->AddComponent<engine::NavMeshAgent>();
      agent->SetAcceleration(100);
      agent->SetStoppingDistance(options.stoppingDistance);
      agent->SetAvoidancePriority(40);
      unit->nav = agent;
    }
    GameObject* model = GameObject::Create(name + "Model");
    model->SetParent(object, false);
    auto* animator = model->AddComponent<engine::Animator>();
    animator->controller = engine::ResourceRef<engine::AnimatorController>("Animators/Enemy");
    unit->animator = animator;
    if (options.bar) unit->hpView = MakeBar(*object);
    object->SetActive(true);
    return unit;
  }

  static HP::HitPointView* MakeBar(GameObject& parent) {
    GameObject* viewObject = GameObject::Create("HPView");
    viewObject->SetParent(&parent, false);
    auto* view = viewObject->AddComponent<HP::HitPointView>();
    GameObject* bar = GameObject::Create("Bar");
    bar->SetParent(viewObject, false);
    view->hpBarObject = bar;
    GameObject* gauge = GameObject::Create("Gauge");
    gauge->SetParent(bar, false);
    view->hpBarGauge = gauge->AddComponent<engine::ui::Image>();
    return view;
  }

  static AntNest* MakeNest(Vector3 position = Vector3(0.0f)) {
    GameObject* object = GameObject::Create("Nest");
    object->transform().SetPosition(position);
    return object->AddComponent<AntNest>();
  }

  static bool BarShown(const BattleUnit& unit) { return unit.hpView->hpBarObject->activeSelf(); }
  static float Fill(const HP::HitPointView& view) { return view.hpBarGauge->fillAmount; }

  std::string Errors() const {
    std::string text;
    for (const engine::LogLine& line : log().Lines()) {
      if (line.level == engine::LogLevel::Error) text += line.text + "\n";
    }
    return text;
  }
};

}  // namespace battle_test
