/*
 * Turns the ad services' enums into fixed texts and their structs into JSON objects. The ToJson
 * functions for the configuration and the ad's details call the ToString overloads, so changing
 * one of those texts also changes that JSON.
 */
#include "engine/services/AdTypes.h"

namespace engine::services {

const char* ToString(AdFormat format) {
  switch (format) {
    case AdFormat::Interstitial: return "Interstitial";
    case AdFormat::Rewarded: return "Rewarded";
    case AdFormat::Banner: return "Banner";
  }
  // Reached only by a value outside the enumerators, such as one cast from an integer. The switch
  // has no default, so compilers can warn when a new enumerator lacks a case.
  return "?";
}

const char* ToString(ConsentGeography geography) {
  switch (geography) {
    case ConsentGeography::Unknown: return "Unknown";
    // Upper case here, unlike the enumerator's name.
    case ConsentGeography::Gdpr: return "GDPR";
    case ConsentGeography::Other: return "Other";
  }
  return "?";
}

// These texts are lower case, unlike those of the other enums here.
const char* ToString(RevenuePrecision precision) {
  switch (precision) {
    case RevenuePrecision::Exact: return "exact";
    case RevenuePrecision::Estimated: return "estimated";
    case RevenuePrecision::Undefined: return "undefined";
  }
  return "?";
}

const char* ToString(BannerPosition position) {
  switch (position) {
    case BannerPosition::TopLeft: return "TopLeft";
    case BannerPosition::TopCenter: return "TopCenter";
    case BannerPosition::TopRight: return "TopRight";
    case BannerPosition::Centered: return "Centered";
    case BannerPosition::BottomLeft: return "BottomLeft";
    case BannerPosition::BottomCenter: return "BottomCenter";
    case BannerPosition::BottomRight: return "BottomRight";
  }
  return "?";
}

const char* ToString(RewardedEndOrder order) {
  switch (order) {
    case RewardedEndOrder::RewardFirst: return "RewardFirst";
    case RewardedEndOrder::HiddenFirst: return "HiddenFirst";
  }
  return "?";
}

ServiceJson ToJson(const SdkConfiguration& configuration) {
  return {{"consentGeography", ToString(configuration.consentGeography)},
          {"countryCode", configuration.countryCode},
          {"isTestMode", configuration.isTestMode}};
}

ServiceJson ToJson(const Reward& reward) { return {{"label", reward.label}, {"amount", reward.amount}}; }

// The revenue goes out as a bare number in USD with no currency beside it; the precision text says
// how far to rely on it.
ServiceJson ToJson(const AdInfo& info) {
  return {{"adUnitId", info.adUnitId},
          {"format", ToString(info.format)},
          {"networkName", info.networkName},
          {"placement", info.placement},
          {"revenue", info.revenue},
          {"revenuePrecision", ToString(info.revenuePrecision)},
          {"creativeId", info.creativeId}};
}

// The network's error is a nested object that is written even when no network error was set, then
// holding code 0 and an empty message.
ServiceJson ToJson(const AdError& error) {
  return {{"code", error.code},
          {"message", error.message},
          {"mediatedNetworkError",
           {{"code", error.mediatedNetworkError.code}, {"message", error.mediatedNetworkError.message}}}};
}

}  // namespace engine::services
