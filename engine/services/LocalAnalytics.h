#pragma once
// The analytics stand-in: records every call under the instance's name, checks the shapes a real
// service would refuse (marking such calls "rejected" and warning in the engine log), and serves
// remote configuration from a content file once its delay has passed after Initialize.

#include <map>

#include "engine/flow/Cancellation.h"
#include "engine/services/Analytics.h"
#include "engine/services/ServiceSettings.h"

namespace engine::services {

class LocalAnalytics final : public Analytics {
 public:
  explicit LocalAnalytics(AnalyticsSettings settings);
  ~LocalAnalytics() override;
  LocalAnalytics(const LocalAnalytics&) = delete;
  LocalAnalytics& operator=(const LocalAnalytics&) = delete;

  AnalyticsSettings& Settings() { return settings_; }

  const std::string& Name() const override { return settings_.name; }
  // Reads the remote configuration file named by the settings: a missing or broken one throws
  // ContentError naming it.
  void Initialize(const std::string& appKey, const std::string& secretKey) override;
  bool IsInitialised() const override { return initialised_; }
  // Granted at once on this platform (answered at the next frame).
  void RequestTrackingAuthorization(std::function<void(TrackingStatus)> done) override;

  void SetUserId(const std::string& userId) override;
  void SetUserAttribute(const std::string& key, const std::string& value) override;
  void SetCustomDimension(int slot, const std::string& value) override;

  void TrackProgression(ProgressionStatus status, const std::string& progression1, const std::string& progression2 = {},
                        const std::string& progression3 = {}, std::optional<int> score = {}) override;
  void TrackDesignEvent(const std::string& eventId, std::optional<float> value = {}) override;
  void TrackAdEvent(AdAction action, AdType type, const std::string& network, const std::string& placement) override;
  void TrackCustomEvent(const std::string& name, const EventParameters& parameters = EventParameters::object()) override;
  void TrackAdRevenue(const AdInfo& info) override;
  void TrackImpression(const std::string& source, const ServiceJson& impressionData) override;

  bool IsRemoteConfigReady() const override { return remoteConfigReady_; }
  std::string GetRemoteConfigValue(const std::string& key, const std::string& defaultValue) const override;

  // Reads {"values": {"key": text, number or true/false}}; numbers and booleans become their text.
  static std::map<std::string, std::string> ReadRemoteConfig(const std::filesystem::path& file);
  // The file the settings name, from the current engine's resources; none named: no values.
  static std::map<std::string, std::string> ReadRemoteConfig(const AnalyticsSettings& settings);

 private:
  // Records an event call, or marks it dropped before Initialize or rejected for `problem`.
  void Track(std::string_view call, ServiceJson fields, const std::string& problem = {});
  // Records a setting of the user's; allowed before Initialize.
  void Configure(std::string_view call, ServiceJson fields, const std::string& problem = {});

  AnalyticsSettings settings_;
  CancellationSource lifetime_;
  bool initialised_ = false;
  bool remoteConfigReady_ = false;
  std::map<std::string, std::string> remoteConfig_;
};

}  // namespace engine::services
