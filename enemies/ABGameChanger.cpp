/*
 * Applies two scene settings, the wave manager's map size and the hidden battle entry; a handle
 * that is not set skips its step.
 */
#include "enemies/ABGameChanger.h"

#include "enemies/WaveManager.h"

void ABGameChanger::Fields(engine::FieldVisitor& f) {
  f("waveManager", waveManager);
  f("battleUIObject", battleUIObject);
}

void ABGameChanger::Init() {
  InitStage();
  InitBattle();
}

void ABGameChanger::InitStage() {
  if (WaveManager* waves = waveManager.Get()) waves->SetMapSize(kMapSize);
}

void ABGameChanger::InitBattle() {
  if (engine::GameObject* entry = battleUIObject.Get()) entry->SetActive(false);
}
