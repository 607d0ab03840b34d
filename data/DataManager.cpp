/*
 * Binds the scene's saved-value handles to their content field names, gives access to the shared
 * instance and resets the saved values.
 */
#include "data/DataManager.h"

#include "engine/core/Find.h"

void DataManager::Fields(engine::FieldVisitor& f) {
  f("playerLevel", playerLevel);
  f("playerExp", playerExp);
  f("gemCount", gemCount);
  f("gemCountIron", gemCountIron);
  f("gemCountDiamond", gemCountDiamond);
  f("gemCountEmerald", gemCountEmerald);
  f("gemCountAmethyst", gemCountAmethyst);
  f("isMuteAudio", isMuteAudio);
  f("isMuteHaptic", isMuteHaptic);
  f("tutorialLevel", tutorialLevel);
  f("currentWaveLevel", currentWaveLevel);
  f("overFlowLevel", overFlowLevel);
}

DataManager* DataManager::Main() { return engine::MainInstance<DataManager>(); }
void DataManager::SetMain(DataManager* instance) { engine::SetMainInstance(instance); }

void DataManager::ResetAll() {
  // Passing true includes inactive objects, so the reset also reaches values that no handle of
  // this class refers to.
  for (LevelValue* value : engine::FindObjectsOfType<LevelValue>(true)) value->ResetToDefaultValue();
}
