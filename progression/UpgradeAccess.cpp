/*
 * Passes a reveal request on to the scene's LevelMenuEntryService, or logs an error with its own
 * path when there is none.
 */
#include "progression/UpgradeAccess.h"

#include "engine/core/Log.h"
#include "progression/LevelMenuEntryService.h"

void UpgradeAccess::ToActive() {
  LevelMenuEntryService* entry = LevelMenuEntryService::Main();
  if (!entry) {
    engine::Log::ErrorF("UpgradeAccess '{}': the scene has no upgrade-menu entry zone to reveal", gameObject()->Path());
    return;
  }
  entry->ToActive();
}
