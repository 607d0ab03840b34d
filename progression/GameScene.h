#pragma once
// A world scene's own data: its world index, handed to the queen and the unlock areas when the
// scene is initialised, and the scene's managers of unlocks, gem rooms and gem rocks.

#include "engine/core/Component.h"
#include "engine/content/Fields.h"
#include "engine/core/Handle.h"
#include "progression/GemRockManager.h"
#include "progression/GemUnlockManager.h"
#include "progression/UnlocksManager.h"

class GameScene : public engine::Component {
  ENGINE_COMPONENT(GameScene)
 public:
  int sceneLevel = 0;  // the world index, 0 to 4
  engine::Handle<UnlocksManager> unlocksManager;
  engine::Handle<GemUnlockManager> gemUnlockManager;
  engine::Handle<GemRockManager> gemRockManager;

  void Fields(engine::FieldVisitor& f) override;

  // The queen and the unlock areas learn the world index; the gem rock manager sets up the gem
  // rooms of the gem unlock manager and its rocks.
  void Init();

  // The world scene initialisation's steps of this folder: the scene data, then every active
  // unlock manager.
  static void RegisterInitSteps();
};
