#pragma once
// Shows a localized text with every placeholder replaced by the application's product name,
// again whenever the text changes while the component is enabled.

#include <string>

#include "engine/core/Component.h"
#include "engine/flow/Reactive.h"
#include "engine/ui/Localization.h"
#include "engine/ui/Text.h"

namespace VostraneKit::GDPR {

class LocalizeSmartStringContainProductName : public engine::Component {
  ENGINE_COMPONENT(LocalizeSmartStringContainProductName)
 public:
  engine::ui::LocalizedString _LocalizedString;
  engine::Handle<engine::ui::Text> _textLabel;
  std::string _pattern = "<title_name>";

  void Fields(engine::FieldVisitor& f) override;
  void OnEnable() override;
  void OnDisable() override;
  void OnStringChanged(const std::string& value);

 private:
  engine::Subscription subscription_;
};

}  // namespace VostraneKit::GDPR
