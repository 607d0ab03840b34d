#pragma once
// The guidance arrows on a small scene: the player controller with its ant, the arrow manager
// with its 3D arrow (a child), the marker under a holder object and the 2D arrow under a screen
// canvas, and UI targets on that canvas. The manager is created last, as a scene load wires it
// after every object exists.

#include <gtest/gtest.h>

#include <ostream>
#include <string>

#include "colony/ColonyRegistration.h"
#include "colony/Player.h"
#include "colony/Worker.h"
#include "engine/animation/PositionConstraint.h"
#include "engine/core/GameObject.h"
#include "engine/testing/EngineFixture.h"
#include "engine/testing/MathAssertions.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/RectTransform.h"
#include "shell/ShellTypes.h"
#include "tutorial/ArrowManager.h"
#include "tutorial/TutorialTypes.h"

namespace tutorial_test {

using engine::GameObject;
using engine::Vector3;
using engine::ui::RectTransform;

class ArrowFixture : public engine::testing::EngineFixture {
 protected:
  static constexpr float kDt = 0.125f;

  ArrowFixture() {
    RegisterShellTypes();
    RegisterColonyTypes();
    RegisterTutorialTypes();
    LoadSceneText(R"({"objects": []})", "Game");
    canvas = GameObject::Create("Canvas");
    canvas->AddComponent<RectTransform>();
    canvas->AddComponent<engine::ui::Canvas>();
  }

  void Frames(int count = 1) { Step(count, kDt); }

  // The player ant at `position` and its controller, which stays inactive: the arrows only read
  // its ant, and its steering would want the touch input.
  Worker* MakePlayerAnt(Vector3 position = Vector3(0.0f)) {
    GameObject* body = GameObject::Create("PlayerAnt");
    body->SetTag("Player");
    body->transform().SetPosition(position);
    antWorker = body->AddComponent<Worker>();
    antWorker->type = WorkerType::Player;
    GameObject* controller = GameObject::Create("PlayerController");
    controller->SetActive(false);
    player = controller->AddComponent<Player>();
    player->ant = antWorker;
    return antWorker;
  }

  ArrowManager* MakeArrows() {
    GameObject* object = GameObject::Create("ArrowManager");
    object->SetActive(false);  // fields first, then Awake
    arrows = object->AddComponent<ArrowManager>();
    arrows->constraint = object->AddComponent<engine::PositionConstraint>();
    GameObject* arrow = GameObject::Create("Arrow");
    arrow->SetParent(object, false);
    arrow->transform().SetLocalPosition({0, 0, 0.5f});
    arrows->arrow = arrow;
    GameObject* holder = GameObject::Create("MarkerHolder");
    holder->transform().SetPosition({50, 0, 50});
    GameObject* marker = GameObject::Create("Marker");
    marker->SetParent(holder, false);
    arrows->pointArrow = marker;
    GameObject* arrow2D = GameObject::Create("Arrow2D");
    arrow2D->SetParent(canvas, false);
    arrows->arrow2D = arrow2D->AddComponent<RectTransform>();
    object->SetActive(true);
    return arrows;
  }

  // The usual scene: a player ant at the origin and the arrows.
  void MakeScene() {
    MakePlayerAnt();
    MakeArrows();
  }

  static GameObject* MakeTarget(const std::string& name, Vector3 position = Vector3(0.0f)) {
    GameObject* target = GameObject::Create(name);
    target->transform().SetPosition(position);
    return target;
  }

  RectTransform* MakeUiTarget(const std::string& name) {
    GameObject* object = GameObject::Create(name);
    object->SetParent(canvas, false);
    return object->AddComponent<RectTransform>();
  }

  bool ManagerActive() const { return arrows->gameObject()->activeSelf(); }
  bool ArrowShown() const { return arrows->arrow->activeInHierarchy(); }
  bool MarkerShown() const { return arrows->pointArrow->activeInHierarchy(); }
  bool Arrow2DShown() const { return arrows->arrow2D->gameObject()->activeSelf(); }

  std::string WarningsAndErrors() const {
    std::string text;
    for (const engine::LogLine& line : log().Lines()) {
      if (line.level != engine::LogLevel::Info) text += line.text + "\n";
    }
    return text;
  }

  GameObject* canvas = nullptr;
  Worker* antWorker = nullptr;
  Player* player = nullptr;
  ArrowManager* arrows = nullptr;
};

// Table rows are named by their `name` in test listings.
template <class Row>
std::string RowName(const ::testing::TestParamInfo<Row>& row) {
  return row.param.name;
}

}  // namespace tutorial_test
