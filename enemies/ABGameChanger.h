#pragma once
// The world scene's variant settings: the half-width of the wave enemies' walk, and the battle
// scene's entry kept hidden (the battle is reached only from the debug options).

#include "engine/content/Fields.h"
#include "engine/core/Component.h"
#include "engine/core/GameObject.h"
#include "engine/core/Handle.h"

class WaveManager;

class ABGameChanger : public engine::Component {
  ENGINE_COMPONENT(ABGameChanger)
 public:
  static constexpr float kMapSize = 8.5f;

  engine::Handle<WaveManager> waveManager;  // optional
  engine::Handle<engine::GameObject> battleUIObject;

  void Fields(engine::FieldVisitor& f) override;

  // Both variant steps, the stage first.
  void Init();
  void InitStage();
  void InitBattle();
};
