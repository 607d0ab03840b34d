/*
 * Passes a scene's world index to its queen and unlock manager, starts the gem rocks, and
 * registers the set-up steps with GameInitializer. The scene step belongs before the unlock step,
 * because the gem rooms ready their areas in it and that has to precede the areas' own
 * initialisation.
 */
#include "progression/GameScene.h"

#include "colony/Queen.h"
#include "engine/core/Find.h"
#include "engine/core/Log.h"
#include "shell/GameInitializer.h"

void GameScene::Fields(engine::FieldVisitor& f) {
  f("sceneLevel", sceneLevel);
  f("unlocksManager", unlocksManager);
  f("gemUnlockManager", gemUnlockManager);
  f("gemRockManager", gemRockManager);
}

void GameScene::Init() {
  if (Queen* queen = Queen::Main()) queen->SetSceneLevel(sceneLevel);
  if (UnlocksManager* unlocks = unlocksManager.Get()) unlocks->SetSceneLevel(sceneLevel);
  if (GemRockManager* rocks = gemRockManager.Get()) {
    // Without a gem unlock manager the rocks are still set up, with an empty list of rooms.
    const GemUnlockManager* rooms = gemUnlockManager.Get();
    rocks->Init(rooms ? rooms->gemRockPacks : std::vector<engine::Handle<GemRockPack>>{});
  }
}

void GameScene::RegisterInitSteps() {
  GameInitializer::RegisterStep(GameInitializer::Step::GameScene, "GameScene.Init", [] {
    // Finds an inactive GameScene too, unlike the unlock step below, which takes active managers.
    GameScene* scene = engine::FindObjectOfType<GameScene>(true);
    if (!scene) {
      engine::Log::Error("GameInitializer: the scene has no GameScene");
      return false;
    }
    scene->Init();
    return true;
  });
  GameInitializer::RegisterStep(GameInitializer::Step::Unlocks, "UnlocksManager.Init", [] {
    for (UnlocksManager* unlocks : engine::FindObjectsOfType<UnlocksManager>()) unlocks->Init();
    return true;
  });
}
