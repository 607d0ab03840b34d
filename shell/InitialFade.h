#pragma once
// A fade in from black at the start of a scene: `fadeImage` starts opaque black, waits 0.5 s and
// turns transparent over 0.5 s of game time; then its own object is hidden.

#include "engine/content/Fields.h"
#include "engine/core/Component.h"
#include "engine/ui/Image.h"

class InitialFade : public engine::Component {
  ENGINE_COMPONENT(InitialFade)
 public:
  static constexpr float kDelay = 0.5f;
  static constexpr float kDuration = 0.5f;

  engine::Handle<engine::ui::Image> fadeImage;

  void Fields(engine::FieldVisitor& f) override { f("fadeImage", fadeImage); }
  void Awake() override;
};
