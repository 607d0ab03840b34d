#pragma once
// The wave-complete banner: reports the cleared wave to analytics, plays its sound and hides
// itself after completeDuration seconds of real time, so a paused game still loses it on time.
// Also switches the wave-level display.

#include "engine/content/Fields.h"
#include "engine/core/Component.h"
#include "engine/core/GameObject.h"
#include "engine/core/Handle.h"

class CompleteManager : public engine::Component {
  ENGINE_COMPONENT(CompleteManager)
 public:
  float completeDuration = 3;  // seconds the banner stays
  engine::Handle<engine::GameObject> completeUI;
  engine::Handle<engine::GameObject> levelUI;

  static CompleteManager* Main();

  void Fields(engine::FieldVisitor& f) override;

  // `level` is the wave count the wave manager passes; analytics gets level + 1.
  void Show(int level);
  void Hide();
  void SetEnableLevelUI(bool flag);
};
