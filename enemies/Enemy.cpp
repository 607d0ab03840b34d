/*
 * Runs an enemy through four saved modes: battle, carcass, food box and hidden. Set-up loads the
 * statistics, re-enters the saved mode and then starts listening for changes. From there events
 * drive it: a worker's strike arrives in ICompleteAction, hit points at 0 lead through OnDie to
 * ToButcher, finished butchering calls ToFoodBox, and an emptied box ends in ToDisable. The To...
 * methods switch the enemy's parts to suit the mode and save it; Update, Priority and GetWorkPoint
 * read it back. Spawn starts the cycle again in battle.
 */
#include "enemies/Enemy.h"

#include <cmath>
#include <utility>
#include <vector>

#include "colony/Player.h"
#include "colony/Worker.h"
#include "colony/ZoneSettings.h"
#include "data/LevelDesigner.h"
#include "enemies/EnemyManager.h"
#include "enemies/EnemyServices.h"
#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/math/Random.h"
#include "engine/flow/Time.h"
#include "engine/flow/TweenScheduler.h"
#include "engine/camera/Camera.h"
#include "shell/EffectManager.h"
#include "shell/SoundManager.h"

// The three parameter names are hashed once, at the first call, and the ids are kept for all
// enemies.
int Enemy::AttackTriggerId() {
  static const int id = engine::Animator::StringToHash("AttackTrigger");
  return id;
}
int Enemy::IsDieId() {
  static const int id = engine::Animator::StringToHash("IsDie");
  return id;
}
int Enemy::SpeedId() {
  static const int id = engine::Animator::StringToHash("Speed");
  return id;
}

void Enemy::Fields(engine::FieldVisitor& f) {
  f("key", key);
  f("avatar", avatar);
  f("battleArea", battleArea);
  f("butcherArea", butcherArea);
  f("hp", hp);
  f("foodEmitter", foodEmitter);
  f("myBox", myBox);
  f("distributor", distributor);
  f("beginMode", beginMode);
  f("spawnRange", spawnRange);
  f("floatingObject", floatingObject);
  f("tutorialPoint", tutorialPoint);
}

// ---- set-up ------------------------------------------------------------------------------------

void Enemy::Init(std::function<void()> onDieAction, float mapSize) { SetUp(std::move(onDieAction), mapSize, false); }

void Enemy::InitKeepingSavedX(std::function<void()> onDieAction, float mapSize) {
  SetUp(std::move(onDieAction), mapSize, true);
}

// Order matters: the statistics come before the mode, which may start butchering with them, and
// registration comes before the listeners. The mode is entered even if the scene has no registry,
// but such an enemy gets no listeners and no death action.
void Enemy::SetUp(std::function<void()> onDieAction, float mapSize, bool keepSavedX) {
  SetMapSize(mapSize);
  SetState();
  // Read before SetMode, because entering the butcher, food box or disabled mode overwrites the
  // saved x with the object's present one. A saved 6 on an object still standing at 0 would become
  // 0.
  const int savedX = SpawnRange();
  SetMode();
  if (keepSavedX) SetSpawnRange(savedX);
  SetRandomPlaybackTime();
  EnemyManager* manager = EnemyManager::Main();
  if (!manager) {
    engine::Log::WarningF("Enemy '{}' found no enemy registry in the scene", gameObject()->Path());
    return;
  }
  // Leaving here keeps a second set-up from adding the listeners twice, which would handle each
  // death and box change twice.
  if (!manager->Register(*this)) return;  // a repeated set-up
  onDieAction_ = std::move(onDieAction);
  // Initialised before ChangeBox is connected, so changes reported during Init do not reach it.
  if (ItemBox* box = myBox.Get()) box->Init();

  // The callbacks hold a handle and look the enemy up at each call, and the destroy token ties the
  // connections to its life.
  const engine::Handle<Enemy> self(this);
  if (HitPoint* points = hp.Get()) {
    points->OnDie.Add(
        [self] {
          if (Enemy* enemy = self.Get()) enemy->OnDie();
        },
        destroyToken());
  }
  if (ItemBox* box = myBox.Get()) {
    box->OnChangeValue.Add(
        [self](ItemBox&) {
          if (Enemy* enemy = self.Get()) enemy->ChangeBox();
        },
        destroyToken());
  }
}

// Set-up for an enemy that is a food box from the start: the mode is saved first so that SetMode
// enters it, whatever was saved before. There is no fight, so neither a death action nor a hit
// point listener is attached.
void Enemy::InitFoodBoxEnemy() {
  SetState();
  SetBeginMode(Mode::FoodBox);
  SetMode();
  EnemyManager* manager = EnemyManager::Main();
  if (!manager) {
    engine::Log::WarningF("Enemy '{}' found no enemy registry in the scene", gameObject()->Path());
    return;
  }
  if (!manager->Register(*this)) return;
  if (ItemBox* box = myBox.Get()) {
    box->Init();
    const engine::Handle<Enemy> self(this);
    box->OnChangeValue.Add(
        [self](ItemBox&) {
          if (Enemy* enemy = self.Get()) enemy->ChangeBox();
        },
        destroyToken());
  }
  ChangeBox();  // an empty food box goes at once
}

// Copies the design entry for this key into the enemy's parts. Hit points, attack and item stock
// drop their fraction (12.7 becomes 12), while the speeds keep theirs. Without an entry nothing is
// changed.
void Enemy::SetState() {
  const LevelDesigner* design = LevelDesigner::Instance();
  const LevelDesigner::States* info = design ? design->GetEnemyInfoFromName(key) : nullptr;
  if (!info) {
    engine::Log::WarningF("Enemy '{}': no enemy entry has the key '{}'; its statistics stay as set",
                          gameObject()->Path(), key);
    return;
  }
  if (HitPoint* points = hp.Get()) points->SetDefaultHPValue(static_cast<int>(info->hp));
  baseAttack = static_cast<int>(info->attack);
  baseAttackSpeed = info->attackSpeed;
  if (WorkSpace* zone = butcherArea.Get()) zone->SetBaseWorkTime(info->butcherSpeed);
  if (FoodEmitter* emitter = foodEmitter.Get()) emitter->foodCount = static_cast<int>(info->itemStock);
  baseWalkSpeed = info->moveSpeed;
}

void Enemy::SetMode() {
  switch (BeginMode()) {
    case Mode::Disable: ToDisable(); break;
    case Mode::Battle: {
      // Battle with no hit points left means the save fell between the last blow and the death.
      // The carcass is entered at once, and the flag lets OnDie still run the death action
      // although the mode is no longer Battle.
      const HitPoint* points = hp.Get();
      if (points && points->HPValue() <= 0) {
        ToButcher();
        deathPending_ = true;  // saved before its death ran: the first report of 0 runs it
      } else {
        ToBattle();
      }
      break;
    }
    case Mode::Butcher: ToButcher(); break;
    case Mode::FoodBox: ToFoodBox(); break;
    default:
      // A saved value outside the four modes is not entered (it reads as no work point).
      engine::Log::WarningF("Enemy '{}': saved mode {} is unknown; no mode entered", gameObject()->Path(),
                            static_cast<int>(BeginMode()));
      break;
  }
  // Drops an attack trigger still waiting in the animator, so the entered mode does not begin with
  // a stray attack.
  if (engine::Animator* model = avatar.Get()) model->ResetTrigger(AttackTriggerId());
}

// The hit points, mode and x each take their save id from the same path, so one enemy's values
// stay together.
void Enemy::AutoPathInit(const std::string& exPath) {
  if (HitPoint* points = hp.Get()) {
    if (LevelValue* saved = points->HP()) saved->SetConstIDFromPath(exPath);
  }
  if (LevelValue* saved = beginMode.Get()) saved->SetConstIDFromPath(exPath);
  if (LevelValue* saved = spawnRange.Get()) saved->SetConstIDFromPath(exPath);
}

// Call once per enemy, after the object has its final name: the box path is extended in place.
// With the name "Wave2" and the path "Box" it becomes "Wave2/Box", and a second call would give
// "Wave2/Wave2/Box".
void Enemy::SetUpWaveEnemy(int templateIndex) {
  SetTemplateIndex(templateIndex);
  AutoPathInit("");
  if (ItemBox* box = myBox.Get()) box->myPath = gameObject()->name() + "/" + box->myPath;
}

void Enemy::ClearSaveData() {
  if (HitPoint* points = hp.Get()) points->ClearSaveData();
  if (LevelValue* saved = spawnRange.Get()) saved->ClearSaveData();
  if (LevelValue* saved = beginMode.Get()) saved->ClearSaveData();
  if (ItemBox* box = myBox.Get()) box->ClearSaveData();
}

// ---- spawning and placing ----------------------------------------------------------------------

void Enemy::Spawn(int initRange) {
  SetShown(floatingObject.Get(), true);
  SetPoint(initRange);
  // Saves the whole number asked for, not the scattered x that SetPoint chose.
  if (LevelValue* saved = spawnRange.Get()) saved->SetValue(initRange);
  gameObject()->SetActive(true);
  if (ItemBox* box = myBox.Get()) box->Init();
  if (HitPoint* points = hp.Get()) points->ResetValue();
  // Comes last, with the object active and the hit points reset; it also clears a death still
  // pending from before.
  ToBattle();
}

// Scatters the enemy by up to 1 around the given x, so 5 lands between 4 and 6, then turns it
// towards the middle: left of 0 it faces right, otherwise left.
void Enemy::SetPoint(int initRange) {
  const float r = engine::Random::Range(-1.0f, 1.0f);
  transform().SetPosition(engine::Vector3(static_cast<float>(initRange) + r, SurfaceY, 0));
  Flip(transform().position().x < 0);
}

// The cast cuts towards zero: 3.8 is saved as 3 and -3.8 as -3.
void Enemy::UpdateSpawnRange() {
  if (LevelValue* saved = spawnRange.Get()) saved->SetValue(static_cast<int>(transform().position().x));
}

// True faces +x; false turns the object half round the z axis, so that its right() points to -x.
// WalkStep moves along right(), so this also sets the walking direction.
void Enemy::Flip(bool flipFlag) {
  transform().SetEulerAngles(flipFlag ? engine::Vector3(0, 0, 0) : engine::Vector3(0, 0, 180));
}

// ---- mode entries ------------------------------------------------------------------------------

void Enemy::SetShown(engine::GameObject* object, bool shown) {
  if (object) object->SetActive(shown);
}

void Enemy::SetZoneShown(WorkSpace* zone, bool shown) {
  if (zone) zone->gameObject()->SetActive(shown);
}

// The object goes inactive before the mode is saved, and its last x is saved at the end.
void Enemy::ToDisable() {
  SetIsWalking(false);
  gameObject()->SetActive(false);
  SetBeginMode(Mode::Disable);
  OnToDisable();
  UpdateSpawnRange();
}

void Enemy::ToBattle() {
  SetIsWalking(false);
  deathPending_ = false;
  gameObject()->SetActive(true);
  if (WorkSpace* zone = battleArea.Get()) {
    // Workers of an earlier fight are let go before the zone gets this enemy as its work.
    zone->RemoveAllWorker();
    SetZoneShown(zone, true);
    zone->SetWork(*this, true);
  }
  SetZoneShown(butcherArea.Get(), false);
  if (engine::Animator* model = avatar.Get()) {
    model->gameObject()->SetActive(true);
    model->SetBool(IsDieId(), false);
  }
  if (ItemDistributor* box = distributor.Get()) box->gameObject()->SetActive(false);
  SetShown(floatingObject.Get(), true);
  SetBeginMode(Mode::Battle);
  OnToBattle();
}

void Enemy::ToButcher() {
  SetIsWalking(false);
  gameObject()->SetActive(true);
  SetZoneShown(battleArea.Get(), false);  // its ants leave with it
  if (WorkSpace* zone = butcherArea.Get()) {
    zone->RemoveAllWorker();
    SetZoneShown(zone, true);
    if (FoodEmitter* emitter = foodEmitter.Get()) zone->SetWork(*emitter, true);
    // The completion of an earlier carcass may still be connected if this mode is entered again;
    // without the removal, one butchering would call ToFoodBox twice.
    zone->OnCompleteOneShot.Remove(toFoodBoxOnComplete_);
    const engine::Handle<Enemy> self(this);
    toFoodBoxOnComplete_ = zone->OnCompleteOneShot.Add(
        [self] {
          if (Enemy* enemy = self.Get()) enemy->ToFoodBox();
        },
        destroyToken());
  }
  if (engine::Animator* model = avatar.Get()) {
    model->gameObject()->SetActive(true);
    model->SetBool(IsDieId(), true);
  }
  if (ItemDistributor* box = distributor.Get()) box->gameObject()->SetActive(false);
  SetShown(floatingObject.Get(), false);
  SetBeginMode(Mode::Butcher);
  OnToButcher();
  // One-shot listeners are dropped once called, so a listener that wants the next death must be
  // added again.
  OnToButcherOneShot.InvokeThenClear();
  UpdateSpawnRange();
}

// Reached when butchering completes, or directly from a saved food box. Both zones are hidden
// because the distributor brings its own work space, the one GetWorkPoint returns in this mode.
void Enemy::ToFoodBox() {
  SetIsWalking(false);
  gameObject()->SetActive(true);
  SetZoneShown(battleArea.Get(), false);
  SetZoneShown(butcherArea.Get(), false);
  if (engine::Animator* model = avatar.Get()) {
    model->SetBool(IsDieId(), true);
    model->gameObject()->SetActive(false);
  }
  if (ItemDistributor* box = distributor.Get()) box->gameObject()->SetActive(true);
  SetShown(floatingObject.Get(), false);
  SetBeginMode(Mode::FoodBox);
  OnToFoodBox();
  OnToFoodBoxOneShot.InvokeThenClear();
  UpdateSpawnRange();
}

// ---- the frame and the fight -------------------------------------------------------------------

void Enemy::Start() {
  if (const WorkSpace* zone = butcherArea.Get()) {
    CheckZoneDropsWork(*this, *zone, "a later carcass is not butchered afresh");
  }
}

// The enemy walks until a fast worker is in its battle zone, then stands and charges its attack.
// Only the Battle mode moves it. The charge is kept when a fight breaks off, so the next one
// continues from there.
void Enemy::Update() {
  WorkSpace* zone = battleArea.Get();
  const bool fought = zone && zone->IsAnyFastWorker();
  const float deltaTime = engine::Time::deltaTime();
  if (!fought) {
    SetIsWalking(true);
    if (BeginMode() == Mode::Battle) WalkStep(deltaTime);
    return;
  }
  SetIsWalking(false);
  // Attack speed is attacks per second: at 0.5 the timer needs two seconds to reach 1. Taking 1
  // off instead of clearing it keeps the remainder, so 1.03 carries 0.03 over. The charge is spent
  // even if no worker stands ready to be hit.
  attackTimer += deltaTime * baseAttackSpeed;
  if (attackTimer >= 1) {
    attackTimer -= 1;
    if (zone->IsAnyStopActiveWorker()) Attack();
  }
}

void Enemy::WalkStep(float deltaTime) {
  // The step goes the way it faced before any turn, so it may end up to one step past the bound.
  const engine::Vector3 step = transform().right() * (baseWalkSpeed * deltaTime);
  // With a bound of 8.5, an x of 8.45 and a step of 0.1, next is 8.55: the enemy turns left but
  // still ends at 8.55, and walks back from the next frame. Flip sets a fixed facing instead of
  // toggling it, so an enemy still outside after a short step back keeps its direction.
  const float next = transform().position().x + step.x;
  if (next > _mapSize) Flip(false);
  if (next < -_mapSize) Flip(true);
  transform().SetPosition(transform().position() + step);
}

// Picks one target: the player's ant if it is among the zone's workers, otherwise the first worker
// that still exists. With no target the attack animation is not triggered either.
void Enemy::Attack() {
  WorkSpace* zone = battleArea.Get();
  if (!zone || !zone->IsSetAnyWork()) return;
  Worker* target = nullptr;
  for (const engine::Handle<Worker>& admitted : zone->BeginWorkers) {
    if (Worker* worker = admitted.Get(); worker && worker->type == WorkerType::Player) {
      target = worker;
      break;
    }
  }
  if (!target) {
    for (const engine::Handle<Worker>& admitted : zone->BeginWorkers) {
      if (Worker* worker = admitted.Get()) {
        target = worker;
        break;
      }
    }
  }
  if (!target) return;
  if (engine::Animator* model = avatar.Get()) model->SetTrigger(AttackTriggerId());
  target->TakeDamage(baseAttack, true);
}

// A worker's finished strike on this enemy. The battle zone is hidden once the enemy is a carcass
// or food box, so a strike that completes late does no damage and plays no effect.
void Enemy::ICompleteAction(Worker& beginWorker) {
  const WorkSpace* zone = battleArea.Get();
  if (!zone || !zone->gameObject()->activeInHierarchy()) return;
  const engine::Vector3 position = transform().position();
  if (EffectManager* effects = EffectManager::Main()) {
    const engine::Camera* camera = engine::Camera::main();
    // Turns the effect towards the camera; without one it faces -z.
    const engine::Vector3 facing = camera ? -camera->forward() : engine::Vector3(0, 0, -1);
    effects->Play(HitEffect, position + engine::Vector3(0, 0, 1), facing);
  }
  if (SoundManager* sound = SoundManager::Main()) sound->PlayClipFrom3DSpeaker(HitSound, position);
  if (HitPoint* points = hp.Get()) points->TakeDamage(beginWorker.GetAttackDamage());
}

// For a death in battle, ToButcher changes the mode, so a further report of 0 finds Butcher with
// no death pending and returns. For a restored death, SetMode has already entered Butcher, and the
// pending flag lets the callbacks run once.
void Enemy::OnDie() {
  // The hit points report 0 again when they start after a restart. An enemy restored dead
  // (carcass, food box, hidden) died before the save: running its death again would make a
  // second carcass and butcher its food twice.
  if (BeginMode() == Mode::Battle) {
    ToButcher();
  } else if (!deathPending_) {
    return;
  }
  deathPending_ = false;
  // Kept after the call, so an enemy spawned again reports its next death too.
  if (onDieAction_) onDieAction_();
  if (const auto& update = EnemyServices::Current().updateWantedStates) update();
}

// Called for each change of the box, but an empty box ends the enemy only in food box mode; in
// battle the box may well be empty. The registry hears of the change in either case.
void Enemy::ChangeBox() {
  const ItemBox* box = myBox.Get();
  if (box && BeginMode() == Mode::FoodBox && !box->FindAnyItem()) {
    // The saves are cleared before ToDisable, which then writes the disabled mode and the last x
    // anew. The other way round, the clearing would wipe the disabled mode.
    ClearSaveData();
    ToDisable();
  }
  if (EnemyManager* manager = EnemyManager::Main()) manager->AnyFoodGetAction();
}

// Update calls this each frame, so an unchanged value returns early; otherwise the blend of the
// speed parameter would restart every frame and not get on.
void Enemy::SetIsWalking(bool value) {
  if (_isWalking == value) return;
  _isWalking = value;
  // Taken out first: its completion clears the handle it was started through.
  std::exchange(DoMoveSpeed, engine::Tween()).Complete();
  const engine::Handle<engine::Animator> model = avatar;
  if (!model) return;
  // The target is taken at the moment of the change, so a walk speed altered during a walk reaches
  // the animation when the next walk starts.
  const float target = value ? baseWalkSpeed : 0.0f;
  const engine::Handle<Enemy> self(this);
  DoMoveSpeed = engine::Tweens()
                    .To([model] { return model ? model->GetFloat(SpeedId()) : 0.0f; },
                        [model](float speed) {
                          if (model) model->SetFloat(SpeedId(), speed);
                        },
                        target, WalkAnimationDuration)
                    .SetTimeBase(engine::TimeBase::Scaled)
                    .SetLink(destroyToken())
                    .OnComplete([self] {
                      if (Enemy* enemy = self.Get()) enemy->DoMoveSpeed = engine::Tween();
                    });
}

// Starts the current animation at a random point, so enemies set up together do not move in step.
// Play takes a fraction of the length: 0.5 seconds into a 2 second clip is 0.25. A zero length is
// left out before the division.
void Enemy::SetRandomPlaybackTime() {
  engine::Animator* model = avatar.Get();
  const engine::AnimatorStateInfo state = model ? model->GetCurrentAnimatorStateInfo(0) : engine::AnimatorStateInfo();
  // Drawn even when the model does not play, so the draws that follow stay the same.
  const float time = engine::Random::Range(0.0f, state.length);
  if (!model || !model->gameObject()->activeInHierarchy() || state.length <= 0) return;
  model->Play(state.shortNameHash, 0, time / state.length);
}

// Counts the entries whose item still exists; the list may hold handles to destroyed ones.
int Enemy::FoodBoxCount() const {
  const ItemBox* box = myBox.Get();
  if (!box) return 0;
  int count = 0;
  for (const engine::Handle<Item>& item : box->Items) {
    if (item) ++count;
  }
  return count;
}

// ---- queries -----------------------------------------------------------------------------------

Enemy::Mode Enemy::BeginMode() const {
  // Without a saved value the enemy reads as Disable, and SetBeginMode has no effect on it, so
  // Update does not walk it and OnDie does not start a carcass.
  const LevelValue* saved = beginMode.Get();
  return saved ? static_cast<Mode>(saved->Value()) : Mode::Disable;
}

void Enemy::SetBeginMode(Mode mode) {
  if (LevelValue* saved = beginMode.Get()) saved->SetValue(static_cast<int>(mode));
}

int Enemy::SpawnRange() const {
  const LevelValue* saved = spawnRange.Get();
  return saved ? saved->Value() : 0;
}

void Enemy::SetSpawnRange(int value) {
  if (LevelValue* saved = spawnRange.Get()) saved->SetValue(value);
}

// WalkStep compares against both the value and its negative, so it must not be below 0; -8.5 is
// taken as 8.5.
void Enemy::SetMapSize(float value) { _mapSize = std::abs(value); }

const Worker* Enemy::PlayerAnt() {
  const Player* player = Player::Main();
  return player ? player->Ant() : nullptr;
}

int Enemy::Priority() const { return FightPriority(PlayerAnt()) + static_cast<int>(BeginMode()); }

// The two bonuses add up: one if the player's ant works at this battle zone, one if a standing
// active worker is there. A null ant just loses the first, and without a battle zone the result is
// 0.
int Enemy::FightPriority(const Worker* playerAnt) const {
  int priority = 0;
  if (const WorkSpace* zone = battleArea.Get()) {
    if (const Worker* ant = playerAnt) {
      // The first live entry: a destroyed work space is no longer one the ant works at.
      for (const engine::Handle<WorkSpace>& work : ant->BeginWorks) {
        if (const WorkSpace* first = work.Get()) {
          if (first == zone) priority += PlayerFightPriority;
          break;
        }
      }
    }
    if (zone->IsAnyStopActiveWorker()) priority += StandingFightPriority;
  }
  return priority;
}

// The place where workers serve the enemy in its present mode. Null is a normal answer, for a
// disabled enemy, an unknown saved mode or a part that is not set, so callers must check it.
WorkSpace* Enemy::GetWorkPoint() const {
  switch (BeginMode()) {
    case Mode::Battle: return battleArea.Get();
    case Mode::Butcher: return butcherArea.Get();
    case Mode::FoodBox: {
      const ItemDistributor* box = distributor.Get();
      return box ? box->MyWorkSpace() : nullptr;
    }
    case Mode::Disable: break;
  }
  return nullptr;
}
