#pragma once
// The GameAnalyticsVS service: progression, design and ad events, impression revenue and its
// own remote configuration, on the engine's secondary analytics channel. Its state lives for
// the whole run (per engine): once initialised it stays so.
//
// Start-up order: SetDevelopmentID, InitAsync, WaitForRemoteConfigReady, SubscribePaidImpressions.

#include <chrono>
#include <functional>
#include <string>
#include <string_view>

#include "engine/flow/Cancellation.h"
#include "engine/flow/Task.h"
#include "engine/services/Analytics.h"
#include "services/AnalyticsHub.h"
#include "services/GameEvent.h"

class GameAnalyticsVS {
 public:
  // The host object of the service, made once and kept across scene changes.
  static constexpr std::string_view kHostObjectName = "GameAnalyticsObj";
  static constexpr std::string_view DebugCustomUserIdKey = "DebugCustomUserIdKey";
  // How long start-up waits for the service to come up (on iOS this includes the tracking
  // prompt) and for its remote configuration, in seconds of scaled time.
  static constexpr float kInitTimeoutSeconds = 30;
  static constexpr float kRemoteConfigTimeoutSeconds = 30;

  static engine::services::Analytics& Service();

  static bool Initialized();
  // Whether the service reports its remote configuration ready.
  static bool IsABReady();

  static void SetDevelopmentID() {}
  // Finishes once the service is initialised, or when the time limit runs out (logged; the
  // game goes on and the service may still come up later). At once when already initialised.
  static engine::Task<> InitAsync(engine::CancellationToken ct);
  // Finishes once the remote configuration is ready, or when the time limit runs out (logged).
  static engine::Task<> WaitForRemoteConfigReady(engine::CancellationToken ct);
  static void InternalInitialize();
  // Reports the ad-mediation service's paid impressions to this service; the first call only.
  static void SubscribePaidImpressions();

  // Before initialisation the event is queued; after it, the "level_*" events become
  // progression events and the others are dropped.
  static void LogEvent(const GameEvent& gameEvent);

  // This service's halves of the facade events.
  static void ProgressionEvent(engine::services::ProgressionStatus status, AnalyticsHub::SendType sendType,
                               int level);
  static void RewardEvent(AnalyticsHub::AdRewardType adRewardType, int level);
  static void DesignEvent(const std::string& message);

  // Sets the stored debug user id ("DEBUG_" and the UTC time it was made) as the custom user id,
  // making and storing one first when there is none.
  static void SetDebugCustomID();
  // Where SetDebugCustomID reads the time; the system clock unless replaced (tests).
  using UtcClock = std::function<std::chrono::system_clock::time_point()>;
  static void SetUtcClock(UtcClock clock);
  // "2026-01-02T03:04:05.1234567Z": ISO 8601 with seven fractional digits.
  static std::string RoundTripText(std::chrono::system_clock::time_point utc);
};
