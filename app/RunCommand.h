#pragma once
#include <filesystem>
#include <string>

namespace app {

struct RunOptions {
  std::string scene = "Sample";
  long frames = 600;
  double dt = 1.0 / 60.0;
  std::filesystem::path contentRoot;
  std::filesystem::path savePath;  // empty: the default under the user's data folder
  bool freshSave = false;
};

// Loads the scene and steps it; 0 on success, 1 for broken content or an unreadable save.
int Run(const RunOptions& options);

}  // namespace app
