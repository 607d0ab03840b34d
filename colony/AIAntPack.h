#pragma once
// An ant slot of a room: it holds one worker, hatches it when its saved level rises above 0,
// and sends it to its next work space by the work rules of its type. The AI only chooses where
// to go; the work space admits the ant and the work runs there, and whatever that changes (the
// box fills or empties, the ant leaves a work space, it is revived) makes the slot choose again.

#include "colony/ItemBox.h"
#include "colony/ItemSweeper.h"
#include "colony/WorkSpace.h"
#include "colony/Worker.h"
#include "data/ColonyTypes.h"
#include "engine/core/Component.h"
#include "engine/content/Fields.h"
#include "engine/core/Handle.h"
#include "engine/flow/Task.h"
#include "services/AnalyticsHub.h"

class AntRoom;
class GemRock;

class AIAntPack : public engine::Component {
  ENGINE_COMPONENT(AIAntPack)
 public:
  using WorkerType = ::WorkerType;

  static constexpr float HatchDelay = 0.5f;         // real seconds from a hatch to the ant showing
  static constexpr float WorkCheckInterval = 3.0f;  // scaled seconds between checks of an idle ant
  static constexpr float SpeedSpread = 0.5f;        // base move speed varies by up to this either way
  static constexpr float MinMoveSpeed = 0.1f;       // the spread never slows an ant below this
  static constexpr float ArrivedDistance = 0.1f;    // closer than this, a target needs no arrival call
  static constexpr int FeederTopUpStock = 11;       // surplus food at which feeders top up and feed the queen

  // ---- designer fields -------------------------------------------------------------------------
  engine::Handle<Worker> worker;
  engine::Handle<engine::GameObject> myPoint;  // where the ant idles
  engine::Handle<ItemSweeper> eggSweeper;      // shown while the slot is empty; an egg delivered there hatches the ant

  // ---- run time --------------------------------------------------------------------------------
  bool IsMaxItemToggle = false;  // delivering: set when the box fills, cleared when it empties
  int PrevLevel = 0;             // the ant's level as last seen
  engine::Handle<GemRock> BookingGemRock;  // cleared when the ant collapses

  void Fields(engine::FieldVisitor& f) override;

  // ---- derived ---------------------------------------------------------------------------------
  // The ant's saved level; 0 or less while the slot is empty.
  int Level() const;
  Worker* AntWorker() const { return worker.Get(); }
  AntRoom* MyRoom() const;
  bool IsHaveAnyItem() const;
  WorkSpace* TargetWorkingPoint() const;
  void SetTargetWorkingPoint(WorkSpace* workSpace);
  ItemSweeper* EggSweeper() const { return eggSweeper.Get(); }
  bool IsFindWorkCycleRunning() const { return findWorkCycleRunning_; }

  // ---- set-up and activation -------------------------------------------------------------------
  // Called once by the room at its start; `antNumber` is not used.
  void Init(AntRoom& room, int antNumber);
  void SetActive(bool flag);
  void Spawn(WorkerType type) {
    (void)type;
    SetActive(true);
  }
  void UpdateActiveEggSweeper();
  void HandleWorkerDeath();

  // ---- choosing work ---------------------------------------------------------------------------
  // Re-plans a hatched ant that stands on the navigation mesh with hit points left.
  void FindAnyWorkingPoint();
  // The work space the rules of `type` choose now; may switch the slot to delivering.
  WorkSpace* FindWork(WorkerType type);
  WorkSpace* FindWorkForWorker();
  WorkSpace* FindWorkForBattle();
  WorkSpace* FindWorkForSheff();
  // Walks the ant to its target, or to its idle point without one.
  void SetNewTargetWork();
  // Sends the ant to `workSpace` under the same guard as a re-plan.
  void SetWorkingPoint(WorkSpace* workSpace);
  // Every WorkCheckInterval, re-plans the ant while it has no target, until `token` ends. A slot
  // runs one such loop at a time: a second call while one runs returns at once.
  engine::Task<> FindWorkCycleAsync(engine::CancellationToken token);

  AnalyticsHub::SendType GetAnalyticsType() const;

  // Design-time key tools; they change nothing while the game runs.
  void AutoInitPath();
  void ReplacePath() {}

 private:
  void OnLevelChanged(int level);
  void OnBoxChanged(const ItemBox& box);
  void StartFindWorkCycle();
  bool CanReplan() const;
  // Walks the ant to `destination` (with the arrival re-plan when `callsBack`), unless the walk
  // this slot began there last is still under way: a re-plan that chose the same target again
  // keeps the ant on its path.
  void WalkTo(Worker& ant, const engine::Vector3& destination, bool callsBack, const char* label);

  struct SlotWalk {
    std::uint64_t number = 0;  // the ant's walk number, 0 before any walk
    engine::Vector3 destination{0.0f};
    bool callsBack = false;
  };

  bool isInitialized_ = false;
  bool findWorkCycleRunning_ = false;
  SlotWalk lastWalk_;
};
