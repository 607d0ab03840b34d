#pragma once
// Debug travel for headless runs: once the world's gate to the next world is open, the player ant
// walks into that travel area (which then changes the scene).

namespace app {

class TravelPilot {
 public:
  // Once per frame.
  void Update();
};

}  // namespace app
