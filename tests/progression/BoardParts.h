#pragma once
// The pieces of an upgrade board the progression tests build by hand: labels, the five statistic
// rows, the three buttons with a cost label per gem kind, and the board itself.

#include <string>

#include "colony/HaveGemCountManager.h"
#include "data/ColonyTypes.h"
#include "engine/core/GameObject.h"
#include "engine/ui/Button.h"
#include "engine/ui/Text.h"
#include "progression/BuffState.h"
#include "progression/BuffStatesBoard.h"

namespace progression_test::board_parts {

using engine::GameObject;

inline GameObject* Child(GameObject& parent, const std::string& name) {
  GameObject* child = GameObject::Create(name);
  child->SetParent(&parent, false);
  return child;
}

inline engine::ui::Text* Label(GameObject& parent, const std::string& name) {
  return Child(parent, name)->AddComponent<engine::ui::Text>();
}

inline BuffState* MakeRow(GameObject& parent, const std::string& name) {
  auto* row = Child(parent, name)->AddComponent<BuffState>();
  row->tmpBuffValue = Label(*row->gameObject(), "Value");
  row->offsetBuffValue = Label(*row->gameObject(), "Gain");
  return row;
}

inline BuffStatesBoard::ApplyButton MakeButton(GameObject& parent, const std::string& name) {
  BuffStatesBoard::ApplyButton button;
  GameObject* object = Child(parent, name);
  button.button = object->AddComponent<engine::ui::Button>();
  for (int kind = 0; kind < kGemTypeCount; ++kind) {
    BuffStatesBoard::GemValueUI label;
    label.uiObject = Child(*object, "Gem " + std::to_string(kind));
    label.tmpValue = Label(*label.uiObject, "Text");
    button.gemUIs.push_back(label);
  }
  return button;
}

// A board of `type` on `object`, its counters those of the menu.
inline BuffStatesBoard* MakeBoard(GameObject& object, WorkerType type, HaveGemCountManager* counters) {
  auto* board = object.AddComponent<BuffStatesBoard>();
  board->workerType = type;
  board->tmpLevel = Label(object, "Rank");
  board->buffHP = MakeRow(object, "HP");
  board->buffAttack = MakeRow(object, "Attack");
  board->buffItemStock = MakeRow(object, "Item Stock");
  board->buffWorkSpeed = MakeRow(object, "Work Speed");
  board->buffMoveSpeed = MakeRow(object, "Move Speed");
  board->btnUpgradeApply = MakeButton(object, "Apply");
  board->btnUpgradeFail = MakeButton(object, "Fail");
  board->btnUpgradeMax = MakeButton(object, "Max");
  board->haveGemCountManager = counters;
  return board;
}

}  // namespace progression_test::board_parts
