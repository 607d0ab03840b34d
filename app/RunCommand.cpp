#include "app/RunCommand.h"

#include <fmt/format.h>

#include <cmath>

#include "app/ContentCheck.h"
#include "app/Registration.h"
#include "data/LevelDesigner.h"
#include "debug/ColonyStatus.h"
#include "debug/DebugInstance.h"
#include "debug/DebugOptions.h"
#include "engine/ContentError.h"
#include "engine/Engine.h"
#include "engine/Log.h"
#include "engine/PrefsStore.h"
#include "engine/SceneManager.h"

namespace app {

namespace {
void PrintStatus(engine::Engine& engine) {
  const auto& time = engine.time();
  // A colony scene reports its colony; any other scene what it holds.
  if (const std::optional<ColonyStatus> colony = TakeColonyStatus()) {
    fmt::print("t={:.0f}s {}\n", time.time, colony->Line());
    std::fflush(stdout);
    return;
  }
  std::string scenes;
  for (engine::Scene* scene : engine.scenes().LoadedScenes()) {
    if (scene->isPersistent() && scene->rootCount() == 0) continue;
    if (!scenes.empty()) scenes += ",";
    scenes += scene->name();
  }
  fmt::print("t={:.0f}s frame={} scenes={} objects={}\n", time.time, time.frameCount, scenes, engine.objects().LiveCount());
  std::fflush(stdout);
}
}  // namespace

int Run(const RunOptions& options) {
  RegisterGameTypes();
  engine::EngineOptions engineOptions;
  engineOptions.contentRoot = options.contentRoot;
  try {
    const auto savePath = options.savePath.empty() ? engine::PrefsStore::DefaultPath() : options.savePath;
    engineOptions.prefs = engine::PrefsStore::Open(
        savePath, options.freshSave ? engine::PrefsStore::OpenMode::StartFresh : engine::PrefsStore::OpenMode::Normal);
  } catch (const engine::StoreError& e) {
    engine::Log::Error(e.what());
    engine::Log::Error("The saved values were left as they are. Run with --fresh-save to set them aside and start anew.");
    return 1;
  }
  try {
    engine::Engine engine(engineOptions);
    CheckStartUpContent();
    engine.scenes().LoadScene(options.scene);
    TakeColonyStatus();  // eggs laid and hatched are counted from here
    if (options.autoPlay) DebugInstance::Main()->SetIsAutoPlay(true);
    const auto dt = static_cast<float>(options.dt);
    double nextReport = 1.0;
    double nextFood = 0.0;
    for (long frame = 0; frame < options.frames; ++frame) {
      if (options.foodPerMinute > 0 && engine.time().time + 1e-9 >= nextFood) {
        DebugOptions::AddFood(options.foodPerMinute);
        nextFood += 60.0;
      }
      engine.Step(dt);
      // Once per simulated second of scaled time.
      while (engine.time().time + 1e-9 >= nextReport) {
        PrintStatus(engine);
        nextReport += 1.0;
      }
    }
    return 0;
  } catch (const engine::ContentError& e) {
    engine::Log::Error(e.what());
    return 1;
  }
}

}  // namespace app
