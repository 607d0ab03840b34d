#pragma once
// The ad-mediation service as the game sees it: one service in front of many ad networks that
// loads and shows interstitial, rewarded and banner ads by ad-unit id. Every answer comes as an
// event on the frame loop, never inside the call that asked.
//
// Order of events for a full-screen ad: Loaded (or LoadFailed) after a load; after a show,
// Displayed and RevenuePaid (or DisplayFailed), maybe Clicked, then Hidden when it closes. A
// rewarded ad also reports ReceivedReward when it closes, before or after Hidden depending on the
// service. A shown ad is used up: load the unit again for the next show.

#include <memory>
#include <string>
#include <vector>

#include "engine/flow/Event.h"
#include "engine/services/AdTypes.h"

namespace engine::services {

struct AdUnits {
  std::vector<std::string> interstitial;
  std::vector<std::string> rewarded;
  std::vector<std::string> banner;
};

// The events of interstitial and rewarded ads. A load failure names the unit: no ad was loaded.
struct FullscreenAdEvents {
  Event<const AdInfo&> OnLoaded;
  Event<const std::string&, const AdError&> OnLoadFailed;
  Event<const AdInfo&> OnDisplayed;
  Event<const AdInfo&, const AdError&> OnDisplayFailed;
  Event<const AdInfo&> OnClicked;
  Event<const AdInfo&> OnHidden;
  Event<const AdInfo&> OnRevenuePaid;
};

struct RewardedAdEvents : FullscreenAdEvents {
  Event<const AdInfo&, const Reward&> OnReceivedReward;
};

// A banner reloads itself (auto-refresh); every load is reported, and every impression pays.
struct BannerAdEvents {
  Event<const AdInfo&> OnLoaded;
  Event<const std::string&, const AdError&> OnLoadFailed;
  Event<const AdInfo&> OnClicked;
  Event<const AdInfo&> OnRevenuePaid;
};

class AdMediation {
 public:
  virtual ~AdMediation() = default;

  // Starts the service for these ad units; OnInitialised follows (after the consent dialog where
  // the service shows one). Ads load only once it has.
  virtual void Initialize(const std::string& sdkKey, const std::string& userId, const AdUnits& units) = 0;
  virtual bool IsInitialised() const = 0;

  // Privacy. The geography is Unknown until the service has started.
  virtual ConsentGeography GetConsentGeography() const = 0;
  // Shows the service's own consent dialog again (from a privacy menu); OnConsentFlowCompleted.
  virtual void ShowConsentFlow() = 0;
  virtual void SetHasUserConsent(bool hasConsent) = 0;
  virtual bool HasUserConsent() const = 0;

  virtual void SetMuted(bool muted) = 0;
  virtual void ShowMediationDebugger() = 0;

  virtual void LoadInterstitial(const std::string& adUnitId) = 0;
  virtual bool IsInterstitialReady(const std::string& adUnitId) const = 0;
  virtual void ShowInterstitial(const std::string& adUnitId, const std::string& placement = {}) = 0;
  virtual void SetInterstitialExtraParameter(const std::string& adUnitId, const std::string& key,
                                             const std::string& value) = 0;
  // A null payload removes the parameter.
  virtual void SetInterstitialLocalParameter(const std::string& adUnitId, const std::string& key,
                                             std::shared_ptr<const OpaquePayload> value) = 0;

  virtual void LoadRewarded(const std::string& adUnitId) = 0;
  virtual bool IsRewardedReady(const std::string& adUnitId) const = 0;
  virtual void ShowRewarded(const std::string& adUnitId, const std::string& placement = {}) = 0;
  virtual void SetRewardedExtraParameter(const std::string& adUnitId, const std::string& key,
                                         const std::string& value) = 0;
  virtual void SetRewardedLocalParameter(const std::string& adUnitId, const std::string& key,
                                         std::shared_ptr<const OpaquePayload> value) = 0;

  // A created banner loads at once and starts hidden; it refreshes itself until told not to.
  virtual void CreateBanner(const std::string& adUnitId, BannerPosition position) = 0;
  virtual void ShowBanner(const std::string& adUnitId) = 0;
  virtual void HideBanner(const std::string& adUnitId) = 0;
  virtual void StartBannerAutoRefresh(const std::string& adUnitId) = 0;
  virtual void StopBannerAutoRefresh(const std::string& adUnitId) = 0;
  virtual void DestroyBanner(const std::string& adUnitId) = 0;
  virtual void SetBannerExtraParameter(const std::string& adUnitId, const std::string& key,
                                       const std::string& value) = 0;
  virtual void SetBannerLocalParameter(const std::string& adUnitId, const std::string& key,
                                       std::shared_ptr<const OpaquePayload> value) = 0;
  // The height of an adaptive banner on this screen, in density-independent pixels.
  virtual float GetAdaptiveBannerHeight() const = 0;
  // Whether the service takes the device for a tablet (banner sizes differ).
  virtual bool IsTablet() const = 0;

  Event<const SdkConfiguration&> OnInitialised;
  Event<bool> OnConsentFlowCompleted;  // whether the user consented
  FullscreenAdEvents interstitialEvents;
  RewardedAdEvents rewardedEvents;
  BannerAdEvents bannerEvents;
};

}  // namespace engine::services
