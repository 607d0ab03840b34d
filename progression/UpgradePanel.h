#pragma once
// An animated panel of the upgrade menu's visuals: its animator plays "UGPanel_Disable",
// "UGPanel_Begin" or "UGPanel_Enable" as its integer parameter "State" says. Only level data
// calls SetState.

#include "engine/animation/Animator.h"
#include "engine/content/Fields.h"
#include "engine/core/Component.h"
#include "engine/core/Handle.h"
#include "engine/ui/Image.h"
#include "engine/ui/Text.h"

class UpgradePanel : public engine::Component {
  ENGINE_COMPONENT(UpgradePanel)
 public:
  enum class State { Disable = 0, Begin = 1, Enable = 2 };

  engine::Handle<engine::Animator> animator;
  engine::Handle<engine::ui::Image> imgIcon;
  engine::Handle<engine::ui::Text> tmpName;

  void Fields(engine::FieldVisitor& f) override;

  // The id of the animation parameter "State".
  static int AnmIDState();
  // The animation state that shows `state`.
  static const char* StateName(State state);

  // Sets the parameter "State", and the animator moves there by its transitions. With
  // `isFastAnimation` the panel jumps to the end of the state's animation instead (nothing while
  // the animator's object is hidden); a state outside Disable..Enable is then an
  // std::invalid_argument naming "state".
  void SetState(State state, bool isFastAnimation);
};
