#pragma once
// The colony the frame benchmarks play: the designers' Game scene with its rooms' slot lists
// regrown to a given count of ant slots (the rooms keep their shares), the slots moved onto a
// grid in two wings added to the floor, and auto-play on with the run command's food supply
// scaled with the colony.

#include <chrono>
#include <filesystem>

#include <nlohmann/json.hpp>

#include "engine/core/Engine.h"

namespace bench {

constexpr float kFrame = 1.0f / 60.0f;

// The Game scene with `antCount` slots in all, shared out as the designers share theirs.
nlohmann::json ColonyScene(int antCount);

// A content folder for one run: the game's resources and settings, and the generated scene.
class ContentFolder {
 public:
  explicit ContentFolder(int antCount);
  ~ContentFolder();
  ContentFolder(const ContentFolder&) = delete;
  ContentFolder& operator=(const ContentFolder&) = delete;

  const std::filesystem::path& root() const { return root_; }

 private:
  std::filesystem::path root_;
};

class RunningColony {
 public:
  // Loads the generated scene with `antCount` slots; throws when the content is unusable.
  explicit RunningColony(int antCount);

  // The run command's frame: the food supply once a simulated minute, then the step.
  void Frame();
  engine::Engine& engine() { return engine_; }

 private:
  ContentFolder content_;  // outlives the engine and its store
  engine::Engine engine_;
  int foodPerMinute_;
  double nextFood_ = 0.0;
};

inline double MillisecondsSince(std::chrono::steady_clock::time_point start) {
  return std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count();
}

}  // namespace bench
