#pragma once
// The tutorial's phases (the saved value is the integer) and what each phase asks of the scene
// around its flow: the reward emitters, the interstitial timer's object, the first wave, enemy
// emission and the hard locks of three areas. Values without a row behave as the finished
// tutorial.

#include <string>

enum class TutorialPhase : int {
  Phase0TutorialEntry = 0,
  Phase1FoodRoom = 1,
  Phase2GemRoom = 2,
  Phase3GetGem = 3,
  Phase4Wait10Seconds = 4,
  Phase5ToEmptyItems = 5,
  Phase6Butcher = 6,
  Phase7ToFoodBox = 7,
  Phase8Queen = 8,
  Phase9Egg = 9,
  Phase10NewAnt = 10,
  Phase11Upgrade = 11,
  Phase12UpgradeStatePlayer = 12,
  Phase12UpgradeStateCombat = 13,
  Phase12UpgradeStateMining = 14,
  Phase12UpgradeStateFeeding = 15,
  Phase13StartWave = 16,
  Phase14WaitForWaveClear = 17,
  PhaseLast = 18,
  Phase0_A_SecondRoom = 19,
  Phase10_A_WaitForUnlock_Upgrade = 20,
  Phase10_A_WaitForUnlock_Review = 21,
};

// The saved phase's key in the shipped scenes, and the value written to skip the tutorial (any
// value without a phase behaves as the finished tutorial; the debug tools write this one).
inline constexpr const char* kTutorialLevelKey = "TutorialLevel";
inline constexpr int kTutorialSkipped = 100;

// What the common tail of a phase applies.
struct PhaseTail {
  bool emittersOn = true;
  bool timerShown = true;
  bool startsWave = true;
  bool lockedRoomLocked = false;
  bool upgradeRoomLocked = false;
  bool gemRoomLocked = false;
};

// The tail of `phase`; values without a row get the finished tutorial's.
PhaseTail TailOf(TutorialPhase phase);

// Whether the value has a set-up and a flow (the phases actually played, PhaseLast included).
bool IsPlayedPhase(int value);

// "Phase4Wait10Seconds", or the number for a value without a name.
std::string PhaseName(int value);
