#pragma once
// What the settings dialog asks of the consent step: whether the user lives where the consent
// form applies, and a way to open that form again. The consent step installs itself here; until
// one is installed nobody counts as a consent target and there is no form to open.

#include <memory>

class IConsentForm {
 public:
  virtual ~IConsentForm() = default;
  virtual bool IsGDPRTarget() const = 0;
  // Opens the consent form again for a user who has answered it before.
  virtual void ShowDynamic() = 0;
};

namespace ConsentForm {
// Per engine; null uninstalls.
void Install(std::shared_ptr<IConsentForm> form);
// Null while none is installed.
IConsentForm* Current();
}  // namespace ConsentForm
