/*
 * Fills the empty hooks of the current WaveServices and EnemyServices with lambdas that capture
 * nothing and look up the scene's banner or wanted list at each call. One installation therefore
 * serves whatever scene runs later. Each hook is tested on its own, so a partly filled set is
 * completed without losing what is there.
 */
#include "enemies/WaveHudConnections.h"

#include "enemies/CompleteManager.h"
#include "enemies/EmergencyManager.h"
#include "enemies/EnemyServices.h"
#include "enemies/WantedManager.h"
#include "enemies/WaveServices.h"

void ConnectWaveHud() {
  WaveServices& waves = WaveServices::Current();
  if (!waves.showEmergency) {
    waves.showEmergency = [](bool isBoss) {
      if (EmergencyManager* banner = EmergencyManager::Main()) banner->Show(isBoss);
    };
  }
  if (!waves.hideEmergency) {
    waves.hideEmergency = [] {
      if (EmergencyManager* banner = EmergencyManager::Main()) banner->Hide();
    };
  }
  if (!waves.emergencyDuration) {
    waves.emergencyDuration = [] {
      const EmergencyManager* banner = EmergencyManager::Main();
      // The wave start waits this long before it spawns, so a scene without a banner still needs a
      // usable time, the same as for an unset hook.
      return banner ? banner->EmergencyDuration() : WaveServices::DefaultEmergencyDuration;
    };
  }
  if (!waves.showComplete) {
    waves.showComplete = [](int waveNumber) {
      if (CompleteManager* banner = CompleteManager::Main()) banner->Show(waveNumber);
    };
  }
  if (!waves.hideComplete) {
    waves.hideComplete = [] {
      if (CompleteManager* banner = CompleteManager::Main()) banner->Hide();
    };
  }
  if (!waves.showWanted) {
    waves.showWanted = [](EnemyListRef enemies, bool withDialog) {
      if (WantedManager* wanted = WantedManager::Main()) wanted->Show(enemies, withDialog);
    };
  }
  EnemyServices& enemies = EnemyServices::Current();
  if (!enemies.updateWantedStates) {
    enemies.updateWantedStates = [] {
      if (WantedManager* wanted = WantedManager::Main()) wanted->UpdateWantedStates();
    };
  }
}
