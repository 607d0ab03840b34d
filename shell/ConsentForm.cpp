/*
 * Holds a shared reference to the installed form; Current lends a plain pointer, which callers
 * should not keep across another Install.
 */
#include "shell/ConsentForm.h"

#include "engine/core/Engine.h"

namespace {
struct InstalledConsentForm {
  std::shared_ptr<IConsentForm> form;
};
InstalledConsentForm& Installed() { return engine::Engine::Current().Statics<InstalledConsentForm>(); }
}  // namespace

void ConsentForm::Install(std::shared_ptr<IConsentForm> form) { Installed().form = std::move(form); }
IConsentForm* ConsentForm::Current() { return Installed().form.get(); }
