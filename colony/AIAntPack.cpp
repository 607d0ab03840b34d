/*
 * Ties one worker to the room's work: hooks on its level, box, activation and death all lead to a
 * fresh choice of target, and the choice leads to a walk. A re-plan passes the CanReplan guard,
 * picks a work space by worker type, stores it on the ant, then starts a walk whose arrival
 * re-plans again. The delivering toggle is the memory between these choices, so a half-empty box
 * does not turn an ant back. A slow periodic loop picks up ants left without a target. Init has to
 * run first, since it places all the hooks.
 */
#include "colony/AIAntPack.h"

#include <algorithm>

#include "colony/AntRoom.h"
#include "colony/AntsManager.h"
#include "colony/AntsManagerServices.h"
#include "colony/ItemBox.h"
#include "colony/ItemSweeper.h"
#include "colony/MapManager.h"
#include "colony/WorkSpace.h"
#include "colony/Worker.h"
#include "engine/flow/FrameWait.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/math/Random.h"
#include "engine/flow/TweenScheduler.h"

namespace {

// Clears the slot's running flag however the loop ends, cancellation included.
struct FindWorkCycleScope {
  // `running` points into the slot itself, so the handle is checked before the write: a loop that
  // ends after the slot is gone must not touch it.
  engine::Handle<AIAntPack> slot;
  bool* running;
  ~FindWorkCycleScope() {
    if (slot) *running = false;
  }
};

AntsManager* Manager() { return AntsManager::Main(); }

}  // namespace

void AIAntPack::Fields(engine::FieldVisitor& f) {
  f("worker", worker);
  f("myPoint", myPoint);
  f("eggSweeper", eggSweeper);
}

// ---- derived ---------------------------------------------------------------------------------

int AIAntPack::Level() const {
  const Worker* ant = worker.Get();
  return ant ? ant->Level() : 0;
}

AntRoom* AIAntPack::MyRoom() const {
  const Worker* ant = worker.Get();
  return ant ? ant->MyRoom.Get() : nullptr;
}

bool AIAntPack::IsHaveAnyItem() const {
  const Worker* ant = worker.Get();
  const ItemBox* box = ant ? ant->MyBox() : nullptr;
  return box && box->FindAnyItem();
}

WorkSpace* AIAntPack::TargetWorkingPoint() const {
  const Worker* ant = worker.Get();
  return ant ? ant->TargetWorkSpace() : nullptr;
}

void AIAntPack::SetTargetWorkingPoint(WorkSpace* workSpace) {
  if (Worker* ant = worker.Get()) ant->SetTargetWorkSpace(workSpace);
}

// ---- set-up and activation -------------------------------------------------------------------

void AIAntPack::Init(AntRoom& room, int antNumber) {
  (void)antNumber;
  Worker* ant = worker.Get();
  if (!ant) {
    engine::Log::WarningF("Ant slot '{}' has no worker", gameObject()->Path());
    return;
  }
  // A second pass would add every hook again, and each box change or arrival of food would then
  // re-plan twice.
  if (isInitialized_) return;
  isInitialized_ = true;
  const engine::Handle<AIAntPack> self(this);
  // The hooks end with this token and reach the slot through the handle instead of `this`, so a
  // late call on a destroyed slot does nothing.
  const engine::CancellationToken lifetime = destroyToken();

  ant->Init(&room);
  ant->MyAI = this;
  if (HitPoint* points = ant->hp.Get()) {
    points->OnDie.Add(
        [self] {
          if (AIAntPack* slot = self.Get()) slot->HandleWorkerDeath();
        },
        lifetime);
  }
  // Hidden until OnLevelChanged reports a level above 0, so an empty slot shows no ant.
  ant->SetActive(false);

  AntsManager* manager = Manager();
  engine::GameObject* holder = manager ? manager->gameObject() : nullptr;
  if (engine::GameObject* point = myPoint.Get()) point->SetParent(holder, true);
  if (ItemSweeper* sweeper = eggSweeper.Get()) {
    sweeper->gameObject()->SetParent(holder, true);
    // An egg delivered to an empty slot hatches its ant (level 0 to 1).
    sweeper->OnComplete.Add(
        [self] {
          AIAntPack* slot = self.Get();
          Worker* hatching = slot ? slot->worker.Get() : nullptr;
          if (hatching && slot->Level() <= 0) hatching->LevelUp();
        },
        lifetime);
  }

  // The spread is drawn even when it gets clamped, so later draws stay in step.
  const float base = ant->_baseMoveSpeed;
  // With a base of 3.0 the draw lies between 2.5 and 3.5; with 0.4 it could reach -0.1, which the
  // next line raises to 0.1.
  const float spread = engine::Random::Range(base - SpeedSpread, base + SpeedSpread);
  ant->SetNavSpeed(std::max(spread, MinMoveSpeed));

  // Recorded before subscribing, so a report of the level the ant already has counts as unchanged
  // in OnLevelChanged and shows the ant without the hatch delay.
  PrevLevel = ant->Level();
  if (LevelValue* level = ant->MyLevel()) {
    level->Subscribe(
        [self](int value) {
          if (AIAntPack* slot = self.Get()) slot->OnLevelChanged(value);
        },
        *gameObject());
  }
  UpdateActiveEggSweeper();

  if (ItemBox* box = ant->MyBox()) {
    box->OnChangeValue.Add(
        [self](ItemBox& changed) {
          if (AIAntPack* slot = self.Get()) slot->OnBoxChanged(changed);
        },
        lifetime);
  }
  const auto replan = [self] {
    if (AIAntPack* slot = self.Get()) slot->FindAnyWorkingPoint();
  };
  ant->OnMaxFood.Add(replan, lifetime);
  ant->OnRemoveWork.Add(replan, lifetime);
  ant->OnActive.Add(
      [self] {
        AIAntPack* slot = self.Get();
        if (!slot) return;
        slot->FindAnyWorkingPoint();
        slot->StartFindWorkCycle();
      },
      lifetime);
  // An ant hatched before this slot started was shown above, before the activation hook
  // existed: it gets its periodic check here.
  if (ant->isActiveAndEnabled()) StartFindWorkCycle();

  // Only a full box starts the slot as delivering; an ant that begins with a partial load still
  // looks for work first.
  const ItemBox* box = ant->MyBox();
  IsMaxItemToggle = box && box->IsMax();
}

// An unchanged level shows the ant at once, any other level above 0 does so after HatchDelay. The
// egg sweeper is updated without waiting for that delay, and PrevLevel is written last because the
// branch compares against the old value.
void AIAntPack::OnLevelChanged(int level) {
  if (level <= 0) return;
  if (level == PrevLevel) {
    SetActive(true);
  } else {
    const engine::Handle<AIAntPack> self(this);
    engine::Tweens()
        .DelayedCall(HatchDelay,
                     [self] {
                       if (AIAntPack* slot = self.Get()) slot->SetActive(true);
                     })
        .SetUpdate(true)
        .SetLink(gameObject()->destroyToken());
  }
  UpdateActiveEggSweeper();
  PrevLevel = level;
}

// Between full and empty the toggle keeps its value: with room for 5 items it is set at 5, stays
// set from 4 down to 1 and clears at 0. It must be settled before the re-plan, which reads it.
void AIAntPack::OnBoxChanged(const ItemBox& box) {
  if (box.IsMax()) {
    IsMaxItemToggle = true;
  } else if (!box.FindAnyItem()) {
    IsMaxItemToggle = false;
  }
  FindAnyWorkingPoint();
}

void AIAntPack::SetActive(bool flag) {
  Worker* ant = worker.Get();
  if (!ant) return;
  ant->SetActive(flag);
  if (flag) FindAnyWorkingPoint();
}

void AIAntPack::UpdateActiveEggSweeper() {
  if (ItemSweeper* sweeper = eggSweeper.Get()) sweeper->gameObject()->SetActive(Level() <= 0);
}

void AIAntPack::HandleWorkerDeath() { BookingGemRock.Reset(); }

void AIAntPack::AutoInitPath() {
  if (Worker* ant = worker.Get()) ant->AutoInitPath();
}

// A slot without a worker is treated as Player and so falls to the default, AllAntCount.
AnalyticsHub::SendType AIAntPack::GetAnalyticsType() const {
  const Worker* ant = worker.Get();
  switch (ant ? ant->type : WorkerType::Player) {
    case WorkerType::Work: return AnalyticsHub::SendType::WorkAntCount;
    case WorkerType::Battle: return AnalyticsHub::SendType::BattleAntCount;
    case WorkerType::Sheff: return AnalyticsHub::SendType::FeederAntCount;
    default: return AnalyticsHub::SendType::AllAntCount;
  }
}

// ---- choosing work ---------------------------------------------------------------------------

bool AIAntPack::CanReplan() const {
  const Worker* ant = worker.Get();
  return ant && ant->IsActive() && ant->IsNavOnLine() && ant->HPValue() > 0;
}

void AIAntPack::FindAnyWorkingPoint() {
  if (!CanReplan()) return;
  Worker* ant = worker.Get();
  ant->SetTargetWorkSpace(FindWork(ant->type));
  SetNewTargetWork();
}

// The given target lasts only until the next re-plan, which chooses again by the type's own rules.
void AIAntPack::SetWorkingPoint(WorkSpace* workSpace) {
  if (!CanReplan()) return;
  worker->SetTargetWorkSpace(workSpace);
  SetNewTargetWork();
}

WorkSpace* AIAntPack::FindWork(WorkerType type) {
  switch (type) {
    case WorkerType::Work: return FindWorkForWorker();
    case WorkerType::Battle: return FindWorkForBattle();
    case WorkerType::Sheff: return FindWorkForSheff();
    default: return nullptr;
  }
}

// A full load goes to the door first, then gem room digging comes before unlock digging. With
// nothing to dig, a partial load is taken to the door, and setting the toggle keeps the ant on
// that delivery even if a dig point appears on the way.
WorkSpace* AIAntPack::FindWorkForWorker() {
  const MapManager* map = MapManager::Main();
  WorkSpace* door = map ? map->GetDoorPoint() : nullptr;
  if (IsMaxItemToggle) return door;
  const AntsManagerServices& services = AntsManagerServices::Current();
  if (WorkSpace* dig = services.gemRoomDigPoint ? services.gemRoomDigPoint() : nullptr) return dig;
  if (WorkSpace* dig = services.unlockDigPoint ? services.unlockDigPoint() : nullptr) return dig;
  if (!IsHaveAnyItem()) return nullptr;
  IsMaxItemToggle = true;
  return door;
}

WorkSpace* AIAntPack::FindWorkForBattle() {
  const AntsManager* manager = Manager();
  const auto putPoint = [manager] { return manager ? manager->GetFoodBoxPoint(false) : nullptr; };
  if (IsMaxItemToggle) return putPoint();
  const AntsManagerServices& services = AntsManagerServices::Current();
  if (!services.hasEnemyRegistry || !services.hasEnemyRegistry()) return nullptr;
  const std::optional<AntsManagerServices::TargetEnemy> enemy =
      services.activeEnemy ? services.activeEnemy() : std::nullopt;
  const bool carrying = IsHaveAnyItem();
  // An enemy not in battle mode draws even an ant that carries food; one in battle mode draws only
  // ants with empty hands.
  if (enemy && (!enemy->isBattleMode || !carrying)) return enemy->workPoint.Get();
  if (!carrying) return nullptr;
  // Food in hand while the enemy still fights, or no enemy at all: take it home first.
  IsMaxItemToggle = true;
  return putPoint();
}

// An empty-handed feeder fetches if there is any surplus and idles otherwise. A loaded one that is
// not yet delivering tops up at a surplus of 11 or more, before any hungry ant is asked for, so no
// booking is made then.
WorkSpace* AIAntPack::FindWorkForSheff() {
  AntsManager* manager = Manager();
  if (!manager) return nullptr;
  const ItemBox* store = manager->GetFoodBox();
  const int stock = store ? store->GetAllOverFlowItemCount() : 0;
  const bool delivering = IsMaxItemToggle;
  WorkSpace* takePoint = manager->GetFoodBoxPoint(true);
  if (!IsHaveAnyItem()) return stock <= 0 ? nullptr : takePoint;
  if (!delivering && stock >= FeederTopUpStock) return takePoint;
  // IsHaveAnyItem was true above, so the worker exists here. With a surplus of 5 and a partial
  // load the spot is booked but the feeder goes to the take point; with a surplus of 0, or when
  // delivering, it goes straight to the spot.
  if (WorkSpace* spot = manager->GetHungryAnt(*worker)) {
    // The booking stands even when the feeder fetches more food first.
    return delivering || stock == 0 ? spot : takePoint;
  }
  // Nobody is hungry from here on. A surplus of 11 or more also means the feeder is delivering, as
  // others left for the take point above.
  if (stock < FeederTopUpStock) return nullptr;
  const AntsManagerServices& services = AntsManagerServices::Current();
  const bool queenEats = services.isQueenEatActive && services.isQueenEatActive();
  if (delivering && queenEats) return services.queenWorkSpace ? services.queenWorkSpace() : nullptr;
  return nullptr;
}

void AIAntPack::SetNewTargetWork() {
  Worker* ant = worker.Get();
  if (!ant) return;
  // An ant without hit points loses its target and is given no walk, not even to its idle point.
  if (ant->HPValue() <= 0) {
    ant->SetTargetWorkSpace(nullptr);
    return;
  }
  const WorkSpace* target = ant->TargetWorkSpace();
  if (!target) {
    if (const engine::GameObject* point = myPoint.Get()) {
      WalkTo(*ant, point->transform().position(), false, "AIAntPack.MoveToIdlePoint");
    }
    return;
  }
  const engine::Vector3 destination = target->transform().position();
  // An ant already within 0.1 of its target gets no arrival call: the call would re-plan, choose
  // the same target, arrive at once and repeat.
  const bool callsBack = engine::Vec3::Distance(ant->transform().position(), destination) >= ArrivedDistance;
  WalkTo(*ant, destination, callsBack, "AIAntPack.MoveToTarget");
}

void AIAntPack::WalkTo(Worker& ant, const engine::Vector3& destination, bool callsBack, const char* label) {
  if (lastWalk_.number != 0 && lastWalk_.destination == destination && lastWalk_.callsBack == callsBack &&
      ant.IsStillWalking(lastWalk_.number, callsBack)) {
    return;
  }
  // Compared after the start to tell what happened: from 7, one new walk gives 8 and is
  // remembered. Still 7 means no walk began, and 9 means an arrival call already started another;
  // both store 0, so the next re-plan walks afresh.
  const std::uint64_t before = ant.WalkNumber();
  if (callsBack) {
    const engine::Handle<AIAntPack> self(this);
    // Re-plans replace walks all the time: a replaced walk ends quietly.
    ant.StartMoveToAction(
        destination,
        [self] {
          if (AIAntPack* slot = self.Get()) slot->FindAnyWorkingPoint();
        },
        label);
  } else {
    ant.StartMoveTo(destination, label);
  }
  // Only the one walk just begun is this slot's; anything else happening meanwhile keeps none.
  const bool began = ant.WalkNumber() == before + 1;
  lastWalk_ = {began ? ant.WalkNumber() : 0, destination, callsBack};
}

// Runs at each activation of the ant, so a loop still going from an earlier one is kept. The empty
// cancel handler lets the loop end quietly with the slot.
void AIAntPack::StartFindWorkCycle() {
  if (findWorkCycleRunning_) return;
  engine::Forget(FindWorkCycleAsync(destroyToken()), engine::ForgetOptions("AIAntPack.FindWorkCycle").OnCanceled([] {}));
}

engine::Task<> AIAntPack::FindWorkCycleAsync(engine::CancellationToken token) {
  if (findWorkCycleRunning_) co_return;
  findWorkCycleRunning_ = true;
  const engine::Handle<AIAntPack> self(this);
  const FindWorkCycleScope scope{self, &findWorkCycleRunning_};
  while (!token.IsCancellationRequested()) {
    // Looked up again on every round, because the slot may have been destroyed during the wait.
    AIAntPack* slot = self.Get();
    if (!slot) co_return;
    const Worker* ant = slot->worker.Get();
    // The first check comes before any wait. Ants with a target are left alone here; their arrival
    // and box hooks re-plan them.
    if (ant && !ant->TargetWorkSpace()) slot->FindAnyWorkingPoint();
    co_await engine::Delay(WorkCheckInterval, token);
  }
}
