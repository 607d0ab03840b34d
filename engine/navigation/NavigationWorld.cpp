/*
 * Keeps a Detour mesh and crowd in step with the registered floors, obstacles and agents, moves
 * the agents and answers path queries. Changes to floors or settings mark the mesh dirty, and the
 * next EnsureMesh rebuilds it. In the navigation phase, Step looks for moved floors, applies
 * obstacle changes, puts waiting agents into the crowd, advances it and writes the results to the
 * transforms. An agent's travel_ outlives its crowd slot, so a rebuilt mesh can pick its journey
 * up again. meshVersion_ marks when remembered query answers stop being valid.
 */
#include "engine/navigation/NavigationWorld.h"

#include <algorithm>
#include <cassert>
#include <cmath>
#include <cstring>
#include <limits>

#include <DetourCommon.h>

#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"
#include "engine/flow/Time.h"
#include "engine/navigation/NavFloor.h"
#include "engine/navigation/NavMeshAgent.h"
#include "engine/navigation/NavMeshTiles.h"
#include "engine/navigation/NavObstacle.h"
#include "engine/navigation/ShortCorridorCorners.h"

namespace engine::nav {

namespace {

// Size of the query's node pool. A search that runs out of nodes ends with the best partial path
// found so far.
constexpr int kQueryNodes = 4096;
constexpr int kMaxPathPolys = 1024;
constexpr int kMaxStraightCorners = 256;
// Detour drops path corners closer than this to the agent, so an agent this near the end is there.
constexpr float kArrivalTolerance = 0.01f;
// Detour's crowd has eight slots for avoidance settings, and CreateCrowd fills them all.
constexpr int kAvoidanceBands = 8;
constexpr unsigned char kUpdateFlags = DT_CROWD_ANTICIPATE_TURNS | DT_CROWD_OBSTACLE_AVOIDANCE | DT_CROWD_SEPARATION |
                                       DT_CROWD_OPTIMIZE_VIS | DT_CROWD_OPTIMIZE_TOPO;
// Reported as the remaining distance while an agent has a destination but no path to measure.
constexpr float kInfinity = std::numeric_limits<float>::infinity();
// A path's length summed leg by leg can round below the straight line to its end by this much.
constexpr float kStraightLineSlack = 1e-3f;
// How far the end of a path's last leg may lie from the corridor's target, with rounding.
constexpr float kEndMargin = 1e-2f;

Vector3 ToVector(const float* v) { return {v[0], v[1], v[2]}; }

void Store(const Vector3& v, float* out) {
  out[0] = v.x;
  out[1] = v.y;
  out[2] = v.z;
}

// Compares bytes, not values: 0 and -0 count as different, which costs a needless re-read at
// worst, while an unchanged NaN counts as the same.
bool SameBits(const Vector3& a, const Vector3& b) { return std::memcmp(&a, &b, sizeof(Vector3)) == 0; }

// True from the request until the crowd has a result. The crowd passes through the same states
// when it replans by itself, so callers also look at targetReplan.
bool IsRequesting(const dtCrowdAgent& agent) {
  return agent.targetState == DT_CROWDAGENT_TARGET_REQUESTING ||
         agent.targetState == DT_CROWDAGENT_TARGET_WAITING_FOR_QUEUE ||
         agent.targetState == DT_CROWDAGENT_TARGET_WAITING_FOR_PATH;
}

// Priorities 0..99 fall into the crowd's eight avoidance settings, the most important first.
int AvoidanceBand(int priority) { return std::clamp(priority, 0, 99) * kAvoidanceBands / 100; }

// Corners are packed as three floats apiece. From (0,0,0) through (3,0,0) to (3,0,4) the sum is 3
// + 4 = 7; with no corners it is 0.
float SumOfSegments(const Vector3& start, const float* corners, int count) {
  float length = 0.0f;
  Vector3 from = start;
  for (int i = 0; i < count; ++i) {
    const Vector3 to = ToVector(&corners[i * 3]);
    length += Vec3::Distance(from, to);
    from = to;
  }
  return length;
}

}  // namespace

NavigationWorld::NavigationWorld() {
  // The hook holds a bare pointer to this world, so the world must stay alive at the same address
  // for as long as the phase can run.
  Engine::Current().AddPhaseHook(FramePhase::Navigation, [this] { Step(Time::deltaTime()); });
}

NavigationWorld::~NavigationWorld() {
  // An agent that outlives its world must not call into it.
  for (const Handle<NavMeshAgent>& handle : agents_) {
    if (NavMeshAgent* agent = handle.Get()) agent->world_ = nullptr;
  }
}

NavigationWorld& NavigationWorld::Get() { return Engine::Current().Statics<NavigationWorld>(); }

dtNavMesh* NavigationWorld::navMesh() const { return tiles_ ? tiles_->navMesh() : nullptr; }

void NavigationWorld::SetSettings(const NavMeshSettings& settings) {
  if (settings == settings_) return;
  settings_ = settings;
  meshDirty_ = true;
  // Cached shapes include the agent's radius and height from the old settings, and ShapeOf does
  // not compare settings, so they must be dropped here.
  for (ObstacleEntry& entry : obstacles_) entry.shape.reset();
}

// ---- sources --------------------------------------------------------------------------------

void NavigationWorld::AddFloor(NavFloor& floor) {
  FloorEntry entry;
  entry.floor = Handle<NavFloor>(&floor);
  // The corners taken here are the baseline that PollFloors compares with later.
  ReadCorners(entry, floor);
  floors_.push_back(entry);
  meshDirty_ = true;
}

void NavigationWorld::ReadCorners(FloorEntry& entry, const NavFloor& floor) {
  entry.corners = floor.WorldCorners();
  entry.version = floor.transform().worldVersion();
  entry.center = floor.center;
  entry.size = floor.size;
}

// Compares cheap inputs first and works out the corners when one of them differs. On true the
// entry keeps its old corners; the rebuild that follows reads the new ones.
bool NavigationWorld::FloorMoved(FloorEntry& entry, const NavFloor& floor) {
  if (entry.version == floor.transform().worldVersion() && SameBits(entry.center, floor.center) &&
      SameBits(entry.size, floor.size)) {
    return false;
  }
  if (floor.WorldCorners() != entry.corners) return true;
  // The inputs changed but the corners did not, so the new inputs are stored and the next poll can
  // take the early return again.
  ReadCorners(entry, floor);
  return false;
}

void NavigationWorld::RemoveFloor(NavFloor& floor) {
  const Handle<NavFloor> handle(&floor);
  std::erase_if(floors_, [&](const FloorEntry& e) { return e.floor == handle; });
  meshDirty_ = true;
}

// An obstacle disabled and enabled again before the next step still has its entry. Marking it
// wanted keeps the hole as it is, with no removal and new carving.
void NavigationWorld::AddObstacle(NavObstacle& obstacle) {
  const Handle<NavObstacle> handle(&obstacle);
  for (ObstacleEntry& entry : obstacles_) {
    if (entry.obstacle == handle) {
      entry.wanted = true;
      return;
    }
  }
  ObstacleEntry entry;
  entry.obstacle = handle;
  obstacles_.push_back(entry);
}

// The entry stays in the list because its key is needed to take the hole out of the tiles.
// ApplyObstacleChanges does that and then erases the entry.
void NavigationWorld::RemoveObstacle(NavObstacle& obstacle) {
  const Handle<NavObstacle> handle(&obstacle);
  for (ObstacleEntry& entry : obstacles_) {
    if (entry.obstacle == handle) entry.wanted = false;
  }
}

// Registers without joining the crowd. The next Step, or an earlier call that needs the agent on
// the mesh, places it through Join.
void NavigationWorld::AddAgent(NavMeshAgent& agent) {
  agent.world_ = this;
  agent.ownTransform_ = &agent.transform();
  agents_.emplace_back(&agent);
  someoneOffCrowd_ = true;
}

void NavigationWorld::RemoveAgent(NavMeshAgent& agent) {
  // Must come before world_ is cleared and while crowdIndex_ is still valid, or the crowd would go
  // on simulating a slot that no agent owns.
  Leave(agent);
  const Handle<NavMeshAgent> handle(&agent);
  std::erase_if(agents_, [&](const Handle<NavMeshAgent>& h) { return h == handle; });
  agent.world_ = nullptr;
  agent.travel_ = NavMeshAgent::Travel::None;
  agent.pathStatus_ = NavMeshPathStatus::Invalid;
}

// ---- the mesh -------------------------------------------------------------------------------

bool NavigationWorld::EnsureMesh() {
  if (meshDirty_) Rebuild();
  // Both are checked because a crowd that could not be created again in AddToCrowd leaves tiles
  // without a crowd.
  return tiles_ && crowd_;
}

// A destroyed floor counts as moved. The first change ends the search, since a rebuild reads all
// the floors again anyway.
void NavigationWorld::PollFloors() {
  if (meshDirty_) return;
  for (FloorEntry& entry : floors_) {
    const NavFloor* floor = entry.floor.Get();
    const bool moved = !floor || (skipsUnchanged_ ? FloorMoved(entry, *floor) : floor->WorldCorners() != entry.corners);
    if (moved) {
      meshDirty_ = true;
      return;
    }
  }
}

void NavigationWorld::TearDown() {
  for (const Handle<NavMeshAgent>& handle : agents_) {
    // The slots vanish with the crowd. travel_ and destination_ stay, so Join can request the same
    // destination on the next mesh.
    if (NavMeshAgent* agent = handle.Get()) agent->crowdIndex_ = -1;
  }
  someoneOffCrowd_ = true;
  ++meshVersion_;  // answers remembered from this mesh are void
  // The crowd and the query point into the mesh owned by the tiles, so they go first.
  crowd_.reset();
  query_.reset();
  tiles_.reset();
  // The holes went with the tiles. Clearing the record without a removal call makes
  // ApplyObstacleChanges carve them afresh.
  for (ObstacleEntry& entry : obstacles_) entry.carved.reset();
}

bool NavigationWorld::Rebuild() {
  // Cleared before anything can fail: with no floors, say, the world stays without a mesh until
  // something marks it dirty, and does not try again on each call.
  meshDirty_ = false;
  TearDown();
  NavGeometry geometry;
  for (FloorEntry& entry : floors_) {
    if (const NavFloor* floor = entry.floor.Get()) {
      // Stores exactly the corners that go into the geometry, so that PollFloors compares with
      // what was built.
      ReadCorners(entry, *floor);
      geometry.AddBox(entry.corners);
    }
  }
  if (geometry.empty()) return false;
  const std::filesystem::path& cacheRoot = Engine::Current().options().cacheRoot;
  auto tiles =
      std::make_unique<NavMeshTiles>(settings_, std::move(geometry), cacheRoot.empty() ? cacheRoot : cacheRoot / "navmesh");
  // Checked before the tiles are stored, so after a failure tiles_ is still null from TearDown.
  if (!tiles->valid()) return false;
  tiles_ = std::move(tiles);
  ApplyObstacleChanges();  // carves every obstacle and builds every tile
  query_.reset(dtAllocNavMeshQuery());
  if (!query_ || dtStatusFailed(query_->init(tiles_->navMesh(), kQueryNodes))) {
    TearDown();
    return false;
  }
  // Uses the capacity reached so far, so a crowd that has grown does not have to grow again after
  // a rebuild.
  CreateCrowd(crowdCapacity_);
  if (!crowd_) {
    TearDown();
    return false;
  }
  return true;
}

// Compares the shape each obstacle should have with the one carved for it and requests the
// difference. Returns whether Flush changed tiles, which Step takes as the sign to retry blocked
// agents.
bool NavigationWorld::ApplyObstacleChanges() {
  if (!tiles_) return false;
  bool requested = false;
  for (auto it = obstacles_.begin(); it != obstacles_.end();) {
    const NavObstacle* obstacle = it->obstacle.Get();
    std::optional<ObstacleShape> wanted;
    // Disabled, destroyed and non-carving obstacles leave this empty, so one comparison below
    // covers adding, removing and moving.
    if (obstacle && it->wanted && obstacle->carve) wanted = ShapeOf(*it, *obstacle);
    if (wanted != it->carved) {
      // A moved obstacle has both shapes: the old hole goes under its old key before the key is
      // overwritten. A disabled one has only the old shape, so it is removed here and its entry
      // erased below in the same pass.
      if (it->carved) tiles_->RemoveObstacle(it->key);
      if (wanted) it->key = tiles_->AddObstacle(*wanted);
      it->carved = wanted;
      requested = true;
    }
    // An entry whose obstacle is enabled but has carve off stays, so that switching carve on is
    // noticed.
    if ((!it->wanted || !obstacle) && !it->carved) {
      it = obstacles_.erase(it);
    } else {
      ++it;
    }
  }
  if (!skipsUnchanged_) tiles_->LookOverAllTilesAgain();
  // A full request queue flushes while requests are made, so tiles may change before Flush. Only
  // a mesh with a query can have answers remembered: a rebuild carves before it makes its query.
  const bool changed = tiles_->Flush();
  if (query_ && (requested || changed)) ++meshVersion_;
  return changed;
}

// Returns the cached shape while the transform's version, centre and size are unchanged. The
// reference points into the entry, so it must be copied before the entry is erased or the list
// changes.
const ObstacleShape& NavigationWorld::ShapeOf(ObstacleEntry& entry, const NavObstacle& obstacle) {
  const std::uint64_t version = obstacle.transform().worldVersion();
  const bool same = entry.shape && entry.shapeVersion == version && SameBits(entry.shapeCenter, obstacle.center) &&
                    SameBits(entry.shapeSize, obstacle.size);
  if (!skipsUnchanged_ || !same) {
    entry.shape = obstacle.CarvedShape(settings_);
    entry.shapeVersion = version;
    entry.shapeCenter = obstacle.center;
    entry.shapeSize = obstacle.size;
  }
  return *entry.shape;
}

// ---- the crowd ------------------------------------------------------------------------------

void NavigationWorld::CreateCrowd(int capacity) {
  // Replaces any earlier crowd, so stored slot numbers must be given up beforehand. On failure
  // crowd_ is null and crowdCapacity_ keeps its last good value.
  crowd_.reset(dtAllocCrowd());
  if (!crowd_ || !crowd_->init(capacity, settings_.maxAgentRadius, tiles_->navMesh())) {
    crowd_.reset();
    return;
  }
  crowdCapacity_ = capacity;
  // Avoidance by priority band: important agents look less far ahead and weigh collisions less,
  // so they keep their course and the others step aside. Band 4 (priority 50) is Detour's own
  // medium setting.
  for (int band = 0; band < kAvoidanceBands; ++band) {
    // Starts from a copy of slot 0, so fields not set below, such as the grid size, keep the
    // values found there.
    dtObstacleAvoidanceParams params = *crowd_->getObstacleAvoidanceParams(0);
    // Band 0 gives 0.2 and looks 0.5 seconds ahead, band 4 gives 1 and 2.5 seconds, band 7 gives
    // 1.6 and 4 seconds.
    const float share = static_cast<float>(band + 1) / 5.0f;
    params.velBias = 0.5f;
    params.weightDesVel = 2.0f;
    params.weightCurVel = 0.75f;
    params.weightSide = 0.75f * share;
    params.weightToi = 2.5f * share;
    params.horizTime = 2.5f * share;
    params.adaptiveDivs = 7;
    params.adaptiveRings = 2;
    params.adaptiveDepth = 5;
    crowd_->setObstacleAvoidanceParams(band, &params);
  }
}

// Builds the crowd's parameters from the agent's fields alone, so joining, growing the crowd and
// PushParameters all arrive at the same values.
dtCrowdAgentParams NavigationWorld::ParametersFor(const NavMeshAgent& agent) const {
  dtCrowdAgentParams params{};
  // The crowd was set up for maxAgentRadius, so no agent may exceed it. The clamp needs that
  // maximum to be at least 0.05.
  params.radius = std::clamp(agent.radius_, 0.05f, settings_.maxAgentRadius);
  params.height = std::max(agent.height_, 0.1f);
  params.maxAcceleration = std::max(agent.acceleration_, 0.0f);
  // Zero speed holds a stopped agent while its target stays in the crowd, so it can go on along
  // its path when released.
  params.maxSpeed = agent.stopped_ ? 0.0f : std::max(agent.speed_, 0.0f);
  // A radius of 0.5 gives a query range of 6 and an optimisation range of 15. AfterCrowdUpdate
  // also uses the query range as the length of the last stretch.
  params.collisionQueryRange = params.radius * 12.0f;
  params.pathOptimizationRange = params.radius * 30.0f;
  params.updateFlags = kUpdateFlags;
  if (agent.stopped_ || agent.finalStretch_) {
    params.updateFlags &= static_cast<unsigned char>(~DT_CROWD_OBSTACLE_AVOIDANCE);
  }
  // Detour has no priority: a more important agent pushes less to keep its distance
  // (separation) and uses a more stubborn avoidance band.
  const int priority = std::clamp(agent.avoidancePriority_, 0, 99);
  // Priority 0 gives weight 0, 50 gives 2 and 99 gives 3.96, so a higher number is pushed aside
  // more.
  params.separationWeight = 2.0f * static_cast<float>(priority) / 50.0f;
  // Priority 50 falls into band 50 * 8 / 100 = 4, and 99 into band 7.
  params.obstacleAvoidanceType = static_cast<unsigned char>(AvoidanceBand(priority));
  params.queryFilterType = 0;
  return params;
}

// Gives the agent a slot at a point already on the mesh, or leaves crowdIndex_ at -1 and returns
// false. It may replace the whole crowd, so pointers to crowd agents taken before the call must
// not be used after it.
bool NavigationWorld::AddToCrowd(NavMeshAgent& agent, const Vector3& point) {
  const dtCrowdAgentParams params = ParametersFor(agent);
  int index = crowd_->addAgent(&point[0], &params);
  if (index < 0) {
    // Full: a crowd twice the size, everyone carried over where they stand.
    struct Carried {
      NavMeshAgent* agent;
      float position[3];
      float velocity[3];
      // Polygon references stay valid in the new crowd because the mesh itself is not touched.
      dtPolyRef targetRef;
      float target[3];
      bool hasTarget;
    };
    std::vector<Carried> carried;
    for (const Handle<NavMeshAgent>& handle : agents_) {
      NavMeshAgent* other = handle.Get();
      if (!other || other->crowdIndex_ < 0) continue;
      const dtCrowdAgent* a = crowd_->getAgent(other->crowdIndex_);
      Carried c{other, {}, {}, a->targetRef, {}, a->targetState != DT_CROWDAGENT_TARGET_NONE &&
                                                      a->targetState != DT_CROWDAGENT_TARGET_FAILED};
      // Values are copied out, since the old crowd's agents are freed in CreateCrowd.
      dtVcopy(c.position, a->npos);
      dtVcopy(c.velocity, a->vel);
      dtVcopy(c.target, a->targetPos);
      carried.push_back(c);
      other->crowdIndex_ = -1;
      // If an agent finds no slot in the new crowd, this makes the next step try to join it again.
      someoneOffCrowd_ = true;
    }
    CreateCrowd(crowdCapacity_ * 2);
    if (!crowd_) return false;
    for (const Carried& c : carried) {
      const dtCrowdAgentParams p = ParametersFor(*c.agent);
      c.agent->crowdIndex_ = crowd_->addAgent(c.position, &p);
      if (c.agent->crowdIndex_ < 0) continue;
      // A newly added agent stands still. Giving it back its velocity keeps the growth from
      // halting everyone for a moment.
      dtVcopy(crowd_->getEditableAgent(c.agent->crowdIndex_)->vel, c.velocity);
      c.agent->velocity_ = ToVector(c.velocity);
      // The old corridor is lost, so the path is searched again from where the agent stands.
      if (c.hasTarget) crowd_->requestMoveTarget(c.agent->crowdIndex_, c.targetRef, c.target);
    }
    index = crowd_->addAgent(&point[0], &params);
  }
  agent.crowdIndex_ = index;
  if (index >= 0) agent.velocity_ = ToVector(crowd_->getAgent(index)->vel);
  return index >= 0;
}

// Gives up the slot but leaves travel_ alone, so an agent that loses its mesh resumes its journey
// on joining again. Callers that want the journey to end reset travel_ themselves.
void NavigationWorld::Leave(NavMeshAgent& agent) {
  if (agent.crowdIndex_ >= 0 && crowd_) crowd_->removeAgent(agent.crowdIndex_);
  agent.crowdIndex_ = -1;
  someoneOffCrowd_ = true;
}

// Puts the agent on the mesh if it is not there yet, building the mesh when needed. False means no
// mesh, no polygon near enough or no slot; the agent then keeps its transform.
bool NavigationWorld::Join(NavMeshAgent& agent) {
  if (agent.crowdIndex_ >= 0) return true;
  if (!agent.world_ || !EnsureMesh()) return false;
  Vector3 position = agent.transform().position();
  // The transform sits baseOffset_ above the mesh. At height 1 with offset 1 the search starts at
  // 0; if the mesh there is at 0.2, the agent is placed at 1.2.
  position.y -= agent.baseOffset_;
  dtPolyRef ref = 0;
  Vector3 point;
  if (!Nearest(position, settings_.agentPlacementExtents, ref, point) || !AddToCrowd(agent, point)) return false;
  agent.transform().SetPosition(point + Vector3(0.0f, agent.baseOffset_, 0.0f));
  // Following and waiting agents had a destination when they lost their slot, or were given one,
  // so it is requested again.
  if (agent.travel_ != NavMeshAgent::Travel::None && agent.travel_ != NavMeshAgent::Travel::Arrived) {
    RequestDestination(agent);
  }
  return true;
}

void NavigationWorld::JoinWaitingAgents() {
  if (skipsUnchanged_ && !someoneOffCrowd_) return;
  // Cleared before the loop because a failed Join, or a crowd that grows inside one, sets it
  // again. Clearing it afterwards would lose that.
  someoneOffCrowd_ = false;
  for (std::size_t i = 0; i < agents_.size(); ++i) {
    NavMeshAgent* agent = agents_[i].Get();
    if (agent && agent->crowdIndex_ < 0 && !Join(*agent)) someoneOffCrowd_ = true;
  }
}

// Sends an agent that is already in the crowd to its stored destination_ again. If no mesh is near
// it, the agent waits, and RetryAfterMeshChange calls this once tiles change.
void NavigationWorld::RequestDestination(NavMeshAgent& agent) {
  agent.unreachable_ = false;
  dtPolyRef ref = 0;
  Vector3 point;
  if (Nearest(agent.destination_, settings_.destinationExtents, ref, point) &&
      crowd_->requestMoveTarget(agent.crowdIndex_, ref, &point[0])) {
    agent.travel_ = NavMeshAgent::Travel::Following;
    return;
  }
  agent.travel_ = NavMeshAgent::Travel::Waiting;
  agent.pathStatus_ = NavMeshPathStatus::Invalid;
  agent.distanceLeft_ = kInfinity;
}

void NavigationWorld::RetryAfterMeshChange() {
  for (const Handle<NavMeshAgent>& handle : agents_) {
    NavMeshAgent* agent = handle.Get();
    if (!agent || agent->crowdIndex_ < 0) continue;
    // After a detour to the nearest reachable point the crowd's own flag may be clear, so
    // unreachable_ is needed to remember that the real destination was not reached.
    const bool partial = crowd_->getAgent(agent->crowdIndex_)->partial || agent->unreachable_;
    if (agent->travel_ == NavMeshAgent::Travel::Waiting ||
        (agent->travel_ == NavMeshAgent::Travel::Following && partial)) {
      RequestDestination(*agent);
    }
  }
}

// The order matters: floors are polled before EnsureMesh so that a move is rebuilt in the same
// step, and obstacles are carved before agents join so that none is placed on ground about to
// vanish.
void NavigationWorld::Step(float dt) {
  PollFloors();
  if (!EnsureMesh()) return;
  if (ApplyObstacleChanges()) RetryAfterMeshChange();
  JoinWaitingAgents();
  // The mesh work above still happens at zero time, so queries made during a pause see current
  // obstacles.
  if (dt <= 0.0f) return;  // paused: nothing moves
  crowd_->update(dt, nullptr);
  AfterCrowdUpdate(dt);
}

// Measures the path left from the agent's place, or returns nothing when the corridor is empty or
// its end lies beyond the corners fetched. nextCorner, if given, receives the point to head for.
std::optional<float> NavigationWorld::DistanceToEndIfNear(dtCrowdAgent& crowdAgent, Vector3* nextCorner) const {
  if (crowdAgent.corridor.getPathCount() == 0) return std::nullopt;
  const Vector3 position = ToVector(crowdAgent.npos);
  if (CornerCountInOnePolygon(*query_->getAttachedNavMesh(), crowdAgent.corridor)) {
    // No corner, or the target alone (the end): either way the distance is the straight line.
    const Vector3 target = ToVector(crowdAgent.corridor.getTarget());
    if (nextCorner) *nextCorner = target;
    return Vec3::Distance(position, target);
  }
  float corners[DT_CROWDAGENT_MAX_CORNERS * 3];
  unsigned char flags[DT_CROWDAGENT_MAX_CORNERS];
  dtPolyRef polys[DT_CROWDAGENT_MAX_CORNERS];
  // Two polygons, the agent in the first and its target in the second, end in the target.
  const std::optional<int> twoPolygonCount =
      CornersInTwoPolygons(*query_->getAttachedNavMesh(), crowdAgent.corridor, corners);
  // Both ways fill the same corner buffer; the two-polygon case spares the general corner search.
  const int count = twoPolygonCount ? *twoPolygonCount
                                    : crowdAgent.corridor.findCorners(corners, flags, polys, DT_CROWDAGENT_MAX_CORNERS,
                                                                      query_.get(), &filter_);
  if (nextCorner) *nextCorner = count > 0 ? ToVector(corners) : ToVector(crowdAgent.corridor.getTarget());
  if (count == 0) return Vec3::Distance(position, ToVector(crowdAgent.corridor.getTarget()));
  // Without the end flag the last corner is just a bend on the way, and a sum up to it would be
  // too short.
  if (!twoPolygonCount && !(flags[count - 1] & DT_STRAIGHTPATH_END)) return std::nullopt;
  return SumOfSegments(position, corners, count);
}

// True proves that the path is longer than distance, as no path beats the straight line. False
// proves nothing, so the caller must measure. For a distance of 6 the limit is 6.011.
bool NavigationWorld::FartherThan(const dtCrowdAgent& crowdAgent, float distance) {
  const float margin = kStraightLineSlack + kEndMargin;
  return dtVdist(crowdAgent.npos, crowdAgent.corridor.getTarget()) > distance + margin;
}

bool NavigationWorld::KeepFullSpeed(NavMeshAgent& agent, dtCrowdAgent& crowdAgent, float distanceLeft,
                                    const Vector3& nextCorner, float dt) {
  // Detour slows every agent down over the last two radii of its path; without auto braking
  // the agent goes on at full speed: the distance the crowd held back is walked here.
  const float slowDownRadius = crowdAgent.params.radius * 2.0f;
  // With a radius of 0.5 this acts over the last 1 unit; before that the crowd does not brake.
  if (distanceLeft >= slowDownRadius) return false;
  const Vector3 position = ToVector(crowdAgent.npos);
  const Vector3 toCorner = nextCorner - position;
  const Vector3 direction = Vec3::Normalized(Vector3(toCorner.x, 0.0f, toCorner.z));
  // The corner lies straight above or below, so there is no level direction to walk in.
  if (direction == Vec3::Zero) return false;
  const float walked = Vec3::Magnitude(Vector3(crowdAgent.vel[0], 0.0f, crowdAgent.vel[2])) * dt;
  const float wanted = std::min(agent.speed_ * dt, distanceLeft);
  // At speed 4 and dt 0.05 the agent should cover 0.2; if the crowd moved it 0.12, 0.08 is added.
  // The caps at the distance left and the next corner keep it from overshooting.
  const float extra = std::min(wanted - walked, Vec3::Magnitude(toCorner));
  if (extra <= 0.0f) return false;
  float target[3];
  Store(position + direction * extra, target);
  // Moves along the mesh surface and keeps the corridor in step. The position is read back from
  // the corridor because the mesh edge may have stopped the move short.
  crowdAgent.corridor.movePosition(target, query_.get(), &filter_);
  dtVcopy(crowdAgent.npos, crowdAgent.corridor.getPos());
  // The crowd's next update starts from this velocity, so it must be the full speed and not the
  // braked one.
  Store(direction * agent.speed_, crowdAgent.vel);
  return true;
}

void NavigationWorld::PrefetchAhead(std::size_t i, const dtCrowdAgent* crowdAgents) const {
  // Agents, transforms and their parents lie apart in memory, so each agent's reads would wait one
  // after the other: each stage asks for what the next stage, one agent later, reads.
  const std::size_t count = stepAgents_.size();
  // Agent 10 has its own fields fetched at i = 7, its crowd entry and transform at i = 8 and its
  // transform's parent at i = 9, just before its turn.
  if (i + 3 < count) {
    if (const NavMeshAgent* agent = stepAgents_[i + 3]) __builtin_prefetch(&agent->crowdIndex_);
  }
  if (i + 2 < count) {
    if (const NavMeshAgent* agent = stepAgents_[i + 2]) {
      if (agent->crowdIndex_ >= 0) {
        const dtCrowdAgent* crowdAgent = crowdAgents + agent->crowdIndex_;
        __builtin_prefetch(crowdAgent);
        __builtin_prefetch(crowdAgent->npos);
        __builtin_prefetch(crowdAgent->vel);
        __builtin_prefetch(&crowdAgent->params);
        __builtin_prefetch(&crowdAgent->targetState);
      }
      agent->ownTransform_->PrefetchOwnLines();
    }
  }
  if (i + 1 < count) {
    if (const NavMeshAgent* agent = stepAgents_[i + 1]) agent->ownTransform_->PrefetchParentLines();
  }
}

// Carries the crowd's results back to the agents: handles lost targets, redirects partial paths,
// settles arrivals, then copies velocity and transform. The copies come last because the steps
// before them can change the crowd agent.
void NavigationWorld::AfterCrowdUpdate(float dt) {
  // Nothing below adds, removes or destroys an agent, nor moves the crowd's agent array: each
  // handle is resolved once, and agents are found in the array without a call per look-up.
  stepAgents_.resize(agents_.size());
  for (std::size_t i = 0; i < agents_.size(); ++i) stepAgents_[i] = agents_[i].Get();
  // The address of slot 0, so that crowdIndex_ can index the array directly.
  dtCrowdAgent* const crowdAgents = crowd_->getEditableAgent(0);
  for (std::size_t i = 0; i < stepAgents_.size(); ++i) {
    PrefetchAhead(i, crowdAgents);
    NavMeshAgent* agent = stepAgents_[i];
    if (!agent || agent->crowdIndex_ < 0) continue;
    const int index = agent->crowdIndex_;
    dtCrowdAgent& crowdAgent = crowdAgents[index];
    if (!crowdAgent.active || crowdAgent.state == DT_CROWDAGENT_STATE_INVALID) {
      Leave(*agent);  // the mesh went away under it; it joins again once mesh is near
      continue;
    }
    if (agent->travel_ == NavMeshAgent::Travel::Following) {
      if (crowdAgent.targetState == DT_CROWDAGENT_TARGET_NONE ||
          crowdAgent.targetState == DT_CROWDAGENT_TARGET_FAILED) {
        agent->travel_ = NavMeshAgent::Travel::Waiting;  // the destination left the mesh
        agent->pathStatus_ = NavMeshPathStatus::Invalid;
        agent->distanceLeft_ = kInfinity;
      } else if (crowdAgent.targetState == DT_CROWDAGENT_TARGET_VALID) {
        if (crowdAgent.partial && !agent->unreachable_) {
          // Head for the reachable point nearest to the destination instead.
          dtPolyRef ref = 0;
          Vector3 point;
          ClosestReachable(crowdAgent.corridor.getLastPoly(), agent->destination_, ref, point);
          agent->unreachable_ = true;
          // Asked for once per destination: unreachable_ blocks a repeat in later steps until a
          // new request clears it.
          crowd_->requestMoveTarget(index, ref, &point[0]);
        }
        // The path to the substitute point may itself be complete, so unreachable_ keeps the
        // status at Partial.
        const bool partial = crowdAgent.partial || agent->unreachable_;
        agent->pathStatus_ = partial ? NavMeshPathStatus::Partial : NavMeshPathStatus::Complete;
        Vector3 nextCorner;
        std::optional<float> left;
        // A path is never shorter than the straight line to its end: beyond the nearest of the
        // distances below, no corner query can change what follows.
        const float nearest = std::max({crowdAgent.params.collisionQueryRange, crowdAgent.params.radius * 2.0f,
                                        std::max(agent->stoppingDistance_, kArrivalTolerance)});
        // With a radius of 0.5 and a stopping distance of 2 the limits are 6, 1 and 2, so agents
        // more than 6.011 from their target in a straight line skip the query. An empty left then
        // means far away.
        if (!FartherThan(crowdAgent, nearest)) left = DistanceToEndIfNear(crowdAgent, &nextCorner);
        // Avoidance keeps a radius from the mesh edge, which the mesh already keeps: an end on
        // the edge (a partial path, a doorway) would never be reached. The last stretch goes
        // straight, still on the mesh and still pushed apart from other agents.
        const bool finalStretch = left && *left <= crowdAgent.params.collisionQueryRange;
        // Parameters are pushed when the state flips, not in every step.
        if (finalStretch != agent->finalStretch_) {
          agent->finalStretch_ = finalStretch;
          PushParameters(*agent);
        }
        // A stopping distance of 0 still needs the tolerance, or the agent could stand at its end
        // and never count as there.
        const float stopAt = std::max(agent->stoppingDistance_, kArrivalTolerance);
        // After a move the distance matters only if it may be within stopAt now: else the old
        // one, longer than stopAt, leads to the same.
        if (left && *left > stopAt && !agent->autoBraking_ && !agent->stopped_) {
          const bool moved = KeepFullSpeed(*agent, crowdAgent, *left, nextCorner, dt);
          // The agent has just moved, so the old distance is stale; it is measured again in case
          // the move brought it within stopAt.
          if (!skipsUnchanged_ || (moved && !FartherThan(crowdAgent, stopAt))) left = DistanceToEndIfNear(crowdAgent);
        }
        if (left && *left <= stopAt) {
          // Dropping the target ends steering, and zeroing all three velocities below stops the
          // agent here without coasting on.
          crowd_->resetMoveTarget(index);
          dtVset(crowdAgent.vel, 0.0f, 0.0f, 0.0f);
          dtVset(crowdAgent.nvel, 0.0f, 0.0f, 0.0f);
          dtVset(crowdAgent.dvel, 0.0f, 0.0f, 0.0f);
          agent->distanceLeft_ = *left;
          // The end of a partial path is not the destination. Waiting lets RetryAfterMeshChange
          // send the agent on when an obstacle goes away.
          agent->travel_ = partial ? NavMeshAgent::Travel::Waiting : NavMeshAgent::Travel::Arrived;
        }
      }
    }
    agent->velocity_ = ToVector(crowdAgent.vel);
    WriteTransform(*agent, crowdAgent, dt);
  }
}

void NavigationWorld::WriteTransform(NavMeshAgent& agent, const dtCrowdAgent& crowdAgent, float dt) {
  Transform& transform = *agent.ownTransform_;
  const Vector3 flat(crowdAgent.vel[0], 0.0f, crowdAgent.vel[2]);
  // The limit is on the squared speed, so below 0.001 units per second the agent keeps its facing
  // and does not turn towards noise.
  const bool turns = agent.updateRotation_ && Vec3::SqrMagnitude(flat) >= 1e-6f;
  // The rotation is read before the move: moving does not change it, and a read after the move
  // would work out the whole world matrix only to be changed again by the turn.
  const Quaternion current = turns ? transform.rotation() : Quat::Identity;
  const Vector3 point = ToVector(crowdAgent.npos) + Vector3(0.0f, agent.baseOffset_, 0.0f);
  if (!turns) {
    // A standing agent mostly writes back the point it stands on.
    if (agent.standingVersion_ == transform.worldVersion() && SameBits(point, agent.standingPoint_)) return;
    transform.SetPosition(point);
    agent.standingPoint_ = point;
    // Read after SetPosition, which may change the version. If something else moves the transform
    // later, the versions differ and the point is written again.
    agent.standingVersion_ = transform.worldVersion();
    return;
  }
  transform.SetPosition(point);
  // Turns by at most angularSpeed_ * dt: 120 at dt 0.05 allows 6 in this step. flat has no height,
  // so slopes do not tilt the agent.
  transform.SetRotation(Quat::RotateTowards(current, Quat::LookRotation(flat), agent.angularSpeed_ * dt));
}

// ---- agent operations -------------------------------------------------------------------------

bool NavigationWorld::SetDestination(NavMeshAgent& agent, const Vector3& target) {
  // Until the request below succeeds nothing of the new target is stored, so a failed call leaves
  // the earlier destination in force.
  if (!Join(agent)) return false;
  dtPolyRef ref = 0;
  Vector3 point;
  // Agents sent to the same point share one search through the memo.
  if (!NearestRemembered(target, settings_.destinationExtents, ref, point)) return false;
  if (!crowd_->requestMoveTarget(agent.crowdIndex_, ref, &point[0])) return false;
  // Stores the point on the mesh, not the target passed in; later retries start from it.
  agent.destination_ = point;
  agent.unreachable_ = false;
  agent.travel_ = NavMeshAgent::Travel::Following;
  // The status stays Invalid until a step finds the crowd's path valid.
  agent.pathStatus_ = NavMeshPathStatus::Invalid;
  agent.distanceLeft_ = 0.0f;
  return true;
}

void NavigationWorld::ResetPath(NavMeshAgent& agent) {
  // The agent keeps its slot, so it still takes part in the crowd and others still avoid it.
  if (agent.crowdIndex_ >= 0 && crowd_) crowd_->resetMoveTarget(agent.crowdIndex_);
  agent.travel_ = NavMeshAgent::Travel::None;
  agent.pathStatus_ = NavMeshPathStatus::Invalid;
}

bool NavigationWorld::Warp(NavMeshAgent& agent, const Vector3& position) {
  if (!agent.world_ || !EnsureMesh()) return false;
  dtPolyRef ref = 0;
  Vector3 point;
  // Looked up before Leave, so a point too far from the mesh leaves the agent where it is, with
  // its path.
  if (!Nearest(position, settings_.agentPlacementExtents, ref, point)) return false;
  Leave(agent);
  // Must be None before the agent joins again, or Join would resume the old journey from the new
  // place.
  agent.travel_ = NavMeshAgent::Travel::None;
  agent.pathStatus_ = NavMeshPathStatus::Invalid;
  if (!AddToCrowd(agent, point)) return false;
  agent.transform().SetPosition(point + Vector3(0.0f, agent.baseOffset_, 0.0f));
  return true;
}

bool NavigationWorld::CalculatePath(NavMeshAgent& agent, const Vector3& target, NavMeshPath& path) {
  path.Clear();
  if (!Join(agent)) return false;
  // Fetched after Join, which may have built a new crowd.
  const dtCrowdAgent* crowdAgent = crowd_->getAgent(agent.crowdIndex_);
  return FindPath(crowdAgent->corridor.getFirstPoly(), ToVector(crowdAgent->npos), target, path);
}

void NavigationWorld::PushParameters(NavMeshAgent& agent) {
  // Nothing is lost for an agent outside the crowd: AddToCrowd reads the same fields when it
  // joins.
  if (agent.crowdIndex_ < 0 || !crowd_) return;
  const dtCrowdAgentParams params = ParametersFor(agent);
  crowd_->updateAgentParameters(agent.crowdIndex_, &params);
}

void NavigationWorld::StopInPlace(NavMeshAgent& agent) {
  PushParameters(agent);
  // When the agent is being released rather than stopped, the pushed speed is all it needs.
  if (agent.crowdIndex_ < 0 || !crowd_ || !agent.stopped_) return;
  dtCrowdAgent* crowdAgent = crowd_->getEditableAgent(agent.crowdIndex_);
  dtVset(crowdAgent->vel, 0.0f, 0.0f, 0.0f);
  dtVset(crowdAgent->nvel, 0.0f, 0.0f, 0.0f);
  dtVset(crowdAgent->dvel, 0.0f, 0.0f, 0.0f);
  agent.velocity_ = Vec3::Zero;
}

// True while a first path is awaited. A replan does not count, since the agent still has its old
// corridor to follow; HasPath answers true then.
bool NavigationWorld::PathPending(const NavMeshAgent& agent) const {
  if (agent.travel_ != NavMeshAgent::Travel::Following || agent.crowdIndex_ < 0 || !crowd_) return false;
  const dtCrowdAgent* crowdAgent = crowd_->getAgent(agent.crowdIndex_);
  return IsRequesting(*crowdAgent) && !crowdAgent->targetReplan;
}

bool NavigationWorld::HasPath(const NavMeshAgent& agent) const {
  if (agent.travel_ != NavMeshAgent::Travel::Following || agent.crowdIndex_ < 0 || !crowd_) return false;
  const dtCrowdAgent* crowdAgent = crowd_->getAgent(agent.crowdIndex_);
  // A replan keeps following the old corridor until the new one arrives.
  return crowdAgent->targetState == DT_CROWDAGENT_TARGET_VALID ||
         (IsRequesting(*crowdAgent) && crowdAgent->targetReplan);
}

float NavigationWorld::RemainingDistance(const NavMeshAgent& agent) const {
  switch (agent.travel_) {
    case NavMeshAgent::Travel::None:
      return 0.0f;
    case NavMeshAgent::Travel::Arrived:
    case NavMeshAgent::Travel::Waiting:
      return agent.distanceLeft_;
    case NavMeshAgent::Travel::Following:
      break;
  }
  // A path still being searched has unknown length, and infinity keeps it from passing for an
  // arrival.
  if (!HasPath(agent)) return kInfinity;
  const dtPathCorridor& corridor = crowd_->getAgent(agent.crowdIndex_)->corridor;
  if (corridor.getPathCount() == 0) return kInfinity;
  // The scratch buffer is shared with FindPath through const methods, so calls must not overlap
  // and its contents last until the next one.
  cornerScratch_.resize(kMaxStraightCorners * 3);
  int count = 0;
  query_->findStraightPath(corridor.getPos(), corridor.getTarget(), corridor.getPath(), corridor.getPathCount(),
                           cornerScratch_.data(), nullptr, nullptr, &count, kMaxStraightCorners);
  return SumOfSegments(ToVector(corridor.getPos()), cornerScratch_.data(), count);
}

// Gives the same answer as comparing RemainingDistance, but spares the corner search when the
// straight line settles it: with the target 10 away and a distance of 2 it returns at once.
bool NavigationWorld::RemainingDistanceAtMost(const NavMeshAgent& agent, float distance) const {
  if (agent.travel_ == NavMeshAgent::Travel::Following && HasPath(agent)) {
    const dtPathCorridor& corridor = crowd_->getAgent(agent.crowdIndex_)->corridor;
    // The path ends at the corridor's target; the slack covers the rounding of summing its legs.
    const float straight = Vec3::Distance(ToVector(corridor.getPos()), ToVector(corridor.getTarget()));
    if (corridor.getPathCount() > 0 && straight > distance + kStraightLineSlack) return false;
  }
  return RemainingDistance(agent) <= distance;
}

Vector3 NavigationWorld::Velocity(const NavMeshAgent& agent) const {
  // The copy can be left over from a lost slot, so an agent outside the crowd reports zero.
  if (agent.crowdIndex_ < 0 || !crowd_) return Vec3::Zero;
  // Code that writes vel in the crowd must update velocity_ too, as AddToCrowd, AfterCrowdUpdate
  // and StopInPlace do.
  assert(SameBits(agent.velocity_, ToVector(crowd_->getAgent(agent.crowdIndex_)->vel)) &&
         "an agent's velocity changed in the crowd without its copy");
  return agent.velocity_;
}

// ---- queries ----------------------------------------------------------------------------------

bool NavigationWorld::Nearest(const Vector3& point, const Vector3& halfExtents, dtPolyRef& ref,
                              Vector3& nearest) const {
  ref = 0;
  if (!query_) return false;
  float found[3];
  // Detour reports success with reference 0 when no polygon touches the search box, so both are
  // tested. nearest is left untouched on failure.
  if (dtStatusFailed(query_->findNearestPoly(&point[0], &halfExtents[0], &filter_, &ref, found)) || ref == 0) {
    return false;
  }
  nearest = ToVector(found);
  return true;
}

bool NavigationWorld::NearestRemembered(const Vector3& point, const Vector3& halfExtents, dtPolyRef& ref,
                                        Vector3& nearest) {
  if (!skipsUnchanged_) return Nearest(point, halfExtents, ref, nearest);
  // The key holds everything the answer depends on. With meshVersion_ in it, an answer from before
  // a mesh change no longer matches, so stale polygon references are not returned.
  const NearestPolyMemo::Key key{point, halfExtents, filter_.getIncludeFlags(), filter_.getExcludeFlags(), meshVersion_};
  if (nearestMemo_.Find(key, ref, nearest)) return true;
  // Failures are not remembered, so a point without mesh is searched for each time.
  if (!Nearest(point, halfExtents, ref, nearest)) return false;
  nearestMemo_.Keep(key, ref, nearest);
  return true;
}

// Finds the polygons first, then pulls the path taut into corners. startRef must be the polygon
// under start; 0 gives false. When the end cannot be reached the path leads to the nearest
// reachable point, with status Partial.
bool NavigationWorld::FindPath(dtPolyRef startRef, const Vector3& start, const Vector3& end, NavMeshPath& path) const {
  path.Clear();
  dtPolyRef endRef = 0;
  Vector3 endPoint;
  if (!startRef || !Nearest(end, settings_.destinationExtents, endRef, endPoint)) return false;
  polyScratch_.resize(kMaxPathPolys);
  int polyCount = 0;
  const dtStatus status = query_->findPath(startRef, endRef, &start[0], &endPoint[0], &filter_, polyScratch_.data(),
                                           &polyCount, kMaxPathPolys);
  if (dtStatusFailed(status) || polyCount == 0) return false;
  const dtPolyRef last = polyScratch_[static_cast<std::size_t>(polyCount - 1)];
  // Detour also succeeds when it cannot reach the end, so the last polygon tells whether it did.
  const bool partial = last != endRef;
  Vector3 goal = endPoint;
  if (partial) {
    dtPolyRef closestRef = last;
    ClosestReachable(last, endPoint, closestRef, goal);
    // The corridor found first ends in another polygon, so a second search must lead to the new
    // goal. If the goal lies in the last polygon, the first corridor still serves.
    if (closestRef != last &&
        dtStatusFailed(query_->findPath(startRef, closestRef, &start[0], &goal[0], &filter_, polyScratch_.data(),
                                        &polyCount, kMaxPathPolys))) {
      return false;
    }
  }
  cornerScratch_.resize(kMaxStraightCorners * 3);
  int cornerCount = 0;
  query_->findStraightPath(&start[0], &goal[0], polyScratch_.data(), polyCount, cornerScratch_.data(), nullptr,
                           nullptr, &cornerCount, kMaxStraightCorners);
  for (int i = 0; i < cornerCount; ++i) path.corners.push_back(ToVector(&cornerScratch_[static_cast<std::size_t>(i) * 3]));
  path.status = partial ? NavMeshPathStatus::Partial : NavMeshPathStatus::Complete;
  return true;
}

// Each round collects polygons connected to the best one within a circle around the goal, and
// moves to the one that comes nearest. It stops when a round brings no gain, or after eight
// rounds.
void NavigationWorld::ClosestReachable(dtPolyRef from, const Vector3& goal, dtPolyRef& bestRef,
                                       Vector3& bestPoint) const {
  // Detour ends a partial path at the polygon whose search node came nearest, not at the point
  // nearest to the goal; walk outwards from there through polygons closer to the goal.
  constexpr int kMaxAround = 128;
  // Height is left out, so nearness is judged as seen from above.
  const auto flatDistance = [&](const Vector3& p) { return Vec2::Distance(Vector2(p.x, p.z), Vector2(goal.x, goal.z)); };
  float closest[3];
  bestRef = from;
  query_->closestPointOnPoly(from, &goal[0], closest, nullptr);
  bestPoint = ToVector(closest);
  for (int round = 0; round < 8; ++round) {
    dtPolyRef around[kMaxAround];
    int count = 0;
    // The circle just reaches the best point, so anything nearer lies inside it. From a best
    // distance of 5 it has radius 5.01; a polygon at 3 then makes the next round search within
    // 3.01.
    query_->findPolysAroundCircle(bestRef, &goal[0], flatDistance(bestPoint) + 0.01f, &filter_, around, nullptr,
                                  nullptr, &count, kMaxAround);
    bool improved = false;
    for (int i = 0; i < count; ++i) {
      query_->closestPointOnPoly(around[i], &goal[0], closest, nullptr);
      const Vector3 point = ToVector(closest);
      // The small margin keeps neighbours that share the same nearest edge point from counting as
      // progress.
      if (flatDistance(point) < flatDistance(bestPoint) - 1e-3f) {
        bestRef = around[i];
        bestPoint = point;
        improved = true;
      }
    }
    if (!improved) return;
  }
}

std::optional<Vector3> NavigationWorld::SamplePosition(const Vector3& point, float maxDistance) {
  if (!EnsureMesh() || maxDistance < 0.0f) return std::nullopt;
  dtPolyRef ref = 0;
  Vector3 nearest;
  // Nearest searches a box, whose corners lie farther off than its sides: with a maxDistance of 1
  // a hit could be 1.73 away, so the true distance is checked too.
  if (!Nearest(point, Vector3(maxDistance), ref, nearest) || Vec3::Distance(point, nearest) > maxDistance) {
    return std::nullopt;
  }
  return nearest;
}

bool NavigationWorld::CalculatePath(const Vector3& from, const Vector3& to, NavMeshPath& path) {
  path.Clear();
  if (!EnsureMesh()) return false;
  dtPolyRef startRef = 0;
  Vector3 start;
  // The start is matched as if an agent were placed there, while FindPath matches the end with the
  // destination extents, so the two ends can have different reach.
  if (!Nearest(from, settings_.agentPlacementExtents, startRef, start)) return false;
  return FindPath(startRef, start, to, path);
}

}  // namespace engine::nav
