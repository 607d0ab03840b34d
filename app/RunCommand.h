#pragma once
#include <filesystem>
#include <string>
#include <vector>

#include "app/DebugCommands.h"

namespace app {

// How the status reports are written to stdout: a text line each, or one JSON object per line.
enum class ReportFormat { Text, Jsonl };

struct RunOptions {
  std::string scene;  // empty: the world last travelled to, as the start-up opens it
  bool autoUnlock = false;  // debug: every ready unlock area completes at once
  // Debug: the player ant walks into a travel area once it is open, to the next or previous world.
  enum class Travel { None, Next, Back } travel = Travel::None;
  long frames = 600;
  double dt = 1.0 / 60.0;
  std::filesystem::path contentRoot;
  std::filesystem::path savePath;  // empty: the default under the user's data folder
  bool freshSave = false;
  // Debug play: food put into the colony's store at the start and then every simulated minute,
  // and the auto-play that walks the player ant between the queen's eggs and empty slots.
  int foodPerMinute = 0;
  bool autoPlay = false;
  // Debug play of the upgrade menu: the ant type ("player", "work", "battle", "feeders") of which
  // one rank is bought when the gems suffice; the player ant walks into the menu's entry zone for
  // it. Empty: none. With it or the auto-play, an open menu is closed again so the run goes on.
  std::string upgrade;
  // Debug play of the rewarded ads: the ad service starts with the run, and every reward item
  // that shows is tapped, then its dialog's ad button; the grants are reported.
  bool watchRewardAds = false;
  // Debug console options set (or actions pressed) at their time in the run, in the order given.
  std::vector<DebugCommand> debugCommands;
  bool strict = false;  // any error logged during the run makes it fail
  ReportFormat report = ReportFormat::Text;
  double reportEvery = 1.0;  // simulated seconds between status reports
};

// Loads the scene and steps it, then prints the warnings and errors of the run counted by text;
// 0 on success, 1 for a missing scene, broken content, an unreadable save or (strict) any error.
int Run(const RunOptions& options);

}  // namespace app
