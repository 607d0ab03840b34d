#pragma once
// What a button calls to change the scene: reload this one, go to a named one, or go back to the
// one before.

#include <string>

#include "engine/content/Fields.h"
#include "engine/core/Component.h"

class SceneLoaderService : public engine::Component {
  ENGINE_COMPONENT(SceneLoaderService)
 public:
  static constexpr float FadeInDelay = 0.5f;

  std::string scene;  // empty: the active scene, which then reloads

  void Fields(engine::FieldVisitor& f) override { f("scene", scene); }

  void Load();
  void LoadBack();

  // The button actions "SceneLoaderService.Load" and "SceneLoaderService.LoadBack".
  static void RegisterActions();
};
