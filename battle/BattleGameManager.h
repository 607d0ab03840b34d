#pragma once
// The battle scene's manager: the stock of ants still to send, every unit spawned in this visit
// (alive or dead, in spawn order), the nearest-target searches, the column layout of enemies and
// the wave report. Nothing of the battle is saved. Its main flow ends at once: nothing in the
// scene calls the operations below yet, they are what a battle loop builds on.

#include <functional>
#include <string>
#include <vector>

#include "battle/AntNest.h"
#include "battle/BattleAnt.h"
#include "battle/BattleAntSpawner.h"
#include "battle/BattleEnemy.h"
#include "battle/BattleEnemySpawner.h"
#include "colony/HaveGemCountManager.h"
#include "engine/content/Fields.h"
#include "engine/core/Component.h"
#include "engine/flow/Task.h"
#include "engine/services/Analytics.h"
#include "engine/ui/Button.h"
#include "engine/ui/Text.h"
#include "enemies/LevelViewer.h"
#include "progression/LevelMenuB.h"
#include "shell/InputManager.h"

class BattleGameManager : public engine::Component {
  ENGINE_COMPONENT(BattleGameManager)
 public:
  enum class ButtonID : int { Start = 0, Back = 1, CompleteEnd = 2, FailedEnd = 3, Upgrade = 4 };
  enum class GameProcess : int { Waiting = 0, InProgress = 1, Completed = 2, Failed = 3 };

  static constexpr float ColumnYaw = 180;  // degrees every lined-up enemy faces

  // ---- designer fields (the scene wires them; code reads only the counter label, the spawner,
  // the nest and the lists) --------------------------------------------------------------------
  engine::Handle<InputManager> inputManager;
  engine::Handle<LevelViewer> levelViewer;
  engine::Handle<engine::GameObject> antsCounter;
  engine::Handle<engine::ui::Text> tmpAntsCounter;
  engine::Handle<engine::ui::Button> btnGameStart;
  engine::Handle<engine::ui::Button> btnBack;
  engine::Handle<engine::ui::Button> btnUpgrade;
  engine::Handle<LevelMenuB> levelMenu;
  engine::Handle<HaveGemCountManager> gemCountManager;
  engine::Handle<engine::GameObject> completeBoard;
  engine::Handle<engine::ui::Button> btnComplete;
  engine::Handle<engine::GameObject> completeObjectFood;
  engine::Handle<engine::ui::Text> completeValueFood;
  engine::Handle<engine::GameObject> completeObjectBronze;
  engine::Handle<engine::ui::Text> completeValueBronze;
  engine::Handle<engine::GameObject> completeObjectIron;
  engine::Handle<engine::ui::Text> completeValueIron;
  engine::Handle<engine::GameObject> failedBoard;
  engine::Handle<engine::ui::Button> btnFailed;
  engine::Handle<engine::GameObject> failObjectFood;
  engine::Handle<engine::ui::Text> failValueFood;
  engine::Handle<BattleAntSpawner> antSpawner;
  engine::Handle<AntNest> antNest;
  std::vector<std::string> playerMaterials;
  engine::Handle<BattleEnemySpawner> enemySpawner;
  float widthSize = 3;
  float depthSize = 3;
  float maxColumn = 10;
  engine::Handle<engine::GameObject> cameraTargetLeft;
  engine::Handle<engine::GameObject> cameraTargetRight;
  engine::Handle<engine::GameObject> cameraTargetBack;

  void Fields(engine::FieldVisitor& f) override;
  // Starts the main flow.
  void Awake() override;

  // ---- the stock and the units -----------------------------------------------------------------
  int AntsStockCount() const { return _antsStockCount; }
  // Also writes the count to the counter label.
  void SetAntsStockCount(int count);
  std::vector<engine::Handle<BattleAnt>>& SpawnedAnts() { return spawnedAnts_; }
  std::vector<engine::Handle<BattleEnemy>>& SpawnedEnemies() { return spawnedEnemies_; }
  int ActiveAntsCount() const;
  // Spawned ants, the player's excepted, that are no longer active.
  int DiedAntsCount() const;
  int ActiveEnemiesCount() const;

  // ---- operations ------------------------------------------------------------------------------
  // The scene's main flow; it ends at once.
  engine::Task<> Main();
  // Sends one ant of the stock: a new ant from the spawner with its own copy of `aiState` and the
  // next avoidance priority (`antPriority` counts up), `checkAllAntsDead` told of its activity
  // from now on, aimed at its nearest enemy; the first living ant draws every enemy. Nothing,
  // and no change, with an empty stock; a spawn that failed still uses up one ant.
  BattleAnt* AntSpawn(const BattleState& aiState, std::function<void(bool)> checkAllAntsDead, bool playerFlag,
                      int& antPriority);
  // Aims the ant at the nearest active enemy (the earliest spawned among equals), or stops it
  // when none is active. False, and no change, for an inactive ant.
  bool SearchNearEnemy(BattleAnt& ant);
  // Aims the enemy at the nearest active ant, else at the nest. False for an inactive enemy.
  bool SearchNearAnt(BattleEnemy& enemy);
  // Centres a row of enemies spaced `widthSize` apart on where the first stands, all facing the
  // same way.
  void FinishingColumn(const std::vector<BattleEnemy*>& columnEnemies, float columnWidth);
  // Reports the wave `level` + 1 with `state`.
  void SendWaveAnalytics(engine::services::ProgressionStatus state, int level);

 private:
  int _antsStockCount = 1;
  std::vector<engine::Handle<BattleAnt>> spawnedAnts_;
  std::vector<engine::Handle<BattleEnemy>> spawnedEnemies_;
  [[maybe_unused]] GameProcess _beginProcess = GameProcess::Waiting;  // for the battle loop to come
};
