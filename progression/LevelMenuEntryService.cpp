/*
 * Opens the upgrade menu when the player enters a trigger zone, and reveals the zone itself with a
 * scale animation. The trigger starts a coroutine and returns at once; the coroutine waits for the
 * menu to close and then updates the colony.
 */
#include "progression/LevelMenuEntryService.h"

#include "colony/AntsManager.h"
#include "engine/core/Engine.h"
#include "engine/core/Find.h"
#include "engine/core/Log.h"
#include "progression/LevelMenuB.h"

LevelMenuEntryService* LevelMenuEntryService::Main() { return engine::MainInstance<LevelMenuEntryService>(); }

void LevelMenuEntryService::OnTriggerEnter(engine::Collider& other) {
  if (!other.CompareTag("Player")) return;
  // The zone's token cancels the flow if the zone is destroyed, which also closes the menu and
  // resumes the game.
  engine::Forget(ShowMenuAsync(destroyToken()), "LevelMenuEntryService.ShowMenu");
}

engine::Task<> LevelMenuEntryService::ShowMenuAsync(engine::CancellationToken ct) {
  LevelMenuB* menu = LevelMenuB::Main();
  if (!menu) {
    engine::Log::ErrorF("LevelMenuEntryService '{}': the scene has no upgrade menu (LevelMenuB) to open",
                        gameObject()->Path());
    co_return;
  }
  co_await menu->ShowMenuAsync(ct);
  // Waits for the menu to close, so one update covers all ranks bought during the visit.
  if (AntsManager* colony = AntsManager::Main()) colony->UpdateBuffStates();
}

void LevelMenuEntryService::ToActive() {
  engine::Transform& zone = transform();
  // Set before activation, so the zone does not appear at full size during the reveal delay.
  zone.SetLocalScale(engine::Vector3(0.0f));
  gameObject()->SetActive(true);
  const engine::Handle<LevelMenuEntryService> self(this);
  reveal_ = engine::Tweens()
                .To([self] { const LevelMenuEntryService* entry = self.Get(); return entry ? entry->transform().localScale() : engine::Vector3(1.0f); },
                    [self](engine::Vector3 scale) { if (LevelMenuEntryService* entry = self.Get()) entry->transform().SetLocalScale(scale); },
                    engine::Vector3(1.0f), RevealDuration)
                .SetDelay(RevealDelay)
                .SetLink(gameObject()->destroyToken());
}
