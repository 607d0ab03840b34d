#pragma once
// An analytics service as the game sees it. The game reports to two of them, each behind its
// own provider; both take the same calls. Remote configuration arrives some time after the
// service starts: until IsRemoteConfigReady(), GetRemoteConfigValue answers the default.

#include <functional>
#include <optional>
#include <string>

#include "engine/flow/Event.h"
#include "engine/services/AdTypes.h"

namespace engine::services {

// Undefined is what a caller sends when it has no status; a real service refuses such events.
enum class ProgressionStatus { Start, Complete, Fail, Undefined };
enum class AdAction { Request, Loaded, Show, FailedShow, Clicked, RewardReceived };
enum class AdType { Interstitial, RewardedVideo, Banner };
enum class TrackingStatus { NotDetermined, Restricted, Denied, Authorized };

// Flat parameters of a custom event: names to texts, numbers or booleans, in the order given.
using EventParameters = ServiceJson;

class Analytics {
 public:
  virtual ~Analytics() = default;

  // The service's name in the service log.
  virtual const std::string& Name() const = 0;

  virtual void Initialize(const std::string& appKey, const std::string& secretKey) = 0;
  virtual bool IsInitialised() const = 0;
  // Asks the platform whether the user may be tracked across apps.
  virtual void RequestTrackingAuthorization(std::function<void(TrackingStatus)> done) = 0;

  virtual void SetUserId(const std::string& userId) = 0;
  virtual void SetUserAttribute(const std::string& key, const std::string& value) = 0;
  // Slots 1 to 3.
  virtual void SetCustomDimension(int slot, const std::string& value) = 0;

  virtual void TrackProgression(ProgressionStatus status, const std::string& progression1,
                                const std::string& progression2 = {}, const std::string& progression3 = {},
                                std::optional<int> score = {}) = 0;
  // `eventId` is 1 to 5 non-empty parts joined by ':' ("Shop:Buy:Gem").
  virtual void TrackDesignEvent(const std::string& eventId, std::optional<float> value = {}) = 0;
  virtual void TrackAdEvent(AdAction action, AdType type, const std::string& network, const std::string& placement) = 0;
  virtual void TrackCustomEvent(const std::string& name, const EventParameters& parameters = EventParameters::object()) = 0;
  virtual void TrackAdRevenue(const AdInfo& info) = 0;
  // Impression-level revenue data as the mediation layer reports it (a JSON object).
  virtual void TrackImpression(const std::string& source, const ServiceJson& impressionData) = 0;

  virtual bool IsRemoteConfigReady() const = 0;
  virtual std::string GetRemoteConfigValue(const std::string& key, const std::string& defaultValue) const = 0;
  Event<> OnRemoteConfigUpdated;
};

const char* ToString(ProgressionStatus status);
const char* ToString(AdAction action);
const char* ToString(AdType type);
const char* ToString(TrackingStatus status);

}  // namespace engine::services
