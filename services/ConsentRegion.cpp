/*
 * Reports a GDPR geography only once mediation is initialised; otherwise the answer is false.
 */
#include "services/ConsentRegion.h"

#include "engine/services/Services.h"

bool IsInConsentRegion() {
  const auto& ads = engine::services::Services::GetAdMediation();
  return ads.IsInitialised() && ads.GetConsentGeography() == engine::services::ConsentGeography::Gdpr;
}
