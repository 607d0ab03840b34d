#pragma once
// The base of the reward dialogs: open while its object is active. It closes at the first move
// of the player ant that begins after the finger has been lifted.

#include "engine/core/Component.h"

class RewardDialog : public engine::Component {
  ENGINE_COMPONENT(RewardDialog)
 public:
  bool IsOpen() const;
  void Open();
  void Close();
  // Each call adds one such close; one left over from an earlier opening may close it too.
  void SetMoveToClose();
};
