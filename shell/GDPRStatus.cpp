/*
 * Spells a consent answer out as one line of text, each flag as True or False.
 */
#include "shell/GDPRStatus.h"

namespace VostraneKit::GDPR {

std::string GDPRStatus::ToString() const {
  auto word = [](bool value) { return value ? "True" : "False"; };
  return std::string("AdConsentGranted: ") + word(AdConsentGranted) +
         ", AnalyticsConsentGranted: " + word(AnalyticsConsentGranted);
}

}  // namespace VostraneKit::GDPR
