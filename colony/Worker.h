#pragma once
// An ant with a job: its type, statistics with upgrade buffs, carried box, the work spaces
// that admitted it, its hit points, and the life cycle of the colony: at 0 hit points an ant
// collapses, walks home and waits there, hungry, until a feeder brings it one food, which
// revives it with full hit points.

#include <vector>

#include "colony/Ant.h"
#include "colony/HitPoint.h"
#include "colony/Indicator.h"
#include "colony/ItemBox.h"
#include "colony/WorkSpace.h"
#include "data/ColonyTypes.h"
#include "data/LevelValue.h"
#include "engine/flow/Event.h"
#include "engine/flow/Tween.h"
#include "engine/physics/Collider.h"
#include "engine/ui/Image.h"

class AntRoom;
class AIAntPack;
class ItemSweeper;

class Worker : public Ant {
  ENGINE_COMPONENT(Worker)
 public:
  using WorkerType = ::WorkerType;

  // The effective upgrade bonuses: upgrade counts already multiplied by their rates.
  struct BuffState {
    int hp = 0;
    int attack = 0;
    int itemStock = 0;
    float miningSpeed = 0;
    float moveSpeed = 0;
  };

  static constexpr int MaxFood = 1;  // one food revives a collapsed ant
  static constexpr int WorkDamage = 10;
  static int AttackTriggerId();  // "AttackTrigger"

  // ---- designer fields -------------------------------------------------------------------------
  WorkerType type = WorkerType::Work;
  engine::Handle<LevelValue> food;  // food eaten while collapsed
  engine::Handle<ItemBox> myBox;
  engine::Handle<engine::Collider> myCollider;  // off while collapsed
  engine::Handle<engine::GameObject> myHome;
  engine::Handle<ItemSweeper> foodSweeper;  // the feeding spot, shown while the ant waits for food
  engine::Handle<engine::GameObject> floatingObject;
  engine::Handle<engine::GameObject> speedBuffEffect;
  engine::Handle<Indicator> spreadIndicator;  // own progress in a work space that times each ant
  engine::Handle<HitPoint> hp;
  engine::Handle<engine::GameObject> meatRequestObject;
  engine::Handle<engine::ui::Image> meatRequestGauge;
  int _defaultItemStock = 1;
  int _defaultAttack = 0;
  float _defaultWorkSpeed = 0.5f;
  float _defaultAttackSpeed = 1;
  float _defaultButcherSpeed = 1;

  // ---- run time --------------------------------------------------------------------------------
  BuffState MyBuffState;
  std::vector<engine::Handle<WorkSpace>> BeginWorks;  // ascending queueOffset, ties by admission
  float BeginPrimalWorkTime = 0;
  engine::Handle<AntRoom> MyRoom;
  engine::Handle<AIAntPack> MyAI;
  bool isInitialized = false;
  float _baseMoveSpeed = 0;

  engine::Event<> OnActive;       // the ant's object became enabled
  engine::Event<> OnRemoveWork;   // after it left a work space
  engine::Event<> OnMaxFood;      // a collapsed ant was revived
  engine::Event<> OnBattleStart;  // a battle work space admitted it

  void Fields(engine::FieldVisitor& f) override;
  void OnEnable() override;

  // ---- set-up and statistics -------------------------------------------------------------------
  void Init(AntRoom* room);  // once; later calls do nothing
  void SetDefaultStates(WorkerType workerType);
  void SetBuff(int hitPoint, int attack, int itemStock, float miningSpeed, float moveSpeed);
  void UpdateNavSpeed();
  void SetNavSpeed(float speed);
  int GetAttackDamage() const;
  // The speed that counts in a work space of that type: attack speed in battle, butcher speed
  // at a carcass, digging speed plus its buff at sand, 1 anywhere else.
  float GetWorkSpeed(WorkSpace::WorkType workType) const;
  void SetDebugAttack(int attack) { _defaultAttack = attack; }

  // ---- work list -------------------------------------------------------------------------------
  // Where the AI sends the ant, or null.
  WorkSpace* TargetWorkSpace() const { return targetWorkSpace_.Get(); }
  void SetTargetWorkSpace(WorkSpace* workSpace);
  // Called by a work space when it admits the ant; true when it was not listed yet.
  bool SetWork(WorkSpace& workSpace);
  void RemoveWork(WorkSpace& workSpace);
  void RemoveAllWork();
  void SortMyWorks();
  bool FindBeginWork(WorkSpace::WorkType workType) const;
  void ResetPrimalWorkTimer();
  float SpreadWorkGauge() const;
  void SetSpreadWorkGauge(float value);

  // ---- hit points and life ---------------------------------------------------------------------
  void TakeDamage(int damage, bool playEffect);
  void TakeDamageWork() { TakeDamage(WorkDamage, false); }
  void AbsoluteDie();
  void PlayAttackAnimation();
  void SetActive(bool active);
  void ToRefresh();
  void EatFood();
  void ToDie();
  void Die();
  void ReStartAI();
  void ReStartPlayer();
  void SetEatingInspector(bool flag);
  void UpdateMeatRequestGauge();
  void SetSpeedBuffEffect(bool flag);

  // ---- read only -------------------------------------------------------------------------------
  bool IsDie() const;
  int HPValue() const;
  bool HaveAnyItems() const;
  bool IsAnyWorking() const { return !BeginWorks.empty(); }
  int Level() const;
  ItemBox* MyBox() const { return myBox.Get(); }
  int Food() const;

  // Design-time key tools; they change nothing while the game runs. AutoInitPath: the level, the
  // food, the box and the hit points take their objects' scene paths as keys.
  void AutoInitPath();
  void ReplacePath() {}

 private:
  void SetFood(int value);
  void ParentUnderAntsManager(engine::GameObject* object);
  // The work space this ant is headed for (its target, else the first of its list) when it is
  // admitted there: that one keeps an answer about its admitted ants headed there and standing.
  WorkSpace* CountingWorkSpace() const;
  // Around every change of the ant's heading or speed: before it, the work space it counted in
  // hears that it may leave; after it, the one it counts in now hears that it may have joined.
  void LeaveHeadingAnswer() const;
  void JoinHeadingAnswer();
  // Has the agent report its stops between navigation steps (a stop may join an answer).
  void WatchHalts();

  engine::Handle<WorkSpace> targetWorkSpace_;
  engine::Handle<engine::NavMeshAgent> watchedAgent_;

  int workerLayer_ = 0;
  int workerFullLayer_ = 0;
  engine::Tween _doGauge;
};
