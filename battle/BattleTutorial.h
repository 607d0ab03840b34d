#pragma once
// The battle scene's hint for a player who has not started a wave in the colony yet: arrows on
// the start button and on the tap point; the first goes at the first press of start, the second
// once every ant of the stock has been sent. Anyone who has started a wave never sees it.

#include "engine/content/Fields.h"
#include "engine/core/Component.h"
#include "engine/flow/Task.h"
#include "engine/ui/Button.h"
#include "engine/ui/RectTransform.h"

class BattleGameManager;

class BattleTutorial : public engine::Component {
  ENGINE_COMPONENT(BattleTutorial)
 public:
  static constexpr int StartArrowPriority = 10;
  static constexpr int TapArrowPriority = 9;

  engine::Handle<engine::ui::Button> startButton;
  engine::Handle<engine::ui::RectTransform> tapTutorialPoint;
  engine::Handle<BattleGameManager> battleGameManager;

  void Fields(engine::FieldVisitor& f) override;
  void Start() override;

 private:
  engine::Task<> Run(engine::CancellationToken ct);
  void Fail(const char* what);
};
