#pragma once
#include <filesystem>
#include <string>

namespace app {

struct RunOptions {
  std::string scene = "Game";
  long frames = 600;
  double dt = 1.0 / 60.0;
  std::filesystem::path contentRoot;
  std::filesystem::path savePath;  // empty: the default under the user's data folder
  bool freshSave = false;
  // Debug play: food put into the colony's store at the start and then every simulated minute,
  // and the auto-play that walks the player ant between the queen's eggs and empty slots.
  int foodPerMinute = 0;
  bool autoPlay = false;
};

// Loads the scene and steps it; 0 on success, 1 for broken content or an unreadable save.
int Run(const RunOptions& options);

}  // namespace app
