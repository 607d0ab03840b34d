#pragma once
#include <filesystem>
#include <string>

namespace app {

struct RunOptions {
  std::string scene = "Sample";
  long frames = 600;
  double dt = 1.0 / 60.0;
  std::filesystem::path contentRoot;
};

// Loads the scene and steps it; 0 on success, 1 for broken content.
int Run(const RunOptions& options);

}  // namespace app
