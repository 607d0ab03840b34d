/*
 * Subscribes the object's Text to its localized string on enabling, and again when the string is
 * replaced.
 */
#include "engine/ui/LocalizedText.h"

#include "engine/ui/Text.h"

namespace engine::ui {

void LocalizedText::OnEnable() {
  // Comes before the empty check, so an empty string also ends the old subscription.
  subscription_.Dispose();
  if (localizedString.IsEmpty()) return;
  const Handle<Text> text(GetComponent<Text>());
  subscription_ = localizedString.OnStringChanged().Subscribe(
      [text](const std::string& value) {
        if (Text* label = text.Get()) label->text = value;
      },
      destroyToken());
}

void LocalizedText::SetString(LocalizedString value) {
  localizedString = std::move(value);
  if (isActiveAndEnabled()) OnEnable();
}

}  // namespace engine::ui
