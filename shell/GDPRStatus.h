#pragma once
// The user's consent answer, kept as JSON text in the preferences store.

#include <string>

#include "engine/content/JsonRecord.h"

namespace VostraneKit::GDPR {

struct GDPRStatus {
  bool AdConsentGranted = true;
  bool AnalyticsConsentGranted = true;
  ENGINE_RECORD(GDPRStatus, AdConsentGranted, AnalyticsConsentGranted)

  bool GrantsAll() const { return AdConsentGranted && AnalyticsConsentGranted; }
  // "AdConsentGranted: True, AnalyticsConsentGranted: False"
  std::string ToString() const;
};

}  // namespace VostraneKit::GDPR
