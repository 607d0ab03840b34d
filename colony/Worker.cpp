/*
 * Runs an ant through its life: set-up, admission to work spaces, damage, collapse, the walk home
 * and revival. Init must run first, since it hooks the hit points, the food sweeper and the box to
 * the methods here; after that, death reaches ToDie, arrival reaches Die, and eaten food reaches
 * EatFood, which leads to ReStartAI. The work list and the target together decide which work space
 * the ant counts in, so the methods that change either one call LeaveHeadingAnswer before the
 * change and JoinHeadingAnswer after it. Handles are tested before use, so an ant lacking an
 * optional part skips the step that needs it.
 */
#include "colony/Worker.h"

#include <algorithm>

#include "colony/AntRoom.h"
#include "colony/AntsManager.h"
#include "colony/EatQueue.h"
#include "colony/ItemSweeper.h"
#include "colony/WorkerServices.h"
#include "data/LevelDesigner.h"
#include "engine/core/Engine.h"
#include "engine/core/Log.h"
#include "engine/math/Math.h"
#include "engine/flow/TweenScheduler.h"
#include "engine/camera/Camera.h"

namespace {

constexpr int kHitEffect = 0;       // EffectManager number of the hit effect
constexpr int kHitSound = 0;        // SoundManager clip number of the hit sound
constexpr float kGaugeTime = 0.5f;  // the meat-request sign's fill animation
// Each food eaten takes a third off the sign's fill.
constexpr float kFoodPerGauge = 3.0f;
const engine::Vector3 kStockStep{0.0f, 0.25f, 0.0f};  // each added stock point above the last
const engine::Vector3 kHitEffectOffset{0.0f, 0.0f, 0.1f};

void SetShown(const engine::Handle<engine::GameObject>& object, bool shown) {
  if (engine::GameObject* o = object.Get()) o->SetActive(shown);
}

}  // namespace

int Worker::AttackTriggerId() {
  static const int id = engine::Animator::StringToHash("AttackTrigger");
  return id;
}

// Base fields go first, then the designer fields. Run-time state such as BeginWorks, MyBuffState
// and the target work space is not visited here.
void Worker::Fields(engine::FieldVisitor& f) {
  Ant::Fields(f);
  f("type", type);
  f("food", food);
  f("myBox", myBox);
  f("myCollider", myCollider);
  f("myHome", myHome);
  f("foodSweeper", foodSweeper);
  f("floatingObject", floatingObject);
  f("speedBuffEffect", speedBuffEffect);
  f("spreadIndicator", spreadIndicator);
  f("hp", hp);
  f("meatRequestObject", meatRequestObject);
  f("meatRequestGauge", meatRequestGauge);
  f("_defaultItemStock", _defaultItemStock, engine::AtLeast(0));
  f("_defaultAttack", _defaultAttack);
  f("_defaultWorkSpeed", _defaultWorkSpeed);
  f("_defaultAttackSpeed", _defaultAttackSpeed);
  f("_defaultButcherSpeed", _defaultButcherSpeed);
}

void Worker::OnEnable() { OnActive(); }

// ---- set-up and statistics -------------------------------------------------------------------

void Worker::Init(AntRoom* room) {
  if (isInitialized) return;
  isInitialized = true;
  MyRoom = room;
  if (Indicator* indicator = spreadIndicator.Get()) ParentUnderAntsManager(indicator->gameObject());
  if (engine::GameObject* floating = floatingObject.Get()) {
    ParentUnderAntsManager(floating);
    floating->transform().SetRotation(engine::Quat::LookRotation(engine::Vec3::Forward));
  }
  const engine::Layers& layers = engine::Engine::Current().layers();
  workerLayer_ = layers.NameToLayer("Worker");
  workerFullLayer_ = layers.NameToLayer("WorkerFull");
  SetUpAnt();
  SetDefaultStates(type);

  // The callbacks hold a handle and not a raw pointer, so one that runs after the ant is gone
  // finds null and does nothing. The lifetime token ties the subscriptions to this ant.
  const engine::Handle<Worker> self(this);
  const engine::CancellationToken lifetime = destroyToken();
  if (ItemSweeper* sweeper = foodSweeper.Get()) {
    ParentUnderAntsManager(sweeper->gameObject());
    sweeper->OnComplete.Add(
        [self] {
          if (Worker* worker = self.Get()) worker->EatFood();
        },
        lifetime);
  }
  SetEatingInspector(false);
  if (ItemBox* box = myBox.Get()) {
    box->OnChangeValue.Add(
        [self](ItemBox& changed) {
          Worker* worker = self.Get();
          engine::Collider* body = worker ? worker->myCollider.Get() : nullptr;
          if (!body) return;
          // A full box moves the ant's collider to the WorkerFull layer, and a box with room again
          // moves it back. A negative layer number is not applied, which leaves the collider on
          // its present layer.
          const int layer = changed.IsMax() ? worker->workerFullLayer_ : worker->workerLayer_;
          if (layer >= 0) body->gameObject()->SetLayer(layer);
        },
        lifetime);
  }
  if (HitPoint* hitPoint = hp.Get()) {
    hitPoint->OnDie.Add(
        [self] {
          if (Worker* worker = self.Get()) worker->ToDie();
        },
        lifetime);
    // Set up after its hit points started: a 0 they reported (saved, or damage since) went unheard.
    if (hitPoint->IsReporting() && hitPoint->IsDie()) ToDie();
  }
}

// Without design data for the type this logs an error and leaves the current values as they are.
// It writes only the base values: box capacity and agent speed follow when SetBuff or
// UpdateNavSpeed next runs.
void Worker::SetDefaultStates(WorkerType workerType) {
  const LevelDesigner* design = LevelDesigner::Instance();
  const LevelDesigner::States* info = design ? design->GetDefaultAntInfo(workerType) : nullptr;
  if (!info) {
    engine::Log::ErrorF("Worker '{}' has no default statistics for its type", gameObject()->Path());
    return;
  }
  if (HitPoint* hitPoint = hp.Get()) hitPoint->SetDefaultHPValue(static_cast<int>(info->hp));
  _defaultAttack = static_cast<int>(info->attack);
  _defaultWorkSpeed = info->workSpeed;
  _defaultButcherSpeed = info->butcherSpeed;
  _defaultItemStock = static_cast<int>(info->itemStock);
  _defaultAttackSpeed = info->attackSpeed;
  _baseMoveSpeed = info->moveSpeed;
}

// The arguments are total upgrade counts, not increments: each call overwrites MyBuffState, so
// repeating it with the same counts changes nothing. With 2 stock upgrades at a rate of 1 and a
// default stock of 1, the box holds 3.
void Worker::SetBuff(int hitPoint, int attack, int itemStock, float miningSpeed, float moveSpeed) {
  const LevelDesigner* design = LevelDesigner::Instance();
  const LevelDesigner::BuffRates rates = design ? design->GetBuffRates() : LevelDesigner::BuffRates{};
  MyBuffState.hp = hitPoint * rates.hpRate;
  if (HitPoint* points = hp.Get()) points->SetBuff(MyBuffState.hp);
  MyBuffState.attack = attack * rates.atkRate;
  MyBuffState.itemStock = itemStock * rates.itemStockRate;
  if (ItemBox* box = myBox.Get()) box->SetMaxItemCount(MyBuffState.itemStock + _defaultItemStock, kStockStep);
  MyBuffState.miningSpeed = miningSpeed * rates.miningSpeedRate;
  MyBuffState.moveSpeed = moveSpeed * rates.moveSpeedRate;
  UpdateNavSpeed();
}

// The agent gets base plus buff, so a base of 1 with a buff of 0.5 gives 1.5. Whoever changes
// either part must call this for the agent to notice.
void Worker::UpdateNavSpeed() {
  if (engine::NavMeshAgent* agent = nav.Get()) agent->SetSpeed(_baseMoveSpeed + MyBuffState.moveSpeed);
}

// Replaces the base speed only; the upgrade buff stays on top of it.
void Worker::SetNavSpeed(float speed) {
  _baseMoveSpeed = speed;
  UpdateNavSpeed();
}

int Worker::GetAttackDamage() const { return _defaultAttack + MyBuffState.attack; }

float Worker::GetWorkSpeed(WorkSpace::WorkType workType) const {
  switch (workType) {
    case WorkSpace::WorkType::Battle: return _defaultAttackSpeed;
    case WorkSpace::WorkType::Butcher: return _defaultButcherSpeed;
    case WorkSpace::WorkType::GetSand: return _defaultWorkSpeed + MyBuffState.miningSpeed;
    default: return 1.0f;
  }
}

// ---- work list -------------------------------------------------------------------------------

void Worker::SetTargetWorkSpace(WorkSpace* workSpace) {
  if (targetWorkSpace_.Get() == workSpace) return;
  LeaveHeadingAnswer();
  targetWorkSpace_ = workSpace;
  JoinHeadingAnswer();
}

// The target wins over the list, even when the ant is not admitted there. With target A and a list
// holding only B the result is null, not B; with no target it is B. Destroyed entries at the front
// of the list are passed over.
WorkSpace* Worker::CountingWorkSpace() const {
  WorkSpace* heading = targetWorkSpace_.Get();
  for (auto work = BeginWorks.begin(); !heading && work != BeginWorks.end(); ++work) heading = work->Get();
  // It counts only where it is admitted, and its list holds exactly the work spaces that admitted it.
  if (heading && std::find(BeginWorks.begin(), BeginWorks.end(), engine::Handle<WorkSpace>(heading)) != BeginWorks.end()) {
    return heading;
  }
  return nullptr;
}

void Worker::LeaveHeadingAnswer() const {
  if (WorkSpace* counting = CountingWorkSpace()) counting->StandingWorkerLeaves(*this);
}

void Worker::JoinHeadingAnswer() {
  if (WorkSpace* counting = CountingWorkSpace()) counting->StandingWorkerJoins(*this);
}

// Called at each new admission, but registers only when the agent differs from the one already
// watched. The listener passes on a stop only if the ant was moving faster than StillSpeed: from
// 2.0 it joins, from 0.05 it does not.
void Worker::WatchHalts() {
  engine::NavMeshAgent* agent = nav.Get();
  if (!agent || watchedAgent_.Get() == agent) return;
  watchedAgent_ = agent;
  const engine::Handle<Worker> self(this);
  // An ant that already counted as standing changes no answer by stopping.
  agent->SetHaltListener([self](float speedBefore) {
    Worker* worker = self.Get();
    if (worker && speedBefore > WorkSpace::StillSpeed) worker->JoinHeadingAnswer();
  });
}

// A work space already listed returns false and changes nothing, which keeps each entry unique.
// The leave call comes before the push, since afterwards the new entry could already be the one
// the ant counts in. SortMyWorks makes the matching join call.
bool Worker::SetWork(WorkSpace& workSpace) {
  const engine::Handle<WorkSpace> added(&workSpace);
  if (std::find(BeginWorks.begin(), BeginWorks.end(), added) != BeginWorks.end()) return false;
  WatchHalts();
  LeaveHeadingAnswer();
  BeginWorks.push_back(added);
  SortMyWorks();
  // The ant has a single timer for all spread work, so admission to another spread work space
  // starts it again from 0.
  if (workSpace.IsSpreadWork()) ResetPrimalWorkTimer();
  return true;
}

void Worker::SortMyWorks() {
  LeaveHeadingAnswer();
  // Destroyed entries must go before the sort, because the comparison dereferences both handles.
  // The stable sort keeps admission order among equal offsets: A with 5 and B with 0, joined by C
  // with 0, end as B, C, A.
  std::erase_if(BeginWorks, [](const engine::Handle<WorkSpace>& w) { return !w; });
  std::stable_sort(BeginWorks.begin(), BeginWorks.end(),
                   [](const engine::Handle<WorkSpace>& a, const engine::Handle<WorkSpace>& b) {
                     return a->QueueOffset() < b->QueueOffset();
                   });
  JoinHeadingAnswer();
}

// The entry is erased before the work space is told, so its call back into this method returns at
// the search and the recursion ends. OnRemoveWork comes last, when its listeners find the list
// already updated.
void Worker::RemoveWork(WorkSpace& workSpace) {
  const auto it = std::find(BeginWorks.begin(), BeginWorks.end(), engine::Handle<WorkSpace>(&workSpace));
  if (it == BeginWorks.end()) return;
  LeaveHeadingAnswer();
  BeginWorks.erase(it);
  JoinHeadingAnswer();
  workSpace.Remove(*this);  // calls back here and finds nothing left to do
  SetLookTarget(nullptr);
  if (Indicator* indicator = spreadIndicator.Get()) indicator->gameObject()->SetActive(false);
  OnRemoveWork();
}

void Worker::RemoveAllWork() {
  // Iterates over a copy, because RemoveWork erases from BeginWorks. OnRemoveWork is raised once
  // for each work space left, not once for the whole call.
  const std::vector<engine::Handle<WorkSpace>> works = BeginWorks;
  for (const engine::Handle<WorkSpace>& work : works) {
    if (WorkSpace* workSpace = work.Get()) RemoveWork(*workSpace);
  }
  // Only destroyed work spaces are left: their loss was counted when they went.
  std::erase_if(BeginWorks, [](const engine::Handle<WorkSpace>& w) { return !w; });
}

bool Worker::FindBeginWork(WorkSpace::WorkType workType) const {
  return std::any_of(BeginWorks.begin(), BeginWorks.end(),
                     [workType](const engine::Handle<WorkSpace>& w) { return w && w->Type() == workType; });
}

void Worker::ResetPrimalWorkTimer() {
  BeginPrimalWorkTime = 0;
  if (Indicator* indicator = spreadIndicator.Get()) indicator->SetNormalizeValue(0);
}

float Worker::SpreadWorkGauge() const {
  const Indicator* indicator = spreadIndicator.Get();
  return indicator ? indicator->GetValue() : 0.0f;
}

void Worker::SetSpreadWorkGauge(float value) {
  if (Indicator* indicator = spreadIndicator.Get()) indicator->SetNormalizeValue(value);
}

// ---- hit points and life ---------------------------------------------------------------------

void Worker::TakeDamage(int damage, bool playEffect) {
  // The effect and sound are optional services. The effect faces against the camera's view
  // direction, or back when there is no main camera. ToDie is not called from here; it is reached
  // through the OnDie subscription made in Init.
  if (playEffect) {
    const WorkerServices& services = WorkerServices::Current();
    const engine::Vector3 position = transform().position();
    if (services.playEffect) {
      const engine::Camera* camera = engine::Camera::main();
      const engine::Vector3 facing = camera ? -camera->forward() : engine::Vec3::Back;
      services.playEffect(kHitEffect, position + kHitEffectOffset, engine::Quat::LookRotation(facing));
    }
    if (services.playSound3D) services.playSound3D(kHitSound, position);
  }
  if (HitPoint* points = hp.Get()) points->TakeDamage(damage);
}

void Worker::AbsoluteDie() {
  if (HitPoint* points = hp.Get()) points->SetHPValue(0);
}

void Worker::PlayAttackAnimation() {
  if (engine::Animator* body = animator.Get()) body->SetTrigger(AttackTriggerId());
}

// The animator may sit on an object of its own, so that object is switched along with the ant's.
void Worker::SetActive(bool active) {
  gameObject()->SetActive(active);
  if (engine::Animator* body = animator.Get()) body->gameObject()->SetActive(active);
}

void Worker::ToRefresh() {
  SetFood(1);
  ReStartAI();
}

// Reads the count back after adding to it. An ant without a food value still reads 0 and goes on
// waiting; otherwise the first food gives 1 and revives it.
void Worker::EatFood() {
  SetFood(engine::Mathf::AddSaturated(Food(), 1));
  UpdateMeatRequestGauge();
  if (Food() <= 0) {
    SetEatingInspector(true);
  } else {
    ReStartAI();
  }
}

// Only the sign is shown at this point; the feeding spot opens in Die, once the ant is home. The
// collider goes off before the ant leaves its work spaces. An ant without a home takes its own
// position as the destination.
void Worker::ToDie() {
  SetShown(meatRequestObject, true);
  UpdateMeatRequestGauge();
  if (engine::Collider* body = myCollider.Get()) body->SetEnabled(false);
  RemoveAllWork();
  if (type == WorkerType::Player) {
    if (const auto& disable = WorkerServices::Current().disablePlayerInput) disable();
  }
  const engine::GameObject* home = myHome.Get();
  const engine::Vector3 destination = home ? home->transform().position() : transform().position();
  const engine::Handle<Worker> self(this);
  const auto arrivedHome = [self] {
    if (Worker* worker = self.Get()) worker->Die();
  };
  // The player's stick can replace this walk (a cut-in gives the input back on its way home):
  // the player ant then stops where it stands and revives there.
  const auto replaced = [self] {
    Worker* worker = self.Get();
    if (worker && worker->type == WorkerType::Player) worker->Die();
  };
  engine::Forget(MoveToActionAsync(destination, arrivedHome, Ct),
                 engine::ForgetOptions("Worker.ToDie").OnCanceled(replaced));
}

// The player ant revives at once and needs no food. Other ants join the eat queue, if there is
// one, and open their feeding spot.
void Worker::Die() {
  // A walk home outlives a revival on the way: only a still collapsed ant waits for food.
  if (!IsDie()) return;
  if (type == WorkerType::Player) {
    ReStartPlayer();
    return;
  }
  if (EatQueue* queue = EatQueue::Main()) queue->Add(*this);
  SetEatingInspector(true);
}

// Food returns to 0 so that the next collapse starts hungry, and it does so before the inspector
// refreshes the gauge. OnMaxFood is raised last, so its listeners find the hit points reset and
// the collider on.
void Worker::ReStartAI() {
  SetFood(0);
  if (HitPoint* points = hp.Get()) points->ResetValue();
  if (engine::Collider* body = myCollider.Get()) body->SetEnabled(true);
  SetEatingInspector(false);
  OnMaxFood();
}

// Unlike ReStartAI this raises no OnMaxFood. It sets the base speed to 1, with the move buff still
// added, and gives back the touch input that ToDie had disabled.
void Worker::ReStartPlayer() {
  _baseMoveSpeed = 1;
  UpdateNavSpeed();
  SetFood(0);
  if (HitPoint* points = hp.Get()) points->ResetValue();
  if (engine::Collider* body = myCollider.Get()) body->SetEnabled(true);
  if (LevelValue* eaten = food.Get()) eaten->ResetToDefaultValue();
  if (const auto& setInput = WorkerServices::Current().setTouchInputActive) setInput(true);
  SetEatingInspector(false);
}

// Parenting is repeated on every call, so a sweeper left at the scene root while there was no
// manager moves under it later.
void Worker::SetEatingInspector(bool flag) {
  if (ItemSweeper* sweeper = foodSweeper.Get()) {
    ParentUnderAntsManager(sweeper->gameObject());
    sweeper->gameObject()->SetActive(flag);
  }
  SetShown(meatRequestObject, flag);
  UpdateMeatRequestGauge();
}

// The running animation is killed first so that two never drive the same image. The fill moves
// from its present value to 1 minus a third per food: 0 food gives 1, 1 food about 0.67. On a
// revival EatFood starts towards 0.67, then ReStartAI sets food to 0 and turns it back towards 1.
void Worker::UpdateMeatRequestGauge() {
  _doGauge.Kill();
  const engine::Handle<engine::ui::Image> gauge = meatRequestGauge;
  if (!gauge) return;
  const float target = 1.0f - static_cast<float>(Food()) / kFoodPerGauge;
  _doGauge = engine::Tweens()
                 .To([gauge] { return gauge ? gauge->fillAmount : 0.0f; },
                     [gauge](float fill) {
                       if (gauge) gauge->SetFillAmount(fill);
                     },
                     target, kGaugeTime)
                 .SetLink(gameObject()->destroyToken());
}

void Worker::SetSpeedBuffEffect(bool flag) { SetShown(speedBuffEffect, flag); }

// ---- read only -------------------------------------------------------------------------------

bool Worker::IsDie() const {
  const HitPoint* points = hp.Get();
  return points && points->IsDie();
}

int Worker::HPValue() const {
  const HitPoint* points = hp.Get();
  return points ? points->HPValue() : 0;
}

bool Worker::HaveAnyItems() const {
  const ItemBox* box = myBox.Get();
  return box && box->FindAnyItem();
}

int Worker::Level() const {
  const LevelValue* level = myLevel.Get();
  return level ? level->Value() : 0;
}

int Worker::Food() const {
  const LevelValue* eaten = food.Get();
  return eaten ? eaten->Value() : 0;
}

void Worker::SetFood(int value) {
  if (LevelValue* eaten = food.Get()) eaten->SetValue(value);
}

// Without a manager the object goes to the scene root. Either way it is no longer a child of the
// ant and does not follow its movement.
void Worker::ParentUnderAntsManager(engine::GameObject* object) {
  if (!object) return;
  AntsManager* manager = AntsManager::Main();
  object->SetParent(manager ? manager->gameObject() : nullptr, true);
}

// ---- design-time keys ------------------------------------------------------------------------

void Worker::AutoInitPath() {
  if (LevelValue* saved = myLevel.Get()) saved->SetConstIDFromPath("");
  if (LevelValue* saved = food.Get()) saved->SetConstIDFromPath("");
  if (ItemBox* box = myBox.Get()) box->UpdateMyPath("");
  if (HitPoint* points = hp.Get()) points->AutoInitPath("");
}
