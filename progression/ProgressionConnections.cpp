/*
 * Fills two hooks of the colony's services with lambdas that capture nothing: each call asks for
 * the manager afresh, so no pointer into an ended scene is kept.
 */
#include "progression/ProgressionConnections.h"

#include "colony/AntsManagerServices.h"
#include "progression/GemUnlockManager.h"
#include "progression/UnlocksManager.h"

void ConnectProgressionServices() {
  AntsManagerServices& services = AntsManagerServices::Current();
  // Checking each hook on its own lets a test replace one and still get the other.
  if (!services.gemRoomDigPoint) {
    services.gemRoomDigPoint = []() -> WorkSpace* {
      const GemUnlockManager* rooms = GemUnlockManager::Main();
      return rooms ? rooms->GetActiveUnlockArea() : nullptr;
    };
  }
  if (!services.unlockDigPoint) {
    services.unlockDigPoint = []() -> WorkSpace* {
      const UnlocksManager* unlocks = UnlocksManager::Main();
      return unlocks ? unlocks->GetMinSandUnlock() : nullptr;
    };
  }
}
