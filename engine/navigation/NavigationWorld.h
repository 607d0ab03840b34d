#pragma once
// The engine's navigation state (one per engine, in Statics): the floors and obstacles of the
// loaded scenes, the tiled mesh built from them, a query object and the crowd moving every
// enabled NavMeshAgent. Steps at FramePhase::Navigation.
//
// The mesh is built at the first navigation step that finds floors, or earlier by the first
// query that needs it (NavMesh queries, SetDestination, Warp, CalculatePath). Adding, removing,
// moving or resizing a floor, or new settings, rebuild it whole; obstacle changes re-carve only
// the touched tiles, at the next navigation step.

#include <array>
#include <cstdint>
#include <memory>
#include <optional>
#include <vector>

#include "engine/core/Handle.h"
#include "engine/navigation/DetourPointers.h"
#include "engine/navigation/NavGeometry.h"
#include "engine/navigation/NavMeshPath.h"
#include "engine/navigation/NavMeshSettings.h"
#include "engine/navigation/NearestPolyMemo.h"

namespace engine {
class NavFloor;
class NavObstacle;
class NavMeshAgent;
}  // namespace engine

namespace engine::nav {

class NavMeshTiles;

class NavigationWorld {
 public:
  NavigationWorld();
  ~NavigationWorld();
  NavigationWorld(const NavigationWorld&) = delete;
  NavigationWorld& operator=(const NavigationWorld&) = delete;

  // The current engine's world.
  static NavigationWorld& Get();

  const NavMeshSettings& settings() const { return settings_; }
  void SetSettings(const NavMeshSettings& settings);

  void AddFloor(NavFloor& floor);
  void RemoveFloor(NavFloor& floor);
  void AddObstacle(NavObstacle& obstacle);
  void RemoveObstacle(NavObstacle& obstacle);
  void AddAgent(NavMeshAgent& agent);
  void RemoveAgent(NavMeshAgent& agent);

  // Builds the mesh if it is missing or out of date and floors exist; true when a mesh exists.
  bool EnsureMesh();
  // Rebuilds the whole mesh now (false without floors).
  bool Rebuild();
  // Carves the obstacle changes seen so far now; true when tiles changed.
  bool ApplyObstacleChanges();
  // One navigation step: mesh upkeep, agents joining, then the crowd moves by dt (not at 0).
  void Step(float dt);

  // Queries.
  std::optional<Vector3> SamplePosition(const Vector3& point, float maxDistance);
  bool CalculatePath(const Vector3& from, const Vector3& to, NavMeshPath& path);

  // Agent operations (NavMeshAgent's public calls land here).
  bool Join(NavMeshAgent& agent);
  bool SetDestination(NavMeshAgent& agent, const Vector3& target);
  void ResetPath(NavMeshAgent& agent);
  bool Warp(NavMeshAgent& agent, const Vector3& position);
  bool CalculatePath(NavMeshAgent& agent, const Vector3& target, NavMeshPath& path);
  void PushParameters(NavMeshAgent& agent);
  void StopInPlace(NavMeshAgent& agent);
  float RemainingDistance(const NavMeshAgent& agent) const;
  bool RemainingDistanceAtMost(const NavMeshAgent& agent, float distance) const;
  bool PathPending(const NavMeshAgent& agent) const;
  bool HasPath(const NavMeshAgent& agent) const;
  Vector3 Velocity(const NavMeshAgent& agent) const;

  // Off, every step redoes the work it otherwise skips as provably unchanged: both give the same
  // results, to the bit.
  void SetSkipsUnchanged(bool skips) { skipsUnchanged_ = skips; }

  dtNavMesh* navMesh() const;
  dtCrowd* crowd() const { return crowd_.get(); }
  int crowdCapacity() const { return crowdCapacity_; }

 private:
  struct FloorEntry {
    Handle<NavFloor> floor;
    std::array<Vector3, 8> corners{};
    // What the corners were worked out from: the same world values and box give them again.
    std::uint64_t version = 0;  // of the floor's transform
    Vector3 center{0.0f};
    Vector3 size{0.0f};
  };
  static void ReadCorners(FloorEntry& entry, const NavFloor& floor);
  // Whether the floor's corners differ from those read; reads them again when only the version moved.
  static bool FloorMoved(FloorEntry& entry, const NavFloor& floor);
  struct ObstacleEntry {
    Handle<NavObstacle> obstacle;
    bool wanted = true;                  // false once disabled: removed at the next apply
    std::optional<ObstacleShape> carved;  // what the tiles hold now
    int key = 0;
    // The shape worked out last and what from: the same world values, box and settings give it again.
    std::optional<ObstacleShape> shape;
    std::uint64_t shapeVersion = 0;  // of the obstacle's transform
    Vector3 shapeCenter{0.0f};
    Vector3 shapeSize{0.0f};
  };

  void PollFloors();
  const ObstacleShape& ShapeOf(ObstacleEntry& entry, const NavObstacle& obstacle);
  void TearDown();
  void CreateCrowd(int capacity);
  // Leaves the crowd keeping the destination, to join again later.
  void Leave(NavMeshAgent& agent);
  bool AddToCrowd(NavMeshAgent& agent, const Vector3& point);
  void JoinWaitingAgents();
  // Asks the crowd for a path to the agent's destination again.
  void RequestDestination(NavMeshAgent& agent);
  void RetryAfterMeshChange();
  void AfterCrowdUpdate(float dt);
  // Starts loading what the agents after the i-th (of stepAgents_) read in the step.
  void PrefetchAhead(std::size_t i, const dtCrowdAgent* crowdAgents) const;
  // Distance left when the end is among the next few corners, else nullopt; also the next corner.
  std::optional<float> DistanceToEndIfNear(dtCrowdAgent& crowdAgent, Vector3* nextCorner = nullptr) const;
  // Whether the straight line to the end, so also any path there, is longer than `distance`.
  static bool FartherThan(const dtCrowdAgent& crowdAgent, float distance);
  // True when it moved the agent.
  bool KeepFullSpeed(NavMeshAgent& agent, dtCrowdAgent& crowdAgent, float distanceLeft, const Vector3& nextCorner,
                     float dt);
  void WriteTransform(NavMeshAgent& agent, const dtCrowdAgent& crowdAgent, float dt);
  dtCrowdAgentParams ParametersFor(const NavMeshAgent& agent) const;
  // Nearest polygon to point within halfExtents.
  bool Nearest(const Vector3& point, const Vector3& halfExtents, dtPolyRef& ref, Vector3& nearest) const;
  // The same, answered from the memo when asked before on this version of the mesh.
  bool NearestRemembered(const Vector3& point, const Vector3& halfExtents, dtPolyRef& ref, Vector3& nearest);
  // The point nearest to goal (seen from above) among polygons reachable from `from`.
  void ClosestReachable(dtPolyRef from, const Vector3& goal, dtPolyRef& bestRef, Vector3& bestPoint) const;
  bool FindPath(dtPolyRef startRef, const Vector3& start, const Vector3& end, NavMeshPath& path) const;

  NavMeshSettings settings_;
  std::vector<FloorEntry> floors_;
  std::vector<ObstacleEntry> obstacles_;
  std::vector<Handle<NavMeshAgent>> agents_;
  // agents_ resolved at the start of the write-back after a crowd update (null where gone).
  std::vector<NavMeshAgent*> stepAgents_;
  // Set whenever an agent may be outside the crowd; the join pass clears it once all are in.
  bool someoneOffCrowd_ = true;
  bool meshDirty_ = true;
  // Moves on whenever a tile, or the whole mesh, may have changed.
  std::uint64_t meshVersion_ = 0;
  NearestPolyMemo nearestMemo_;
  bool skipsUnchanged_ = true;

  // Destroyed crowd first, then the query, then the mesh they both use.
  std::unique_ptr<NavMeshTiles> tiles_;
  NavMeshQueryPtr query_;
  CrowdPtr crowd_;
  int crowdCapacity_ = 256;
  dtQueryFilter filter_;
  mutable std::vector<dtPolyRef> polyScratch_;
  mutable std::vector<float> cornerScratch_;
};

}  // namespace engine::nav
