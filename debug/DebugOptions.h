#pragma once
// The debug console's options object: its properties are the console's entries and its actions
// its buttons. Only the resource actions and the time scale exist so far; the run command's food
// supply uses the former, the upgrade menu resumes the game at the latter.

class DebugOptions {
 public:
  // The "Time" entry writes the time scale held to this range.
  static constexpr float MinTimeScale = 1;
  static constexpr float MaxTimeScale = 30;

  // 100 (1000) food into the overflow of the food store, then one change report; nothing
  // without a colony registry or food store.
  void Add100Food() { AddFood(100); }
  void Add1000Food() { AddFood(1000); }
  // The same with any count (0 or less adds nothing and reports nothing).
  static void AddFood(int count);

  // The "Time" entry: reads the time scale; writing sets it to the value held to 1..30 and keeps
  // that same held value as PrevTimeScale, so whoever restores it later gets a scale the game
  // runs at (a raw 0 would leave the game frozen).
  static float TimeScaleDebug();
  static void SetTimeScaleDebug(float value);
  // The time scale last chosen in the console; 1 until it is changed. Kept per engine (one run).
  static float PrevTimeScale();
};

// Per engine, before its first scene: the upgrade menu resumes the game at PrevTimeScale.
// A hook a test set already is kept.
void ConnectDebugServices();
