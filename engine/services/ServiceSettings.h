#pragma once
// How the local stand-in services behave, and the keys the game hands to the real ones, from
// content/settings/Services.json. A missing file gives the defaults below; a broken one (not JSON,
// a wrong type, a value out of range, an unknown field) throws ContentError naming the file and
// the field. Tests change the values in code: on ServiceSettings::Current() before a stand-in is
// made, or on a stand-in's Settings() at any time.

#include <filesystem>
#include <map>
#include <stdexcept>
#include <string>

#include <nlohmann/json.hpp>

#include "engine/services/AdTypes.h"
#include "engine/services/Attribution.h"

namespace engine::services {

// How a stand-in answers its start, so a designer can watch the game cope with a broken service:
// Answers as a real service does; Silent never reports itself started; Fails throws from the
// start call (ServiceStartError).
enum class StartAnswer { Answers, Silent, Fails };
const char* ToString(StartAnswer answer);

struct ServiceStartError : std::runtime_error {
  using std::runtime_error::runtime_error;
};

struct AdMediationSettings {
  std::string sdkKey;
  StartAnswer initAnswer = StartAnswer::Answers;
  double initLatency = 0.5;  // seconds of unscaled time, like every duration here
  ConsentGeography consentGeography = ConsentGeography::Other;
  std::string countryCode = "US";
  bool testMode = true;
  bool consentFlowEnabled = true;  // the service shows its consent dialog at start in GDPR regions
  bool consentFlowGrants = true;   // what the user answers in that dialog
  double consentDialogTime = 2.0;
  double loadLatency = 1.0;
  double fillRate = 1.0;  // the chance that a load gets an ad
  int loadErrorCode = 0;  // not 0: every load fails with this code (before fill is drawn)
  bool displayFails = false;
  double interstitialPlayTime = 2.0;
  double rewardedPlayTime = 3.0;
  RewardedEndOrder rewardedEndOrder = RewardedEndOrder::RewardFirst;
  bool clickWhileShowing = false;  // the user taps every ad halfway through
  Reward reward{"Reward", 1};
  std::string networkName = "LocalNetwork";
  double interstitialRevenue = 0.004;  // USD per impression
  double rewardedRevenue = 0.012;
  double bannerRevenue = 0.0004;
  RevenuePrecision revenuePrecision = RevenuePrecision::Estimated;
  double bannerRefreshInterval = 30;  // 0: banners never refresh
  double adaptiveBannerHeight = 50;   // dp
  bool isTablet = false;              // what the service says of the device
  int seed = 1;                       // of the fill draws, separate from the game's random numbers
};

struct HeaderBiddingSettings {
  std::string appKey;
  bool testMode = true;
  double latency = 0.3;
  double bidRate = 1.0;  // the chance that a request gets a bid
  double pricePoint = 0.5;
  std::map<std::string, std::string> keyValues;  // added to every response
  int errorCode = 204;
  std::string errorMessage = "No bid";
  int seed = 2;
};

struct AnalyticsSettings {
  std::string name;
  std::string appKey;
  std::string secretKey;
  // A file of content/resources (without ".json"): {"values": {"key": value, ...}}; empty: none.
  std::string remoteConfig;
  double remoteConfigDelay = 1.5;  // after Initialize
  StartAnswer initAnswer = StartAnswer::Answers;

  static AnalyticsSettings Named(std::string serviceName) {
    AnalyticsSettings settings;
    settings.name = std::move(serviceName);
    return settings;
  }
};

struct AttributionSettings {
  std::string appToken;
  AttributionEnvironment environment = AttributionEnvironment::Sandbox;
  StartAnswer startAnswer = StartAnswer::Answers;
};

struct StoreReviewSettings {
  std::string applicationId;
  bool supported = true;
  double latency = 0.5;
  bool shows = true;  // whether the platform shows the prompt
  int maxShows = 3;   // shown at most this often per run, as platforms limit it
};

struct ServiceSettings {
  std::string logFile;  // the service log's JSON lines; empty: in memory only
  AdMediationSettings adMediation;
  HeaderBiddingSettings headerBidding;
  AnalyticsSettings primaryAnalytics = AnalyticsSettings::Named("PrimaryAnalytics");
  AnalyticsSettings secondaryAnalytics = AnalyticsSettings::Named("SecondaryAnalytics");
  AttributionSettings attribution;
  StoreReviewSettings storeReview;

  // The settings of the current engine, from its content folder on first use.
  static ServiceSettings& Current();
  static ServiceSettings Load(const std::filesystem::path& file);
  // `label` names the file in error messages.
  static ServiceSettings FromJson(const nlohmann::json& json, const std::string& label);
};

}  // namespace engine::services
