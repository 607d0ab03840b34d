#pragma once
// A unit of work in the colony: a trigger zone that admits ants by the rule of its type,
// advances a work timer while the admitted ants work in it, and at the base work time completes:
// it raises its completion events and calls the attached work (IWork).
//
// Open means the trigger collider is enabled and the gauge objects are shown. A work space
// starts closed with no work; a work attaching itself with SetWork(work, true) opens it. An
// auto-remove work space (neither spread nor kept) closes, drops its ants and detaches its work
// at each completion, before the work runs, so a work that goes on attaches itself again.

#include <cstdint>
#include <vector>

#include "colony/Ant.h"
#include "colony/CompleteEvent.h"
#include "colony/IWork.h"
#include "engine/flow/Event.h"
#include "engine/content/Fields.h"
#include "engine/core/Handle.h"
#include "engine/particles/ParticleSystem.h"
#include "engine/physics/Collider.h"
#include "engine/ui/Image.h"

class Worker;

class WorkSpace : public CompleteEvent {
  ENGINE_COMPONENT(WorkSpace)
 public:
  // The kind of work: decides admission and which speed of a worker counts. The values are
  // fixed; scene data names them.
  enum class WorkType : int {
    Battle = 0,
    Butcher = 1,
    GetFood = 2,
    StashFood = 3,
    FeedFood = 4,
    GetEgg = 5,
    SetEgg = 6,
    GetSand = 7,
    TrashSand = 8,
    GetGem = 9,
    General = 10,
  };

  // Designer fields.
  WorkType type = WorkType::General;
  float baseWorkTime = 2;  // seconds of work at speed 1
  engine::Handle<engine::Collider> workCollider;           // enabled while open
  std::vector<engine::Handle<engine::GameObject>> gaugeObjects;  // shown while open
  engine::Handle<engine::ui::Image> gaugeImage;             // the shared progress, optional
  engine::Handle<engine::GameObject> workerLookTarget;      // what working ants face, optional
  Ant::Motion workMotion = Ant::Motion::Move;               // Battle also marks a fighting zone
  engine::Handle<engine::ParticleSystem> correctEffect;     // played at each completion, optional
  bool isSpreadWork = false;     // each admitted worker has its own timer
  bool isDisplayGauge = false;   // with isSpreadWork: each worker's gauge shows its timer
  bool isFastWork = false;       // ants headed here count while still moving
  bool canMultiWork = false;     // every admitted ant counts, wherever it is headed
  int queueOffset = 0;           // rank in a worker's list of admitted work spaces, lowest first
  bool isPlayerOnly = false;     // only the object tagged "Player" is admitted
  bool isConstTime = false;      // every working ant counts with speed 1
  bool firstTimeIsZero = false;  // a new worker's own timer starts full
  bool isDontAutoRemove = false; // a completion keeps the work and the ants
  std::vector<engine::Handle<WorkSpace>> preliminaryTasks;  // must have no work before this opens

  // Run-time state.
  std::vector<engine::Handle<Worker>> BeginWorkers;  // admitted, in admission order, each once
  float BeginWorkTime = 0;                           // shared progress, 0 .. baseWorkTime
  bool CancelFlag = false;  // set by RemoveAllWorker; stops a running spread loop
  engine::Event<> OnEmptyWorker;  // the last admitted worker was removed

  void Fields(engine::FieldVisitor& f) override;
  void Awake() override;
  void Update() override;
  void OnTriggerEnter(engine::Collider& other) override;
  void OnTriggerExit(engine::Collider& other) override;
  void OnDisable() override;
  void OnDestroy() override;

  // Attaches `work` unless one is attached already (then nothing at all happens); resets the
  // progress and, with isAutoActive, opens the work space.
  void SetWork(IWork& work, bool isAutoActive);
  // Opens or closes the work space. Opening is refused (only the Active flag changes) while a
  // preliminary task still has a work attached.
  void SetActive(bool flag);
  void ResetWorkTimer();
  // Removes every admitted worker, then sets CancelFlag.
  void RemoveAllWorker();
  // Nothing when the worker is not admitted.
  void Remove(Worker& worker);
  void SetBaseWorkTime(float time) { baseWorkTime = time; }
  bool FindWorker(const Worker& target) const;

  WorkType Type() const { return type; }
  int QueueOffset() const { return queueOffset; }
  float BaseWorkTime() const { return baseWorkTime; }
  bool IsSpreadWork() const { return isSpreadWork; }
  engine::GameObject* WorkerLookTarget() const { return workerLookTarget.Get(); }
  bool IsAutoRemove() const { return !isSpreadWork && !isDontAutoRemove; }
  // The attached work, or null.
  IWork* BeginWork() const;
  bool IsSetAnyWork() const { return BeginWork() != nullptr; }
  bool IsSetAnyWorker() const;
  bool BeginWorking() const { return IsSetAnyWork() && IsSetAnyWorker(); }
  // Admitted workers headed here: this is their target, or they have none and this is the
  // first work space in their list.
  std::vector<Worker*> BeginFastWorkers() const;
  // As !BeginFastWorkers().empty(); asked by the enemy every frame, after the frame's work here
  // walked the same ants, so the answer is kept like the standing one below.
  bool IsAnyFastWorker() const;
  // Those of BeginFastWorkers that stand still (move speed at most 0.1).
  std::vector<Worker*> StopBeginActiveWorkers() const;
  // As !StopBeginActiveWorkers().empty(); asked on every re-plan, so the answer is kept and
  // brought up to date by every change of its inputs, and costs nothing to ask again.
  bool IsAnyStopActiveWorker() const;
  // Told by an admitted ant headed here before a change that may stop it counting (its heading,
  // its work list): a yes it gave is dropped, any other answer stands. Both kept answers hear it.
  void StandingWorkerLeaves(const Worker& worker);
  // Told by an admitted ant after a change that may make it count (its heading, its work list, a
  // stop): headed here, it turns a kept no of IsAnyFastWorker into a yes, and standing as well,
  // that of IsAnyStopActiveWorker.
  void StandingWorkerJoins(Worker& worker);
  // How often IsAnyStopActiveWorker had to walk the admitted ants, kept answers aside.
  std::uint64_t StandingAnswerWalks() const { return standingWalks_; }
  // Likewise for IsAnyFastWorker.
  std::uint64_t HeadedAnswerWalks() const { return headedWalks_; }
  // The fill of gaugeImage, when one is set.
  void SetGaugeValue(float value);

  // Whether `worker` passes the admission rule of `type` (not the player-only rule).
  static bool CanAdmit(WorkType type, const Worker& worker);

  static constexpr float StillSpeed = 0.1f;  // an ant at most this fast counts as standing

 private:
  void Add(Worker& worker);
  std::vector<Worker*> AdmittedWorkers() const;
  // Narrows `admitted` (every admitted ant, alive, in admission order) to the ants whose work
  // counts this frame, keeping what the walk tells of the kept answers.
  void KeepContributors(std::vector<Worker*>& admitted) const;
  bool IsHeadedHere(const Worker& worker) const;
  // Admitted ants headed here in admission order; with `standingOnly`, those standing still.
  std::vector<Worker*> HeadedWorkers(bool standingOnly) const;
  void PlayWorkMotion(const std::vector<Worker*>& contributors);
  void SpreadWork(const std::vector<Worker*>& contributors, float deltaTime);
  void SharedWork(const std::vector<Worker*>& contributors, float deltaTime);
  float SpeedOf(const Worker& worker) const;
  void CompleteWork(Worker* spreadWorker);
  void DropWorkersWithoutSand();
  // Whether any was dropped.
  bool DropDestroyedWorkers();
  void UpdateGauges();
  float Progress(float time) const;
  Worker* FindStandingWorker() const;
  Worker* FindHeadedWorker() const;

  // The last answer of IsAnyStopActiveWorker or IsAnyFastWorker. It stands while `known` and the
  // epoch is unchanged; a yes also needs the ant that gave it alive, since a destroyed ant tells
  // nobody.
  struct KeptAnswer {
    bool known = false;
    std::uint64_t epoch = 0;
    bool any = false;
    engine::Handle<Worker> witness;

    bool Holds(std::uint64_t now) const;
    void Leaves(const Worker& worker);
  };
  mutable KeptAnswer standing_;
  mutable KeptAnswer headed_;
  mutable std::uint64_t standingWalks_ = 0;
  mutable std::uint64_t headedWalks_ = 0;
  // The frame's admitted ants, kept between frames so that the frame allocates nothing.
  std::vector<Worker*> frameWorkers_;

  // The attached work. When it is a scene object, the handle tells whether it still lives.
  IWork* work_ = nullptr;
  engine::Handle<engine::Object> workOwner_;
  bool workIsObject_ = false;
};

ENGINE_ENUM(WorkSpace::WorkType, "Battle", "Butcher", "GetFood", "StashFood", "FeedFood", "GetEgg", "SetEgg",
            "GetSand", "TrashSand", "GetGem", "General");
