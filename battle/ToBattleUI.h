#pragma once
// The world scenes' entry to the battle scene: a click hides the button and changes to "Battle".

#include "engine/content/Fields.h"
#include "engine/core/Component.h"
#include "engine/ui/Button.h"

class ToBattleUI : public engine::Component {
  ENGINE_COMPONENT(ToBattleUI)
 public:
  static constexpr const char* SceneName = "Battle";

  engine::Handle<engine::ui::Button> button;

  void Fields(engine::FieldVisitor& f) override { f("button", button); }
  // Binds the click.
  void Awake() override;
  void SceneChange();
};
