/*
 * Brings up the primary analytics channel and forwards ad revenue to it. InitAsync starts the
 * service, waits for it, registers the update handler and then waits for the remote configuration,
 * so callers should await it before reading configuration values. Two flags per engine record that
 * start-up has begun and that an update was heard.
 */
#include "services/ByteBrewProvider.h"

#include "engine/core/Engine.h"
#include "engine/core/Log.h"
#include "services/AnalyticsChannels.h"
#include "services/BoundedWait.h"

using engine::services::AdFormat;
using engine::services::Analytics;

namespace {

struct ByteBrewState {
  bool _isInitialized = false;
  bool _isRemoteConfigUpdated = false;
};

ByteBrewState& Data() { return engine::Engine::Current().Statics<ByteBrewState>(); }

}  // namespace

Analytics& ByteBrewProvider::Service() { return engine::services::Services::GetAnalytics(kByteBrewChannel); }

bool ByteBrewProvider::IsInitialized() { return Data()._isInitialized; }

bool ByteBrewProvider::IsRemoteConfigUpdated() { return Data()._isRemoteConfigUpdated; }

engine::Task<> ByteBrewProvider::InitAsync(engine::CancellationToken ct) {
  if (Data()._isInitialized) co_return;
  // Set before the first wait, so a second call during that wait cannot initialise the service
  // again. It means begun, not finished, and stays set after a timeout.
  Data()._isInitialized = true;
  const engine::services::AnalyticsSettings keys = AnalyticsSettingsOf(kByteBrewChannel);
  Service().Initialize(keys.appKey, keys.secretKey);
  const bool started = co_await WaitUntilOrTimeout([] { return Service().IsInitialised(); }, kInitTimeoutSeconds, ct);
  // Registered either way, so a service that comes up late is still heard.
  Service().OnRemoteConfigUpdated.Add(&ByteBrewProvider::OnRemoteConfigsUpdated);
  if (!started) {
    engine::Log::WarningF("ByteBrewProvider: not initialised after {} s; going on without it", kInitTimeoutSeconds);
    co_return;
  }
  // Asks the service itself instead of _isRemoteConfigUpdated, so a configuration that was ready
  // before the handler was registered still counts.
  if (!co_await WaitUntilOrTimeout([] { return Service().IsRemoteConfigReady(); }, kRemoteConfigTimeoutSeconds, ct)) {
    engine::Log::Warning(kRemoteConfigTimeoutMessage);
  }
}

void ByteBrewProvider::OnRemoteConfigsUpdated() {
  engine::Log::Info("IsAnyChangeRemoteConfigs");
  Data()._isRemoteConfigUpdated = true;
}

// The comparison is exact and case-sensitive, so "NATIVE" and "banner" both count as interstitial.
AdFormat ByteBrewProvider::RevenueFormatOf(std::string_view adFormat) {
  if (adFormat == "REWARDED" || adFormat == "REWARDED_INTERSTITIAL") return AdFormat::Rewarded;
  if (adFormat == "BANNER") return AdFormat::Banner;
  return AdFormat::Interstitial;  // "INTER", "INTERSTITIAL" and anything else
}

void ByteBrewProvider::TrackAdRevenue(const AdInformation& info) {
  engine::services::AdInfo ad;
  ad.adUnitId = info.adUnitIdentifier;
  ad.format = RevenueFormatOf(info.adFormat);
  ad.networkName = info.networkName;
  ad.revenue = info.revenue;
  ad.placement = info.placement;  // an empty placement is the form without an ad location
  Service().TrackAdRevenue(ad);
}
