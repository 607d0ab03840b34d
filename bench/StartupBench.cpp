// What a start of the game costs until its first frame is done: a fresh engine on the game's
// own content, its balance data read, the designers' Game scene loaded, and the first frame at
// 1/60 s. Each iteration starts kEngines pairs of fresh engines, one after the other, each on a
// new store file (opened before the clock starts: the store is not content) and all on one
// cache folder: the first of a pair finds the cache empty (a first start, or one after the
// floors changed), the second finds what the first left there (every later start).
//   BM_Startup
// Counters, medians over the engines finding the cache filled:
//   engine_ms       the engine and the balance data
//   scene_load_ms   loading the Game scene
//   first_frame_ms  the first frame, navigation mesh build included
//   startup_ms      the three together: content load plus the first frame
//   mesh_build_ms   a whole navigation mesh build of the loaded scene, timed on its own after
//                   the first frame (with the obstacles carved by then: areas the first frame
//                   opened make it a build of the tiles, not the first frame's kept mesh)
// and over the engines finding it empty: cold_startup_ms, cold_first_frame_ms, cold_mesh_build_ms.
#include <benchmark/benchmark.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <string>
#include <vector>

#include "app/Registration.h"
#include "bench/GrownColony.h"
#include "data/LevelDesigner.h"
#include "engine/core/Engine.h"
#include "engine/core/Log.h"
#include "engine/store/PrefsStore.h"
#include "tutorial/TutorialPhase.h"
#include "engine/core/SceneManager.h"
#include "engine/navigation/NavMesh.h"

namespace {

namespace fs = std::filesystem;
using bench::MillisecondsSince;

constexpr int kEngines = 15;

struct StartTimes {
  double engine = 0;
  double sceneLoad = 0;
  double firstFrame = 0;
  double meshBuild = 0;
};

enum class Cache { Empty, Filled };

StartTimes StartOnce(const fs::path& folder, Cache cache) {
  const fs::path storeFile = folder / "prefs.sqlite";
  const fs::path cacheRoot = folder / "cache";
  fs::remove(storeFile);
  if (cache == Cache::Empty) fs::remove_all(cacheRoot);
  engine::EngineOptions options;
  options.prefs = engine::PrefsStore::Open(storeFile);
  options.prefs->SetInt(kTutorialLevelKey, kTutorialSkipped);  // the grown colony's start: past the tutorial
  options.cacheRoot = cacheRoot;
  StartTimes times;

  auto start = std::chrono::steady_clock::now();
  engine::Engine engine(options);
  if (!LevelDesigner::Instance()) throw std::runtime_error("no balance data in the content's resources");
  times.engine = MillisecondsSince(start);

  start = std::chrono::steady_clock::now();
  engine.scenes().LoadScene("Game");
  times.sceneLoad = MillisecondsSince(start);

  start = std::chrono::steady_clock::now();
  engine.Step(bench::kFrame);
  times.firstFrame = MillisecondsSince(start);

  // A whole build from an empty cache, with what the first frame kept set aside meanwhile: the
  // next start finds what a start leaves, not what this extra build carved after the first frame.
  const fs::path kept = folder / "cache-kept";
  if (cache == Cache::Empty) fs::rename(cacheRoot, kept);
  start = std::chrono::steady_clock::now();
  engine::NavMesh::Rebuild();
  times.meshBuild = MillisecondsSince(start);
  if (cache == Cache::Empty) {
    fs::remove_all(cacheRoot);
    fs::rename(kept, cacheRoot);
  }
  return times;
}

double Median(std::vector<double> values) {
  if (values.empty()) return 0.0;
  std::sort(values.begin(), values.end());
  const std::size_t middle = values.size() / 2;
  return values.size() % 2 == 1 ? values[middle] : (values[middle - 1] + values[middle]) / 2;
}

void BM_Startup(benchmark::State& state) {
  engine::Log::SetStderrLevel(engine::LogLevel::Error);
  app::RegisterGameTypes();
  const fs::path folder = fs::temp_directory_path() / ("antcolony-startup-" + std::to_string(::getpid()));
  fs::create_directories(folder);
  std::vector<double> engineMs, sceneMs, frameMs, startupMs, meshMs;
  std::vector<double> coldStartupMs, coldFrameMs, coldMeshMs;
  try {
    for (auto _ : state) {
      for (int i = 0; i < kEngines; ++i) {
        const StartTimes cold = StartOnce(folder, Cache::Empty);
        coldStartupMs.push_back(cold.engine + cold.sceneLoad + cold.firstFrame);
        coldFrameMs.push_back(cold.firstFrame);
        coldMeshMs.push_back(cold.meshBuild);
        const StartTimes warm = StartOnce(folder, Cache::Filled);
        engineMs.push_back(warm.engine);
        sceneMs.push_back(warm.sceneLoad);
        frameMs.push_back(warm.firstFrame);
        startupMs.push_back(warm.engine + warm.sceneLoad + warm.firstFrame);
        meshMs.push_back(warm.meshBuild);
      }
    }
  } catch (const std::exception& e) {
    state.SkipWithError(e.what());
  }
  std::error_code ignored;
  fs::remove_all(folder, ignored);
  state.counters["engine_ms"] = Median(engineMs);
  state.counters["scene_load_ms"] = Median(sceneMs);
  state.counters["first_frame_ms"] = Median(frameMs);
  state.counters["startup_ms"] = Median(startupMs);
  state.counters["mesh_build_ms"] = Median(meshMs);
  state.counters["cold_startup_ms"] = Median(coldStartupMs);
  state.counters["cold_first_frame_ms"] = Median(coldFrameMs);
  state.counters["cold_mesh_build_ms"] = Median(coldMeshMs);
}
BENCHMARK(BM_Startup)->Iterations(1)->Unit(benchmark::kMillisecond);

}  // namespace
