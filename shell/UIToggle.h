#pragma once
// An on/off switch: a button that flips it and one look for each state.

#include <functional>

#include "engine/core/Component.h"
#include "engine/ui/Button.h"

namespace VostraneKit::GDPR {

class UIToggle : public engine::Component {
  ENGINE_COMPONENT(UIToggle)
 public:
  engine::Handle<engine::GameObject> _onObject;
  engine::Handle<engine::GameObject> _offObject;
  engine::Handle<engine::ui::Button> _button;
  std::function<void(bool)> OnChanged;  // one handler, replaced on assignment
  bool IsOn = false;

  void Fields(engine::FieldVisitor& f) override;
  void Awake() override;
  void SetToggle(bool value);
};

}  // namespace VostraneKit::GDPR
