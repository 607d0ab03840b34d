#pragma once
// The attribution service: tells the marketing side which campaign brought the user and what
// they did. Started once with an app token; events are named by the tokens of its dashboard.

#include <functional>
#include <map>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "engine/services/AdTypes.h"

namespace engine::services {

enum class AttributionEnvironment { Sandbox, Production };
enum class AttributionLogLevel { Verbose, Debug, Info, Warn, Error, Suppress };

struct AttributionConfig {
  std::string appToken;
  AttributionEnvironment environment = AttributionEnvironment::Sandbox;
  AttributionLogLevel logLevel = AttributionLogLevel::Info;
  std::string externalDeviceId;
  bool sendInBackground = false;
  // Receives the service's own log lines at or above `logLevel`, on the frame loop.
  std::function<void(const std::string&)> logSink;
};

struct Revenue {
  double amount = 0;
  std::string currency;  // ISO 4217, "USD"
};

struct AttributionEvent {
  std::string token;
  std::vector<std::pair<std::string, std::string>> callbackParameters;
  std::optional<Revenue> revenue;
};

// What the user allows to be shared with third parties: on/off for all, and per partner options.
struct ThirdPartySharing {
  std::optional<bool> enabled;  // unset: leave as it was
  std::map<std::string, std::map<std::string, std::string>> granularOptions;  // partner -> key -> value
  ThirdPartySharing& AddGranularOption(const std::string& partner, const std::string& key, const std::string& value) {
    granularOptions[partner][key] = value;
    return *this;
  }
};

struct AttributionAdRevenue {
  std::string source;  // the mediation layer that reported it
  Revenue revenue;
  std::string network;
  std::string adUnitId;
  std::string placement;
  static AttributionAdRevenue From(const std::string& source, const AdInfo& info);
};

class Attribution {
 public:
  virtual ~Attribution() = default;
  virtual void Start(const AttributionConfig& config) = 0;
  virtual bool IsStarted() const = 0;
  virtual void TrackEvent(const AttributionEvent& event) = 0;
  virtual void TrackThirdPartySharing(const ThirdPartySharing& sharing) = 0;
  virtual void TrackAdRevenue(const AttributionAdRevenue& adRevenue) = 0;
};

const char* ToString(AttributionEnvironment environment);
const char* ToString(AttributionLogLevel level);

}  // namespace engine::services
