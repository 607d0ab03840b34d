#pragma once
// Debug travel for headless runs: once the travel area to the next world (or the previous one) is
// open, the player ant walks into it, which changes the scene.

namespace app {

class TravelPilot {
 public:
  explicit TravelPilot(bool back) : back_(back) {}
  // Once per frame.
  void Update();

 private:
  bool back_;
};

}  // namespace app
