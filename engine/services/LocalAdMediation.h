/*
 * Keeps the state of a simulated mediation service: one Unit for each pair of format and ad unit
 * id, plus start, consent, mute and full-screen flags for the whole service. The public calls for
 * interstitials and rewarded ads pass their format to shared private methods, while banners have a
 * path of their own with visibility, refresh and payment state. Calls normally go Initialize, then
 * load or create, then show, with results arriving as events through After. The settings are a
 * private copy that is read as each step needs it.
 */
#pragma once
// The ad-mediation stand-in: no network, ads "load" after the configured latency and "play" for
// the configured time on unscaled time; fill, failures and the end order of rewarded ads come from
// the settings, which can be changed while it runs. Every call and every event is recorded in the
// service log under "AdMediation".

#include <cstdint>
#include <map>
#include <optional>
#include <utility>

#include "engine/flow/Cancellation.h"
#include "engine/math/Random.h"
#include "engine/services/AdMediation.h"
#include "engine/services/ServiceSettings.h"

namespace engine::services {

class LocalAdMediation final : public AdMediation {
 public:
  static constexpr const char* kServiceName = "AdMediation";

  // The default argument is evaluated at each construction, so the object copies the shared
  // settings as they are at that moment.
  explicit LocalAdMediation(AdMediationSettings settings = ServiceSettings::Current().adMediation);
  ~LocalAdMediation() override;
  // Queued calls hold a pointer to this object, so a copy would not receive their results.
  LocalAdMediation(const LocalAdMediation&) = delete;
  LocalAdMediation& operator=(const LocalAdMediation&) = delete;

  // Changes apply the next time a step reads them; timers already posted keep their delay, and the
  // seed is not read again.
  AdMediationSettings& Settings() { return settings_; }

  void Initialize(const std::string& sdkKey, const std::string& userId, const AdUnits& units) override;
  bool IsInitialised() const override { return initialised_; }

  // Unknown until the start latency has passed.
  ConsentGeography GetConsentGeography() const override { return geography_; }
  void ShowConsentFlow() override;
  void SetHasUserConsent(bool hasConsent) override;
  bool HasUserConsent() const override { return hasUserConsent_; }

  void SetMuted(bool muted) override;
  void ShowMediationDebugger() override;

  void LoadInterstitial(const std::string& adUnitId) override { Load(AdFormat::Interstitial, adUnitId); }
  bool IsInterstitialReady(const std::string& adUnitId) const override {
    return IsReady(AdFormat::Interstitial, adUnitId);
  }
  void ShowInterstitial(const std::string& adUnitId, const std::string& placement = {}) override {
    Show(AdFormat::Interstitial, adUnitId, placement);
  }
  void SetInterstitialExtraParameter(const std::string& adUnitId, const std::string& key,
                                     const std::string& value) override {
    SetExtraParameter(AdFormat::Interstitial, adUnitId, key, value);
  }
  void SetInterstitialLocalParameter(const std::string& adUnitId, const std::string& key,
                                     std::shared_ptr<const OpaquePayload> value) override {
    SetLocalParameter(AdFormat::Interstitial, adUnitId, key, std::move(value));
  }

  void LoadRewarded(const std::string& adUnitId) override { Load(AdFormat::Rewarded, adUnitId); }
  bool IsRewardedReady(const std::string& adUnitId) const override { return IsReady(AdFormat::Rewarded, adUnitId); }
  void ShowRewarded(const std::string& adUnitId, const std::string& placement = {}) override {
    Show(AdFormat::Rewarded, adUnitId, placement);
  }
  void SetRewardedExtraParameter(const std::string& adUnitId, const std::string& key,
                                 const std::string& value) override {
    SetExtraParameter(AdFormat::Rewarded, adUnitId, key, value);
  }
  void SetRewardedLocalParameter(const std::string& adUnitId, const std::string& key,
                                 std::shared_ptr<const OpaquePayload> value) override {
    SetLocalParameter(AdFormat::Rewarded, adUnitId, key, std::move(value));
  }

  void CreateBanner(const std::string& adUnitId, BannerPosition position) override;
  void ShowBanner(const std::string& adUnitId) override;
  void HideBanner(const std::string& adUnitId) override;
  void StartBannerAutoRefresh(const std::string& adUnitId) override;
  void StopBannerAutoRefresh(const std::string& adUnitId) override;
  void DestroyBanner(const std::string& adUnitId) override;
  void SetBannerExtraParameter(const std::string& adUnitId, const std::string& key,
                               const std::string& value) override {
    SetExtraParameter(AdFormat::Banner, adUnitId, key, value);
  }
  void SetBannerLocalParameter(const std::string& adUnitId, const std::string& key,
                               std::shared_ptr<const OpaquePayload> value) override {
    SetLocalParameter(AdFormat::Banner, adUnitId, key, std::move(value));
  }
  float GetAdaptiveBannerHeight() const override { return static_cast<float>(settings_.adaptiveBannerHeight); }
  bool IsTablet() const override { return settings_.isTablet; }

  // What a debug screen or a test may ask of the stand-in.
  bool IsMuted() const { return muted_; }
  bool IsShowingFullscreenAd() const { return showingFullscreen_; }
  // Tells whether the banner is set to be visible; it can be true before an ad has loaded.
  bool IsBannerVisible(const std::string& adUnitId) const;

 private:
  using UnitKey = std::pair<AdFormat, std::string>;
  // A full-screen unit accepts a load only when Idle, and showing its ad makes it Idle again. A
  // banner goes from Ready straight back to Loading at a refresh.
  enum class UnitStatus { Idle, Loading, Ready };

  // An entry outlives a destroyed banner and may exist before Initialize, because setting a
  // parameter creates one. It is declared, not the entry's existence, that decides whether a load
  // is accepted.
  struct Unit {
    bool declared = false;  // named at Initialize
    UnitStatus status = UnitStatus::Idle;
    // Changes with every load and banner destroy, so a late answer for an older one is dropped.
    std::uint64_t serial = 0;
    // Left in place after a full-screen show and during a banner refresh, so status tells whether
    // a full-screen ad is usable; for banners an empty creativeId means none has loaded.
    AdInfo ad;  // the loaded ad
    std::map<std::string, std::string> extraParameters;
    std::map<std::string, std::shared_ptr<const OpaquePayload>> localParameters;
    bool bannerCreated = false;
    bool bannerVisible = false;
    // Pauses reloading without ending the refresh checks, so turning it on again needs no new
    // load.
    bool bannerAutoRefresh = true;
    bool bannerPaid = false;  // the loaded banner's impression has been paid
    BannerPosition bannerPosition = BannerPosition::BottomCenter;
  };

  void Load(AdFormat format, const std::string& adUnitId);
  bool IsReady(AdFormat format, const std::string& adUnitId) const;
  void Show(AdFormat format, const std::string& adUnitId, const std::string& placement);
  void SetExtraParameter(AdFormat format, const std::string& adUnitId, const std::string& key, const std::string& value);
  void SetLocalParameter(AdFormat format, const std::string& adUnitId, const std::string& key,
                         std::shared_ptr<const OpaquePayload> value);

  void RunConsentFlow(std::function<void()> then);
  void FinishInitialise();
  // The error a load ends with, if it does not fill.
  std::optional<AdError> DrawLoadOutcome();
  AdInfo NewAd(AdFormat format, const std::string& adUnitId);
  void FinishFullscreenLoad(const UnitKey& key, std::uint64_t serial);
  void FailFullscreenLoad(AdFormat format, const std::string& adUnitId, const AdError& error);
  void FailDisplay(const AdInfo& ad, const AdError& error);
  void PlayFullscreen(const AdInfo& ad);
  void EndFullscreen(const AdInfo& ad);
  void LoadBanner(const UnitKey& key);
  void FinishBannerLoad(const UnitKey& key, std::uint64_t serial);
  void ScheduleBannerRefresh(const UnitKey& key, std::uint64_t serial);
  void PayBanner(const UnitKey& key, std::uint64_t serial);
  Unit* FindBanner(const std::string& adUnitId, const char* call);

  FullscreenAdEvents& EventsOf(AdFormat format);
  // Adds a missing unit, unlike Find, which returns null.
  Unit& UnitFor(AdFormat format, const std::string& adUnitId) { return units_[{format, adUnitId}]; }
  Unit* Find(const UnitKey& key);
  const Unit* Find(const UnitKey& key) const;
  double RevenueOf(AdFormat format) const;

  void LogCall(std::string_view call, ServiceJson fields = ServiceJson::object());
  void LogEvent(AdFormat format, std::string_view event, ServiceJson fields);
  void LogEvent(std::string_view event, ServiceJson fields = ServiceJson::object());
  // Posts with the lifetime token, which is what allows call to capture this.
  void After(double seconds, std::function<void()> call);

  AdMediationSettings settings_;
  RandomGenerator random_;
  CancellationSource lifetime_;
  // Set from an accepted Initialize until FinishInitialise, and for good when the answer is
  // Silent.
  bool initialising_ = false;
  bool initialised_ = false;
  bool hasUserConsent_ = false;
  bool muted_ = false;
  // One flag for both full-screen formats, so an interstitial on screen also blocks a rewarded ad.
  bool showingFullscreen_ = false;
  ConsentGeography geography_ = ConsentGeography::Unknown;
  std::string userId_;
  // No entry is erased, and a std::map keeps its nodes in place on insertion, so Unit pointers and
  // references stay valid when other units are added.
  std::map<UnitKey, Unit> units_;
  // Shared by all units and only counted up; starting at 1 keeps it apart from the 0 of a unit
  // that has not loaded.
  std::uint64_t nextSerial_ = 1;
  int nextCreative_ = 1;
};

}  // namespace engine::services
