#pragma once
// The scene's enemy registry: every enemy set up in the scene, the choice of the enemy the battle
// ants go for, the food left in dead enemies, and the enemies' mode changes forwarded as
// scene-wide events. It owns the world's fixed enemies (one per normal enemy kind) and the
// food-box enemy: it sets them up at its start (under seed 0, so the set-up repeats at every
// start), restores the living one, and spawns the next one at the edge of the map as soon as
// all of them are hidden. From its start on, every mode change of a registered enemy makes the
// battle ants re-plan.

#include <vector>

#include "enemies/Enemy.h"
#include "engine/core/Component.h"
#include "engine/flow/Event.h"
#include "engine/content/Fields.h"
#include "engine/core/Handle.h"

class EnemyManager : public engine::Component {
  ENGINE_COMPONENT(EnemyManager)
 public:
  // The walk half width of the fixed enemies and how far from the centre they respawn.
  static constexpr float SpawnRange = 8;

  // ---- designer fields -------------------------------------------------------------------------
  // Entry k is the fixed enemy of normal enemy kind k; entry 0 is also the tutorial's enemy.
  std::vector<engine::Handle<Enemy>> constEnemies;
  engine::Handle<Enemy> foodBoxEnemy;
  bool isEmitActive = false;  // whether fixed enemies are respawned

  // ---- run time --------------------------------------------------------------------------------
  // In registration order, each once. Entries stay when an enemy is destroyed; queries skip them.
  std::vector<engine::Handle<Enemy>> AllEnemies;
  engine::Event<> OnAnyEnemyToBattle;
  engine::Event<> OnAnyEnemyToButcher;
  engine::Event<> OnAnyEnemyToDisable;
  engine::Event<> OnAnyEnemyFoodToBox;
  engine::Event<> OnAnyFoodGet;  // any registered enemy's box changed

  // The first instance in the scene, inactive ones included.
  static EnemyManager* Main();

  void Fields(engine::FieldVisitor& f) override;
  // Keys the fixed enemies' saved values by the active scene's name.
  void Awake() override;
  // Sets up the fixed enemies and the food-box enemy and restores the living fixed enemy's
  // position, then lets mode changes re-plan the battle ants (so the set-up requests nothing).
  void Start() override;
  // The fixed-enemy respawn.
  void Update() override;

  // Appends `enemy` and forwards its mode events; false (and nothing done) when it is listed.
  bool Register(Enemy& enemy);
  bool IsRegistered(const Enemy& enemy) const;
  // Forwards the enemy's four mode events to the scene-wide ones, for the registry's lifetime.
  void SetCallbacks(Enemy& enemy);
  void AnyFoodGetAction() { OnAnyFoodGet(); }

  // The battle ants' target: among the registered enemies that exist and are not disabled, those
  // of the highest priority; of them the one nearest the centre (smallest |x|), on equal
  // distance the one registered first. None without a candidate.
  Enemy* GetActiveEnemy() const;
  // Food items shown in the boxes of the registered enemies in FoodBox (overflow not counted).
  int GetActiveFoodCount() const;
  // Entry 0 of the fixed enemies, or none.
  Enemy* GetTutorialEnemy() const;
  // The tutorial's enemy; a disabled one is first spawned at `spawnPoint` and placed there once
  // more. None when the scene has no fixed enemy.
  Enemy* EmitTutorialEnemy(int spawnPoint);
  // The first fixed enemy that is not disabled, or none.
  Enemy* FindAnyEnemy() const;
  void SetEmitActive(bool flag) { isEmitActive = flag; }
  // Clears the saved data of every registered enemy.
  void DebugAllDeleteSave();
  // Writes the saved mode Disable into every registered enemy without entering it.
  void DebugAllDestroy();

  // Places the living fixed enemy of a kind that has appeared at its saved position: draws kinds
  // until one has appeared and its enemy lives. Gives up when no draw could end the search.
  void Load();

 private:
  static void RequestBattleReplan();
  // Per normal enemy kind, above 0 when a wave before the current one (or the first) brought it.
  static std::vector<int> SpawnHistory();
  static int CurrentWaveLevel();
  bool IsAnyFixedEnemyAlive() const;
};
