#pragma once
// The wave-level text: the current wave plus the waves past the end of the table, plus a
// designer offset. With isAutoUpdate it follows both saved values; otherwise it is written once.

#include "engine/content/Fields.h"
#include "engine/core/Component.h"
#include "engine/core/Handle.h"
#include "engine/ui/Text.h"

class LevelViewer : public engine::Component {
  ENGINE_COMPONENT(LevelViewer)
 public:
  engine::Handle<engine::ui::Text> tmpLevel;
  int showOffset = 0;  // added to the level before it is shown
  bool isAutoUpdate = true;

  void Fields(engine::FieldVisitor& f) override;
  void Awake() override;

  // currentWaveLevel + overFlowLevel; 0 for a value the scene lacks.
  static int Level();

 private:
  void Write();
};
