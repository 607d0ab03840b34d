#pragma once
// The run command's play of the upgrade menu, since no finger presses its buttons in a headless
// run: with an ant type to buy, the player ant walks into the menu's entry zone (until the menu
// has opened once); whenever the menu is open, one rank of that type is bought when the gems
// suffice, and the back button closes the menu again in the frame after, so the run goes on.
// Without a type it only closes a menu that the auto-play's walks opened.

#include <optional>
#include <string>

#include "data/ColonyTypes.h"

class UpgradeMenuDebug {
 public:
  explicit UpgradeMenuDebug(std::optional<WorkerType> buyType) : buyType_(buyType) {}

  // Between frames: presses what the open menu needs next, or walks the player ant to the entry
  // zone. Returns what it did in words ("upgrade menu: ..."), empty when it did nothing.
  std::string AfterFrame();

  bool Bought() const { return bought_; }

 private:
  std::string Buy();

  std::optional<WorkerType> buyType_;
  bool triedThisOpening_ = false;
  bool bought_ = false;
  bool visited_ = false;  // the menu opened once: the player ant is left to the game again
};
