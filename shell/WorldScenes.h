#pragma once
// The first scene, the five world scenes and the saved values of world travel that the start-up reads.

#include <array>
#include <string>

inline constexpr const char* kBootScene = "Boot";  // the first scene a start opens
inline constexpr std::array<const char*, 5> kWorldScenes{"Game", "Game2", "Game3", "Game4", "Game5"};
inline constexpr const char* kLastStageLevelKey = "LastStageLevel";      // the world travelled to last
inline constexpr const char* kLatestStageLevelKey = "LatestStageLevel";  // the furthest world reached

// The scene of the world last travelled to; the first world for any other value.
inline std::string WorldSceneOf(int lastStageLevel) {
  if (lastStageLevel < 0 || lastStageLevel >= static_cast<int>(kWorldScenes.size())) return kWorldScenes[0];
  return kWorldScenes[static_cast<std::size_t>(lastStageLevel)];
}
