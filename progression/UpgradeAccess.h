#pragma once
// A hook for level data: its ToActive reveals the scene's upgrade-menu entry zone, so an event
// (an unlock, a tutorial step) can open the way to the menu.

#include "engine/core/Component.h"

class UpgradeAccess : public engine::Component {
  ENGINE_COMPONENT(UpgradeAccess)
 public:
  void ToActive();
};
