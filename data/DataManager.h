#pragma once
// The scene's named global saved values, and the unsaved ticket counter.

#include <functional>

#include "data/LevelValue.h"
#include "engine/core/Handle.h"

class DataManager : public engine::Component {
  ENGINE_COMPONENT(DataManager)
 public:
  // Not saved; nothing raises it, using a ticket lowers it.
  struct DummyValue {
    int Value = 0;
    // Never calls back.
    void Subscribe(const std::function<void(int)>& callback, const engine::GameObject& tokenObject) const {
      (void)callback;
      (void)tokenObject;
    }
  };

  engine::Handle<LevelValue> playerLevel;
  engine::Handle<LevelValue> playerExp;
  engine::Handle<LevelValue> gemCount;  // bronze
  engine::Handle<LevelValue> gemCountIron;
  engine::Handle<LevelValue> gemCountDiamond;
  engine::Handle<LevelValue> gemCountEmerald;
  engine::Handle<LevelValue> gemCountAmethyst;
  engine::Handle<LevelValue> isMuteAudio;   // 1 = sound off
  engine::Handle<LevelValue> isMuteHaptic;  // 1 = haptics off
  engine::Handle<LevelValue> tutorialLevel;
  engine::Handle<LevelValue> currentWaveLevel;  // 1-based number of the wave most recently started
  engine::Handle<LevelValue> overFlowLevel;     // waves started after the wave table was used up
  DummyValue ticketValue;

  void Fields(engine::FieldVisitor& f) override;

  // The first DataManager of the loaded scenes (inactive ones included), cached; null if none.
  static DataManager* Main();
  static void SetMain(DataManager* instance);

  // Every LevelValue of the loaded scenes back to its default through the setter (up-only
  // values are not lowered).
  static void ResetAll();
};
