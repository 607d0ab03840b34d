#pragma once
// One enemy creature on the colony's surface line. What the ants need of it: its saved mode, the
// work space ants use on it in each mode, the weight the registry gives it when it picks the
// battle ants' target, and its entry in the registry with the four mode events the registry
// forwards. Its walking, fighting, death, butchering and spawning are still to come.

#include <functional>
#include <string>

#include "colony/HitPoint.h"
#include "colony/ItemDistributor.h"
#include "colony/WorkSpace.h"
#include "data/LevelValue.h"
#include "engine/Component.h"
#include "engine/Event.h"
#include "engine/Fields.h"
#include "engine/Handle.h"

class Enemy : public engine::Component {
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

  // ---- designer fields -------------------------------------------------------------------------
  engine::Handle<WorkSpace> battleArea;          // the fighting zone around the living enemy
  engine::Handle<WorkSpace> butcherArea;         // the butchering zone on the carcass
  engine::Handle<ItemDistributor> distributor;   // hands out the food of the enemy's box
  engine::Handle<HitPoint> hp;
  engine::Handle<LevelValue> beginMode;          // the saved mode
  engine::Handle<LevelValue> spawnRange;         // the saved x position

  // ---- run time --------------------------------------------------------------------------------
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
  // Sets the walk half width and joins the scene's registry. A repeated call only sets the walk
  // width again. `onDieAction` is kept from the first call; it is to run after each death.
  void Init(std::function<void()> onDieAction, float mapSize);
  // The scene's food-box enemy: its saved mode becomes FoodBox and it joins the registry (once).
  void InitFoodBoxEnemy();
  // Keys the saved hit points, mode and position by their object paths followed by `exPath`.
  void AutoPathInit(const std::string& exPath);

  // ---- queries ---------------------------------------------------------------------------------
  // The saved mode; Disable when the enemy has no saved mode value.
  Mode BeginMode() const;
  // Writes the saved mode without entering it.
  void SetBeginMode(Mode mode);
  int SpawnRange() const;
  float MapSize() const { return _mapSize; }
  void SetMapSize(float value);
  // PlayerFightPriority when the player ant's first current work space is the battle zone, plus
  // StandingFightPriority when an ant headed for the battle zone stands still in it, plus the
  // saved mode's value.
  int Priority() const;
  // The work space ants use on this enemy in its saved mode: the battle zone, the butcher zone,
  // the distributor's work space; none while disabled.
  WorkSpace* GetWorkPoint() const;

  WorkSpace* BattleArea() const { return battleArea.Get(); }
  WorkSpace* ButcherArea() const { return butcherArea.Get(); }
  ItemDistributor* FoodBox() const { return distributor.Get(); }

 private:
  std::function<void()> onDieAction_;
};

ENGINE_ENUM(Enemy::Mode, "Disable", "Battle", "Butcher", "FoodBox");
