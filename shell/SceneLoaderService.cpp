/*
 * Turns a button press into a SceneChanger request that nobody waits for. Load settles which scene
 * to ask for, and LoadBack only puts the previous scene's name in place before calling it.
 */
#include "shell/SceneLoaderService.h"

#include "engine/content/DesignerEvent.h"
#include "engine/core/Engine.h"
#include "engine/core/SceneManager.h"
#include "shell/SceneChanger.h"

void SceneLoaderService::Load() {
  if (scene.empty()) {
    if (const engine::Scene* active = engine::Engine::Current().scenes().GetActiveScene()) scene = active->name();
  }
  if (SceneChanger* changer = SceneChanger::Instance()) {
    engine::Forget(changer->SceneChangeAsync(scene, 0, FadeInDelay), "SceneChanger.SceneChangeAsync");
  }
}

void SceneLoaderService::LoadBack() {
  SceneChanger* changer = SceneChanger::Instance();
  if (!changer) return;
  // An empty previous name falls under Load's rule and reloads the active scene.
  scene = changer->PrevSceneName();
  Load();
}

void SceneLoaderService::RegisterActions() {
  engine::DesignerActions::Register<SceneLoaderService>("Load", &SceneLoaderService::Load);
  engine::DesignerActions::Register<SceneLoaderService>("LoadBack", &SceneLoaderService::LoadBack);
}
