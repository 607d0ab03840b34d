#pragma once
// The body of every ant: walking on the navigation mesh, turning to a look target while it
// stands, feeding its animator (a motion number and a walking speed), a visual body (the
// avatar) that follows it and leans to the surface, and the equipment object of its saved
// level. The AI, the work spaces and the player controller drive ants only through these
// operations.

#include <cstddef>
#include <cstdint>
#include <functional>
#include <vector>

#include "data/LevelValue.h"
#include "engine/flow/Cancellation.h"
#include "engine/core/Component.h"
#include "engine/flow/Event.h"
#include "engine/content/Fields.h"
#include "engine/math/Math.h"
#include "engine/flow/Task.h"
#include "engine/animation/Animator.h"
#include "engine/navigation/NavMeshAgent.h"
#include "engine/navigation/NavMeshPath.h"

class Ant : public engine::Component {
  ENGINE_COMPONENT(Ant)
 public:
  // The animator's integer parameter "MotionNumber". Only Move is chosen by code; the others
  // come from the motion of the work space an ant works in.
  enum class Motion : int { Move = 0, AnyWork = 1, Battle = 2, Weak = 3, Down = 4 };

  static int MotionNumberId();  // "MotionNumber"
  static int SpeedId();         // "Speed"

  // What every frame reads lies together right after the component's own members, in the order
  // of the passes: the Update pass reads from nav to lookRotation_, the LateUpdate pass from
  // lookRotation_ to settledFollow_. Each pass then touches two or three lines of an ant, not all
  // of it. The saved field order is that of Fields(), not this one.

  // ---- read by Update ----------------------------------------------------------------------------
  engine::Handle<engine::NavMeshAgent> nav;  // designer field
  engine::Handle<engine::Animator> animator;  // designer field
  engine::Handle<engine::GameObject> LookTarget;
  bool IsWaitingAnimation = false;  // a motion change waits for the attack animation to end

 private:
  // What the avatar followed when following it last changed nothing: the same again changes
  // nothing again.
  struct SettledFollow {
    std::uint64_t ant = 0;
    std::uint64_t avatar = 0;
    float weight = -1.0f;
    bool operator==(const SettledFollow&) const = default;
  };
  // What the ant turned against when turning last changed nothing (target 0: no look target).
  struct SettledTurn {
    std::uint64_t ant = 0;
    std::uint64_t target = 0;
    float factor = -1.0f;
    bool operator==(const SettledTurn&) const = default;
  };
  // False only while arrivalCalls_ is surely empty: arrivals are checked every frame, and most
  // ants have no call waiting; this spares them reading the list.
  bool arrivalCallsMayWait_ = false;
  // True only while arrivalCalls_ surely holds a call: one added for the ant's lifetime, which only
  // its fire or the next walk takes out. Walking ants then leave the list unread until arrival.
  bool arrivalCallHeld_ = false;
  SettledTurn settledTurn_;
  // ---- read by both ------------------------------------------------------------------------------
  // Turning upright and the avatar's lean mostly ask for the rotation of the same heading.
  engine::Quat::LookRotationMemo lookRotation_;

 public:
  // A designer field read only when the level changes. Here it fills the bytes up to a line, so
  // that avatarParent starts the line settledFollow_ lies on, and myLevel below lies on one line.
  bool isAutoUpdateAvatar = true;
  // ---- read by LateUpdate ------------------------------------------------------------------------
  engine::Handle<engine::GameObject> avatarParent;  // designer field; detached at set-up, moved after every frame

 private:
  SettledFollow settledFollow_;

 public:
  // ---- designer fields -------------------------------------------------------------------------
  std::vector<engine::Handle<engine::GameObject>> levelEquipments;  // one per level
  engine::Handle<LevelValue> myLevel;  // 0 or less: not hatched yet

  // ---- run time --------------------------------------------------------------------------------
  Motion _beginMotion = Motion::Move;  // the motion last requested
  engine::CancellationToken Ct;        // ends with the ant's object
  engine::Event<> OnNavMoveCompleted;  // every arrival, after the current walk's arrival calls
  bool IsPlayer = false;

  void Fields(engine::FieldVisitor& f) override;
  void Awake() override;
  void Update() override;
  void LateUpdate() override;

  // ---- derived ---------------------------------------------------------------------------------
  bool IsActive() const;     // hatched: level above 0
  bool IsNavOnLine() const;  // has an agent standing on the mesh
  float MoveSpeed() const;   // length of the agent's velocity
  LevelValue* MyLevel() const { return myLevel.Get(); }

  // ---- walking ---------------------------------------------------------------------------------
  // Every walk replaces the one before: that walk's arrival callbacks are dropped and its
  // MoveToActionAsync ends cancelled. Without an agent on the mesh nothing moves.
  engine::Task<> MoveToAsync(engine::Vector3 destination, engine::CancellationToken ct);
  // Calls back on arrival and ends then; ends cancelled, without the call, when a later walk
  // replaces this one or `ct` ends. Without an agent on the mesh the ant is warped there and
  // called back at once.
  engine::Task<> MoveToActionAsync(engine::Vector3 destination, std::function<void()> onArrived,
                                   engine::CancellationToken ct);
  // As Forget(MoveToActionAsync(destination, onArrived, Ct)) whose replaced walks end quietly,
  // named `label`: the same walk and the same arrival call. An ant on the mesh that takes the
  // Move motion at once needs no task for it: the call waits in the walk's arrival list alone.
  void StartMoveToAction(engine::Vector3 destination, std::function<void()> onArrived, const char* label);
  // As Forget(MoveToAsync(destination, Ct), label), likewise without a task when it needs none.
  void StartMoveTo(engine::Vector3 destination, const char* label);
  void MoveCancel();
  // Arrival calls of the walk in progress still waiting (one at most).
  std::size_t ArrivalCallCount() const { return arrivalCalls_.Count(); }
  // Names the walk in progress: a later walk, or this one's arrival, gives a new number.
  std::uint64_t WalkNumber() const { return walkNumber_; }
  // Whether walk `number` is still under way as it began: moving (no other motion asked for),
  // its arrival callbacks still waiting when `callsBack`, none otherwise, and the agent still
  // following the path it was given. The same walk begun again would only ask for that path anew.
  bool IsStillWalking(std::uint64_t number, bool callsBack) const;
  void WarpTo(const engine::Vector3& position);
  void SetNavPriority(int priority);
  // Path length over the mesh; the largest float when no path can be found.
  float NavMoveDistanceForTarget(const engine::Vector3& target);
  static float GetPathLength(const engine::NavMeshPath& path);
  // Unit direction of the first leg of the path; world up when no path can be found.
  engine::Vector3 GetNextDirection(const engine::Vector3& destination);
  float GetNavGoalDistance() const;

  // ---- motion ----------------------------------------------------------------------------------
  // Leaving Battle (for an ant that is not the player's) first waits for the attack animation
  // to play out, standing still; a request made during the wait wins.
  engine::Task<> SetMotionAsync(Motion motion, engine::CancellationToken ct);
  // Until the current state of layer 0 has played once. Also ends when the animator's object is
  // hidden or its state changes, since then the animation would never finish.
  engine::Task<> WaitForCurrentAnimationToEndAsync(engine::CancellationToken ct);
  void SetLookTarget(engine::GameObject* target);

  // ---- level and equipment ---------------------------------------------------------------------
  // Shows the equipment of that level (the last one beyond the list); negative hides all.
  void UpdateAvatar(int level);
  void LevelUp();
  void SetLevel(int level);

 protected:
  // The steps of creation; Worker::Init runs them again, which changes nothing.
  void SetUpAnt();

 private:
  bool ReachedLastEquipment() const;
  // Ends the walk in progress that has not arrived yet, dropping its arrival callbacks.
  void BeginWalk();
  // Begins a walk to `destination` (on the mesh only): the agent gets it as its destination.
  void SetOff(const engine::Vector3& destination);
  // Adds the walk's arrival call; it goes with its fire, the next walk, or `lifetime` cancelled.
  void AddArrivalCall(std::function<void()> call, const engine::CancellationToken& lifetime);
  // Whether SetMotionAsync(motion) ends at once: only leaving Battle waits, for an ant that is not
  // the player's, while the attack animation has not played out.
  bool SetsMotionAtOnce(Motion motion) const;
  // What SetMotionAsync does when it ends at once.
  void SetMotionAtOnce(Motion motion);
  void TurnToLookTarget(float speed);  // speed: MoveSpeed this frame
  // One step towards the target (nullptr: upright, keeping the heading); true when it turned.
  bool TurnOnce(const engine::GameObject* target, float factor);
  // True when it turned; `current` is the rotation the ant has now.
  bool TurnTo(const engine::Quaternion& rotation, const engine::Quaternion& current);
  // `agent`: the agent of `nav` this frame, nullptr without one.
  void CheckArrival(const engine::NavMeshAgent* agent);
  void FollowWithAvatar();

  bool levelSubscribed_ = false;
  engine::OneShotEvent<> arrivalCalls_;  // arrival calls of the current walk only
  engine::CancellationSource walk_;  // cancelled when a later walk replaces the one in progress
  std::uint64_t walkNumber_ = 0;
  bool walkSetOff_ = false;              // the walk in progress gave the agent its destination
  engine::Vector3 walkMeshPoint_{0.0f};  // that destination
};

ENGINE_ENUM(Ant::Motion, "Move", "AnyWork", "Battle", "Weak", "Down");
