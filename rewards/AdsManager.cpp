/*
 * Loads full-screen ads, shows them on request and turns the service's events into rewards,
 * analytics and the next load. InitAdsAsync has to run first: it hooks the events and starts the
 * service, and until that answers no full-screen unit counts as ready. From then on each unit id
 * runs in a cycle: LoadAd marks it as loading, the loaded or failed event clears the mark, and a
 * close or failed display calls LoadAd again. A rewarded request leaves its callbacks in shared
 * members, so a new request replaces those of the one before.
 */
#include "rewards/AdsManager.h"

#include <fmt/format.h>

#include <algorithm>
#include <cmath>

#include "engine/core/Engine.h"
#include "engine/core/Log.h"
#include "engine/device/Device.h"
#include "engine/flow/FrameWait.h"
#include "engine/flow/Time.h"
#include "engine/services/AdMediation.h"
#include "engine/services/ServiceSettings.h"
#include "engine/services/Services.h"
#include "rewards/TokenObject.h"
#include "services/ByteBrewProvider.h"
#include "services/EventText.h"
#include "shell/SoundManager.h"

using engine::services::AdError;
using engine::services::AdInfo;

namespace {

// Held in the engine's statics, apart from the asset, so the debug switch can be set before any
// asset is loaded.
struct AdsState {
  engine::Handle<AdsManager> instance;
  bool isDontAds = false;
};

AdsState& State() { return engine::Engine::Current().Statics<AdsState>(); }

engine::services::AdMediation& Service() { return engine::services::Services::GetAdMediation(); }

// `index` wrapped into a list of `count` entries, never negative.
std::size_t Wrap(int index, std::size_t count) {
  // The sum is done in long long so that adding n cannot overflow an int. With 3 entries, index 4
  // gives 1, and index -1 gives -1 % 3 = -1, then 2. The count must not be 0, so callers test for
  // an empty list first.
  const auto n = static_cast<long long>(count);
  return static_cast<std::size_t>(((static_cast<long long>(index) % n) + n) % n);
}

std::string LoadFailureInfo(const AdError& error) {
  return fmt::format("code {} {} (network {}: {})", error.code, error.message, error.mediatedNetworkError.code,
                     error.mediatedNetworkError.message);
}

std::string ErrorCodeName(int code) {
  namespace codes = engine::services::AdErrorCode;
  switch (code) {
    case codes::NoFill: return "NoFill";
    case codes::NotInitialised: return "NotInitialised";
    case codes::UnknownAdUnit: return "UnknownAdUnit";
    case codes::NotReady: return "NotReady";
    case codes::AlreadyShowing: return "AlreadyShowing";
    case codes::DisplayFailed: return "DisplayFailed";
    default: return fmt::format("Unspecified({})", code);
  }
}

// Real time, so the interstitial interval keeps running while the game's own time is slowed or
// stopped.
float Now() { return engine::Time::realtimeSinceStartup(); }

}  // namespace

AdsAttribution& AdsAttribution::Current() { return engine::Engine::Current().Statics<AdsAttribution>(); }

void AdsManager::Fields(engine::FieldVisitor& f) {
  f("interstitialAdUnitIDs", interstitialAdUnitIDs);
  f("rewardedAdUnitIDs", rewardedAdUnitIDs);
  f("bannerAdUnitID", bannerAdUnitID);
  f("interstitialAdUnitIDsIOS", interstitialAdUnitIDsIOS);
  f("rewardedAdUnitIDsIOS", rewardedAdUnitIDsIOS);
  f("bannerAdUnitIDIOS", bannerAdUnitIDIOS);
  f("interval", interval, engine::AtLeast(0.0f));
}

// The service handlers and timers hold a bare `this`; cancelling their token here keeps them from
// running on a destroyed asset.
AdsManager::~AdsManager() { _lifetime.Cancel(); }

AdsManager* AdsManager::Instance() {
  AdsState& state = State();
  // The cache is a handle, so an asset that has gone away reads as null and is loaded again. A
  // failed load is not remembered: the next call tries, and logs, once more.
  if (AdsManager* cached = state.instance.Get()) return cached;
  AdsManager* loaded = engine::Engine::Current().resources().Load<AdsManager>(ScriptablePath());
  if (!loaded) {
    engine::Log::ErrorF("AdsManager: no settings asset '{}' in the resources", ScriptablePath());
    return nullptr;
  }
  state.instance = loaded;
  return loaded;
}

bool AdsManager::IsDontAds() { return State().isDontAds; }
void AdsManager::SetIsDontAds(bool value) { State().isDontAds = value; }

// ---- service start and loads ----------------------------------------------------------------------

AdsManager::UnitKind AdsManager::KindOf(const std::string& id) const {
  if (std::find(interstitialAdUnitIDs.begin(), interstitialAdUnitIDs.end(), id) != interstitialAdUnitIDs.end()) {
    return UnitKind::Interstitial;
  }
  if (std::find(rewardedAdUnitIDs.begin(), rewardedAdUnitIDs.end(), id) != rewardedAdUnitIDs.end()) {
    return UnitKind::Rewarded;
  }
  if (id == bannerAdUnitID) return UnitKind::Banner;
  return UnitKind::None;
}

// An id that stands in two lists is returned once, at its first place: interstitials A, B with
// rewarded B, C and banner D give A, B, C, D. KindOf then treats B as an interstitial, so B is not
// loaded as a rewarded ad.
std::vector<std::string> AdsManager::UnitIds() const {
  std::vector<std::string> ids;
  auto add = [&ids](const std::string& id) {
    if (std::find(ids.begin(), ids.end(), id) == ids.end()) ids.push_back(id);
  };
  for (const std::string& id : interstitialAdUnitIDs) add(id);
  for (const std::string& id : rewardedAdUnitIDs) add(id);
  if (!bannerAdUnitID.empty()) add(bannerAdUnitID);
  return ids;
}

void AdsManager::SubscribeService() {
  // A second InitAdsAsync must not add the handlers again, or each event would be handled twice
  // and a reward granted twice.
  if (_subscribed) return;
  _subscribed = true;
  auto& ads = Service();
  const engine::CancellationToken life = _lifetime.Token();
  ads.OnInitialised.Add([this](const engine::services::SdkConfiguration&) { OnMaxInitialized(); }, life);
  // Both full-screen kinds share these handlers, which tell the kinds apart by passing the unit id
  // to KindOf.
  for (engine::services::FullscreenAdEvents* events :
       {static_cast<engine::services::FullscreenAdEvents*>(&ads.interstitialEvents),
        static_cast<engine::services::FullscreenAdEvents*>(&ads.rewardedEvents)}) {
    events->OnLoaded.Add([this](const AdInfo& info) { OnLoadedEvent(info.adUnitId); }, life);
    events->OnLoadFailed.Add([this](const std::string& id, const AdError& error) { OnLoadFailedEvent(id, error); },
                             life);
    events->OnDisplayFailed.Add(
        [this](const AdInfo& info, const AdError& error) { OnFailedToDisplayEvent(info.adUnitId, error); }, life);
    events->OnDisplayed.Add([this](const AdInfo& info) { OnDisplayedEvent(info.adUnitId); }, life);
    events->OnHidden.Add([this](const AdInfo& info) { OnHiddenEvent(info.adUnitId, info); }, life);
    events->OnRevenuePaid.Add([this](const AdInfo& info) { OnAdRevenuePaidEvent(info); }, life);
  }
  ads.rewardedEvents.OnReceivedReward.Add(
      [this](const AdInfo& info, const engine::services::Reward&) { OnRewardedAdReceivedRewardEvent(info); }, life);
  ads.bannerEvents.OnLoaded.Add([this](const AdInfo& info) { OnLoadedEvent(info.adUnitId); }, life);
  ads.bannerEvents.OnLoadFailed.Add(
      [this](const std::string& id, const AdError& error) { OnLoadFailedEvent(id, error); }, life);
  ads.bannerEvents.OnRevenuePaid.Add([this](const AdInfo& info) { OnAdRevenuePaidEvent(info); }, life);
}

engine::Task<> AdsManager::InitAdsAsync(engine::CancellationToken ct) {
  engine::ThrowIfCancellationRequested(ct);
  // The handlers go in before Initialize, so an answer that comes during that call is not missed.
  SubscribeService();
  engine::services::AdUnits units;
  for (const std::string& id : UnitIds()) {
    switch (KindOf(id)) {
      case UnitKind::Interstitial: units.interstitial.push_back(id); break;
      case UnitKind::Rewarded: units.rewarded.push_back(id); break;
      default: units.banner.push_back(id); break;
    }
  }
  Service().Initialize(engine::services::ServiceSettings::Current().adMediation.sdkKey,
                       engine::Device::deviceUniqueIdentifier(), units);
  engine::ThrowIfCancellationRequested(ct);
  // Waits for the flag that OnMaxInitialized sets. The flag is not reset, so a later call passes
  // straight through. There is no time limit here; a caller that needs one has to add it.
  co_await engine::WaitUntil([this] { return _isInitialize; }, ct);
}

void AdsManager::OnMaxInitialized() { _isInitialize = true; }

void AdsManager::LoadAds() {
  for (const std::string& id : UnitIds()) LoadAd(id);
}

void AdsManager::LoadAd(const std::string& id) {
  // The index operator adds an unknown id with the value false, so a unit's first load passes.
  // While a load is in flight further calls do nothing, which lets the retry timer, the close
  // handler and LoadReward call this freely.
  if (id.empty() || BeginLoadAds[id]) return;
  // Set before the service is called: if the result came back during the call, setting the mark
  // afterwards would leave it on and block later loads of the unit.
  BeginLoadAds[id] = true;
  switch (KindOf(id)) {
    case UnitKind::Interstitial: Service().LoadInterstitial(id); break;
    case UnitKind::Rewarded:
      // Covers the button of the latest requester, if it still exists, for as long as the load
      // runs; OnLoadedEvent uncovers it.
      if (_linkObject.Get()) Run(OnLoadStartReward);
      Service().LoadRewarded(id);
      break;
    default: break;  // the banner is never created; its flag stays set
  }
}

bool AdsManager::IsAdReady(const std::string& id) const {
  switch (KindOf(id)) {
    case UnitKind::Interstitial: return _isInitialize && Service().IsInterstitialReady(id);
    case UnitKind::Rewarded: return _isInitialize && Service().IsRewardedReady(id);
    // The banner id counts as ready without asking the service, and an unknown id does not.
    default: return id == bannerAdUnitID;
  }
}

bool AdsManager::IsAllAdsReady() const {
  if (!_isInitialize) return false;
  auto ready = [this](const std::string& id) { return IsAdReady(id); };
  // An empty list counts as ready, and the banner is not looked at.
  return std::all_of(interstitialAdUnitIDs.begin(), interstitialAdUnitIDs.end(), ready) &&
         std::all_of(rewardedAdUnitIDs.begin(), rewardedAdUnitIDs.end(), ready);
}

float AdsManager::RetryDelaySeconds(int failures) {
  // Two to the power of the clamped count: 1 failure gives 2 s, 3 give 8 s, and 6 or more give 64
  // s.
  return std::ldexp(1.0f, std::clamp(failures, 0, kMaxRetryExponent));
}

void AdsManager::OnLoadedEvent(const std::string& id) {
  // Clearing the mark is also what wakes a LoadReward waiting for this unit.
  BeginLoadAds[id] = false;
  RetryAttemptAds[id] = 0;
  if (KindOf(id) == UnitKind::Rewarded && _linkObject.Get()) Run(OnLoadEndReward);
}

void AdsManager::OnLoadFailedEvent(const std::string& id, const AdError& error) {
  engine::Log::Info("ロード失敗:" + LoadFailureInfo(error));
  // Cleared before the delay, so a waiting LoadReward or another caller may try again at once. If
  // such a load is still running when the timer fires, LoadAd ignores the timer's call.
  BeginLoadAds[id] = false;
  // Counted up before the delay is worked out, so the first failure waits 2 s and not 1 s. A
  // successful load sets the count back to 0.
  const int attempts = ++RetryAttemptAds[id];
  engine::Tweens()
      .DelayedCall(RetryDelaySeconds(attempts), [this, id] { LoadAd(id); })
      .SetUpdate(true)
      .SetLink(_lifetime.Token());
  if (KindOf(id) == UnitKind::Interstitial) OnAnyFailedLoad.Invoke();
}

// ---- showing ------------------------------------------------------------------------------------

void AdsManager::ShowInterstitialAd(int idNumber) {
  // With an interval of 15 and the last ad at 100 s, a call at 110 s is dropped and one at 115 s
  // passes. The last time starts at 0, so the first seconds after start-up are blocked too.
  // Dropped calls are not queued.
  if (IsDontAds() || Now() - _lastShowAdTime < interval || _isBeginShowAnyInterstitial) return;
  if (interstitialAdUnitIDs.empty()) return;  // no unit: never ready
  Service().ShowInterstitial(interstitialAdUnitIDs[Wrap(idNumber, interstitialAdUnitIDs.size())]);
  _isBeginShowAnyInterstitial = true;
}

void AdsManager::ShowRewardedAd(int idNumber, Action startAction, Action endAction, Action getRewardEvent,
                                Action failedRewardEvent, engine::Handle<engine::ui::Button> button,
                                engine::Handle<engine::GameObject> loadingObject, TokenObject* tokenObject,
                                AnalyticsHub::AdRewardType adRewardType, int level) {
  const std::string placement = EventText::Name(adRewardType);
  // With ads switched off the reward is granted and reported at once; the start, end and failure
  // actions are not run and the token object is not touched.
  if (IsDontAds()) {
    Run(getRewardEvent);
    AnalyticsHub::RewardEvent(adRewardType, level);
    return;
  }
  tokenObject->ResetToken();
  // The requester's object stands for the request: the grant and failure paths check that it still
  // exists before they run its callbacks.
  _linkObject = tokenObject->gameObject();
  _hasGottenReward = false;
  // Gives the request its own number, so that a grace timer left from an earlier one can tell it
  // is out of date.
  ++_requestSerial;
  OnFailedReward = std::move(failedRewardEvent);
  // The button and cover are held as handles because either may be destroyed before the load
  // callbacks run.
  OnLoadStartReward = [button, loadingObject, startAction = std::move(startAction)] {
    if (engine::ui::Button* b = button.Get()) b->interactable = false;
    if (engine::GameObject* cover = loadingObject.Get()) cover->SetActive(true);
    Run(startAction);
  };
  OnLoadEndReward = [button, loadingObject, endAction = std::move(endAction)] {
    if (engine::ui::Button* b = button.Get()) b->interactable = true;
    if (engine::GameObject* cover = loadingObject.Get()) cover->SetActive(false);
    Run(endAction);
  };
  OnGetReward = [getRewardEvent = std::move(getRewardEvent), adRewardType, level] {
    Run(getRewardEvent);
    AnalyticsHub::RewardEvent(adRewardType, level);
  };
  Run(OnLoadStartReward);

  // Wrap cannot take an empty list, so no rewarded units gives an empty id, which fails the test
  // below.
  const std::string unit = rewardedAdUnitIDs.empty() ? std::string()
                                                     : rewardedAdUnitIDs[Wrap(idNumber, rewardedAdUnitIDs.size())];
  if (_isInitialize && !unit.empty() && IsAdReady(unit)) {
    // The previous request's timer has to go first, or it could cancel this request before its own
    // 5 s are over.
    _doErrorTimer.Kill();
    engine::Handle<TokenObject> token = tokenObject;
    _doErrorTimer = engine::Tweens()
                        .DelayedCall(kRewardSafetySeconds,
                                     [token] {
                                       if (TokenObject* t = token.Get()) t->Cancel();
                                     })
                        .SetUpdate(true)
                        .SetLink(tokenObject->gameObject()->destroyToken());
    // The cancel callback may run after the asset is destroyed. The weak pointer has expired by
    // then, and `this` is left alone.
    std::weak_ptr<bool> alive = _alive;
    engine::Forget(LoadReward(unit, tokenObject->CancelToken(), placement),
                   engine::ForgetOptions("AdsManager.LoadReward").OnCanceled([this, alive] {
                     if (!alive.expired()) OnRewardCanceled();
                   }));
    return;
  }
  // No unit, no started service or no ready ad: the request fails at once, without waiting for a
  // load, and the button is uncovered.
  if (_linkObject.Get()) Run(OnFailedReward);
  Run(OnLoadEndReward);
}

// The strings are taken by value because the coroutine keeps its parameters across waits, when the
// caller's own strings may be gone.
engine::Task<> AdsManager::LoadReward(std::string id, engine::CancellationToken ct, std::string placement) {
  while (!IsAdReady(id)) {
    LoadAd(id);
    engine::ThrowIfCancellationRequested(ct);
    // The mark drops on success and on failure alike, so the loop asks again whether the ad is
    // ready and starts another load if not. Cancelling the token is the way out when no load
    // succeeds.
    co_await engine::WaitUntil([this, id] { return !BeginLoadAds[id]; }, ct);
  }
  Service().ShowRewarded(id, placement);
}

void AdsManager::OnRewardCanceled() {
  if (_linkObject.Get()) Run(OnLoadEndReward);
  // Checked a second time because the callback just run may have destroyed the requester.
  if (_linkObject.Get()) Run(OnFailedReward);
  // Dropping the callbacks means a late reward grants nothing and later loads of the unit no
  // longer touch this requester's button.
  OnGetReward = nullptr;
  OnFailedReward = nullptr;
  OnLoadStartReward = nullptr;
  OnLoadEndReward = nullptr;
  OnAnyFailedLoad.Invoke();
}

void AdsManager::UpdateLastShowAdTime() { _lastShowAdTime = Now(); }

void AdsManager::HideBanner() {
  auto& ads = Service();
  ads.HideBanner(bannerAdUnitID);
  ads.StopBannerAutoRefresh(bannerAdUnitID);
  ads.DestroyBanner(bannerAdUnitID);
}

void AdsManager::SetAudioEnable(bool enabled) {
  _audioMuted = !enabled;
  Service().SetMuted(_audioMuted);
}

// ---- service callbacks ----------------------------------------------------------------------------

void AdsManager::OnDisplayedEvent(const std::string& id) {
  const UnitKind kind = KindOf(id);
  if (kind != UnitKind::Interstitial && kind != UnitKind::Rewarded) return;
  if (SoundManager* sound = SoundManager::Main()) sound->MuteForAds();
  if (kind == UnitKind::Rewarded) Run(OnLoadEndReward);
}

void AdsManager::OnRewardedAdReceivedRewardEvent(const AdInfo& info) {
  // For a rewarded ad the interstitial interval starts at the reward, not at the close.
  _lastShowAdTime = Now();
  _hasGottenReward = true;
  const AdInformation information = AdInformation::From(info);
  // Attribution and analytics count the ad even when the requester is gone; only the grant below
  // depends on it.
  if (const auto& attribute = AdsAttribution::Current().rewardEvent) attribute(information);
  AnalyticsHub::AdRewardDisplay(information);
  if (_linkObject.Get()) {
    Run(OnGetReward);
    OnAnyGetReward.Invoke();
  }
}

void AdsManager::OnHiddenEvent(const std::string& id, const AdInfo& info) {
  engine::Tweens()
      .DelayedCall(kUnmuteDelaySeconds,
                   [] {
                     if (SoundManager* sound = SoundManager::Main()) sound->UpdateMute();
                   })
      .SetUpdate(true)
      .SetLink(_lifetime.Token());
  // The closed ad is used up, so its replacement is requested right away.
  LoadAd(id);
  switch (KindOf(id)) {
    case UnitKind::Interstitial: {
      _isBeginShowAnyInterstitial = false;
      _lastShowAdTime = Now();
      OnCloseInterstitial.Invoke();
      const AdInformation information = AdInformation::From(info);
      AnalyticsHub::AdInterDisplay(information);
      if (const auto& attribute = AdsAttribution::Current().interstitialEvent) attribute(information);
      break;
    }
    case UnitKind::Rewarded:
      // Some services report the reward just after the close: give it a moment before the
      // request counts as failed.
      if (!_hasGottenReward) {
        // The timer keeps the number of the request that was closed. If request 7 closes and
        // request 8 starts within the second, the numbers differ and 8 is not failed by the timer
        // of 7.
        engine::Tweens()
            .DelayedCall(kRewardGraceSeconds,
                         [this, request = _requestSerial] {
                           if (request == _requestSerial && !_hasGottenReward && _linkObject.Get()) Run(OnFailedReward);
                         })
            .SetUpdate(true)
            .SetLink(_lifetime.Token());
      }
      break;
    default: break;
  }
}

void AdsManager::OnFailedToDisplayEvent(const std::string& id, const AdError& error) {
  engine::Log::Info(fmt::format("ShowFail{}\n[Message]{}\n[Code]{}\n[Waterfall]{}\n[AdLoadFailureInfo]{}\n"
                                "[MediatedNetworkErrorMessage]{}",
                                id, error.message, ErrorCodeName(error.code), "none", LoadFailureInfo(error),
                                error.mediatedNetworkError.message));
  switch (KindOf(id)) {
    // The ad never appeared, so the gate opens but the last show time stays as it was, and a new
    // attempt need not wait another interval.
    case UnitKind::Interstitial: _isBeginShowAnyInterstitial = false; break;
    case UnitKind::Rewarded:
      if (_linkObject.Get()) Run(OnFailedReward);
      break;
    default: break;
  }
  LoadAd(id);
}

void AdsManager::OnAdRevenuePaidEvent(const AdInfo& info) { ByteBrewProvider::TrackAdRevenue(AdInformation::From(info)); }
