// Navigation costs on a colony-sized scene: a 60 x 60 floor with 100 obstacle boxes.
//   BM_CrowdFrame        one frame with 200 agents walking between random points
//   BM_BuildMesh         a whole mesh build (what a full rebuild costs per change)
//   BM_ObstacleToggle    one obstacle hidden or shown, carved into the mesh
//   BM_DigTen            ten obstacles hidden at once, then shown again
//   BM_CalculatePath     one path query between random points
//   BM_TileSize*         obstacle toggle and build against the tile cache's tile size
// Strategies (the benchmark argument): 0 = tile cache, 1 = touched tiles rebuilt from geometry,
// 2 = one big tile rebuilt whole.
#include <benchmark/benchmark.h>

#include <vector>

#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/math/Random.h"
#include "engine/core/SceneManager.h"
#include "engine/navigation/NavFloor.h"
#include "engine/navigation/NavMesh.h"
#include "engine/navigation/NavMeshAgent.h"
#include "engine/navigation/NavObstacle.h"
#include "engine/physics/Collider.h"

namespace engine {
namespace {

constexpr float kFrame = 1.0f / 60.0f;
constexpr float kHalfSide = 30.0f;

NavMeshSettings SettingsFor(int strategy, int tileSize = NavMeshSettings{}.tileSize) {
  NavMeshSettings settings;
  settings.tileSize = tileSize;
  settings.updateMode = strategy == 0 ? NavMeshUpdateMode::TileCache : NavMeshUpdateMode::RebuildTiles;
  if (strategy == 2) settings.tileSize = 420;  // the whole floor in one tile
  return settings;
}

const char* StrategyName(int strategy) {
  static const char* const names[] = {"tile cache", "rebuild touched tiles", "rebuild one big tile"};
  return names[strategy];
}

class Colony {
 public:
  // With `zones`, every ant also carries a trigger sphere and that many trigger boxes stand about
  // as work zones, as in a colony scene.
  Colony(int strategy, int obstacleCount, int agentCount, int tileSize = NavMeshSettings{}.tileSize, int zones = 0) {
    Log::SetStderrLevel(LogLevel::Error);
    RegisterNavigationComponents();
    engine_.scenes().CreateScene("Colony");
    Random::InitState(20240611);
    NavMesh::SetSettings(SettingsFor(strategy, tileSize));

    GameObject* ground = GameObject::Create("Ground");
    ground->transform().SetPosition({0, -0.5f, 0});
    ground->AddComponent<NavFloor>()->size = {2 * kHalfSide, 1, 2 * kHalfSide};
    for (int i = 0; i < obstacleCount; ++i) {
      GameObject* sand = GameObject::Create("Sand");
      const Vector3 size(Random::Range(1.0f, 4.0f), 1.0f, Random::Range(1.0f, 4.0f));
      sand->transform().SetPosition({Random::Range(-27.0f, 27.0f), 0.5f, Random::Range(-27.0f, 27.0f)});
      if (i % 2 == 1) sand->transform().SetRotation(Quat::Euler(0, Random::Range(0.0f, 90.0f), 0));
      sand->AddComponent<NavObstacle>()->size = size;
      obstacles_.push_back(sand);
    }
    engine_.Step(kFrame);  // builds the mesh
    for (int i = 0; i < agentCount; ++i) {
      GameObject* ant = GameObject::Create("Ant");
      ant->transform().SetPosition(RandomPoint());
      agents_.push_back(ant->AddComponent<NavMeshAgent>());
      if (zones > 0) ant->AddComponent<SphereCollider>()->radius = 0.3f;
    }
    for (int i = 0; i < zones; ++i) {
      GameObject* zone = GameObject::Create("WorkZone");
      zone->transform().SetPosition(RandomPoint());
      auto* box = zone->AddComponent<BoxCollider>();
      box->size = Vector3(1.5f, 1, 1.5f);
      box->isTrigger = true;
    }
    engine_.Step(kFrame);
    for (NavMeshAgent* agent : agents_) agent->SetDestination(RandomPoint());
  }

  // A random point on the mesh.
  Vector3 RandomPoint() {
    for (;;) {
      const Vector3 p(Random::Range(-kHalfSide, kHalfSide), 0.0f, Random::Range(-kHalfSide, kHalfSide));
      if (auto onMesh = NavMesh::SamplePosition(p, 0.5f)) return *onMesh;
    }
  }

  // A frame of game: agents that got there pick a new point, then the engine steps.
  void Frame() {
    for (NavMeshAgent* agent : agents_) {
      if (!agent->pathPending() && !agent->hasPath()) agent->SetDestination(RandomPoint());
    }
    engine_.Step(kFrame);
  }

  std::vector<GameObject*>& obstacles() { return obstacles_; }

 private:
  Engine engine_;
  std::vector<GameObject*> obstacles_;
  std::vector<NavMeshAgent*> agents_;
};

void BM_CrowdFrame(benchmark::State& state) {
  Colony colony(0, 100, static_cast<int>(state.range(0)));
  for (int i = 0; i < 120; ++i) colony.Frame();  // past the first burst of path requests
  for (auto _ : state) colony.Frame();
  state.SetLabel(std::to_string(state.range(0)) + " agents");
}
BENCHMARK(BM_CrowdFrame)->Arg(200)->Unit(benchmark::kMillisecond);

// 200 ants walking with a trigger each, among 300 trigger zones: 500 colliders in all.
void BM_CrowdAndTriggersFrame(benchmark::State& state) {
  Colony colony(0, 100, 200, NavMeshSettings{}.tileSize, 300);
  for (int i = 0; i < 120; ++i) colony.Frame();
  for (auto _ : state) colony.Frame();
}
BENCHMARK(BM_CrowdAndTriggersFrame)->Unit(benchmark::kMillisecond);

void BM_BuildMesh(benchmark::State& state) {
  const int strategy = static_cast<int>(state.range(0));
  Colony colony(strategy, 100, 0);
  for (auto _ : state) benchmark::DoNotOptimize(NavMesh::Rebuild());
  state.SetLabel(StrategyName(strategy));
}
BENCHMARK(BM_BuildMesh)->DenseRange(0, 2)->Unit(benchmark::kMillisecond);

void BM_ObstacleToggle(benchmark::State& state) {
  const int strategy = static_cast<int>(state.range(0));
  Colony colony(strategy, 100, 200);
  std::size_t next = 0;
  for (auto _ : state) {
    GameObject* sand = colony.obstacles()[next++ % colony.obstacles().size()];
    sand->SetActive(!sand->activeSelf());
    NavMesh::UpdateObstacles();
  }
  state.SetLabel(StrategyName(strategy));
}
BENCHMARK(BM_ObstacleToggle)->DenseRange(0, 2)->Unit(benchmark::kMillisecond);

void BM_DigTen(benchmark::State& state) {
  const int strategy = static_cast<int>(state.range(0));
  Colony colony(strategy, 100, 200);
  std::size_t next = 0;
  for (auto _ : state) {
    for (int i = 0; i < 10; ++i) {
      GameObject* sand = colony.obstacles()[next++ % colony.obstacles().size()];
      sand->SetActive(!sand->activeSelf());
    }
    NavMesh::UpdateObstacles();
  }
  state.SetLabel(StrategyName(strategy));
}
BENCHMARK(BM_DigTen)->DenseRange(0, 2)->Unit(benchmark::kMillisecond);

// The tile cache's tile side (in cells of 0.15): smaller tiles re-carve faster, larger ones
// build faster and give longer paths fewer polygons.
void BM_TileSizeToggle(benchmark::State& state) {
  Colony colony(0, 100, 0, static_cast<int>(state.range(0)));
  std::size_t next = 0;
  for (auto _ : state) {
    GameObject* sand = colony.obstacles()[next++ % colony.obstacles().size()];
    sand->SetActive(!sand->activeSelf());
    NavMesh::UpdateObstacles();
  }
}
BENCHMARK(BM_TileSizeToggle)->Arg(32)->Arg(48)->Arg(64)->Arg(96)->Unit(benchmark::kMillisecond);

void BM_TileSizeBuild(benchmark::State& state) {
  Colony colony(0, 100, 0, static_cast<int>(state.range(0)));
  for (auto _ : state) benchmark::DoNotOptimize(NavMesh::Rebuild());
}
BENCHMARK(BM_TileSizeBuild)->Arg(32)->Arg(48)->Arg(64)->Arg(96)->Unit(benchmark::kMillisecond);

void BM_CalculatePath(benchmark::State& state) {
  Colony colony(0, 100, 0);
  NavMeshPath path;
  for (auto _ : state) {
    const Vector3 from = colony.RandomPoint();
    const Vector3 to = colony.RandomPoint();
    benchmark::DoNotOptimize(NavMesh::CalculatePath(from, to, path));
  }
}
BENCHMARK(BM_CalculatePath)->Unit(benchmark::kMicrosecond);

}  // namespace
}  // namespace engine
