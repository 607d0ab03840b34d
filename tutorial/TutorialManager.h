#pragma once
// The tutorial of the first world: a new game is guided phase by phase, and the phase reached is
// saved (DataManager.tutorialLevel), so a restart resumes there. Every phase sets the scene up
// (repairing what a half-played phase left), starts its flow and applies the common tail; a flow
// names the next phase as its last step and the frame step saves it, which starts that phase.
// A flow cut off by a scene change leaves the saved phase alone, so it runs again from its start.

#include <vector>

#include "colony/AntRoom.h"
#include "colony/GemRock.h"
#include "colony/ItemBox.h"
#include "data/ColonyTypes.h"
#include "data/LevelDesigner.h"
#include "engine/content/Fields.h"
#include "engine/core/Component.h"
#include "engine/core/GameObject.h"
#include "engine/core/Handle.h"
#include "engine/flow/Cancellation.h"
#include "engine/flow/Event.h"
#include "engine/flow/Task.h"
#include "enemies/Enemy.h"
#include "progression/LevelMenuB.h"
#include "progression/RotationTabManager.h"
#include "progression/UnlockArea.h"
#include "rewards/RewardItemEmitter.h"
#include "shell/FocusCamera.h"
#include "shell/ReviewDialog.h"
#include "tutorial/TutorialPhase.h"

class ArrowManager;
class LevelValue;

class TutorialManager : public engine::Component {
  ENGINE_COMPONENT(TutorialManager)
 public:
  using Phase = TutorialPhase;

  static constexpr float FirstWaveDelay = 10;   // scaled seconds from a phase to the first wave
  static constexpr float EmitDelay = 5;         // real seconds from a phase to its emission switch
  static constexpr float WaitPhaseSeconds = 10; // phases 4 and 21
  static constexpr int LastGemsWithStick = 3;   // below this many gems in the rock the stick is off
  static constexpr int TutorialEnemySpawn = -8;

  // ---- designer fields -------------------------------------------------------------------------
  engine::Handle<engine::GameObject> tapToMove;  // optional
  engine::Handle<AntRoom> antEggTutorialRoom;    // its first slot is the ant the tutorial hatches
  engine::Handle<UnlockArea> firstLoadUnlock;
  engine::Handle<UnlockArea> firstRoomUnlock;
  engine::Handle<UnlockArea> foodRoomUnlock;
  engine::Handle<UnlockArea> lockedRoomUnlock;
  engine::Handle<engine::GameObject> firstEgg;
  std::vector<engine::Handle<engine::GameObject>> lockedEggs;
  engine::Handle<FocusCamera> battleTutorialCamera;
  engine::Handle<UnlockArea> firstGemRoom;
  engine::Handle<UnlockArea> upgradeRoom;
  engine::Handle<GemRock> tutorialGem;
  engine::Handle<UnlockArea> reviewWaitUnlock;
  engine::Handle<UnlockArea> upgradeWaitUnlock;
  engine::Handle<LevelMenuB> levelMenuB;
  engine::Handle<RewardItemEmitter> gemRewardItemEmitter;
  engine::Handle<RewardItemEmitter> speedRewardItemEmitter;
  engine::Handle<engine::GameObject> swipeTutorial;  // optional
  engine::Handle<engine::GameObject> swipeVectorObject;
  engine::Handle<ReviewDialog> reviewDialog;

  void Fields(engine::FieldVisitor& f) override;
  // Checks that the tutorial's gem rock pays for the Player type's first rank.
  void Awake() override;
  void Start() override { Init(); }
  // The frame step: saves NextTutorial when it differs from the saved phase.
  void Update() override;

  static TutorialManager* Main();

  // ---- the machine -----------------------------------------------------------------------------
  void Init();
  void UpdateTutorial(Phase phase);
  int TutorialValue() const;
  void SetTutorialValue(Phase phase);
  Phase NextTutorial() const { return nextTutorial_; }
  void SetNextTutorial(Phase phase) { nextTutorial_ = phase; }
  void SetEggsInteractive(bool activeFlag);
  // Opens the first three areas and, when no wave has begun, starts the first one after
  // `firstWaveDelay` scaled seconds (unless a wave has begun meanwhile).
  void WaveStart(float firstWaveDelay);

  // ---- item-box watchers -----------------------------------------------------------------------
  void BoxTutorialSandTrash(ItemBox& box);
  void BoxTutorialFoodStock(ItemBox& box);
  void BoxTutorialDequeueStock(ItemBox& box);
  void BoxTutorialGetToEnemyFood(ItemBox& box);
  void BoxTutorialQueen(ItemBox& box);

  // ---- flows -----------------------------------------------------------------------------------
  engine::Task<> UnlockRoomTutorialAsync(UnlockArea& unlockArea);
  engine::Task<> UnlockRoomTutorialAsync(UnlockArea& unlockArea, Phase nextPhase);
  engine::Task<> UpgradeTutorialB(WorkerType workerType, RotationTabManager& tabManager);

  // ---- read only -------------------------------------------------------------------------------
  const std::vector<engine::Handle<Enemy>>& TutorialEnemies() const { return tutorialEnemies_; }

 private:
  // One call of UpdateTutorial.
  struct PhaseContext {
    bool lockedEnemyEmitFlag = false;
  };
  using Watcher = void (TutorialManager::*)(ItemBox&);

  void SetUp(Phase phase, PhaseContext& context);
  void StartFlows(Phase phase);
  void CommonTail(Phase phase, const PhaseContext& context);
  void OpenFirstThree();
  void FoodFix();
  void Hold(PhaseContext& context);
  void CreateEggUnlessHeld(bool alsoHatched);
  void Begin(engine::Task<> flow, const char* name);

  engine::Connection Watch(ItemBox& box, Watcher watcher);
  static void StopWatching(ItemBox& box, engine::Connection& connection);
  void AddArrow(engine::GameObject* target, int priority, float distance = 1) const;
  void RemoveArrow(engine::GameObject* target) const;

  engine::Task<> Wait10SecondsAsync();
  engine::Task<> EmptyBoxAsync();
  engine::Task<> ButcherAsync();
  engine::Task<> ToFoodBoxAsync();
  engine::Task<> QueenAsync();
  engine::Task<> EggAsync();
  engine::Task<> NewAntAsync();
  engine::Task<> WaitForReviewAsync();
  engine::Task<> WaitForUpgradeUnlockAsync();
  engine::Task<> GetGemAsync();
  engine::Task<> UpgradeStatePlayerAsync();
  engine::Task<> FirstWaveAsync(float delay);
  // Whether the player can pay the first rank of `info` with the gems held now.
  static bool CanAfford(const LevelDesigner::UpgradeInfo& info);

  engine::CancellationToken _ct;
  Phase nextTutorial_ = Phase::Phase0TutorialEntry;
  std::vector<engine::Handle<Enemy>> tutorialEnemies_;  // phase 6's enemy, for the wanted board
  engine::Handle<Enemy> tutorialEnemy_;                 // taken by phase 8's set-up
  engine::Handle<WorkSpace> takePoint_;                 // the store's take point as last pointed at
};
