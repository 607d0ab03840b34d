/*
 * Stands in for an analytics channel and leaves the test in charge of its state. Initialize only
 * counts its calls; IsInitialised reports a flag that the test sets itself. An authorization
 * request is parked in pendingAnswer until the test calls it. Tracking calls are dropped, and
 * remote configuration stays unready, so lookups give back the caller's default.
 */
#pragma once
// An analytics service that never comes up and never answers unless the test says so: for the
// waits that must give up on it.

#include <functional>
#include <string>

#include "engine/services/Analytics.h"

namespace services_test {

class SilentAnalytics final : public engine::services::Analytics {
 public:
  const std::string& Name() const override { return name_; }
  // Leaves initialised alone: a caller waiting for it keeps waiting however often it calls this.
  void Initialize(const std::string&, const std::string&) override { ++initializeCalls; }
  bool IsInitialised() const override { return initialised; }
  // Holds one callback: a second request replaces the first, which then goes unanswered.
  void RequestTrackingAuthorization(std::function<void(engine::services::TrackingStatus)> done) override {
    pendingAnswer = std::move(done);
  }
  void SetUserId(const std::string&) override {}
  void SetUserAttribute(const std::string&, const std::string&) override {}
  void SetCustomDimension(int, const std::string&) override {}
  void TrackProgression(engine::services::ProgressionStatus, const std::string&, const std::string&,
                        const std::string&, std::optional<int>) override {}
  void TrackDesignEvent(const std::string&, std::optional<float>) override {}
  void TrackAdEvent(engine::services::AdAction, engine::services::AdType, const std::string&,
                    const std::string&) override {}
  void TrackCustomEvent(const std::string&, const engine::services::EventParameters&) override {}
  void TrackAdRevenue(const engine::services::AdInfo&) override {}
  void TrackImpression(const std::string&, const engine::services::ServiceJson&) override {}
  bool IsRemoteConfigReady() const override { return false; }
  std::string GetRemoteConfigValue(const std::string&, const std::string& defaultValue) const override {
    return defaultValue;
  }

  bool initialised = false;
  int initializeCalls = 0;
  // Empty until authorization is requested; calling it before then throws std::bad_function_call.
  std::function<void(engine::services::TrackingStatus)> pendingAnswer;

 private:
  // A member because Name returns a reference, which must outlive the call.
  std::string name_ = "Silent";
};

}  // namespace services_test
