#pragma once
// The game's one gateway to the ad-mediation service: a settings asset ("AdsManager" in the named
// resources) with the ad-unit ids and the interstitial interval, and at run time the per-unit load
// state, the retry counts, the interstitial gate and the one rewarded request in progress.
//
// Every unit is kept loaded: one load in flight per unit, a failed load retried after
// 2^min(failures, 6) s of unscaled time. A rewarded request covers its button while the ad loads,
// shows it when ready and grants through the requester's callback, which run only while the
// requester's token object still exists. A unit's kind is decided by the lists: interstitial
// first, then rewarded, then the banner id. No banner is ever created.

#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "engine/content/Asset.h"
#include "engine/content/Fields.h"
#include "engine/core/GameObject.h"
#include "engine/core/Handle.h"
#include "engine/flow/Cancellation.h"
#include "engine/flow/Event.h"
#include "engine/flow/Task.h"
#include "engine/flow/Tween.h"
#include "engine/services/AdTypes.h"
#include "engine/ui/Button.h"
#include "services/AdInformation.h"
#include "services/AnalyticsHub.h"

class TokenObject;

// Where closed interstitials and granted rewarded ads are counted for attribution. Unset, nothing
// is counted; the attribution provider sets both when it starts.
struct AdsAttribution {
  std::function<void(const AdInformation&)> rewardEvent;
  std::function<void(const AdInformation&)> interstitialEvent;

  static AdsAttribution& Current();
};

class AdsManager : public engine::Asset {
  ENGINE_ASSET(AdsManager)
 public:
  using Action = std::function<void()>;
  enum class UnitKind { None, Interstitial, Rewarded, Banner };

  static constexpr int kMaxRetryExponent = 6;
  static constexpr float kRewardSafetySeconds = 5;
  static constexpr float kUnmuteDelaySeconds = 0.5f;
  // How long after a rewarded ad closes its reward may still arrive before the request fails.
  static constexpr float kRewardGraceSeconds = 1;

  // ---- designer fields -------------------------------------------------------------------------
  std::vector<std::string> interstitialAdUnitIDs;
  std::vector<std::string> rewardedAdUnitIDs;
  std::string bannerAdUnitID;
  std::vector<std::string> interstitialAdUnitIDsIOS;  // read by nothing on this platform
  std::vector<std::string> rewardedAdUnitIDsIOS;
  std::string bannerAdUnitIDIOS;
  float interval = 15;  // least seconds between the end of one full-screen ad and the next interstitial

  void Fields(engine::FieldVisitor& f) override;
  ~AdsManager() override;

  static std::string ScriptablePath() { return "AdsManager"; }
  // The cached asset, loaded by name on first use; null (logged) when the resource is missing.
  static AdsManager* Instance();
  // The debug switch "no ads": rewarded requests grant at once, no interstitial shows.
  static bool IsDontAds();
  static void SetIsDontAds(bool value);

  // ---- service start and loads -----------------------------------------------------------------
  // Hooks the service's events, starts it with the distinct unit ids and waits until it reports
  // itself initialised.
  engine::Task<> InitAdsAsync(engine::CancellationToken ct);
  bool IsInitialize() const { return _isInitialize; }
  // A load of every distinct unit id: interstitials, then rewarded, then the banner.
  void LoadAds();
  void LoadAd(const std::string& id);
  bool IsAdReady(const std::string& id) const;
  bool IsAllAdsReady() const;
  UnitKind KindOf(const std::string& id) const;
  // The distinct ids in load order.
  std::vector<std::string> UnitIds() const;

  // ---- showing ---------------------------------------------------------------------------------
  // Shows interstitial `idNumber` (wrapped into the list) unless the debug switch is set, the
  // interval since the last full-screen ad has not passed or another interstitial is up.
  void ShowInterstitialAd(int idNumber);
  // One rewarded request for `tokenObject`'s owner. Any action may be empty.
  void ShowRewardedAd(int idNumber, Action startAction, Action endAction, Action getRewardEvent,
                      Action failedRewardEvent, engine::Handle<engine::ui::Button> button,
                      engine::Handle<engine::GameObject> loadingObject, TokenObject* tokenObject,
                      AnalyticsHub::AdRewardType adRewardType, int level);
  // Loads the rewarded unit until it is ready, then shows it.
  engine::Task<> LoadReward(std::string id, engine::CancellationToken ct, std::string placement);

  void UpdateLastShowAdTime();
  int GetAdaptiveBannerHeight() const { return 0; }  // no banner is shown
  void HideBanner();
  bool AudioEnable() const { return !_audioMuted; }
  void SetAudioEnable(bool enabled);

  // ---- run-time state --------------------------------------------------------------------------
  bool BeginLoadAd(const std::string& id) { return BeginLoadAds[id]; }
  int RetryAttemptAd(const std::string& id) { return RetryAttemptAds[id]; }
  float LastShowAdTime() const { return _lastShowAdTime; }
  void SetLastShowAdTime(float time) { _lastShowAdTime = time; }
  bool IsBeginShowAnyInterstitial() const { return _isBeginShowAnyInterstitial; }
  bool HasGottenReward() const { return _hasGottenReward; }
  engine::GameObject* LinkObject() const { return _linkObject.Get(); }

  std::map<std::string, bool> BeginLoadAds;
  std::map<std::string, int> RetryAttemptAds;
  Action OnGetReward;
  Action OnFailedReward;
  Action OnLoadStartReward;
  Action OnLoadEndReward;
  engine::Event<> OnAnyGetReward;
  engine::Event<> OnCloseInterstitial;
  engine::Event<> OnAnyFailedLoad;

  // The seconds before the next load after `failures` failed loads in a row.
  static float RetryDelaySeconds(int failures);

  // ---- service callbacks -----------------------------------------------------------------------
  void OnMaxInitialized();
  void OnLoadedEvent(const std::string& id);
  void OnLoadFailedEvent(const std::string& id, const engine::services::AdError& error);
  void OnFailedToDisplayEvent(const std::string& id, const engine::services::AdError& error);
  void OnDisplayedEvent(const std::string& id);
  void OnRewardedAdReceivedRewardEvent(const engine::services::AdInfo& info);
  void OnHiddenEvent(const std::string& id, const engine::services::AdInfo& info);
  void OnAdRevenuePaidEvent(const engine::services::AdInfo& info);

 private:
  void SubscribeService();
  void OnRewardCanceled();
  static void Run(const Action& action) {
    if (action) action();
  }

  bool _isInitialize = false;
  bool _subscribed = false;
  bool _isBeginShowAnyInterstitial = false;
  bool _hasGottenReward = false;
  bool _audioMuted = false;
  float _lastShowAdTime = 0;
  int _requestSerial = 0;  // the rewarded request in progress
  engine::Handle<engine::GameObject> _linkObject;
  engine::Tween _doErrorTimer;
  engine::CancellationSource _lifetime;  // ends the service subscriptions and timers with the asset
  std::shared_ptr<bool> _alive = std::make_shared<bool>(true);  // expires with the asset
};
