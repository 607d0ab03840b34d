#pragma once
// What the ad services hand to the game: ad formats, the loaded ad's details, errors, rewards.

#include <memory>
#include <string>

#include "engine/services/ServiceLog.h"

namespace engine::services {

enum class AdFormat { Interstitial, Rewarded, Banner };

// Where the service thinks the user is, for the consent rules that apply there.
enum class ConsentGeography { Unknown, Gdpr, Other };

// How sure the network is of the revenue it reports.
enum class RevenuePrecision { Exact, Estimated, Undefined };

enum class BannerPosition { TopLeft, TopCenter, TopRight, Centered, BottomLeft, BottomCenter, BottomRight };

// Which of "reward received" and "hidden" a rewarded ad reports first when it closes; real
// services differ, and game code must cope with both.
enum class RewardedEndOrder { RewardFirst, HiddenFirst };

struct SdkConfiguration {
  ConsentGeography consentGeography = ConsentGeography::Unknown;
  std::string countryCode;
  bool isTestMode = false;
};

struct Reward {
  std::string label;
  int amount = 0;
};

// One ad: set when it loads; the placement is filled in when it is shown.
struct AdInfo {
  std::string adUnitId;
  AdFormat format = AdFormat::Interstitial;
  std::string networkName;
  std::string placement;
  double revenue = 0;  // USD for this impression
  RevenuePrecision revenuePrecision = RevenuePrecision::Undefined;
  std::string creativeId;
};

// The error of the ad network behind the mediation layer, when one was involved.
struct NetworkError {
  int code = 0;
  std::string message;
};

struct AdError {
  int code = 0;
  std::string message;
  NetworkError mediatedNetworkError;
};

// Error codes of the mediation layer.
namespace AdErrorCode {
constexpr int NoFill = 204;
constexpr int NotInitialised = 1001;
constexpr int UnknownAdUnit = 1002;
constexpr int NotReady = 1003;
constexpr int AlreadyShowing = 1004;
constexpr int DisplayFailed = 1005;
}  // namespace AdErrorCode

// Something handed through the mediation layer to one network's adapter untouched (a bid
// response, a bid error). It describes itself only for the service log.
class OpaquePayload {
 public:
  virtual ~OpaquePayload() = default;
  virtual ServiceJson Describe() const = 0;
};

const char* ToString(AdFormat format);
const char* ToString(ConsentGeography geography);
const char* ToString(RevenuePrecision precision);
const char* ToString(BannerPosition position);
const char* ToString(RewardedEndOrder order);

ServiceJson ToJson(const SdkConfiguration& configuration);
ServiceJson ToJson(const Reward& reward);
ServiceJson ToJson(const AdInfo& info);
ServiceJson ToJson(const AdError& error);

}  // namespace engine::services
