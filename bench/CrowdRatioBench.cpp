// The colony frame against what its navigation must cost: a bare Detour crowd (no engine, no
// game) with the same agents on the colony's own mesh, stepped in the same process. After the
// warm-up, each iteration is one colony frame, then one update of the bare crowd, each timed,
// so the machine's drift hits both alike.
//
// The bare crowd starts from the colony's crowd as it stands after the warm-up: its capacity,
// avoidance settings, query filter, and every agent where it is, with its parameters and target.
// Before each update it follows the colony's crowd: agents that joined or left, new parameters,
// new targets; an agent that got far from its twin (a warp, or drift) is put back beside it.
//   BM_CrowdRatio/N/S    N ant slots (GrownColony.h), after S seconds of play
// Time is the colony frame alone. Counters: colony_ms and crowd_ms per frame, ratio (colony_ms /
// crowd_ms), agents (in the bare crowd), and heading (agents with a target in the colony's crowd)
// against bare_heading (in the bare one), on average over the frames: the two crowds' work;
// put_back, the bare agents put back beside their twins over the timed frames.
#include <benchmark/benchmark.h>

#include <DetourCommon.h>

#include <chrono>
#include <cstring>
#include <exception>
#include <memory>
#include <stdexcept>
#include <vector>

#include "bench/GrownColony.h"
#include "engine/core/Log.h"
#include "engine/navigation/NavigationWorld.h"

namespace {

using bench::MillisecondsSince;
using bench::RunningColony;
using engine::nav::NavigationWorld;

constexpr int kTimedFrames = 600;
// Twins further apart than this no longer crowd the same spots: the bare one is put back.
constexpr float kResyncDistance = 2.0f;

bool HasTarget(const dtCrowdAgent& agent) {
  return agent.active && agent.targetState != DT_CROWDAGENT_TARGET_NONE &&
         agent.targetState != DT_CROWDAGENT_TARGET_FAILED && agent.targetRef != 0;
}

int AgentsWithTarget(dtCrowd& crowd) {
  int count = 0;
  for (int i = 0; i < crowd.getAgentCount(); ++i) count += HasTarget(*crowd.getAgent(i)) ? 1 : 0;
  return count;
}

class BareCrowd {
 public:
  BareCrowd(dtCrowd& source, dtNavMesh& mesh, float maxAgentRadius)
      : source_(&source), mesh_(&mesh), crowd_(dtAllocCrowd()) {
    const int capacity = source.getAgentCount();
    if (!crowd_ || !crowd_->init(capacity, maxAgentRadius, &mesh)) {
      throw std::runtime_error("the bare crowd could not be set up");
    }
    for (int band = 0; band < DT_CROWD_MAX_OBSTAVOIDANCE_PARAMS; ++band) {
      crowd_->setObstacleAvoidanceParams(band, source.getObstacleAvoidanceParams(band));
    }
    for (int type = 0; type < DT_CROWD_MAX_QUERY_FILTER_TYPE; ++type) {
      *crowd_->getEditableFilter(type) = *source.getFilter(type);
    }
    twins_.assign(static_cast<std::size_t>(capacity), Twin{});
    Follow();
  }

  // False once the colony's crowd or mesh was replaced: a new bare crowd is needed.
  bool Mirrors(const dtCrowd* source, const dtNavMesh* mesh) const { return source == source_ && mesh == mesh_; }

  // Agents that joined or left, new parameters and new targets of the colony's crowd.
  void Follow() {
    for (int i = 0; i < source_->getAgentCount(); ++i) {
      const dtCrowdAgent& from = *source_->getAgent(i);
      Twin& twin = twins_[static_cast<std::size_t>(i)];
      const bool lost = twin.index >= 0 && (!from.active || dtVdist2D(from.npos, crowd_->getAgent(twin.index)->npos) >
                                                                  kResyncDistance);
      if (lost) {
        if (from.active) ++putBack_;
        crowd_->removeAgent(twin.index);
        twin = Twin{};
      }
      if (!from.active) continue;
      if (twin.index < 0) {
        twin.index = crowd_->addAgent(from.npos, &from.params);
        if (twin.index < 0) continue;
        std::memcpy(&twin.params, &from.params, sizeof(twin.params));
      } else if (std::memcmp(&twin.params, &from.params, sizeof(twin.params)) != 0) {
        crowd_->updateAgentParameters(twin.index, &from.params);
        std::memcpy(&twin.params, &from.params, sizeof(twin.params));
      }
      FollowTarget(from, twin);
    }
  }

  void Update(float dt) { crowd_->update(dt, nullptr); }
  dtCrowd& crowd() { return *crowd_; }
  long putBack() const { return putBack_; }
  int agentCount() const {
    int count = 0;
    for (const Twin& twin : twins_) count += twin.index >= 0 ? 1 : 0;
    return count;
  }

 private:
  struct Twin {
    int index = -1;  // in the bare crowd
    dtCrowdAgentParams params{};
    bool hasTarget = false;
    dtPolyRef targetRef = 0;
    float targetPos[3] = {0, 0, 0};
  };

  void FollowTarget(const dtCrowdAgent& from, Twin& twin) {
    if (!HasTarget(from)) {
      if (twin.hasTarget) crowd_->resetMoveTarget(twin.index);
      twin.hasTarget = false;
      return;
    }
    if (twin.hasTarget && twin.targetRef == from.targetRef && dtVequal(twin.targetPos, from.targetPos)) return;
    crowd_->requestMoveTarget(twin.index, from.targetRef, from.targetPos);
    twin.hasTarget = true;
    twin.targetRef = from.targetRef;
    dtVcopy(twin.targetPos, from.targetPos);
  }

  dtCrowd* source_;  // read only; Detour has no const getters for all it holds
  const dtNavMesh* mesh_;
  engine::nav::CrowdPtr crowd_;
  std::vector<Twin> twins_;  // by the colony crowd's agent index
  long putBack_ = 0;
};

std::unique_ptr<BareCrowd> MirrorOfColonyCrowd() {
  NavigationWorld& world = NavigationWorld::Get();
  if (!world.crowd() || !world.navMesh()) throw std::runtime_error("the colony has no navigation crowd");
  return std::make_unique<BareCrowd>(*world.crowd(), *world.navMesh(), world.settings().maxAgentRadius);
}

void BM_CrowdRatio(benchmark::State& state) {
  engine::Log::SetStderrLevel(engine::LogLevel::Error);
  const int antCount = static_cast<int>(state.range(0));
  const int warmUpFrames = static_cast<int>(state.range(1)) * 60;
  std::unique_ptr<RunningColony> colony;
  std::unique_ptr<BareCrowd> bare;
  try {
    colony = std::make_unique<RunningColony>(antCount);
    for (int i = 0; i < warmUpFrames; ++i) colony->Frame();
    bare = MirrorOfColonyCrowd();
  } catch (const std::exception& e) {
    state.SkipWithError(e.what());
    return;
  }

  long putBack = 0;
  double colonyMs = 0.0;
  double crowdMs = 0.0;
  double agents = 0.0;
  double heading = 0.0;
  double bareHeading = 0.0;
  long frames = 0;
  for (auto _ : state) {
    const auto colonyStart = std::chrono::steady_clock::now();
    colony->Frame();
    const double frameMs = MillisecondsSince(colonyStart);
    colonyMs += frameMs;
    state.SetIterationTime(frameMs / 1000.0);

    NavigationWorld& world = NavigationWorld::Get();
    if (!bare->Mirrors(world.crowd(), world.navMesh())) {
      putBack += bare->putBack();
      bare = MirrorOfColonyCrowd();
    }
    bare->Follow();
    const auto crowdStart = std::chrono::steady_clock::now();
    bare->Update(bench::kFrame);
    crowdMs += MillisecondsSince(crowdStart);
    agents += bare->agentCount();
    heading += AgentsWithTarget(*world.crowd());
    bareHeading += AgentsWithTarget(bare->crowd());
    ++frames;
  }
  const double n = frames > 0 ? static_cast<double>(frames) : 1.0;
  state.counters["colony_ms"] = colonyMs / n;
  state.counters["crowd_ms"] = crowdMs / n;
  state.counters["ratio"] = crowdMs > 0.0 ? colonyMs / crowdMs : 0.0;
  state.counters["agents"] = agents / n;
  state.counters["heading"] = heading / n;
  state.counters["bare_heading"] = bareHeading / n;
  state.counters["put_back"] = static_cast<double>(putBack + bare->putBack());
}
BENCHMARK(BM_CrowdRatio)
    ->ArgNames({"ants", "s"})
    ->ArgsProduct({{20, 100, 500}, {10, 120}})
    ->Iterations(kTimedFrames)
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond);

}  // namespace
