#pragma once
// The debug console's options object: its properties are the console's entries and its actions
// its buttons (the console's table, with categories and ranges, is DebugOptionTable). Most act
// at once on the running world scene; those needing a scene service do nothing, or read a
// neutral value, without it. The four auto-play switches drive the scene's DebugInstance.

#include <string>

#include "debug/AutoTapDebugger.h"
#include "engine/core/Handle.h"

class DebugOptions {
 public:
  static constexpr const char* ResourcePath = "Debug/AutoTapDebugger";
  // The "Time" entry writes the time scale held to this range.
  static constexpr float MinTimeScale = 1;
  static constexpr float MaxTimeScale = 30;
  // Above every tutorial phase: a jump to a wave skips the tutorial.
  static constexpr int kTutorialDone = 100;
  // Real seconds from a stage selection's reload to its wave start.
  static constexpr float kSelectStageDelay = 3;

  // ---- "ABTest" --------------------------------------------------------------------------------
  const std::string& SettingsABKey() const { return _abKey; }
  void SetSettingsABKey(std::string key) { _abKey = std::move(key); }
  int SettingsABValue() const { return _abValue; }
  void SetSettingsABValue(int value) { _abValue = value; }
  // Hands the key and value to the A/B values, drops the balance data so it loads afresh, and
  // loads "Game" at once.
  void SetABStates();

  // ---- "Battle" --------------------------------------------------------------------------------
  // A floating counter above the box of the shown enemy named "FoodBoxEnemy".
  void ShowBattleRewardItemCount();
  // Repairs the saved battle ants and changes scene to "Battle".
  void BattleTest();

  // ---- "Time" ----------------------------------------------------------------------------------
  // Reads the time scale; writing sets it to the value held to 1..30 and keeps the value itself
  // as PrevTimeScale.
  static float TimeScaleDebug();
  static void SetTimeScaleDebug(float value);
  static float TimeScaleDebugDummy() { return TimeScaleDebug(); }
  // The time scale last written in the console, as written; 1 until then. Kept per engine.
  static float PrevTimeScale();
  // PrevTimeScale held to 1..30: the scale the upgrade menu resumes the game at.
  static float ResumeTimeScale();

  // ---- "Camera" --------------------------------------------------------------------------------
  // The player camera's follow height; 1 (and writes ignored) without a player ant.
  static float CameraRange();
  static void SetCameraRange(float value);

  // ---- "Level" ---------------------------------------------------------------------------------
  static int BeginTutorialLevel();
  // The number of the next wave; writing jumps to wave `value` (held to the wave table), reloads
  // the scene and starts that wave kSelectStageDelay real seconds after.
  static int SelectStage();
  static void SetSelectStage(int value);

  // ---- "Resources" -----------------------------------------------------------------------------
  // 100 (1000) food into the overflow of the food store, then one change report; nothing
  // without a colony registry or food store.
  void Add100Food() { AddFood(100); }
  void Add1000Food() { AddFood(1000); }
  // The same with any count (0 or less adds nothing and reports nothing).
  static void AddFood(int count);
  // The saved gem counters; 0 (and writes ignored) without the scene's data.
  static int BronzeCount();
  static void SetBronzeCount(int value);
  static int IronCount();
  static void SetIronCount(int value);
  static int DiamondCount();
  static void SetDiamondCount(int value);
  static int EmeraldCount();
  static void SetEmeraldCount(int value);
  static int AmethystCount();
  static void SetAmethystCount(int value);
  static bool AutoDequeueFood();
  static void SetAutoDequeueFood(bool flag);

  // ---- "AutoUnlock" ----------------------------------------------------------------------------
  static bool IsAutoPlayEgg();
  static void SetIsAutoPlayEgg(bool flag);
  static bool IsAutoAllUnlockRoom();
  static void SetIsAutoAllUnlockRoom(bool flag);
  static bool IsAutoAllUnlockAnt();
  static void SetIsAutoAllUnlockAnt(bool flag);
  // One egg out of the queen's box into the first shown empty slot (level 0 or less).
  static void AutoUseEgg();

  // ---- "GDPR" and "Ads" ------------------------------------------------------------------------
  static bool HasUserConsent();
  static void ShowMediationDebugger();
  bool AmazonEnableTesting() const { return _enableTesting; }
  void SetAmazonEnableTesting(bool flag);
  static bool IsDontAds();
  static void SetIsDontAds(bool flag);

  // ---- "Ant" -----------------------------------------------------------------------------------
  // Every slot's ant and the player ant hit hard; the slots' ants are near unbreakable and
  // carry much.
  static void FullPower();

  // ---- "Debug" ---------------------------------------------------------------------------------
  bool UseAutoTapDebugger() const { return static_cast<bool>(_instance); }
  // On: makes the tap tester from its template (kept across scene changes); a missing template
  // is warned about. Off: destroys it.
  void SetUseAutoTapDebugger(bool flag);

 private:
  std::string _abKey;
  int _abValue = 0;
  bool _enableTesting = false;
  engine::Handle<AutoTapDebugger> _instance;
};

// Per engine, before its first scene: the upgrade menu resumes the game at ResumeTimeScale.
// A hook a test set already is kept.
void ConnectDebugServices();
