#pragma once
// The guidance arrows on a small scene: the player ant, the arrow manager with its arrows, a
// screen canvas and UI targets on it.

#include <gtest/gtest.h>

#include <ostream>
#include <string>

#include "ArrowParts.h"
#include "colony/ColonyRegistration.h"
#include "engine/core/GameObject.h"
#include "engine/testing/EngineFixture.h"
#include "engine/testing/MathAssertions.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/RectTransform.h"
#include "shell/ShellTypes.h"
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

  Worker* MakePlayerAnt(Vector3 position = Vector3(0.0f)) { return antWorker = BuildPlayerAnt(position); }

  ArrowManager* MakeArrows() { return arrows = BuildArrowManager(*canvas); }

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
  ArrowManager* arrows = nullptr;
};

// Table rows are named by their `name` in test listings.
template <class Row>
std::string RowName(const ::testing::TestParamInfo<Row>& row) {
  return row.param.name;
}

}  // namespace tutorial_test
