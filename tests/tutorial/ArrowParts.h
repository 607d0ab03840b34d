#pragma once
// The objects the guidance arrows need, built in code the way the level data wires them.

#include "colony/Player.h"
#include "colony/Worker.h"
#include "engine/animation/PositionConstraint.h"
#include "engine/core/GameObject.h"
#include "engine/ui/RectTransform.h"
#include "tutorial/ArrowManager.h"

namespace tutorial_test {

// The player ant at `position` and its controller, which stays inactive: the arrows only read
// its ant, and its steering would want the touch input.
inline Worker* BuildPlayerAnt(engine::Vector3 position = engine::Vector3(0.0f)) {
  engine::GameObject* body = engine::GameObject::Create("PlayerAnt");
  body->SetTag("Player");
  body->transform().SetPosition(position);
  auto* ant = body->AddComponent<Worker>();
  ant->type = WorkerType::Player;
  engine::GameObject* controller = engine::GameObject::Create("PlayerController");
  controller->SetActive(false);
  controller->AddComponent<Player>()->ant = ant;
  return ant;
}

// The manager with its 3D arrow (a child), the marker under a holder object and the 2D arrow
// under `canvas`. Created last, as a scene load wires it after every object exists.
inline ArrowManager* BuildArrowManager(engine::GameObject& canvas) {
  engine::GameObject* object = engine::GameObject::Create("ArrowManager");
  object->SetActive(false);  // fields first, then Awake
  auto* arrows = object->AddComponent<ArrowManager>();
  arrows->constraint = object->AddComponent<engine::PositionConstraint>();
  engine::GameObject* arrow = engine::GameObject::Create("Arrow");
  arrow->SetParent(object, false);
  arrow->transform().SetLocalPosition({0, 0, 0.5f});
  arrows->arrow = arrow;
  engine::GameObject* holder = engine::GameObject::Create("MarkerHolder");
  holder->transform().SetPosition({50, 0, 50});
  engine::GameObject* marker = engine::GameObject::Create("Marker");
  marker->SetParent(holder, false);
  arrows->pointArrow = marker;
  engine::GameObject* arrow2D = engine::GameObject::Create("Arrow2D");
  arrow2D->SetParent(&canvas, false);
  arrows->arrow2D = arrow2D->AddComponent<engine::ui::RectTransform>();
  object->SetActive(true);
  return arrows;
}

}  // namespace tutorial_test
