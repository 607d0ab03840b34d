#include "app/RunCommand.h"

#include <fmt/format.h>
#include <fmt/ranges.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <optional>
#include <vector>

#include "app/ContentCheck.h"
#include "app/LogSummary.h"
#include "app/Registration.h"
#include "app/RunReport.h"
#include "app/SceneServices.h"
#include "app/TravelPilot.h"
#include "colony/AntsManager.h"
#include "debug/ColonyStatus.h"
#include "debug/DebugInstance.h"
#include "debug/DebugOptionTable.h"
#include "debug/DebugOptions.h"
#include "debug/RewardAdDebug.h"
#include "debug/UpgradeMenuDebug.h"
#include "engine/content/ContentError.h"
#include "engine/core/Engine.h"
#include "engine/core/Log.h"
#include "engine/store/PrefsStore.h"
#include "engine/core/SceneManager.h"
#include "engine/flow/Task.h"
#include "progression/LevelMenuB.h"
#include "rewards/AdsManager.h"
#include "tutorial/TutorialPhase.h"
#include "services/ByteBrewProvider.h"
#include "services/GameAnalyticsVS.h"
#include "rewards/GDPR.h"
#include "shell/WorldScenes.h"

namespace app {

namespace {

std::vector<std::string> SceneNamesIn(const std::filesystem::path& folder) {
  std::vector<std::string> names;
  std::error_code error;
  for (const auto& entry : std::filesystem::directory_iterator(folder, error)) {
    if (entry.is_regular_file(error) && entry.path().extension() == ".json") names.push_back(entry.path().stem().string());
  }
  std::sort(names.begin(), names.end());
  return names;
}

// Before the save is opened, so a mistyped scene leaves no new save file behind.
bool SceneExists(const std::filesystem::path& contentRoot, const std::string& scene) {
  const std::filesystem::path folder = contentRoot / "scenes";
  std::error_code error;
  if (std::filesystem::is_regular_file(folder / (scene + ".json"), error)) return true;
  const std::vector<std::string> names = SceneNamesIn(folder);
  engine::Log::ErrorF("scenes/{}.json: no such scene in '{}'; {}", scene, folder.string(),
                      names.empty() ? std::string("it holds no scenes") : fmt::format("the scenes are: {}", fmt::join(names, ", ")));
  return false;
}

std::optional<WorkerType> UpgradeType(const std::string& label) {
  for (int type = 0; type < kWorkerTypeCount; ++type) {
    if (label == WorkerTypeLabel(static_cast<WorkerType>(type))) return static_cast<WorkerType>(type);
  }
  return std::nullopt;
}

bool MenuOpen() {
  const LevelMenuB* menu = LevelMenuB::Main();
  return menu && menu->IsActive();
}

// Auto-play drives the player ant itself, which the tutorial's guidance, locks and held queen
// would stop; a save still in the tutorial is marked as having skipped it, as the debug tools'
// stage selection does.
void SkipTutorialForAutoPlay(engine::PrefsStore& store) {
  const int phase = store.GetInt(kTutorialLevelKey, 0);
  if (IsPlayedPhase(phase) && phase != static_cast<int>(TutorialPhase::PhaseLast)) {
    store.SetInt(kTutorialLevelKey, kTutorialSkipped);
  }
}

// The debug switches live with their scene: each new scene gets them again.
void SwitchOnDebugPlay(const RunOptions& options) {
  if (!options.autoPlay && !options.autoUnlock) return;
  DebugInstance* debug = DebugInstance::Main();
  if (options.autoPlay) debug->SetIsAutoPlay(true);
  if (options.autoUnlock) debug->SetDebugAutoRoom(true);
}

// Sets the option (or presses the action) as the console would, and says what it now reads.
void ApplyDebugCommand(engine::Engine& engine, const RunOptions& options, DebugOptions& debugOptions,
                       const DebugCommand& command) {
  const DebugOption* option = FindDebugOption(command.option);
  if (!option) return;  // the command line let no unknown option through
  option->write(debugOptions, command.value.value_or(""));
  std::string note = fmt::format("debug: {}", command.option);
  if (command.value) note += fmt::format("={}, reads {}", *command.value, option->read(debugOptions));
  PrintNote(engine, options.report, note);
}

void StepFrames(engine::Engine& engine, const RunOptions& options) {
  const auto dt = static_cast<float>(options.dt);
  long reportsDone = 0;  // report k is due at k * reportEvery
  double nextFood = 0.0;
  std::optional<UpgradeMenuDebug> menuPlay;
  if (options.autoPlay || !options.upgrade.empty()) menuPlay.emplace(UpgradeType(options.upgrade));
  std::optional<RewardAdDebug> adPlay;
  if (options.watchRewardAds) adPlay.emplace();
  bool menuWasOpen = false;
  bool sceneChanged = false;
  // The old scene is unloaded before the new one is active, so the change names it from here.
  const engine::Scene* first = engine.scenes().GetActiveScene();
  std::string current = first ? first->name() : std::string();
  const engine::ScopedConnection changes =
      engine.scenes().activeSceneChanged.AddScoped([&](engine::Scene*, engine::Scene* to) {
        if (!to) return;
        sceneChanged = true;
        PrintSceneChange(engine, options.report, current, to->name());
        current = to->name();
      });
  TravelPilot pilot(options.travel == RunOptions::Travel::Back);
  DebugOptions debugOptions;  // the console's, for the whole run
  std::vector<DebugCommand> debugCommands = options.debugCommands;
  std::stable_sort(debugCommands.begin(), debugCommands.end(),
                   [](const DebugCommand& a, const DebugCommand& b) { return a.seconds < b.seconds; });
  std::size_t nextDebug = 0;
  for (long frame = 0; frame < options.frames; ++frame) {
    while (nextDebug < debugCommands.size() && engine.time().unscaledTime + 1e-9 >= debugCommands[nextDebug].seconds) {
      ApplyDebugCommand(engine, options, debugOptions, debugCommands[nextDebug++]);
    }
    // Food goes to a colony: a boot run starts supplying once the world is open.
    if (options.foodPerMinute > 0 && engine.time().time + 1e-9 >= nextFood && AntsManager::Main()) {
      DebugOptions::AddFood(options.foodPerMinute);
      nextFood += 60.0;
    }
    engine.Step(dt);
    if (sceneChanged) {
      sceneChanged = false;
      SwitchOnDebugPlay(options);
    }
    if (options.travel != RunOptions::Travel::None) pilot.Update();
    // Once per interval of scaled time; a frame longer than the interval reports once.
    const double time = engine.time().time + 1e-9;
    if (time >= static_cast<double>(reportsDone + 1) * options.reportEvery) {
      PrintReport(engine, options.report);
      reportsDone = static_cast<long>(std::floor(time / options.reportEvery));
    }
    // The game stands still while the menu is open, so its opening is reported when it happens.
    const bool menuOpen = MenuOpen();
    if (menuOpen && !menuWasOpen) PrintReport(engine, options.report);
    menuWasOpen = menuOpen;
    if (menuPlay) {
      const std::string did = menuPlay->AfterFrame();
      if (!did.empty()) PrintNote(engine, options.report, did);
    }
    if (adPlay) {
      for (const std::string& did : adPlay->AfterFrame()) PrintNote(engine, options.report, did);
    }
  }
  for (; nextDebug < debugCommands.size(); ++nextDebug) {
    engine::Log::WarningF("--debug {}: the run ended before {:g} s", debugCommands[nextDebug].text,
                          debugCommands[nextDebug].seconds);
  }
}

int RunScene(const RunOptions& options) {
  RegisterGameTypes();
  engine::EngineOptions engineOptions;
  engineOptions.contentRoot = options.contentRoot.empty() ? engine::Engine::DefaultContentRoot() : options.contentRoot;
  if (!options.scene.empty() && !SceneExists(engineOptions.contentRoot, options.scene)) return 1;
  engineOptions.cacheRoot = engine::Engine::DefaultCacheRoot();
  try {
    const auto savePath = options.savePath.empty() ? engine::PrefsStore::DefaultPath() : options.savePath;
    engineOptions.prefs = engine::PrefsStore::Open(
        savePath, options.freshSave ? engine::PrefsStore::OpenMode::StartFresh : engine::PrefsStore::OpenMode::Normal);
  } catch (const engine::StoreError& e) {
    engine::Log::Error(e.what());
    switch (e.Fault()) {
      case engine::StoreFault::Unreadable:
        engine::Log::Error("The saved values were left as they are. Run with --fresh-save to set them aside and start anew.");
        break;
      case engine::StoreFault::Locked:
        // Setting aside a file another run is using would lose that run's progress.
        engine::Log::Error("The saved values are in use by another run of the game; they were left as they are. "
                           "Close the other run, then start again.");
        break;
      case engine::StoreFault::Inaccessible:
        engine::Log::Error("The saved values were left as they are.");
        break;
    }
    return 1;
  }
  try {
    // Without a scene named, where a phone starts: the boot scene, then "Init", then the world
    // last travelled to.
    const std::string scene = options.scene.empty() ? std::string(kBootScene) : options.scene;
    if (options.autoPlay) SkipTutorialForAutoPlay(*engineOptions.prefs);
    engine::Engine engine(engineOptions);
    CheckStartUpContent();
    if (options.scene.empty()) {
      // The scenes the start goes through are checked before the first frame like the first.
      const std::string world = WorldSceneOf(engineOptions.prefs->GetInt(kLastStageLevelKey, 0));
      for (const std::string& name : {scene, std::string(GDPR::kNextScene), world}) {
        if (!SceneExists(engineOptions.contentRoot, name)) return 1;
        if (name != scene) CheckScene(name);
      }
    }
    // A scene opened directly skips the start-up: its analytics are started here instead, before
    // the scene's first frame can report anything (the ad service only when ads are watched).
    if (!options.scene.empty()) StartSceneServices(options.watchRewardAds);
    engine.scenes().LoadScene(scene);
    TakeColonyStatus();  // eggs laid and hatched are counted from here
    // A boot run switches them on when the world opens.
    if (!options.scene.empty()) SwitchOnDebugPlay(options);
    StepFrames(engine, options);
    return 0;
  } catch (const engine::ContentError& e) {
    engine::Log::Error(e.what());
    return 1;
  }
}

}  // namespace

int Run(const RunOptions& options) {
  engine::LogTally tally;  // counts from before the save is opened
  const int exitCode = RunScene(options);
  std::fputs(LogSummary(tally).c_str(), stderr);
  if (options.strict && tally.Count(engine::LogLevel::Error) > 0) return 1;
  return exitCode;
}

}  // namespace app
