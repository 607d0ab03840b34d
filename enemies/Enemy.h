#pragma once
// One enemy creature on the colony's surface line (y = -1, z = 0). Alive it walks to and fro
// within its walk width and fights the ants in its battle zone; every completed work there is
// one ant hit on it (it is that zone's IWork). At 0 hit points it becomes a carcass that ants
// butcher, then a food box that ants empty, then it hides until it is spawned again. Its mode,
// x position and hit points are saved, so a restarted game finds it where it stood.
//
// The same component serves the fixed enemies of a world scene, the scene's food-box enemy and
// the wave enemies copied from the balance data's templates.

#include <functional>
#include <string>

#include "colony/FoodEmitter.h"
#include "colony/HitPoint.h"
#include "colony/IWork.h"
#include "colony/ItemBox.h"
#include "colony/ItemDistributor.h"
#include "colony/WorkSpace.h"
#include "data/IWaveEnemy.h"
#include "data/LevelValue.h"
#include "engine/core/Component.h"
#include "engine/flow/Event.h"
#include "engine/content/Fields.h"
#include "engine/core/Handle.h"
#include "engine/flow/Tween.h"
#include "engine/animation/Animator.h"

class Enemy : public engine::Component, public IWork, public IWaveEnemy {
  ENGINE_COMPONENT(Enemy)
 public:
  // The saved mode. The values are fixed: they are stored and they enter the target priority.
  enum class Mode : int {
    Disable = 0,  // hidden, waiting to be spawned again
    Battle = 1,   // alive: walks and fights in its battle zone
    Butcher = 2,  // dead body: ants butcher it in its butcher zone
    FoodBox = 3,  // food source: ants take food from its box
  };

  static constexpr int MaxSpawnRange = 10;  // where the first enemy of a wave is placed

  // Priority parts (see Priority).
  static constexpr int PlayerFightPriority = 1000;
  static constexpr int StandingFightPriority = 100;

  static constexpr float WalkAnimationDuration = 0.5f;  // seconds of the "Speed" blend
  static constexpr float SurfaceY = -1;
  static constexpr int HitEffect = 0;  // effect and sound number of a hit on the enemy
  static constexpr int HitSound = 0;
  static int AttackTriggerId();  // "AttackTrigger"
  static int IsDieId();          // "IsDie"
  static int SpeedId();          // "Speed"

  // ---- designer fields -------------------------------------------------------------------------
  std::string key;                               // the enemy-table entry whose statistics it takes
  engine::Handle<engine::Animator> avatar;       // the model
  engine::Handle<WorkSpace> battleArea;          // the fighting zone around the living enemy
  engine::Handle<WorkSpace> butcherArea;         // the butchering zone on the carcass
  engine::Handle<HitPoint> hp;
  engine::Handle<FoodEmitter> foodEmitter;       // fills the box when butchering completes
  engine::Handle<ItemBox> myBox;                 // the enemy's food
  engine::Handle<ItemDistributor> distributor;   // hands out the food of the enemy's box
  engine::Handle<LevelValue> beginMode;          // the saved mode
  engine::Handle<LevelValue> spawnRange;         // the saved x position
  engine::Handle<engine::GameObject> floatingObject;  // marks above a living enemy
  engine::Handle<engine::GameObject> tutorialPoint;   // where the tutorial points at it

  // ---- run time --------------------------------------------------------------------------------
  int baseAttack = 0;          // damage of one attack on an ant
  float baseAttackSpeed = 1;   // attacks per second
  float baseWalkSpeed = 1;     // units per second, also the walking value of "Speed"
  float attackTimer = 0;       // one attack per whole unit; never reset
  bool _isWalking = false;
  engine::Tween DoMoveSpeed;   // the running "Speed" blend; empty when none runs
  float _mapSize = 0;  // half width of the walk range; always stored as its absolute value
  // Raised on entering each mode; the registry forwards them scene-wide.
  engine::Event<> OnToBattle;
  engine::Event<> OnToButcher;
  engine::Event<> OnToDisable;
  engine::Event<> OnToFoodBox;
  // Raised once after the matching event, then cleared.
  engine::OneShotEvent<> OnToButcherOneShot;
  engine::OneShotEvent<> OnToFoodBoxOneShot;

  void Fields(engine::FieldVisitor& f) override;

  // ---- set-up ----------------------------------------------------------------------------------
  // Sets the walk half width, takes its statistics, enters its saved mode and starts its model at
  // a random point. The first call also joins the scene's registry, restores the box and
  // subscribes the death and box handlers; `onDieAction` (from that call) runs after each death.
  void Init(std::function<void()> onDieAction, float mapSize);
  // Init for an enemy the store restores. Entering a dead enemy's mode saves where it stands,
  // which at set-up is only where the scene or the loader put it (for a loaded one its saved x
  // plus the placing offset), so the saved x is kept as it was.
  void InitKeepingSavedX(std::function<void()> onDieAction, float mapSize);
  // The scene's food-box enemy: statistics, saved mode FoodBox, and (once) the registry and the
  // box; an empty box clears and hides it at once. Keeps its designer-set walk width.
  void InitFoodBoxEnemy();
  // Hit points maximum, attack, attack speed, butchering time, food count and walking speed from
  // the enemy-table entry of `key`. An unknown key is logged and changes nothing.
  void SetState();
  // Enters the saved mode; a saved Battle with no hit points left comes back as a carcass, whose
  // death runs at the hit points' first report. An enemy restored dead does not die again.
  void SetMode();
  // Keys the saved hit points, mode and position by their object paths followed by `exPath`.
  // The box keeps its own save path.
  void AutoPathInit(const std::string& exPath);
  // A new wave enemy: its table index, and saved values keyed by its (wave) name alone. Its box
  // is keyed by that name too, so copies of one template keep their food apart.
  void SetUpWaveEnemy(int templateIndex) override;
  // Clears the saved hit points, position and mode (back to their defaults, keys deleted) and
  // deletes the box's saved item string.
  void ClearSaveData();

  // ---- spawning and placing --------------------------------------------------------------------
  // Brings the enemy to life at x = initRange (plus a random offset) with full hit points.
  void Spawn(int initRange);
  // Places it at (initRange + r, -1, 0) with r random in [-1, 1], facing the centre.
  void SetPoint(int initRange);
  // SetPoint at the saved position.
  void LoadPoint() { SetPoint(SpawnRange()); }
  // Saves the current x, truncated toward zero.
  void UpdateSpawnRange();
  // Faces +x when `flipFlag`, -x otherwise.
  void Flip(bool flipFlag);

  // ---- mode entries ----------------------------------------------------------------------------
  void ToDisable();
  void ToBattle();
  void ToButcher();
  void ToFoodBox();

  // ---- the frame and the fight -----------------------------------------------------------------
  // Warns when the butcher zone keeps its work at completion: each death must attach the food
  // emitter afresh.
  void Start() override;
  // Walks while nobody fights it, else stands and attacks at its attack speed.
  void Update() override;
  // One ant hit: effect, sound and the ant's attack damage off the hit points. Ignored while the
  // battle zone is hidden.
  void ICompleteAction(Worker& beginWorker) override;
  // Hits the first admitted player ant of the battle zone, else its first admitted ant.
  void Attack();
  // The reaction to every change of the box: an emptied food box clears its saved data and
  // hides; the registry hears of every change.
  void ChangeBox();
  // Restarts the model's current state at a random point of it.
  void SetRandomPlaybackTime();

  // ---- queries ---------------------------------------------------------------------------------
  // The saved mode; Disable when the enemy has no saved mode value.
  Mode BeginMode() const;
  // Writes the saved mode without entering it.
  void SetBeginMode(Mode mode);
  int SpawnRange() const;
  // Writes the saved position without moving the enemy.
  void SetSpawnRange(int value);
  float MapSize() const { return _mapSize; }
  void SetMapSize(float value);
  // PlayerFightPriority when the player ant's first current work space is the battle zone, plus
  // StandingFightPriority when an ant headed for the battle zone stands still in it, plus the
  // saved mode's value.
  int Priority() const;
  // Priority without the mode's value, the player ant looked up by the caller (null without one).
  int FightPriority(const Worker* playerAnt) const;
  // The scene's player ant, or null.
  static const Worker* PlayerAnt();
  // The work space ants use on this enemy in its saved mode: the battle zone, the butcher zone,
  // the distributor's work space; none while disabled.
  WorkSpace* GetWorkPoint() const;

  WorkSpace* BattleArea() const { return battleArea.Get(); }
  WorkSpace* ButcherArea() const { return butcherArea.Get(); }
  ItemDistributor* FoodBox() const { return distributor.Get(); }
  ItemBox* MyBox() const { return myBox.Get(); }
  // Items shown in the box; overflow counts are not included.
  int FoodBoxCount() const;
  engine::GameObject* TutorialPoint() const { return tutorialPoint.Get(); }
  // Index of its entry in the enemy table; odd entries are boss forms.
  int TemplateIndex() const { return templateIndex_; }
  void SetTemplateIndex(int index) { templateIndex_ = index; }
  bool IsBoss() const { return templateIndex_ % 2 != 0; }
  bool IsWalking() const { return _isWalking; }
  // Blends "Speed" to the walking speed or to 0 over WalkAnimationDuration of scaled time;
  // nothing when the value does not change.
  void SetIsWalking(bool value);

 private:
  void SetUp(std::function<void()> onDieAction, float mapSize, bool keepSavedX);
  void WalkStep(float deltaTime);
  void OnDie();
  static void SetShown(engine::GameObject* object, bool shown);
  static void SetZoneShown(WorkSpace* zone, bool shown);

  std::function<void()> onDieAction_;
  // Set up as a carcass from a Battle save without hit points: its death has not run yet.
  bool deathPending_ = false;
  int templateIndex_ = 0;
  // Entering Butcher again before the butchering completed adds no second FoodBox entry.
  engine::Connection toFoodBoxOnComplete_;
};

ENGINE_ENUM(Enemy::Mode, "Disable", "Battle", "Butcher", "FoodBox");
