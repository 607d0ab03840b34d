// Navigation on the Recast/Detour mesh: building from floors, carving obstacles, agents walking
// in the crowd, and the static queries.
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <functional>

#include "engine/core/Component.h"
#include "engine/core/GameObject.h"
#include "engine/flow/Time.h"
#include "engine/navigation/NavFloor.h"
#include "engine/navigation/NavMesh.h"
#include "engine/navigation/NavMeshAgent.h"
#include "engine/navigation/NavObstacle.h"
#include "engine/navigation/NavigationWorld.h"
#include "engine/testing/EngineFixture.h"
#include "engine/testing/MathAssertions.h"

namespace engine {

// In the enum's own namespace, where argument lookup finds it for the update-mode rows.
static void PrintTo(NavMeshUpdateMode mode, std::ostream* out) {
  *out << (mode == NavMeshUpdateMode::TileCache ? "TileCache" : "RebuildTiles");
}

namespace {

// Returned by remainingDistance() while a path is still being searched. Infinity equals itself, so
// tests can compare it exactly.
constexpr float kInf = std::numeric_limits<float>::infinity();

// Shared base of the navigation tests. Its helpers place floors, obstacles and agents by their
// useful surface instead of by box centre, and step the engine until a condition holds.
class NavigationTest : public testing::EngineFixture {
 protected:
  // Runs before each test body, so every test starts with the navigation components registered and
  // a scene to put objects in.
  NavigationTest() {
    RegisterNavigationComponents();
    engine().scenes().CreateScene("Test");
  }

  // A floor whose walkable top lies at height `top`.
  NavFloor* Floor(Vector3 center, Vector3 size, float top = 0.0f) {
    GameObject* o = GameObject::Create("Floor");
    // The box is centred on its transform, so the centre sits half a thickness below the top:
    // size.y 1 with top 0 gives y = -0.5, and a 0.5 thick deck with top 3 gives y = 2.75. center.y
    // is ignored.
    o->transform().SetPosition(Vector3(center.x, top - size.y * 0.5f, center.z));
    auto* floor = o->AddComponent<NavFloor>();
    floor->size = size;
    return floor;
  }
  // A box standing on the floor at height 0.
  NavObstacle* Obstacle(Vector3 center, Vector3 size) {
    GameObject* o = GameObject::Create("Obstacle");
    // Half the height lifts the box so that its underside touches 0: a wall of height 2 gets y =
    // 1. center.y is ignored here too.
    o->transform().SetPosition(Vector3(center.x, size.y * 0.5f, center.z));
    auto* obstacle = o->AddComponent<NavObstacle>();
    obstacle->size = size;
    return obstacle;
  }
  // Returns an agent with default settings and no destination. The component belongs to its
  // GameObject, so the pointer must not be used once that object is destroyed.
  NavMeshAgent* Agent(Vector3 position) {
    GameObject* o = GameObject::Create("Agent");
    o->transform().SetPosition(position);
    return o->AddComponent<NavMeshAgent>();
  }
  // Steps until done() or maxFrames; returns whether done() came true.
  bool StepUntil(const std::function<bool()>& done, int maxFrames = 1200) {
    // Each round steps first and tests afterwards, so at least one frame runs even if done()
    // already held. At 60 steps a second, 1200 frames are 20 seconds of game time. Several tests
    // also use done() to sample or count once per frame.
    for (int i = 0; i < maxFrames; ++i) {
      Step();
      if (done()) return true;
    }
    return false;
  }
  // All three conditions are needed. Right after SetDestination the velocity can be zero with the
  // path still pending, and an agent held by SetIsStopped has zero velocity but keeps its path. An
  // agent that never had a destination also counts as arrived.
  static bool Arrived(const NavMeshAgent& agent) {
    return !agent.pathPending() && !agent.hasPath() && agent.velocity() == Vec3::Zero;
  }
  static Vector3 Position(const NavMeshAgent& agent) { return agent.transform().position(); }
  // Leaves out y, because an agent's height depends on the mesh surface and its base offset, not
  // only on where it was sent.
  static float FlatDistance(Vector3 a, Vector3 b) { return Vec2::Distance(Vector2(a.x, a.z), Vector2(b.x, b.z)); }
  // Counts the agents active in the Detour crowd itself, independent of what the components
  // report. Without a crowd the count is 0.
  static int CrowdSize() {
    dtCrowd* crowd = nav::NavigationWorld::Get().crowd();
    if (!crowd) return 0;
    // getAgentCount() is the number of slots in the crowd's pool, not of agents in use, so the
    // buffer is large enough for whatever getActiveAgents() writes. The return value of that call
    // is the real count.
    std::vector<dtCrowdAgent*> active(static_cast<std::size_t>(crowd->getAgentCount()));
    return crowd->getActiveAgents(active.data(), crowd->getAgentCount());
  }
};

// Carving tests run once per update mode.
class CarvingTest : public NavigationTest, public ::testing::WithParamInterface<NavMeshUpdateMode> {
 protected:
  // The base constructor has already run here, while the test body has not, so the mode is in
  // place before any floor or obstacle exists. The other settings keep their defaults.
  CarvingTest() {
    NavMeshSettings settings;
    settings.updateMode = GetParam();
    NavMesh::SetSettings(settings);
  }
};

// Googletest appends this to the test name, so it may hold only letters, digits and underscores.
std::string ModeName(const ::testing::TestParamInfo<NavMeshUpdateMode>& param) {
  return param.param == NavMeshUpdateMode::TileCache ? "TileCache" : "RebuildTiles";
}

INSTANTIATE_TEST_SUITE_P(Modes, CarvingTest,
                         ::testing::Values(NavMeshUpdateMode::TileCache, NavMeshUpdateMode::RebuildTiles), ModeName);

TEST_P(CarvingTest, AgentWalksAroundObstacleAndStopsWithinStoppingDistance) {
  Floor({0, 0, 0}, {20, 1, 20});
  // Covers x from -0.5 to 0.5 and z from -6 to 6. The floor reaches z = 10 on both sides, which
  // leaves room to pass either end.
  Obstacle({0, 0, 0}, {1, 1, 12});  // a wall across the straight line
  NavMeshAgent* agent = Agent({-5, 0, 0});
  agent->SetStoppingDistance(0.5f);
  const Vector3 target(5, 0, 0);

  NavMeshPath planned;
  ASSERT_TRUE(agent->CalculatePath(target, planned));
  EXPECT_EQ(planned.status, NavMeshPathStatus::Complete);
  // Around the wall's end: (-5,0) -> (0, 6.3) -> (5, 0) is about 16.3 long; straight would be 10.
  EXPECT_GT(planned.Length(), 16.0f);
  // The upper bound catches a path that makes a needless detour, the lower one a path that cuts
  // through the wall.
  EXPECT_LT(planned.Length(), 18.0f);

  ASSERT_TRUE(agent->SetDestination(target));
  // SetDestination only files the request. The path is not there until the engine steps, so until
  // then the distance is unknown and reported as infinite.
  EXPECT_TRUE(agent->pathPending());
  EXPECT_EQ(agent->remainingDistance(), kInf);

  std::vector<float> samples;
  bool enteredWall = false;
  int frame = 0;
  const bool arrived = StepUntil([&] {
    const Vector3 p = Position(*agent);
    // Tests the agent's centre against the bare box, without its radius. The flag is sticky, so a
    // single frame inside the wall is enough to fail the test.
    enteredWall |= std::abs(p.x) < 0.5f && std::abs(p.z) < 6.0f;
    // The counter advances only on frames with a path, and every 20th of them gives a sample.
    // Samples that far apart should differ clearly while the agent walks, so the strict decrease
    // below is a fair demand.
    if (agent->hasPath() && ++frame % 20 == 0) samples.push_back(agent->remainingDistance());
    return Arrived(*agent);
  });
  ASSERT_TRUE(arrived);
  EXPECT_FALSE(enteredWall);
  // Guards the loop below, which would pass without checking anything if there were fewer than two
  // samples.
  ASSERT_GT(samples.size(), 5u);
  // The first sample comes on the 20th frame with a path, when the agent has already walked a
  // little. The tolerance of 1 covers that stretch.
  EXPECT_NEAR(samples.front(), planned.Length(), 1.0f);
  for (std::size_t i = 1; i < samples.size(); ++i) EXPECT_LT(samples[i], samples[i - 1]) << "sample " << i;

  EXPECT_LE(FlatDistance(Position(*agent), target), 0.5f + 0.05f);
  EXPECT_GT(FlatDistance(Position(*agent), target), 0.3f);  // it stopped early, not at the target
  EXPECT_LE(agent->remainingDistance(), 0.5f);
  EXPECT_EQ(agent->pathStatus(), NavMeshPathStatus::Complete);
  // The destination stays the point asked for, although the agent halted about half a unit short
  // of it.
  EXPECT_NEAR(Vec3::Distance(agent->destination(), target), 0.0f, 0.01f);
  // It stays put.
  const Vector3 stopped = Position(*agent);
  // The comparison is exact, so even a slow drift over these 30 frames would fail.
  Step(30);
  EXPECT_EQ(Position(*agent), stopped);
}

// Ways an obstacle stops carving; each must open the doorway it blocked.
struct OpeningCase {
  // Becomes part of the test name through OpeningName, so it must be unique within the list and a
  // valid identifier.
  const char* name;
  std::function<void(NavObstacle&)> open;
  // Undoes open on the same obstacle. It is null where that is impossible, and the test then ends
  // early.
  std::function<void(NavObstacle&)> close;
};

// The tests take an index into this list, and the Range in the instantiation below must match its
// length. The list is a function-local static, so it is built on first use and the references
// handed out stay valid for the rest of the run.
const std::vector<OpeningCase>& OpeningCases() {
  static const std::vector<OpeningCase> cases = {
        {"Hide", [](NavObstacle& o) { o.gameObject()->SetActive(false); },
         [](NavObstacle& o) { o.gameObject()->SetActive(true); }},
        {"Disable", [](NavObstacle& o) { o.SetEnabled(false); }, [](NavObstacle& o) { o.SetEnabled(true); }},
        {"StopCarving", [](NavObstacle& o) { o.carve = false; }, [](NavObstacle& o) { o.carve = true; }},
        {"MoveAway", [](NavObstacle& o) { o.transform().SetPosition({0, 0.5f, 100}); },
         [](NavObstacle& o) { o.transform().SetPosition({0, 0.5f, 0}); }},
        {"Destroy", [](NavObstacle& o) { Destroy(o.gameObject()); }, nullptr},
  };
  return cases;
}

// The parameter pairs an update mode with an index into OpeningCases().
class OpeningTest : public NavigationTest,
                    public ::testing::WithParamInterface<std::tuple<NavMeshUpdateMode, int>> {
 protected:
  OpeningTest() {
    NavMeshSettings settings;
    settings.updateMode = std::get<0>(GetParam());
    NavMesh::SetSettings(settings);
  }
};

// Joins both halves of the parameter, so that mode TileCache with index 0 is named
// "TileCache_Hide".
std::string OpeningName(const ::testing::TestParamInfo<std::tuple<NavMeshUpdateMode, int>>& param) {
  return std::string(std::get<0>(param.param) == NavMeshUpdateMode::TileCache ? "TileCache" : "RebuildTiles") + "_" +
         OpeningCases()[static_cast<std::size_t>(std::get<1>(param.param))].name;
}

// Combine crosses 2 modes with 5 ways, which makes 10 tests. The end of Range is exclusive, so the
// indices run from 0 to 4; a new row in OpeningCases() needs a higher end to be run.
INSTANTIATE_TEST_SUITE_P(
    Ways, OpeningTest,
    ::testing::Combine(::testing::Values(NavMeshUpdateMode::TileCache, NavMeshUpdateMode::RebuildTiles),
                       ::testing::Range(0, 5)),
    OpeningName);

TEST_P(OpeningTest, RemovingTheWallOpensThePathAndTheWaitingAgentGoesOn) {
  const OpeningCase& way = OpeningCases()[static_cast<std::size_t>(std::get<1>(GetParam()))];
  Floor({0, 0, 0}, {20, 1, 20});
  // At 24 long the wall overhangs the 20 wide floor by 2 at each end, so no strip is left to walk
  // around it.
  NavObstacle* wall = Obstacle({0, 0, 0}, {1, 2, 24});  // splits the floor in two, across several tiles
  NavMeshAgent* agent = Agent({-5, 0, 2});
  const Vector3 target(5, 0, 2);

  NavMeshPath path;
  // A partial path still counts as success; only the status tells it from a complete one.
  EXPECT_TRUE(NavMesh::CalculatePath({-5, 0, 2}, target, path));
  EXPECT_EQ(path.status, NavMeshPathStatus::Partial);
  ASSERT_TRUE(agent->SetDestination(target));
  ASSERT_TRUE(StepUntil([&] { return Arrived(*agent); }));
  EXPECT_EQ(agent->pathStatus(), NavMeshPathStatus::Partial);
  // The wall's near face is at x = -0.5. The agent's centre has to stay outside it, yet not halt
  // much further back than its own radius calls for.
  EXPECT_LT(Position(*agent).x, -0.5f);  // waits at the wall's near side
  EXPECT_GT(Position(*agent).x, -1.5f);

  way.open(*wall);
  Step(2);  // a destroyed obstacle goes at the end of the frame, and the mesh follows the next
  EXPECT_TRUE(NavMesh::CalculatePath({-5, 0, 2}, target, path));
  EXPECT_EQ(path.status, NavMeshPathStatus::Complete);
  // No new SetDestination is made: the agent must set off again by itself. It had already arrived
  // at the wall, so if it had not left within the steps so far, this wait would end at once and
  // the checks below would fail.
  ASSERT_TRUE(StepUntil([&] { return Arrived(*agent); }));
  EXPECT_EQ(agent->pathStatus(), NavMeshPathStatus::Complete);
  EXPECT_LE(FlatDistance(Position(*agent), target), 0.05f);

  // After Destroy the wall pointer is no longer valid, so the test must return before using it
  // again.
  if (!way.close) return;
  way.close(*wall);
  Step(2);
  // Asks from the far side this time, so the closed wall is seen to block the way back as well.
  EXPECT_TRUE(NavMesh::CalculatePath(target, {-5, 0, 2}, path));
  EXPECT_EQ(path.status, NavMeshPathStatus::Partial);
}

TEST_P(CarvingTest, ManyObstaclesAtOnceAndOneSpanningManyTilesAreAllCarved) {
  Floor({0, 0, 0}, {60, 1, 60});
  std::vector<Vector3> centers;
  for (int i = 0; i < 8; ++i) {
    // Gives 64 centres: x runs from -28 to 0 in steps of 4, z from -28 to -7 in steps of 3.
    for (int j = 0; j < 8; ++j) centers.emplace_back(-28.0f + 4.0f * static_cast<float>(i), 0.0f, -28.0f + 3.0f * j);
  }
  for (const Vector3& c : centers) Obstacle(c, {1, 1, 1});
  NavObstacle* big = Obstacle({14, 0, 14}, {24, 1, 24});
  // Turned by 30 degrees, the square reaches 12 * (cos 30 + sin 30), about 16.4, to each side of
  // its centre. It starts near -2.4 on both axes and so stays clear of the small boxes, which end
  // at z = -6.5.
  big->transform().SetRotation(Quat::Euler(0, 30, 0));
  // One step has to bring all 65 obstacles into the mesh; none may be left for a later frame.
  Step();
  // Half a box plus the agent radius is how far the mesh must keep from a box's centre. The 0.1
  // allows for the mesh being built from cells, so its edges do not fall exactly on that line. A
  // radius of 0.5 would give 0.9.
  const float clearance = 0.5f + NavMesh::settings().agentRadius - 0.1f;
  for (const Vector3& c : centers) {
    auto nearest = NavMesh::SamplePosition(c, 3.0f);
    ASSERT_TRUE(nearest.has_value());
    EXPECT_GT(FlatDistance(*nearest, c), clearance) << c.x << "," << c.z;
  }
  // Each of these points lies at least 3 units inside the turned square, so a search reaching 1
  // unit finds nothing if the whole area is carved. They are spread out so that a tile left
  // uncarved would show.
  for (const Vector3& inside : {Vector3(14, 0, 14), Vector3(5, 0, 14), Vector3(22, 0, 10), Vector3(14, 0, 4)}) {
    EXPECT_FALSE(NavMesh::SamplePosition(inside, 1.0f).has_value()) << inside.x << "," << inside.z;
  }
  EXPECT_TRUE(NavMesh::SamplePosition({-28, 0, 27}, 0.1f).has_value());  // open floor stays
}

TEST_P(CarvingTest, ObstacleCarvesOnlyTheFloorItStandsOn) {
  Floor({0, 0, 0}, {20, 1, 20});
  // With its top at 3 and a thickness of 0.5, the deck has its underside at 2.5, well above the
  // obstacle's top at 1.
  Floor({0, 0, 0}, {20, 0.5f, 20}, 3.0f);  // a deck above, high enough to walk under
  Obstacle({2, 0, 2}, {2, 1, 2});
  Step();
  // The box extends 1 unit to each side of this point, so a reach of 0.5 cannot get out of the
  // hole.
  EXPECT_FALSE(NavMesh::SamplePosition({2, 0, 2}, 0.5f).has_value());
  // Same x and z as the hole below. The deck must still be there, and the answer must come from it
  // and not from the ground.
  const auto above = NavMesh::SamplePosition({2, 3, 2}, 0.5f);
  ASSERT_TRUE(above.has_value());
  EXPECT_NEAR(above->y, 3.0f, 0.05f);
  EXPECT_TRUE(NavMesh::SamplePosition({-5, 0, -5}, 0.5f).has_value());
}

TEST_F(NavigationTest, UnreachableIslandGivesPartialPathAndAgentEndsAtClosestPoint) {
  Floor({0, 0, 0}, {20, 1, 20});
  // The main floor ends at x = 10 and the island starts at x = 17, so the gap is 7 wide.
  Floor({20, 0, 0}, {6, 1, 6});  // an island across a gap
  NavMeshAgent* agent = Agent({-5, 0, 0});
  const Vector3 island(20, 0, 0);

  NavMeshPath path;
  // The two calls differ only in how they treat a partial path: CalculateCompletePath refuses it,
  // while CalculatePath accepts it and marks the status.
  EXPECT_FALSE(agent->CalculateCompletePath(island, path));
  EXPECT_TRUE(agent->CalculatePath(island, path));
  EXPECT_EQ(path.status, NavMeshPathStatus::Partial);
  ASSERT_FALSE(path.corners.empty());
  const Vector3 closest = path.corners.back();
  // The mesh ends one agent radius inside the floor's edge at x = 10, so that is as near to the
  // island as a path can lead.
  EXPECT_NEAR(closest.x, 10.0f - NavMesh::settings().agentRadius, 0.2f);
  EXPECT_NEAR(closest.z, 0.0f, 0.2f);

  ASSERT_TRUE(agent->SetDestination(island));
  ASSERT_TRUE(StepUntil([&] { return Arrived(*agent); }));
  EXPECT_EQ(agent->pathStatus(), NavMeshPathStatus::Partial);
  // The static query and the walking agent must agree on the closest point.
  EXPECT_LE(FlatDistance(Position(*agent), closest), 0.05f);
  EXPECT_NEAR(Vec3::Distance(agent->destination(), island), 0.0f, 0.01f);  // kept, for when the way opens
}

TEST_F(NavigationTest, TargetFarFromAnyMeshIsInvalid) {
  Floor({0, 0, 0}, {20, 1, 20});
  NavMeshAgent* agent = Agent({0, 0, 0});
  NavMeshPath path;
  // A stale corner is put in first, to show that a failed query clears the path it was given.
  path.corners.push_back(Vec3::One);
  EXPECT_FALSE(NavMesh::CalculatePath({0, 0, 0}, {100, 0, 100}, path));
  EXPECT_EQ(path.status, NavMeshPathStatus::Invalid);
  EXPECT_TRUE(path.corners.empty());
  // The same query turned round: a start away from the mesh fails just like a target away from it.
  EXPECT_FALSE(NavMesh::CalculatePath({100, 0, 100}, {0, 0, 0}, path));
  EXPECT_FALSE(agent->SetDestination({100, 0, 100}));
  EXPECT_FALSE(agent->hasPath());
}

TEST_F(NavigationTest, StraightPathLengthIsTheDistance) {
  Floor({0, 0, 0}, {20, 1, 20});
  NavMeshPath path;
  ASSERT_TRUE(NavMesh::CalculatePath({-6, 0, -3}, {6, 0, 2}, path));
  EXPECT_EQ(path.status, NavMeshPathStatus::Complete);
  ASSERT_EQ(path.corners.size(), 2u);
  // The offsets are 12 in x and 5 in z, and sqrt(144 + 25) = 13. On open floor the path has only
  // its start and its end as corners.
  EXPECT_NEAR(path.Length(), 13.0f, 0.05f);
}

// The quick answer takes the straight line to the end only as a lower bound: around a wall the
// path is longer, and a distance between the two is not reached yet.
TEST_F(NavigationTest, RemainingDistanceAtMostAgreesWithTheRemainingDistance) {
  Floor({0, 0, 0}, {20, 1, 20});
  Obstacle({0, 0, 0}, {1, 1, 12});
  NavMeshAgent* agent = Agent({-5, 0, 0});
  agent->SetStoppingDistance(0.5f);
  const Vector3 target(5, 0, 0);
  // Without a destination the remaining distance is 0, so even a limit of 0 is met.
  EXPECT_TRUE(agent->RemainingDistanceAtMost(0.0f));  // no destination yet
  ASSERT_TRUE(agent->SetDestination(target));
  EXPECT_FALSE(agent->RemainingDistanceAtMost(1000.0f));  // pending: unknown

  int checked = 0;
  int betweenLineAndPath = 0;
  const bool arrived = StepUntil([&] {
    const float left = agent->remainingDistance();
    const float straight = Vec3::Distance(Position(*agent), agent->destination());
    // The limits sit just below, on and just above the real distance, to pin down that "at most"
    // includes equality. The straight line and a bit more are the values for which a shortcut by
    // the line alone would give the wrong answer.
    for (const float distance : {left - 0.01f, left, left + 0.01f, straight, straight + 0.5f, 0.5f, 1.0f}) {
      EXPECT_EQ(agent->RemainingDistanceAtMost(distance), left <= distance)
          << "distance " << distance << ", remaining " << left << ", straight " << straight;
      ++checked;
      // Counts the limits that reach the end in a straight line but not along the path. Near the
      // start, with about 16 left to walk and 10 in a straight line, left - 0.01, straight and
      // straight + 0.5 all count.
      betweenLineAndPath += distance >= straight && distance < left ? 1 : 0;
    }
    return Arrived(*agent);
  });
  ASSERT_TRUE(arrived);
  // Without this the test could pass on limits for which the line and the path give the same
  // answer.
  EXPECT_GT(betweenLineAndPath, 20);  // the wall made the path longer than the line for a while
  EXPECT_TRUE(agent->RemainingDistanceAtMost(0.5f));
  EXPECT_FALSE(agent->RemainingDistanceAtMost(agent->remainingDistance() - 0.01f));
  EXPECT_GT(checked, 100);
}

// One row of agent settings for StoppingTest. The rows combine small and large stopping distances
// with braking on and off.
struct StopRow {
  float radius;
  float stoppingDistance;
  bool autoBraking;
};
// Makes googletest print a failing row as readable values instead of raw bytes.
void PrintTo(const StopRow& row, std::ostream* out) {
  *out << "radius " << row.radius << ", stopping " << row.stoppingDistance << (row.autoBraking ? ", braking" : "");
}

class StoppingTest : public NavigationTest, public ::testing::WithParamInterface<StopRow> {};

INSTANTIATE_TEST_SUITE_P(Rows, StoppingTest,
                         ::testing::Values(StopRow{0.3f, 0.5f, false}, StopRow{0.1f, 0.5f, true},
                                           // stopping further out than the agent looks for neighbours
                                           StopRow{0.1f, 3.0f, false}, StopRow{0.1f, 3.0f, true}));

// An agent stops as soon as it is within its stopping distance, wherever that lies against the
// ranges the crowd steers by.
TEST_P(StoppingTest, AgentStopsOnReachingItsStoppingDistance) {
  Floor({0, 0, 0}, {30, 1, 10});
  NavMeshAgent* agent = Agent({-10, 0, 0});
  agent->SetRadius(GetParam().radius);
  agent->SetStoppingDistance(GetParam().stoppingDistance);
  agent->SetAutoBraking(GetParam().autoBraking);
  const Vector3 target(10, 0, 0);
  ASSERT_TRUE(agent->SetDestination(target));
  ASSERT_TRUE(StepUntil([&] { return Arrived(*agent); }));
  // Nothing stands on this floor, so the path is straight and the flat distance is also the
  // distance left to walk.
  const float left = FlatDistance(Position(*agent), target);
  EXPECT_LE(left, GetParam().stoppingDistance + 0.01f);
  // An agent moves in whole steps and so ends slightly past the line. A stopping distance of 0.5
  // allows 0.35 to 0.51. The lower bound fails an agent that walks on towards the target.
  EXPECT_GE(left, GetParam().stoppingDistance - 0.15f);
}

TEST_F(NavigationTest, OffMeshAgentCannotMoveAndSaysNothing) {
  Floor({0, 0, 0}, {20, 1, 20});
  NavMeshAgent* agent = Agent({50, 0, 50});
  Step();
  // The agent is 40 units beyond the floor's edge on both axes, too far away to be put onto the
  // mesh.
  EXPECT_FALSE(agent->isOnNavMesh());
  EXPECT_FALSE(agent->SetDestination({0, 0, 0}));
  EXPECT_FALSE(agent->pathPending());
  EXPECT_FALSE(agent->hasPath());
  // It is 0 and not infinity, because no search is under way.
  EXPECT_EQ(agent->remainingDistance(), 0.0f);
  NavMeshPath path;
  EXPECT_FALSE(agent->CalculatePath({0, 0, 0}, path));
  Step(10);
  EXPECT_EQ(Position(*agent), Vector3(50, 0, 50));
  // Being off the mesh is an ordinary state: the refused calls above report it through their
  // results, with nothing written to the log.
  EXPECT_EQ(log().Count(LogLevel::Warning), 0);
  EXPECT_EQ(log().Count(LogLevel::Error), 0);
}

TEST_F(NavigationTest, WarpMovesToNearestMeshPointAndDropsThePath) {
  Floor({0, 0, 0}, {20, 1, 20});
  NavMeshAgent* agent = Agent({-5, 0, 0});
  // The transform stands this much above the mesh, so on a floor at 0 the agent's y is about 0.25.
  agent->SetBaseOffset(0.25f);
  ASSERT_TRUE(agent->SetDestination({5, 0, 0}));
  Step(10);
  EXPECT_NEAR(Position(*agent).y, 0.25f, 0.05f);

  // The y of 0.4 only helps to find the mesh point. The result takes its height from the mesh plus
  // the base offset, while x and z stay as asked.
  ASSERT_TRUE(agent->Warp({3, 0.4f, 4}));
  EXPECT_NEAR(Position(*agent).x, 3.0f, 1e-3f);
  EXPECT_NEAR(Position(*agent).z, 4.0f, 1e-3f);
  EXPECT_NEAR(Position(*agent).y, 0.25f, 0.05f);
  EXPECT_FALSE(agent->hasPath());
  EXPECT_EQ(agent->velocity(), Vec3::Zero);
  // Shows that the earlier destination is really gone: an agent that still had it would walk off
  // towards (5, 0, 0).
  Step(10);
  EXPECT_NEAR(FlatDistance(Position(*agent), {3, 0, 4}), 0.0f, 1e-3f);

  // A warp with no mesh nearby is refused and leaves the agent where it stood, still on the mesh.
  EXPECT_FALSE(agent->Warp({60, 0, 60}));
  EXPECT_TRUE(agent->isOnNavMesh());
  EXPECT_NEAR(Position(*agent).x, 3.0f, 1e-3f);
}

TEST_F(NavigationTest, StoppedAgentHoldsStillKeepingItsPath) {
  Floor({0, 0, 0}, {20, 1, 20});
  NavMeshAgent* agent = Agent({-5, 0, 0});
  ASSERT_TRUE(agent->SetDestination({5, 0, 0}));
  Step(30);
  agent->SetIsStopped(true);
  // The velocity drops to zero in the call itself, before any step.
  EXPECT_EQ(agent->velocity(), Vec3::Zero);
  const Vector3 held = Position(*agent);
  const float left = agent->remainingDistance();
  Step(60);
  EXPECT_EQ(Position(*agent), held);
  EXPECT_TRUE(agent->hasPath());
  EXPECT_NEAR(agent->remainingDistance(), left, 1e-3f);

  // Clearing the flag is enough to go on. The kept path leads to the old destination without
  // another request.
  agent->SetIsStopped(false);
  ASSERT_TRUE(StepUntil([&] { return Arrived(*agent); }));
  EXPECT_LE(FlatDistance(Position(*agent), {5, 0, 0}), 0.05f);
}

// Ways a standing agent's transform is moved between steps by something other than its agent.
struct StandingMoveCase {
  const char* name;
  // Gets both the agent's transform and its parent's, since moving either one changes the agent's
  // world position.
  std::function<void(Transform& agent, Transform& parent)> move;
};

void PrintTo(const StandingMoveCase& row, std::ostream* out) { *out << row.name; }

class StandingAgentTest : public NavigationTest, public ::testing::WithParamInterface<StandingMoveCase> {};

INSTANTIATE_TEST_SUITE_P(
    Moves, StandingAgentTest,
    ::testing::Values(
        StandingMoveCase{"ItsOwnPosition", [](Transform& a, Transform&) { a.SetPosition(a.position() + Vector3(1, 0, 0)); }},
        StandingMoveCase{"ItsLocalPosition", [](Transform& a, Transform&) { a.SetLocalPosition(a.localPosition() * 2.0f); }},
        StandingMoveCase{"ItsParent", [](Transform&, Transform& p) { p.SetPosition({0, 0, 2}); }},
        StandingMoveCase{"ItsParentTurning", [](Transform&, Transform& p) { p.Rotate(Vec3::Up, 90.0f); }},
        StandingMoveCase{"ANewParent",
                         [](Transform& a, Transform&) {
                           // The agent keeps its local position of about (-4, 0, 1) under a parent
                           // at (3, 0, 0), which carries it to about (-1, 0, 1) in the world.
                           Transform& other = GameObject::Create("Other")->transform();
                           other.SetPosition({3, 0, 0});
                           a.SetParent(&other, false);
                         }}),
    [](const ::testing::TestParamInfo<StandingMoveCase>& param) { return std::string(param.param.name); });

// Every step writes a standing agent's point to its transform; one that writes back where the
// transform already stands changes nothing, but a transform moved meanwhile is put back.
TEST_P(StandingAgentTest, TransformMovedByAnythingElseIsPutBackAtTheNextStep) {
  Floor({0, 0, 0}, {20, 1, 20});
  Transform& parent = GameObject::Create("Folder")->transform();
  // Placed away from the origin so that local and world positions differ. The agent at (-3, 0, 2)
  // gets the local position (-4, 0, 1); doubling that in ItsLocalPosition moves it to about (-7,
  // 0, 3).
  parent.SetPosition({1, 0, 1});
  NavMeshAgent* agent = Agent({-3, 0, 2});
  // Passing true keeps the world position, so the agent stays where it was created.
  agent->transform().SetParent(&parent, true);
  Step(5);
  ASSERT_TRUE(agent->isOnNavMesh());
  ASSERT_EQ(agent->velocity(), Vec3::Zero);
  const Vector3 standing = Position(*agent);
  // Taken once the agent has settled. The counter shows a write that changes the transform even
  // when the position would compare equal.
  const std::uint64_t version = agent->transform().worldVersion();
  Step(3);
  EXPECT_EQ(agent->transform().worldVersion(), version);  // writing back the same point is no change

  GetParam().move(agent->transform(), parent);
  // Makes sure the row really moved the agent; otherwise the check after the step would hold
  // without anything being put back.
  ASSERT_FALSE(testing::Near(Position(*agent), standing));
  Step();
  EXPECT_TRUE(testing::Near(Position(*agent), standing));
  Step(3);
  EXPECT_TRUE(testing::Near(Position(*agent), standing));
}

TEST_F(NavigationTest, PausedTimeFreezesAgents) {
  Floor({0, 0, 0}, {20, 1, 20});
  NavMeshAgent* agent = Agent({-5, 0, 0});
  ASSERT_TRUE(agent->SetDestination({5, 0, 0}));
  Step(30);
  // With a time scale of 0 the frames still run but no game time passes.
  Time::SetTimeScale(0);
  const Vector3 held = Position(*agent);
  const Vector3 velocity = agent->velocity();
  Step(60);
  EXPECT_EQ(Position(*agent), held);
  // Unlike SetIsStopped, a pause keeps the velocity, so the agent goes on at once when time runs
  // again.
  EXPECT_EQ(agent->velocity(), velocity);
  Time::SetTimeScale(1);
  Step();
  EXPECT_GT(Position(*agent).x, held.x);
}

// Ways an agent leaves the crowd and comes back.
struct LeavingCase {
  const char* name;
  std::function<void(NavMeshAgent&)> leave;
  // Null for a destroyed agent, which cannot return.
  std::function<void(NavMeshAgent&)> comeBack;
};

void PrintTo(const LeavingCase& row, std::ostream* out) { *out << row.name; }

class LeavingTest : public NavigationTest, public ::testing::WithParamInterface<LeavingCase> {};

std::string LeavingName(const ::testing::TestParamInfo<LeavingCase>& param) { return param.param.name; }

INSTANTIATE_TEST_SUITE_P(
    Ways, LeavingTest,
    ::testing::Values(LeavingCase{"Disable", [](NavMeshAgent& a) { a.SetEnabled(false); },
                                  [](NavMeshAgent& a) { a.SetEnabled(true); }},
                      LeavingCase{"Hide", [](NavMeshAgent& a) { a.gameObject()->SetActive(false); },
                                  [](NavMeshAgent& a) { a.gameObject()->SetActive(true); }},
                      LeavingCase{"Destroy", [](NavMeshAgent& a) { Destroy(a.gameObject()); }, nullptr}),
    LeavingName);

TEST_P(LeavingTest, AgentLeavesTheCrowdAndRejoinsAtTheNearestMeshPoint) {
  Floor({0, 0, 0}, {20, 1, 20});
  NavMeshAgent* agent = Agent({-5, 0, 0});
  // This agent stays throughout, so a count of 1 shows that just the other one left.
  Agent({5, 0, 5});
  ASSERT_TRUE(agent->SetDestination({5, 0, 0}));
  Step(10);
  EXPECT_EQ(CrowdSize(), 2);

  GetParam().leave(*agent);
  // The step lets a destruction take effect, which happens at the end of a frame.
  Step();
  EXPECT_EQ(CrowdSize(), 1);
  // For the Destroy row the agent pointer is no longer valid from here on.
  if (!GetParam().comeBack) return;
  EXPECT_FALSE(agent->isOnNavMesh());
  EXPECT_FALSE(agent->hasPath());
  EXPECT_FALSE(agent->SetDestination({5, 0, 0}));
  const Vector3 left = Position(*agent);
  Step(10);
  // Outside the crowd nothing writes to the transform, so other code is free to move it, as the
  // next lines do.
  EXPECT_EQ(Position(*agent), left);

  // Moved while out of the crowd and set 0.6 above the floor, so rejoining must use the new place
  // and not the one it left.
  agent->transform().SetPosition({2, 0.6f, -3});
  GetParam().comeBack(*agent);
  Step();
  EXPECT_EQ(CrowdSize(), 2);
  EXPECT_TRUE(agent->isOnNavMesh());
  EXPECT_NEAR(Position(*agent).y, 0.0f, 0.1f);  // snapped down onto the floor
  EXPECT_NEAR(FlatDistance(Position(*agent), {2, 0, -3}), 0.0f, 1e-3f);
  // The destination from before leaving is forgotten and has to be set again.
  EXPECT_FALSE(agent->hasPath());
}

TEST_F(NavigationTest, SamplePositionFindsTheNearestMeshPointWithinReach) {
  Floor({0, 0, 0}, {20, 1, 20});
  Obstacle({5, 0, 5}, {2, 1, 2});
  struct Case {
    Vector3 point;
    float maxDistance;
    bool found;
  };
  // Reach is measured in three dimensions. The hole around the obstacle extends 1 unit plus the
  // agent radius from its centre, which is why 2 is enough to get out and 1 is not.
  const Case cases[] = {
      {{2, 0.5f, 3}, 1.0f, true},   // above the floor
      {{5, 0, 5}, 2.0f, true},      // inside the obstacle: out to its carved edge
      {{5, 0, 5}, 1.0f, false},     // ... which is further than this
      {{50, 0, 50}, 1.0f, false},   // nowhere near
      {{0, -3, 0}, 1.0f, false},    // deep below the floor
      {{9.9f, 0, 0}, 0.5f, true},   // in the margin along the floor's edge
  };
  for (const Case& c : cases) {
    const auto nearest = NavMesh::SamplePosition(c.point, c.maxDistance);
    EXPECT_EQ(nearest.has_value(), c.found) << c.point.x << "," << c.point.y << "," << c.point.z;
    if (!nearest) continue;
    EXPECT_LE(Vec3::Distance(*nearest, c.point), c.maxDistance);
    EXPECT_NEAR(nearest->y, 0.0f, 0.1f);
  }
  const auto edge = NavMesh::SamplePosition({5, 0, 5}, 2.0f);
  ASSERT_TRUE(edge);
  // The hole is square, so the larger of the two axis offsets tells whether a point is outside it.
  // The 0.1 again allows for the mesh's cell size.
  EXPECT_GE(std::max(std::abs(edge->x - 5), std::abs(edge->z - 5)), 1.0f + NavMesh::settings().agentRadius - 0.1f);
}

TEST_F(NavigationTest, MeshIsBuiltOnFirstQueryAndFollowsFloorChanges) {
  EXPECT_FALSE(NavMesh::SamplePosition({0, 0, 0}, 1.0f).has_value());  // no floors, no mesh
  NavFloor* floor = Floor({0, 0, 0}, {10, 1, 10});
  // No step runs between creating the floor and this query, so the query itself has to build the
  // mesh.
  EXPECT_TRUE(NavMesh::SamplePosition({0, 0, 0}, 0.1f).has_value());  // built on demand
  // The y of -0.5 keeps the top of the 1 thick floor at height 0.
  floor->transform().SetPosition({30, -0.5f, 0});
  Step();
  EXPECT_FALSE(NavMesh::SamplePosition({0, 0, 0}, 1.0f).has_value());
  EXPECT_TRUE(NavMesh::SamplePosition({30, 0, 0}, 0.1f).has_value());
  // Hiding the only floor must remove its mesh, not leave the last one in use.
  floor->gameObject()->SetActive(false);
  Step();
  EXPECT_FALSE(NavMesh::SamplePosition({30, 0, 0}, 1.0f).has_value());
}

TEST_F(NavigationTest, AgentsStayOnTheirWayThroughAFullRebuild) {
  Floor({0, 0, 0}, {20, 1, 20});
  NavMeshAgent* agent = Agent({-5, 0, 0});
  ASSERT_TRUE(agent->SetDestination({5, 0, 0}));
  Step(20);
  // Covers z from 10 to 30 and so meets the first floor at its edge, away from the agent's line.
  Floor({0, 0, 20}, {20, 1, 20});  // a new floor rebuilds the mesh whole
  Step();
  EXPECT_TRUE(agent->isOnNavMesh());
  // The destination is not set again, so it has to survive the rebuild.
  ASSERT_TRUE(StepUntil([&] { return Arrived(*agent); }));
  EXPECT_LE(FlatDistance(Position(*agent), {5, 0, 0}), 0.05f);
}

TEST_F(NavigationTest, AutoBrakingSlowsDownBeforeTheEndOnlyWhenOn) {
  Floor({0, 0, 0}, {20, 1, 20});
  // Indexed by the loop variable: 0 without braking, 1 with it.
  float lastSpeed[2] = {0, 0};
  int frames[2] = {0, 0};
  for (int braking = 0; braking < 2; ++braking) {
    // Gives the two runs lanes at z = -4 and z = 4, so the first agent, which remains at its end,
    // does not stand in the second one's way.
    NavMeshAgent* agent = Agent({-5, 0, -4.0f + 8.0f * braking});
    agent->SetAutoBraking(braking == 1);
    ASSERT_TRUE(agent->SetDestination({5, 0, -4.0f + 8.0f * braking}));
    ASSERT_TRUE(StepUntil([&] {
      ++frames[braking];
      // Arrival sets the velocity to zero, so only frames that still have a path are recorded.
      // What remains is the speed just before the end.
      if (agent->hasPath()) lastSpeed[braking] = Vec3::Magnitude(agent->velocity());
      return Arrived(*agent);
    }));
    EXPECT_LE(FlatDistance(Position(*agent), agent->destination()), 0.05f);
  }
  // An unbraked agent is still above 90% of 3.5, that is 3.15, on its last frame. The braking one
  // must be at least 30% slower than that and take more frames over the same distance.
  EXPECT_GT(lastSpeed[0], 0.9f * 3.5f);
  EXPECT_LT(lastSpeed[1], 0.7f * lastSpeed[0]);
  EXPECT_LT(frames[0], frames[1]);
}

TEST_F(NavigationTest, AgentTurnsTowardsItsVelocityAtAngularSpeed) {
  Floor({0, 0, 0}, {20, 1, 20});
  NavMeshAgent* turning = Agent({-5, 0, -3});
  NavMeshAgent* fixed = Agent({-5, 0, 3});
  fixed->SetUpdateRotation(false);
  turning->SetAngularSpeed(90);
  ASSERT_TRUE(turning->SetDestination({5, 0, -3}));  // along +x: a quarter turn from facing +z
  ASSERT_TRUE(fixed->SetDestination({5, 0, 3}));
  Step(30);  // half a second: at most 45 degrees
  EXPECT_NEAR(Vec3::Angle(turning->transform().forward(), Vec3::Forward), 45.0f, 3.0f);
  // This makes 90 steps, or 1.5 seconds, in all. At 90 degrees a second that allows 135 degrees,
  // more than the quarter turn needs.
  Step(60);
  EXPECT_GT(Vec3::Dot(turning->transform().forward(), Vec3::Right), 0.99f);
  // With rotation updates off the transform is not turned at all, so the comparison can be exact.
  EXPECT_EQ(fixed->transform().rotation(), Quat::Identity);
}

TEST_F(NavigationTest, ImportantAgentGivesWayLessInAHeadOnMeeting) {
  Floor({0, 0, 0}, {30, 1, 20});
  NavMeshAgent* important = Agent({-8, 0, 0});
  // The small offset in z breaks the symmetry of an exactly head-on meeting.
  NavMeshAgent* minor = Agent({8, 0, 0.05f});
  // The lower number is the more important one.
  important->SetAvoidancePriority(0);
  minor->SetAvoidancePriority(99);
  ASSERT_TRUE(important->SetDestination({8, 0, 0}));
  ASSERT_TRUE(minor->SetDestination({-8, 0, 0.05f}));
  float importantSway = 0, minorSway = 0;
  for (int i = 0; i < 400; ++i) {
    Step();
    // Keeps the widest departure from each agent's own line. The minor agent's line is at z =
    // 0.05, which is subtracted for it.
    importantSway = std::max(importantSway, std::abs(Position(*important).z));
    minorSway = std::max(minorSway, std::abs(Position(*minor).z - 0.05f));
  }
  EXPECT_LT(importantSway, minorSway);
  EXPECT_GT(minorSway, 0.3f);  // they did pass each other
}

TEST_F(NavigationTest, CrowdGrowsPastItsCapacity) {
  Floor({0, 0, 0}, {40, 1, 40});
  std::vector<NavMeshAgent*> agents;
  for (int i = 0; i < 300; ++i) {
    // Makes 10 rows of 30, 1.2 apart: x runs from -18 to 16.8 and z from -18 to -7.2. The integer
    // division i / 30 picks the row.
    agents.push_back(Agent({-18.0f + 1.2f * static_cast<float>(i % 30), 0, -18.0f + 1.2f * static_cast<float>(i / 30)}));
  }
  ASSERT_TRUE(agents.front()->SetDestination({15, 0, 15}));
  Step();
  EXPECT_GE(nav::NavigationWorld::Get().crowdCapacity(), 300);
  EXPECT_EQ(CrowdSize(), 300);
  for (NavMeshAgent* agent : agents) EXPECT_TRUE(agent->isOnNavMesh());
  // The request was made before the step, so it must not get lost when the crowd grows. Whether it
  // has been answered yet does not matter.
  EXPECT_TRUE(agents.front()->hasPath() || agents.front()->pathPending());
}

TEST_F(NavigationTest, ContentFilesDeclareFloorsObstaclesAndAgents) {
  LoadSceneText(R"({"objects": [
    {"name": "Ground", "transform": {"position": [0, -0.5, 0]},
     "components": [{"type": "NavFloor", "fields": {"size": [20, 1, 20]}}]},
    {"name": "Sand", "transform": {"position": [0, 0.5, 0]},
     "components": [{"type": "NavObstacle", "fields": {"size": [2, 1, 2], "carve": true}}]},
    {"name": "Ant", "transform": {"position": [-5, 0, 0]},
     "components": [{"type": "NavMeshAgent", "fields": {"speed": 2, "angularSpeed": 360, "acceleration": 20,
       "stoppingDistance": 0.25, "radius": 0.2, "height": 0.5, "avoidancePriority": 10, "autoBraking": false,
       "baseOffset": 0.1, "updateRotation": false}}]}
  ]})");
  Step();
  // Root objects are read in the order of the text, so index 2 is "Ant".
  auto* ant = engine().scenes().GetActiveScene()->GetRootGameObjects()[2]->GetComponent<NavMeshAgent>();
  ASSERT_NE(ant, nullptr);
  EXPECT_TRUE(ant->isOnNavMesh());
  EXPECT_EQ(ant->speed(), 2.0f);
  // The values compared exactly here, 2 and 0.25, have exact float forms, so reading them from
  // text loses nothing.
  EXPECT_EQ(ant->stoppingDistance(), 0.25f);
  EXPECT_EQ(ant->avoidancePriority(), 10);
  EXPECT_FALSE(ant->autoBraking());
  EXPECT_NEAR(Position(*ant).y, 0.1f, 0.05f);
  EXPECT_FALSE(NavMesh::SamplePosition({0, 0, 0}, 1.0f).has_value());  // carved by the sand
}

// Ways the mesh changes under a destination asked before; the same target must be looked up anew.
struct MeshChangeCase {
  const char* name;
  bool obstacleAtTarget;  // carving from the start
  // Called after the first SetDestination. Every row gets both objects and uses the one it needs,
  // or neither.
  std::function<void(NavFloor& floor, NavObstacle& obstacle)> change;
};

void PrintTo(const MeshChangeCase& row, std::ostream* out) { *out << row.name; }

class MeshChangeTest : public NavigationTest, public ::testing::WithParamInterface<MeshChangeCase> {};

INSTANTIATE_TEST_SUITE_P(
    Changes, MeshChangeTest,
    ::testing::Values(
        MeshChangeCase{"ObstacleCarved", false, [](NavFloor&, NavObstacle& o) { o.SetEnabled(true); }},
        MeshChangeCase{"ObstacleMoved", true, [](NavFloor&, NavObstacle& o) { o.transform().SetPosition({-6, 0.5f, 6}); }},
        MeshChangeCase{"ObstacleRemoved", true, [](NavFloor&, NavObstacle& o) { o.SetEnabled(false); }},
        MeshChangeCase{"MeshRebuilt", false,
                       [](NavFloor& f, NavObstacle&) { f.transform().SetPosition(f.transform().position() + Vector3(0, 0.5f, 0)); }},
        MeshChangeCase{"SettingsChanged", false,
                       [](NavFloor&, NavObstacle&) {
                         // Starts from default settings, so only the radius differs. The mesh edge
                         // moves to 10 - 0.8 = 9.2, which leaves the target at 9.5 outside it.
                         NavMeshSettings settings;
                         settings.agentRadius = 0.8f;  // the floor's edge draws back past the target
                         NavMesh::SetSettings(settings);
                       }}),
    [](const ::testing::TestParamInfo<MeshChangeCase>& param) { return std::string(param.param.name); });

TEST_P(MeshChangeTest, DestinationAskedAgainAfterAMeshChangeIsLookedUpOnTheNewMesh) {
  NavFloor* floor = Floor({0, 0, 0}, {20, 1, 20});
  const Vector3 target(9.5f, 0, 0);  // near the floor's edge
  NavObstacle* obstacle = Obstacle(target, {2, 1, 2});
  // The obstacle exists in every row. Where it does not carve at first, it is only disabled, so
  // that a change can switch it on.
  obstacle->SetEnabled(GetParam().obstacleAtTarget);
  NavMeshAgent* agent = Agent({-5, 0, 0});
  Step();
  ASSERT_TRUE(agent->SetDestination(target));
  // This is the mesh point found for the target, which need not be the target itself.
  const Vector3 before = agent->destination();

  GetParam().change(*floor, *obstacle);
  Step(2);
  ASSERT_TRUE(agent->SetDestination(target));
  const Vector3 after = agent->destination();
  // Each change is chosen so that the nearest mesh point really moves. An unchanged value means
  // that the earlier answer was used again.
  EXPECT_NE(after, before);

  // With nothing remembered, the search finds the same point.
  nav::NavigationWorld::Get().SetSkipsUnchanged(false);
  ASSERT_TRUE(agent->SetDestination(target));
  const Vector3 searched = agent->destination();
  // Comparing bytes is stricter than comparing floats: it also tells 0.0 from -0.0, so the
  // remembered result must match the searched one bit for bit.
  EXPECT_EQ(std::memcmp(&after, &searched, sizeof(Vector3)), 0);
}

// What may change an agent's velocity between reads: the step itself (steering, arrival, the
// full-speed last stretch), and outside it stopping, warping, leaving, a rebuild, a grown crowd.
struct VelocityCase {
  const char* name;
  // After 10 and 20 frames, to the first walker; agents it adds join the list.
  std::function<void(NavMeshAgent&, std::vector<NavMeshAgent*>& agents)> first;
  std::function<void(NavMeshAgent&, std::vector<NavMeshAgent*>& agents)> second;
};

void PrintTo(const VelocityCase& row, std::ostream* out) { *out << row.name; }

class VelocityTest : public NavigationTest, public ::testing::WithParamInterface<VelocityCase> {
 protected:
  // The velocities the agents report against those of the crowd's agents, as bit patterns.
  static void ExpectCrowdVelocities(const std::vector<NavMeshAgent*>& agents, const char* when) {
    using Bits = std::array<std::uint32_t, 3>;
    // Copies the three floats as integers. That makes the comparison exact and gives the values a
    // plain order to sort by.
    const auto bits = [](const float* v) {
      Bits b{};
      std::memcpy(b.data(), v, sizeof(b));
      return b;
    };
    std::vector<Bits> reported;
    for (const NavMeshAgent* agent : agents) {
      const Vector3 v = agent->velocity();
      // An agent on the mesh must have a counterpart in the crowd. One that has left has none and
      // must report zero.
      if (agent->isOnNavMesh()) reported.push_back(bits(&v[0]));
      else EXPECT_EQ(v, Vec3::Zero) << when;
    }
    std::vector<Bits> inCrowd;
    if (dtCrowd* crowd = nav::NavigationWorld::Get().crowd()) {
      for (int i = 0; i < crowd->getAgentCount(); ++i) {
        // The pool also holds free slots, whose old contents must not be counted.
        if (crowd->getAgent(i)->active) inCrowd.push_back(bits(crowd->getAgent(i)->vel));
      }
    }
    // The list follows creation and the pool follows slots, so the orders can differ. Sorting both
    // compares them without knowing which slot belongs to which agent, and a missing or extra
    // agent shows as a difference in length.
    std::sort(reported.begin(), reported.end());
    std::sort(inCrowd.begin(), inCrowd.end());
    EXPECT_EQ(reported, inCrowd) << when;
  }
};

INSTANTIATE_TEST_SUITE_P(
    Changes, VelocityTest,
    ::testing::Values(
        VelocityCase{"WalkAndArrive", nullptr, nullptr},
        VelocityCase{"StopInPlaceAndResume", [](NavMeshAgent& a, std::vector<NavMeshAgent*>&) { a.SetIsStopped(true); },
                     [](NavMeshAgent& a, std::vector<NavMeshAgent*>&) { a.SetIsStopped(false); }},
        VelocityCase{"Warp", [](NavMeshAgent& a, std::vector<NavMeshAgent*>&) { a.Warp({3, 0, 4}); },
                     [](NavMeshAgent& a, std::vector<NavMeshAgent*>&) { a.SetDestination({-3, 0, 4}); }},
        VelocityCase{"ResetPath", [](NavMeshAgent& a, std::vector<NavMeshAgent*>&) { a.ResetPath(); }, nullptr},
        VelocityCase{"LeaveAndRejoin", [](NavMeshAgent& a, std::vector<NavMeshAgent*>&) { a.SetEnabled(false); },
                     [](NavMeshAgent& a, std::vector<NavMeshAgent*>&) { a.SetEnabled(true); }},
        VelocityCase{"PauseAndGoOn", [](NavMeshAgent&, std::vector<NavMeshAgent*>&) { Time::SetTimeScale(0); },
                     [](NavMeshAgent&, std::vector<NavMeshAgent*>&) { Time::SetTimeScale(1); }},
        VelocityCase{"FullRebuild",
                     [](NavMeshAgent&, std::vector<NavMeshAgent*>&) {
                       // A new floor forces a full rebuild, and 50 units away it leaves the ground
                       // under the walkers unchanged.
                       GameObject* o = GameObject::Create("FarFloor");
                       o->transform().SetPosition({50, -0.5f, 50});
                       o->AddComponent<NavFloor>()->size = {4, 1, 4};
                     },
                     nullptr},
        VelocityCase{"CrowdOutgrown",
                     [](NavMeshAgent&, std::vector<NavMeshAgent*>& agents) {
                       // Packed tighter than their radii, away from the walkers: they push apart.
                       for (int i = 0; i < 260; ++i) {
                         // 260 agents in rows of 40, 0.45 apart in x and 0.6 in z, fill z from 5
                         // to 8.6. The walkers' lanes end at z = 3.
                         GameObject* o = GameObject::Create("Extra");
                         o->transform().SetPosition({-9.0f + 0.45f * static_cast<float>(i % 40), 0,
                                                     5.0f + 0.6f * static_cast<float>(i / 40)});
                         // Joining the list matters: the crowd's side of the comparison counts
                         // these agents too.
                         agents.push_back(o->AddComponent<NavMeshAgent>());
                       }
                     },
                     nullptr}),
    [](const ::testing::TestParamInfo<VelocityCase>& param) { return std::string(param.param.name); });

TEST_P(VelocityTest, AgentsReportTheirCrowdVelocityAfterEveryChange) {
  Floor({0, 0, 0}, {20, 1, 20});
  std::vector<NavMeshAgent*> agents;
  for (int i = 0; i < 4; ++i) {
    // The four lanes lie at z = -3, -1, 1 and 3. Their goals are 6 to 9 units away and their
    // stopping distances 0.1 to 0.4, so the agents arrive at different times.
    NavMeshAgent* agent = Agent({-4, 0, -3.0f + 2.0f * static_cast<float>(i)});
    agent->SetAutoBraking(i % 2 == 0);  // without it the last stretch is walked at full speed
    agent->SetStoppingDistance(0.1f + 0.1f * static_cast<float>(i));
    ASSERT_TRUE(agent->SetDestination({2.0f + static_cast<float>(i), 0, -3.0f + 2.0f * static_cast<float>(i)}));
    agents.push_back(agent);
  }
  const VelocityCase& row = GetParam();
  for (int frame = 0; frame < 240; ++frame) {
    // A row may leave either function empty; it is then skipped and the walk simply goes on.
    const auto* change = frame == 10 ? &row.first : frame == 20 ? &row.second : nullptr;
    if (change && *change) {
      (*change)(*agents.front(), agents);
      // Checked before the next step as well, because a change must show in the reported velocity
      // at once.
      ExpectCrowdVelocities(agents, "just after the change");
    }
    Step();
    ExpectCrowdVelocities(agents, "after a step");
    // One mismatch would probably repeat on the following frames, so the loop ends at the first.
    if (HasFailure()) break;
  }
  // The PauseAndGoOn row stops time at frame 10. If the loop breaks before frame 20, time would
  // otherwise stay stopped.
  Time::SetTimeScale(1);
  // The walk reached the stop at the end, which zeroes the velocity in the crowd.
  if (!row.first) {
    // Only WalkAndArrive has no first change. There the 240 frames, 4 seconds, must include an
    // arrival, or that way of changing the velocity would go untested.
    EXPECT_TRUE(std::any_of(agents.begin(), agents.end(), [](const NavMeshAgent* a) { return Arrived(*a); }));
  }
}

}  // namespace
}  // namespace engine
