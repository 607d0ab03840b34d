/*
 * Subscribes to a localized string while enabled and writes each text it delivers to the label,
 * with the placeholder replaced by the product name.
 */
#include "shell/LocalizeSmartStringContainProductName.h"

#include "engine/device/Device.h"

namespace VostraneKit::GDPR {

void LocalizeSmartStringContainProductName::Fields(engine::FieldVisitor& f) {
  f("_LocalizedString", _LocalizedString);
  f("_textLabel", _textLabel);
  f("_pattern", _pattern);
}

void LocalizeSmartStringContainProductName::OnEnable() {
  if (_LocalizedString.IsEmpty()) return;
  subscription_ = _LocalizedString.OnStringChanged().Subscribe([this](const std::string& value) { OnStringChanged(value); });
}

void LocalizeSmartStringContainProductName::OnDisable() { subscription_.Dispose(); }

void LocalizeSmartStringContainProductName::OnStringChanged(const std::string& value) {
  std::string text = value;
  const std::string name = engine::Device::productName();
  // An empty pattern matches at every position, so the loop would insert the name without end.
  if (!_pattern.empty()) {
    // The search resumes after the inserted name, so a product name that contains the pattern is
    // not expanded again.
    for (std::size_t at = text.find(_pattern); at != std::string::npos; at = text.find(_pattern, at + name.size())) {
      text.replace(at, _pattern.size(), name);
    }
  }
  if (engine::ui::Text* label = _textLabel.Get()) label->text = text;
}

}  // namespace VostraneKit::GDPR
