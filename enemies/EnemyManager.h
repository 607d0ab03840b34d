#pragma once
// The scene's enemy registry: every enemy set up in the scene, the choice of the enemy the battle
// ants go for, and the enemies' mode changes forwarded as scene-wide events. It owns the world's
// fixed enemies (one per normal enemy kind) and the food-box enemy, and sets them up at its
// start; from then on every mode change of a registered enemy makes the battle ants re-plan.

#include <vector>

#include "enemies/Enemy.h"
#include "engine/Component.h"
#include "engine/Event.h"
#include "engine/Fields.h"
#include "engine/Handle.h"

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
  // Sets up the fixed enemies and the food-box enemy, then lets mode changes re-plan the battle
  // ants (so the set-up itself requests nothing).
  void Start() override;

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
  // Entry 0 of the fixed enemies, or none.
  Enemy* GetTutorialEnemy() const;
  // The first fixed enemy that is not disabled, or none.
  Enemy* FindAnyEnemy() const;
  void SetEmitActive(bool flag) { isEmitActive = flag; }
  // Writes the saved mode Disable into every registered enemy without entering it.
  void DebugAllDestroy();

 private:
  static void RequestBattleReplan();
};
