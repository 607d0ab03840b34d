#pragma once
// Which of the engine's two analytics channels each provider reports to. ByteBrewProvider is
// the primary one: it is started first and its remote configuration feeds the A/B values, so it
// takes the channel whose settings name the remote configuration file. GameAnalyticsVS is the
// secondary one.

#include "engine/services/ServiceSettings.h"
#include "engine/services/Services.h"

inline constexpr engine::services::AnalyticsChannel kByteBrewChannel = engine::services::AnalyticsChannel::Primary;
inline constexpr engine::services::AnalyticsChannel kGameAnalyticsChannel =
    engine::services::AnalyticsChannel::Secondary;

// The keys to hand the channel's service at initialisation (content/settings/Services.json).
inline const engine::services::AnalyticsSettings& AnalyticsSettingsOf(engine::services::AnalyticsChannel channel) {
  const auto& settings = engine::services::ServiceSettings::Current();
  return channel == engine::services::AnalyticsChannel::Primary ? settings.primaryAnalytics
                                                                 : settings.secondaryAnalytics;
}
