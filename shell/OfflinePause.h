#pragma once
// A per-scene guard: after more than 2 s of game time without a connection it locks touch input
// and shows `errorDialog`, again every frame while the device stays offline. The player may
// close the dialog; a frame that sees the connection starts the count again from 0.

#include "engine/core/Component.h"
#include "engine/content/Fields.h"
#include "engine/core/GameObject.h"
#include "engine/ui/Button.h"

class OfflinePause : public engine::Component {
  ENGINE_COMPONENT(OfflinePause)
 public:
  static constexpr float kOfflineSeconds = 2;

  engine::Handle<engine::GameObject> errorDialog;
  engine::Handle<engine::ui::Button> closeButton;
  float errorTimer = 0;  // game-time seconds offline

  void Fields(engine::FieldVisitor& f) override {
    f("errorDialog", errorDialog);
    f("closeButton", closeButton);
  }
  void Awake() override;
  void Update() override;

  // Hides the dialog and switches touch input back on.
  void CloseDialog();
};
