#include "colony/WorkSpace.h"

#include <algorithm>
#include <cassert>

#include "colony/Indicator.h"
#include "colony/ItemBox.h"
#include "colony/WorkSpaceEpoch.h"
#include "colony/Worker.h"
#include "engine/flow/Task.h"
#include "engine/flow/Time.h"

namespace {

// The workers' own gauges over a spread work space: a row two units up, 0.5 apart along +x.
const engine::Vector3 kGaugeRowOffset{0.0f, 2.0f, 0.0f};
constexpr float kGaugeSpacing = 0.5f;

float Clamp01(float value) { return std::min(std::max(value, 0.0f), 1.0f); }

// A kept answer while it holds, else the walk `find` does, kept (with the ant that gave it) until
// the epoch moves or that ant dies; `walks` counts the walks.
template <class Kept, class Find>
bool KeptOrFound(Kept& kept, std::uint64_t& walks, Find find) {
  const std::uint64_t epoch = WorkSpaceEpoch::Current();
  if (!kept.Holds(epoch)) {
    ++walks;
    Worker* found = find();
    kept = {true, epoch, found != nullptr, engine::Handle<Worker>(found)};
  }
  assert(kept.any == (find() != nullptr) && "a kept answer went stale unseen");
  return kept.any;
}

}  // namespace

void WorkSpace::Fields(engine::FieldVisitor& f) {
  CompleteEvent::Fields(f);
  f("type", type);
  f("baseWorkTime", baseWorkTime);
  f("workCollider", workCollider);
  f("gaugeObjects", gaugeObjects);
  f("gaugeImage", gaugeImage);
  f("workerLookTarget", workerLookTarget);
  f("workMotion", workMotion);
  f("correctEffect", correctEffect);
  f("isSpreadWork", isSpreadWork);
  f("isDisplayGauge", isDisplayGauge);
  f("isFastWork", isFastWork);
  f("canMultiWork", canMultiWork);
  f("queueOffset", queueOffset);
  f("isPlayerOnly", isPlayerOnly);
  f("isConstTime", isConstTime);
  f("firstTimeIsZero", firstTimeIsZero);
  f("isDontAutoRemove", isDontAutoRemove);
  f("preliminaryTasks", preliminaryTasks);
}

// ---- host callbacks ------------------------------------------------------------------------

void WorkSpace::Awake() {
  // Closed until a work attaches itself; works start after work spaces in the run order.
  SetActive(false);
  if (auto* effect = correctEffect.Get()) effect->gameObject()->SetActive(false);
}

void WorkSpace::Update() {
  // A zone without admitted ants has nothing to do; the next admission wakes it.
  if (BeginWorkers.empty()) {
    SetUpdatePaused(true);
    return;
  }
  // The frame reads each admitted ant's handle once, into a list borrowed for the frame: a frame
  // run from inside this one starts from an empty list of its own.
  std::vector<Worker*> contributors = std::move(frameWorkers_);
  contributors.clear();
  struct GiveBack {
    std::vector<Worker*>& list;
    std::vector<Worker*>& owner;
    ~GiveBack() { owner = std::move(list); }
  } giveBack{contributors, frameWorkers_};
  bool anyDestroyed = false;
  for (const engine::Handle<Worker>& handle : BeginWorkers) {
    Worker* worker = handle.Get();
    if (!worker) {
      anyDestroyed = true;
      break;
    }
    contributors.push_back(worker);
  }
  if (anyDestroyed) {
    // Nothing dropped: every listed ant lives, so some worker is set.
    if (DropDestroyedWorkers() && !IsSetAnyWorker()) return;
    contributors = AdmittedWorkers();
  }
  if (!IsSetAnyWork()) return;

  CancelFlag = false;
  KeepContributors(contributors);
  PlayWorkMotion(contributors);
  if (contributors.empty()) return;  // progress waits, it is never taken back

  // Scaled time: work stands still while the game is paused. That includes a kept work space
  // whose progress is full: it would otherwise go on completing every paused frame.
  const float deltaTime = engine::Time::deltaTime();
  if (deltaTime <= 0) return;
  if (isSpreadWork) {
    SpreadWork(contributors, deltaTime);
  } else {
    SharedWork(contributors, deltaTime);
  }
}

void WorkSpace::OnTriggerEnter(engine::Collider& other) {
  Worker* worker = other.gameObject()->GetComponent<Worker>();
  if (!worker) return;
  if (isPlayerOnly && !worker->CompareTag("Player")) return;
  if (!CanAdmit(type, *worker)) return;
  Add(*worker);
  // A fighting zone announces every entry, also of an ant already admitted.
  if (workMotion == Ant::Motion::Battle) worker->OnBattleStart();
}

void WorkSpace::OnTriggerExit(engine::Collider& other) {
  Worker* worker = other.gameObject()->GetComponent<Worker>();
  if (!worker) return;
  if (isPlayerOnly && !worker->CompareTag("Player")) return;
  Remove(*worker);
}

void WorkSpace::OnDisable() { RemoveAllWorker(); }

// Ants headed here find another heading once this is gone, and none of them is told.
void WorkSpace::OnDestroy() { WorkSpaceEpoch::Advance(); }

// ---- admission -----------------------------------------------------------------------------

bool WorkSpace::CanAdmit(WorkType workType, const Worker& worker) {
  const ItemBox* box = worker.myBox.Get();
  switch (workType) {
    case WorkType::Battle:
    case WorkType::Butcher:
    case WorkType::GetGem:
      return worker.HPValue() > 0;
    case WorkType::GetFood:
    case WorkType::GetEgg:
    case WorkType::GetSand:
      return box && !box->IsMax();
    case WorkType::StashFood:
    case WorkType::FeedFood:
      return box && box->FindItem(ItemType::Food);
    case WorkType::SetEgg:
      return box && box->FindItem(ItemType::Egg);
    case WorkType::TrashSand:
      return box && box->FindItem(ItemType::Sand);
    case WorkType::General:
      return true;
  }
  return false;
}

void WorkSpace::Add(Worker& worker) {
  if (FindWorker(worker)) return;
  BeginWorkers.emplace_back(&worker);
  SetUpdatePaused(false);
  worker.SetWork(*this);
  if (firstTimeIsZero) worker.BeginPrimalWorkTime = baseWorkTime;
  UpdateGauges();
}

void WorkSpace::Remove(Worker& worker) {
  const auto it = std::find(BeginWorkers.begin(), BeginWorkers.end(), engine::Handle<Worker>(&worker));
  if (it == BeginWorkers.end()) return;
  BeginWorkers.erase(it);
  worker.RemoveWork(*this);
  if (BeginWorkers.empty()) OnEmptyWorker();
  UpdateGauges();
}

void WorkSpace::RemoveAllWorker() {
  for (Worker* worker : AdmittedWorkers()) Remove(*worker);
  CancelFlag = true;
}

bool WorkSpace::FindWorker(const Worker& target) const {
  return std::any_of(BeginWorkers.begin(), BeginWorkers.end(),
                     [&](const engine::Handle<Worker>& worker) { return worker.Get() == &target; });
}

bool WorkSpace::IsSetAnyWorker() const {
  return std::any_of(BeginWorkers.begin(), BeginWorkers.end(),
                     [](const engine::Handle<Worker>& worker) { return worker.IsAlive(); });
}

bool WorkSpace::DropDestroyedWorkers() {
  // A destroyed ant sends no trigger exit; forget it rather than work with an empty handle.
  const auto dead = std::remove_if(BeginWorkers.begin(), BeginWorkers.end(),
                                   [](const engine::Handle<Worker>& worker) { return !worker.IsAlive(); });
  if (dead == BeginWorkers.end()) return false;
  BeginWorkers.erase(dead, BeginWorkers.end());
  standing_.known = false;
  headed_.known = false;
  if (BeginWorkers.empty()) OnEmptyWorker();
  UpdateGauges();
  return true;
}

std::vector<Worker*> WorkSpace::AdmittedWorkers() const {
  std::vector<Worker*> workers;
  workers.reserve(BeginWorkers.size());
  for (const auto& worker : BeginWorkers) {
    if (Worker* alive = worker.Get()) workers.push_back(alive);
  }
  return workers;
}

// ---- work and attachment -------------------------------------------------------------------

IWork* WorkSpace::BeginWork() const {
  if (workIsObject_ && !workOwner_.IsAlive()) return nullptr;
  return work_;
}

void WorkSpace::SetWork(IWork& work, bool isAutoActive) {
  if (IsSetAnyWork()) return;
  work_ = &work;
  auto* owner = dynamic_cast<engine::Object*>(&work);
  workIsObject_ = owner != nullptr;
  workOwner_ = owner;
  ResetWorkTimer();
  if (isAutoActive) SetActive(true);
}

void WorkSpace::SetActive(bool flag) {
  SetActiveFlag(flag);
  if (flag) {
    const bool waiting = std::any_of(preliminaryTasks.begin(), preliminaryTasks.end(),
                                     [](const engine::Handle<WorkSpace>& task) { return task && task->IsSetAnyWork(); });
    // The owner opens it again later; nothing here re-tries.
    if (waiting) return;
  }
  ResetWorkTimer();
  if (auto* collider = workCollider.Get()) collider->SetEnabled(flag);
  for (const auto& gauge : gaugeObjects) {
    if (gauge) gauge->SetActive(flag);
  }
  if (!flag) {
    for (Worker* worker : AdmittedWorkers()) Remove(*worker);
  }
}

void WorkSpace::ResetWorkTimer() {
  BeginWorkTime = 0;
  SetGaugeValue(0);
}

void WorkSpace::SetGaugeValue(float value) {
  if (auto* image = gaugeImage.Get()) image->SetFillAmount(value);
}

// ---- the frame's work ----------------------------------------------------------------------

bool WorkSpace::IsHeadedHere(const Worker& worker) const {
  if (WorkSpace* target = worker.TargetWorkSpace()) return target == this;
  for (const auto& first : worker.BeginWorks) {
    if (WorkSpace* space = first.Get()) return space == this;
  }
  return false;
}

std::vector<Worker*> WorkSpace::HeadedWorkers(bool standingOnly) const {
  std::vector<Worker*> workers;
  for (const engine::Handle<Worker>& handle : BeginWorkers) {
    Worker* worker = handle.Get();
    if (!worker || !IsHeadedHere(*worker)) continue;
    if (standingOnly && worker->MoveSpeed() > StillSpeed) continue;
    workers.push_back(worker);
  }
  return workers;
}

std::vector<Worker*> WorkSpace::BeginFastWorkers() const { return HeadedWorkers(false); }

std::vector<Worker*> WorkSpace::StopBeginActiveWorkers() const { return HeadedWorkers(true); }

Worker* WorkSpace::FindHeadedWorker() const {
  for (const engine::Handle<Worker>& handle : BeginWorkers) {
    Worker* worker = handle.Get();
    if (worker && IsHeadedHere(*worker)) return worker;
  }
  return nullptr;
}

bool WorkSpace::IsAnyFastWorker() const {
  if (BeginWorkers.empty()) return false;
  return KeptOrFound(headed_, headedWalks_, [this] { return FindHeadedWorker(); });
}

Worker* WorkSpace::FindStandingWorker() const {
  for (const engine::Handle<Worker>& handle : BeginWorkers) {
    Worker* worker = handle.Get();
    if (worker && IsHeadedHere(*worker) && !(worker->MoveSpeed() > StillSpeed)) return worker;
  }
  return nullptr;
}

bool WorkSpace::IsAnyStopActiveWorker() const {
  return KeptOrFound(standing_, standingWalks_, [this] { return FindStandingWorker(); });
}

bool WorkSpace::KeptAnswer::Holds(std::uint64_t now) const { return known && epoch == now && (!any || witness.IsAlive()); }

void WorkSpace::KeptAnswer::Leaves(const Worker& worker) {
  if (any && witness.Get() == &worker) known = false;
}

void WorkSpace::StandingWorkerLeaves(const Worker& worker) {
  standing_.Leaves(worker);
  headed_.Leaves(worker);
}

void WorkSpace::StandingWorkerJoins(Worker& worker) {
  // A stale answer is worked out again when asked; a yes stands whoever joins.
  const bool standingNo = standing_.known && !standing_.any;
  const bool headedNo = headed_.known && !headed_.any;
  if ((!standingNo && !headedNo) || !IsHeadedHere(worker)) return;
  const engine::Handle<Worker> joining(&worker);
  if (headedNo) {
    headed_.any = true;
    headed_.witness = joining;
  }
  if (standingNo && !(worker.MoveSpeed() > StillSpeed)) {
    standing_.any = true;
    standing_.witness = joining;
  }
}

void WorkSpace::KeepContributors(std::vector<Worker*>& admitted) const {
  if (canMultiWork) return;
  Worker* firstHeaded = nullptr;
  std::size_t kept = 0;
  for (Worker* worker : admitted) {
    if (!IsHeadedHere(*worker)) continue;
    if (!firstHeaded) firstHeaded = worker;
    if (!isFastWork && worker->MoveSpeed() > StillSpeed) continue;
    admitted[kept++] = worker;
  }
  admitted.resize(kept);
  // The same walk answers the enemy's questions later in the frame: whether anyone is headed
  // here, and without fast work, whether anyone headed here stands.
  const std::uint64_t epoch = WorkSpaceEpoch::Current();
  headed_ = {true, epoch, firstHeaded != nullptr, engine::Handle<Worker>(firstHeaded)};
  if (isFastWork) return;
  Worker* first = admitted.empty() ? nullptr : admitted.front();
  standing_ = {true, epoch, first != nullptr, engine::Handle<Worker>(first)};
}

void WorkSpace::PlayWorkMotion(const std::vector<Worker*>& contributors) {
  engine::GameObject* lookTarget = workerLookTarget.Get();
  if (!lookTarget) return;
  for (Worker* worker : contributors) {
    // Started, not awaited; it ends quietly with the ant.
    engine::Forget(worker->SetMotionAsync(workMotion, worker->Ct),
                   engine::ForgetOptions("WorkSpace.WorkMotion").OnCanceled([] {}));
    worker->SetLookTarget(lookTarget);
  }
}

float WorkSpace::SpeedOf(const Worker& worker) const { return isConstTime ? 1.0f : worker.GetWorkSpeed(type); }

float WorkSpace::Progress(float time) const { return baseWorkTime == 0 ? 0.0f : Clamp01(time / baseWorkTime); }

void WorkSpace::SpreadWork(const std::vector<Worker*>& contributors, float deltaTime) {
  for (Worker* worker : contributors) {
    if (CancelFlag) return;
    // A completion may have closed the zone or sent ants away: only the ants still admitted
    // go on working.
    if (!FindWorker(*worker)) continue;
    const float own = worker->BeginPrimalWorkTime + SpeedOf(*worker) * deltaTime;
    worker->BeginPrimalWorkTime = std::min(std::max(own, 0.0f), baseWorkTime);
    if (isDisplayGauge) worker->SetSpreadWorkGauge(Progress(worker->BeginPrimalWorkTime));
    if (worker->BeginPrimalWorkTime >= baseWorkTime) CompleteWork(worker);
  }
}

void WorkSpace::SharedWork(const std::vector<Worker*>& contributors, float deltaTime) {
  float speed = 0;
  for (const Worker* worker : contributors) speed += SpeedOf(*worker);
  BeginWorkTime = std::min(std::max(BeginWorkTime + speed * deltaTime, 0.0f), baseWorkTime);
  SetGaugeValue(Progress(BeginWorkTime));
  if (BeginWorkTime >= baseWorkTime) CompleteWork(nullptr);
}

void WorkSpace::CompleteWork(Worker* spreadWorker) {
  Worker* beginWorker = spreadWorker;
  if (!beginWorker) {
    const std::vector<Worker*> admitted = AdmittedWorkers();
    if (!admitted.empty()) beginWorker = admitted.front();
  }
  IWork* work = BeginWork();

  if (auto* effect = correctEffect.Get()) {
    effect->gameObject()->SetActive(true);
    effect->Play();
  }
  Complete();
  if (beginWorker) beginWorker->ResetPrimalWorkTimer();

  if (IsAutoRemove()) {
    work_ = nullptr;
    workOwner_.Reset();
    workIsObject_ = false;
    SetActive(false);
    ResetWorkTimer();
    RemoveAllWorker();
  } else if (type == WorkType::TrashSand) {
    DropWorkersWithoutSand();
  }
  // Otherwise the shared progress stays full and completes again next frame, until the work
  // resets the timer or closes the zone.

  if (workMotion == Ant::Motion::Battle && spreadWorker) spreadWorker->PlayAttackAnimation();
  // After the closing, so a work that goes on re-attaches itself and re-opens the zone.
  if (work && beginWorker) work->ICompleteAction(*beginWorker);
}

void WorkSpace::DropWorkersWithoutSand() {
  for (Worker* worker : AdmittedWorkers()) {
    const ItemBox* box = worker->myBox.Get();
    if (!box || !box->FindItem(ItemType::Sand)) Remove(*worker);
  }
}

// ---- gauges --------------------------------------------------------------------------------

void WorkSpace::UpdateGauges() {
  if (!isSpreadWork || !gameObject()->activeInHierarchy()) return;
  engine::Vector3 position = transform().position() + kGaugeRowOffset;
  for (Worker* worker : AdmittedWorkers()) {
    Indicator* indicator = worker->spreadIndicator.Get();
    if (!indicator) continue;
    indicator->transform().SetPositionAndRotation(position, engine::Quat::Identity);
    position.x += kGaugeSpacing;
  }
}
