/*
 * Awake subscribes a click handler that flips the state, then applies the loaded IsOn through
 * SetToggle, which shows one object, hides the other, stores the value and calls OnChanged, even
 * when nothing changed.
 */
#include "shell/UIToggle.h"

#include "engine/core/GameObject.h"

namespace VostraneKit::GDPR {

void UIToggle::Fields(engine::FieldVisitor& f) {
  f("_onObject", _onObject);
  f("_offObject", _offObject);
  f("_button", _button);
  f("IsOn", IsOn);
}

void UIToggle::Awake() {
  if (engine::ui::Button* button = _button.Get()) button->onClick.Add([this] { SetToggle(!IsOn); }, destroyToken());
  SetToggle(IsOn);
}

void UIToggle::SetToggle(bool value) {
  if (engine::GameObject* on = _onObject.Get()) on->SetActive(value);
  if (engine::GameObject* off = _offObject.Get()) off->SetActive(!value);
  IsOn = value;
  if (OnChanged) OnChanged(value);
}

}  // namespace VostraneKit::GDPR
