#pragma once
// Keeps the Text on its object showing a localized string, in the current language.

#include "engine/core/Component.h"
#include "engine/content/Fields.h"
#include "engine/ui/Localization.h"

namespace engine::ui {

class LocalizedText : public Component {
  ENGINE_COMPONENT(LocalizedText)
 public:
  LocalizedString localizedString;

  void Fields(FieldVisitor& f) override { f("localizedString", localizedString); }
  void OnEnable() override;
  void OnDisable() override { subscription_.Dispose(); }

  // Shows another string (at once when enabled).
  void SetString(LocalizedString value);

 private:
  Subscription subscription_;
};

}  // namespace engine::ui
