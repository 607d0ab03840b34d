#pragma once
// The ByteBrewProvider service: custom events with text parameters and ad revenue, on the
// engine's primary analytics channel; its remote configuration feeds the A/B values
// (ABTestStates::InitABFromByteBrew). Its state lives for the whole run (per engine).

#include <string_view>

#include "engine/flow/Cancellation.h"
#include "engine/flow/Task.h"
#include "engine/services/Analytics.h"
#include "services/AdInformation.h"

class ByteBrewProvider {
 public:
  // How long InitAsync waits for the service to come up and then for its remote configuration,
  // in seconds of scaled time. After either, the A/B values take their fallback texts.
  static constexpr float kInitTimeoutSeconds = 30;
  static constexpr float kRemoteConfigTimeoutSeconds = 30;
  static constexpr std::string_view kRemoteConfigTimeoutMessage = "RemoteConfig 初期化タイムアウト！";

  static engine::services::Analytics& Service();

  // Starts the service and waits for its remote configuration, each wait within its limit (a
  // timed-out wait is logged and the task finishes normally). Only the first call does this:
  // later ones, also those made while the first still waits, finish at once.
  static engine::Task<> InitAsync(engine::CancellationToken ct);
  static void OnRemoteConfigsUpdated();
  // The impression's revenue, as an ad event of the kind its format names.
  static void TrackAdRevenue(const AdInformation& info);

  static bool IsInitialized();
  static bool IsRemoteConfigUpdated();
  // The ad kind of a mediation format label: interstitial, rewarded or banner; unknown labels
  // count as interstitial.
  static engine::services::AdFormat RevenueFormatOf(std::string_view adFormat);
};
