// The navigation step skips work it can prove changes nothing (obstacle shapes and floor corners
// of unmoved objects, tiles already built, the join pass with everyone in the crowd, the distance
// search after a step that cannot have arrived). Each scene here runs twice, with the skips and
// without, in engines of its own: positions, turns, velocities, distances left and arrival frames
// must agree to the bit.
#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <functional>
#include <ostream>
#include <string>
#include <vector>

#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"
#include "engine/core/SceneManager.h"
#include "engine/navigation/NavFloor.h"
#include "engine/navigation/NavMesh.h"
#include "engine/navigation/NavMeshAgent.h"
#include "engine/navigation/NavObstacle.h"
#include "engine/navigation/NavigationWorld.h"

namespace engine {
namespace {

constexpr float kFrame = 1.0f / 60.0f;
constexpr int kFrames = 600;

struct Actors {
  std::vector<NavMeshAgent*> agents;
  NavObstacle* wall = nullptr;
  NavFloor* floor = nullptr;
};

NavFloor* MakeFloor(Vector3 center, Vector3 size) {
  GameObject* o = GameObject::Create("Floor");
  o->transform().SetPosition(Vector3(center.x, -size.y * 0.5f, center.z));
  auto* floor = o->AddComponent<NavFloor>();
  floor->size = size;
  return floor;
}

NavMeshAgent* MakeAgent(Actors& actors, Vector3 from, Vector3 to,
                        const std::function<void(NavMeshAgent&)>& setup = {}) {
  GameObject* o = GameObject::Create("Agent");
  o->transform().SetPosition(from);
  auto* agent = o->AddComponent<NavMeshAgent>();
  if (setup) setup(*agent);
  agent->SetDestination(to);
  actors.agents.push_back(agent);
  return agent;
}

// A wall across the middle of a 20 by 20 floor, on a parent that can carry it.
void WallBetweenCrossingAgents(Actors& actors) {
  actors.floor = MakeFloor({0, 0, 0}, {20, 1, 20});
  GameObject* holder = GameObject::Create("Holder");
  GameObject* wall = GameObject::Create("Wall");
  wall->transform().SetParent(&holder->transform(), false);
  wall->transform().SetLocalPosition({0, 1, 0});
  actors.wall = wall->AddComponent<NavObstacle>();
  actors.wall->size = {1, 2, 8};
  MakeAgent(actors, {-6, 0, -3}, {6, 0, 2});
  MakeAgent(actors, {6, 0, 4}, {-6, 0, 5});
  MakeAgent(actors, {-6, 0, 6}, {-2, 0, -7});
}

struct SkipRow {
  const char* name;
  std::function<void(Actors&)> build;
  std::function<void(Actors&, int frame)> beforeFrame;  // changes made by the game, if any
};

void PrintTo(const SkipRow& row, std::ostream* out) { *out << row.name; }

const std::vector<SkipRow>& SkipRows() {
  static const std::vector<SkipRow> rows = {
      // Without auto braking the last stretch is walked at full speed, and searched again.
      {"FullSpeedToTheEnd",
       [](Actors& a) {
         a.floor = MakeFloor({0, 0, 0}, {20, 1, 20});
         const float stops[] = {0.0f, 0.3f, 1.5f};
         const float speeds[] = {3.5f, 7.0f};
         int i = 0;
         for (float stop : stops) {
           for (float speed : speeds) {
             const float z = -7.0f + 2.5f * static_cast<float>(i++);
             MakeAgent(a, {-7, 0, z}, {6, 0, z * 0.5f}, [&](NavMeshAgent& agent) {
               agent.SetAutoBraking(false);
               agent.SetStoppingDistance(stop);
               agent.SetSpeed(speed);
             });
           }
         }
       },
       {}},
      // Agents crowding one point push each other about near the end of their paths.
      {"CrowdOnOnePoint",
       [](Actors& a) {
         a.floor = MakeFloor({0, 0, 0}, {20, 1, 20});
         for (int i = 0; i < 8; ++i) {
           const float x = -6.0f + 1.7f * static_cast<float>(i);
           MakeAgent(a, {x, 0, (i % 2 == 0) ? -6.0f : 6.0f}, {0.5f, 0, 0.5f}, [&](NavMeshAgent& agent) {
             agent.SetAutoBraking(i % 3 != 0);
           });
         }
       },
       {}},
      // The wall's box, its parent and the agent size change while agents walk around it.
      {"WallResizedRecentredCarriedAndUncarved", WallBetweenCrossingAgents,
       [](Actors& a, int frame) {
         if (frame == 40) a.wall->size.z = 14.0f;
         if (frame == 90) a.wall->center = {0, 0, 3};
         if (frame == 140) a.wall->transform().parent()->SetPosition({0, 0, -2});
         if (frame == 200) {
           NavMeshSettings settings = NavMesh::settings();
           settings.agentRadius *= 1.5f;
           NavMesh::SetSettings(settings);
         }
         if (frame == 260) a.wall->carve = false;
         if (frame == 300) a.wall->carve = true;
       }},
      // Agents leave the crowd and join again: disabled, off the mesh, or through a rebuild.
      {"FloorChangesAndLateJoiners",
       [](Actors& a) {
         a.floor = MakeFloor({0, 0, 0}, {20, 1, 20});
         MakeAgent(a, {-6, 0, -4}, {6, 0, 4});
         MakeAgent(a, {6, 0, -4}, {-6, 0, 4});
         MakeAgent(a, {13, 0, 0}, {-6, 0, 0});  // beside the floor until it grows
       },
       [](Actors& a, int frame) {
         if (frame == 30) a.agents[0]->SetEnabled(false);
         if (frame == 60) a.agents[0]->SetEnabled(true);
         if (frame == 90) a.floor->size.x = 30.0f;
         if (frame == 120) a.agents[2]->SetDestination({-6, 0, 0});
         if (frame == 150) a.floor->transform().SetPosition({1, -0.5f, 0});
       }},
  };
  return rows;
}

struct Trace {
  std::vector<std::uint32_t> bits;  // per frame and agent: position, rotation, velocity, distance left
  std::vector<int> arrivals;        // the frame each agent first stood without a path, -1 never
};

template <typename T>
void AppendBits(std::vector<std::uint32_t>& out, const T& value) {
  static_assert(sizeof(T) % sizeof(std::uint32_t) == 0);
  std::uint32_t words[sizeof(T) / sizeof(std::uint32_t)];
  std::memcpy(words, &value, sizeof(T));
  out.insert(out.end(), std::begin(words), std::end(words));
}

Trace Walk(const SkipRow& row, bool skips) {
  Engine engine{EngineOptions{}};
  RegisterNavigationComponents();
  engine.scenes().CreateScene("Test");
  nav::NavigationWorld::Get().SetSkipsUnchanged(skips);
  Actors actors;
  row.build(actors);
  Trace trace;
  trace.arrivals.assign(actors.agents.size(), -1);
  for (int frame = 0; frame < kFrames; ++frame) {
    if (row.beforeFrame) row.beforeFrame(actors, frame);
    engine.Step(kFrame);
    for (std::size_t i = 0; i < actors.agents.size(); ++i) {
      const NavMeshAgent& agent = *actors.agents[i];
      AppendBits(trace.bits, agent.transform().position());
      AppendBits(trace.bits, agent.transform().rotation());
      AppendBits(trace.bits, agent.velocity());
      AppendBits(trace.bits, agent.remainingDistance());
      if (trace.arrivals[i] < 0 && agent.isOnNavMesh() && !agent.pathPending() && !agent.hasPath()) {
        trace.arrivals[i] = frame;
      }
    }
  }
  return trace;
}

class NavigationSkipTest : public ::testing::TestWithParam<SkipRow> {};

INSTANTIATE_TEST_SUITE_P(Scenes, NavigationSkipTest, ::testing::ValuesIn(SkipRows()),
                         [](const ::testing::TestParamInfo<SkipRow>& param) { return std::string(param.param.name); });

TEST_P(NavigationSkipTest, SkippingGivesTheSameWalkToTheBit) {
  const Trace skipping = Walk(GetParam(), true);
  const Trace full = Walk(GetParam(), false);
  EXPECT_EQ(skipping.arrivals, full.arrivals);
  ASSERT_EQ(skipping.bits.size(), full.bits.size());
  EXPECT_TRUE(skipping.bits == full.bits) << "the walks part";
  int arrived = 0;
  for (int frame : full.arrivals) arrived += frame >= 0 ? 1 : 0;
  EXPECT_GT(arrived, 0);  // the scene gets somewhere
}

}  // namespace
}  // namespace engine
