#pragma once
// Hears the platform's answer to the tracking-authorisation request. Whatever the answer, the
// GameAnalyticsVS service may start: the callback runs for each of the four.

#include <functional>

#include "engine/services/Analytics.h"

class GameAnalyticsATTListener {
 public:
  void WhenInitialized(std::function<void()> callback) { _onInitialized = std::move(callback); }

  void GameAnalyticsATTListenerNotDetermined() { Run(); }
  void GameAnalyticsATTListenerRestricted() { Run(); }
  void GameAnalyticsATTListenerDenied() { Run(); }
  void GameAnalyticsATTListenerAuthorized() { Run(); }

  // Calls the answer operation that `status` names.
  void Answer(engine::services::TrackingStatus status);

 private:
  void Run() {
    if (_onInitialized) _onInitialized();
  }
  std::function<void()> _onInitialized;
};
