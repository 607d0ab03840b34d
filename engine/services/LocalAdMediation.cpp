/*
 * Simulates ad mediation by logging each call and posting load results, display events and banner
 * refreshes to the service queue, with delays taken from the settings. A full-screen unit goes
 * from Idle through Loading to Ready and is Idle again once shown; a banner reloads itself in a
 * cycle of load, answer and wait. Loads can fill only after Initialize has finished, and only for
 * units named there. Load answers carry a serial and find their unit again by key, so one
 * overtaken by a newer load or a destroy has no effect. Handlers may call straight back in, so a
 * unit's state is settled before its event is raised.
 */
#include "engine/services/LocalAdMediation.h"

#include <fmt/format.h>

#include "engine/services/ServiceQueue.h"

namespace engine::services {

namespace {

// Leaves out an empty map, so a unit without parameters adds nothing to the log line. The payload
// pointers need no null test because SetLocalParameter erases a key instead of storing null.
ServiceJson Parameters(const std::map<std::string, std::string>& extra,
                       const std::map<std::string, std::shared_ptr<const OpaquePayload>>& local) {
  ServiceJson fields = ServiceJson::object();
  if (!extra.empty()) fields["extraParameters"] = extra;
  if (!local.empty()) {
    ServiceJson described = ServiceJson::object();
    for (const auto& [key, payload] : local) described[key] = payload->Describe();
    fields["localParameters"] = std::move(described);
  }
  return fields;
}

ServiceJson WithUnit(const std::string& adUnitId, ServiceJson fields = ServiceJson::object()) {
  ServiceJson line = {{"adUnitId", adUnitId}};
  line.update(fields);
  return line;
}

}  // namespace

LocalAdMediation::LocalAdMediation(AdMediationSettings settings) : settings_(std::move(settings)) {
  // The seed comes from settings_ because the parameter has already been moved from. It is applied
  // only here, so changing it later through Settings() does not restart the draws.
  random_.InitState(settings_.seed);
}

// Queued calls capture this, so their shared token has to be cancelled before the members go.
LocalAdMediation::~LocalAdMediation() { lifetime_.Cancel(); }

// ---- start and privacy --------------------------------------------------------------------------

void LocalAdMediation::Initialize(const std::string& sdkKey, const std::string& userId, const AdUnits& units) {
  ServiceJson fields = {{"sdkKey", MaskSecret(sdkKey)},
                        {"userId", userId},
                        {"interstitialUnits", units.interstitial},
                        {"rewardedUnits", units.rewarded},
                        {"bannerUnits", units.banner}};
  // Covers the time between the call and its answer too, so a second call cannot start another
  // consent flow or raise OnInitialised twice.
  if (initialising_ || initialised_) {
    fields["ignored"] = "already initialised";
    LogCall("Initialize", std::move(fields));
    return;
  }
  // Thrown before initialising_ is set, so a caller that catches it can try again after changing
  // initAnswer.
  if (settings_.initAnswer == StartAnswer::Fails) {
    fields["rejected"] = "initAnswer Fails";
    LogCall("Initialize", std::move(fields));
    throw ServiceStartError("AdMediation: the service failed to start (initAnswer Fails)");
  }
  LogCall("Initialize", std::move(fields));
  initialising_ = true;
  userId_ = userId;
  // initialising_ stays true on this path, so later Initialize calls are ignored and loads keep
  // ending with NotInitialised.
  if (settings_.initAnswer == StartAnswer::Silent) return;  // never reports itself initialised
  for (const auto& id : units.interstitial) UnitFor(AdFormat::Interstitial, id).declared = true;
  for (const auto& id : units.rewarded) UnitFor(AdFormat::Rewarded, id).declared = true;
  for (const auto& id : units.banner) UnitFor(AdFormat::Banner, id).declared = true;
  // The geography stays Unknown until this delay ends. Under Gdpr with the flow enabled,
  // OnInitialised waits for the dialog as well: a latency of 1 second and a dialog time of 2 put
  // it about 3 seconds after the call.
  After(settings_.initLatency, [this] {
    geography_ = settings_.consentGeography;
    if (settings_.consentFlowEnabled && geography_ == ConsentGeography::Gdpr) {
      RunConsentFlow([this] { FinishInitialise(); });
    } else {
      FinishInitialise();
    }
  });
}

// Both flags change before the event, so a handler of OnInitialised can load ads right away.
void LocalAdMediation::FinishInitialise() {
  initialising_ = false;
  initialised_ = true;
  const SdkConfiguration configuration{geography_, settings_.countryCode, settings_.testMode};
  LogEvent("OnInitialised", ToJson(configuration));
  OnInitialised.Invoke(configuration);
}

// Serves both the start and ShowConsentFlow: then continues the start, or is empty when there is
// nothing to continue. It runs after OnConsentFlowCompleted, so at start the consent answer
// precedes OnInitialised.
void LocalAdMediation::RunConsentFlow(std::function<void()> then) {
  LogEvent("ConsentDialogShown");
  After(settings_.consentDialogTime, [this, then = std::move(then)] {
    hasUserConsent_ = settings_.consentFlowGrants;
    LogEvent("OnConsentFlowCompleted", {{"hasUserConsent", hasUserConsent_}});
    OnConsentFlowCompleted.Invoke(hasUserConsent_);
    if (then) then();
  });
}

void LocalAdMediation::ShowConsentFlow() {
  if (!initialised_) {
    LogCall("ShowConsentFlow", {{"ignored", "not initialised"}});
    return;
  }
  LogCall("ShowConsentFlow");
  RunConsentFlow({});
}

void LocalAdMediation::SetHasUserConsent(bool hasConsent) {
  LogCall("SetHasUserConsent", {{"hasUserConsent", hasConsent}});
  hasUserConsent_ = hasConsent;
}

void LocalAdMediation::SetMuted(bool muted) {
  LogCall("SetMuted", {{"muted", muted}});
  muted_ = muted;
}

void LocalAdMediation::ShowMediationDebugger() { LogCall("ShowMediationDebugger"); }

// ---- full-screen ads ----------------------------------------------------------------------------

void LocalAdMediation::Load(AdFormat format, const std::string& adUnitId) {
  const std::string call = fmt::format("Load{}", ToString(format));
  Unit& unit = UnitFor(format, adUnitId);
  ServiceJson fields = WithUnit(adUnitId, Parameters(unit.extraParameters, unit.localParameters));
  // A repeated load is only logged and raises no event, so a caller whose ad is already loaded
  // must ask IsReady instead of waiting for another OnLoaded.
  const char* ignored = unit.status == UnitStatus::Loading ? "already loading"
                        : unit.status == UnitStatus::Ready ? "already loaded"
                                                           : nullptr;
  if (ignored) fields["ignored"] = ignored;
  LogCall(call, std::move(fields));
  if (ignored) return;

  // The status stays Idle here, so the same unit can be loaded again once the start has finished.
  // The error goes through the queue like other load results.
  if (!initialised_ || !unit.declared) {
    const AdError error = !initialised_
                              ? AdError{AdErrorCode::NotInitialised, "The service has not finished starting", {}}
                              : AdError{AdErrorCode::UnknownAdUnit, "The ad unit was not named at start", {}};
    After(0, [this, format, adUnitId, error] { FailFullscreenLoad(format, adUnitId, error); });
    return;
  }
  unit.status = UnitStatus::Loading;
  unit.serial = nextSerial_++;
  After(settings_.loadLatency,
        [this, key = UnitKey{format, adUnitId}, serial = unit.serial] { FinishFullscreenLoad(key, serial); });
}

// Settles the load as Ready with a fresh ad or as Idle with an error. The outcome is drawn now and
// not when Load was called, so fill settings changed during the latency still count.
void LocalAdMediation::FinishFullscreenLoad(const UnitKey& key, std::uint64_t serial) {
  Unit* unit = Find(key);
  if (!unit || unit->serial != serial || unit->status != UnitStatus::Loading) return;
  if (const auto error = DrawLoadOutcome()) {
    // Idle before the event lets an OnLoadFailed handler call Load again without being told it is
    // already loading.
    unit->status = UnitStatus::Idle;
    FailFullscreenLoad(key.first, key.second, *error);
    return;
  }
  unit->status = UnitStatus::Ready;
  unit->ad = NewAd(key.first, key.second);
  const AdInfo ad = unit->ad;
  LogEvent(key.first, "OnLoaded", ToJson(ad));
  EventsOf(key.first).OnLoaded.Invoke(ad);
}

void LocalAdMediation::FailFullscreenLoad(AdFormat format, const std::string& adUnitId, const AdError& error) {
  LogEvent(format, "OnLoadFailed", {{"adUnitId", adUnitId}, {"error", ToJson(error)}});
  EventsOf(format).OnLoadFailed.Invoke(adUnitId, error);
}

bool LocalAdMediation::IsReady(AdFormat format, const std::string& adUnitId) const {
  const Unit* unit = Find({format, adUnitId});
  return initialised_ && unit && unit->status == UnitStatus::Ready;
}

// Refusals are tested in order: no ad ready, another ad on screen, then the displayFails setting.
// An ad refused because another is playing stays Ready and can be shown later; a display failure
// uses it up.
void LocalAdMediation::Show(AdFormat format, const std::string& adUnitId, const std::string& placement) {
  LogCall(fmt::format("Show{}", ToString(format)), {{"adUnitId", adUnitId}, {"placement", placement}});
  Unit* unit = Find({format, adUnitId});
  const bool ready = IsReady(format, adUnitId);
  // Without a ready ad, a bare AdInfo with the id and format lets OnDisplayFailed still name the
  // unit. IsReady is false for a null unit, so testing it first also guards the dereference.
  AdInfo ad = ready ? unit->ad : AdInfo{adUnitId, format, {}, {}, 0, RevenuePrecision::Undefined, {}};
  ad.placement = placement;
  if (!ready) {
    After(0, [this, ad] { FailDisplay(ad, {AdErrorCode::NotReady, "No ad is loaded for this unit", {}}); });
    return;
  }
  if (showingFullscreen_) {
    After(0, [this, ad] { FailDisplay(ad, {AdErrorCode::AlreadyShowing, "Another ad is on screen", {}}); });
    return;
  }
  unit->status = UnitStatus::Idle;  // a shown ad is used up, whether it plays or not
  if (settings_.displayFails) {
    After(0, [this, ad] {
      FailDisplay(ad, {AdErrorCode::DisplayFailed, "The ad could not be shown", {5, "Presentation failed"}});
    });
    return;
  }
  // Set at once, not when OnDisplayed comes, so a second Show before the queue runs gets
  // AlreadyShowing.
  showingFullscreen_ = true;
  PlayFullscreen(ad);
}

void LocalAdMediation::FailDisplay(const AdInfo& ad, const AdError& error) {
  ServiceJson fields = ToJson(ad);
  fields["error"] = ToJson(error);
  LogEvent(ad.format, "OnDisplayFailed", std::move(fields));
  EventsOf(ad.format).OnDisplayFailed.Invoke(ad, error);
}

// Posts the whole run up front from the settings as they are now. With a play time of 10 seconds,
// OnDisplayed and OnRevenuePaid are due at 0, OnClicked at 5 if enabled, and EndFullscreen at 10.
void LocalAdMediation::PlayFullscreen(const AdInfo& ad) {
  const double playTime = ad.format == AdFormat::Rewarded ? settings_.rewardedPlayTime : settings_.interstitialPlayTime;
  After(0, [this, ad] {
    LogEvent(ad.format, "OnDisplayed", ToJson(ad));
    EventsOf(ad.format).OnDisplayed.Invoke(ad);
    LogEvent(ad.format, "OnRevenuePaid", ToJson(ad));
    EventsOf(ad.format).OnRevenuePaid.Invoke(ad);
  });
  if (settings_.clickWhileShowing) {
    After(playTime / 2, [this, ad] {
      LogEvent(ad.format, "OnClicked", ToJson(ad));
      EventsOf(ad.format).OnClicked.Invoke(ad);
    });
  }
  After(playTime, [this, ad] { EndFullscreen(ad); });
}

void LocalAdMediation::EndFullscreen(const AdInfo& ad) {
  showingFullscreen_ = false;  // before the callbacks, so they may show the next ad
  auto hidden = [this, &ad] {
    LogEvent(ad.format, "OnHidden", ToJson(ad));
    EventsOf(ad.format).OnHidden.Invoke(ad);
  };
  if (ad.format != AdFormat::Rewarded) {
    hidden();
    return;
  }
  // Copied before any handler runs, so an OnHidden handler that changes the settings does not
  // alter the reward of this ad.
  const Reward reward = settings_.reward;
  auto rewarded = [this, &ad, &reward] {
    ServiceJson fields = ToJson(ad);
    fields["reward"] = ToJson(reward);
    LogEvent(ad.format, "OnReceivedReward", std::move(fields));
    rewardedEvents.OnReceivedReward.Invoke(ad, reward);
  };
  if (settings_.rewardedEndOrder == RewardedEndOrder::RewardFirst) {
    rewarded();
    hidden();
  } else {
    hidden();
    rewarded();
  }
}

// ---- banners ------------------------------------------------------------------------------------

void LocalAdMediation::CreateBanner(const std::string& adUnitId, BannerPosition position) {
  Unit& unit = UnitFor(AdFormat::Banner, adUnitId);
  ServiceJson fields = {{"adUnitId", adUnitId}, {"position", ToString(position)}};
  // A second create neither moves the banner nor loads again; it must be destroyed first to get
  // another position.
  if (unit.bannerCreated) {
    fields["ignored"] = "already created";
    LogCall("CreateBanner", std::move(fields));
    return;
  }
  fields.update(Parameters(unit.extraParameters, unit.localParameters));
  LogCall("CreateBanner", std::move(fields));
  if (!initialised_ || !unit.declared) {
    const AdError error = !initialised_
                              ? AdError{AdErrorCode::NotInitialised, "The service has not finished starting", {}}
                              : AdError{AdErrorCode::UnknownAdUnit, "The ad unit was not named at start", {}};
    After(0, [this, adUnitId, error] {
      LogEvent(AdFormat::Banner, "OnLoadFailed", {{"adUnitId", adUnitId}, {"error", ToJson(error)}});
      bannerEvents.OnLoadFailed.Invoke(adUnitId, error);
    });
    return;
  }
  unit.bannerCreated = true;
  unit.bannerVisible = false;
  unit.bannerAutoRefresh = true;
  unit.bannerPosition = position;
  LoadBanner({AdFormat::Banner, adUnitId});
}

// Used for the first load and for each refresh, both of which have made sure the unit exists. The
// previous ad stays in the unit meanwhile, and the new serial cuts off what was scheduled for the
// earlier load.
void LocalAdMediation::LoadBanner(const UnitKey& key) {
  Unit& unit = *Find(key);
  unit.status = UnitStatus::Loading;
  unit.serial = nextSerial_++;
  After(settings_.loadLatency, [this, key, serial = unit.serial] { FinishBannerLoad(key, serial); });
}

void LocalAdMediation::FinishBannerLoad(const UnitKey& key, std::uint64_t serial) {
  Unit* unit = Find(key);
  if (!unit || unit->serial != serial || !unit->bannerCreated) return;
  // Scheduled before the outcome is drawn, so a failed load is tried again after the interval too.
  ScheduleBannerRefresh(key, serial);
  if (const auto error = DrawLoadOutcome()) {
    // The banner keeps showing its last ad, if any, until a refresh fills.
    unit->status = unit->ad.creativeId.empty() ? UnitStatus::Idle : UnitStatus::Ready;
    LogEvent(AdFormat::Banner, "OnLoadFailed", {{"adUnitId", key.second}, {"error", ToJson(*error)}});
    bannerEvents.OnLoadFailed.Invoke(key.second, *error);
    return;
  }
  unit->status = UnitStatus::Ready;
  unit->ad = NewAd(AdFormat::Banner, key.second);
  unit->bannerPaid = false;
  const AdInfo ad = unit->ad;
  LogEvent(AdFormat::Banner, "OnLoaded", ToJson(ad));
  bannerEvents.OnLoaded.Invoke(ad);
  // The OnLoaded handler may have hidden or destroyed the banner, so the unit is looked up afresh
  // before paying.
  if (const Unit* still = Find(key); still && still->serial == serial && still->bannerVisible) PayBanner(key, serial);
}

// Keeps one chain of checks per serial. With an interval of 30 seconds, a banner hidden at the
// 30-second check and shown at 40 starts reloading at 60. An interval of 0 or less ends the chain,
// and raising it later has no effect until another load finishes.
void LocalAdMediation::ScheduleBannerRefresh(const UnitKey& key, std::uint64_t serial) {
  if (settings_.bannerRefreshInterval <= 0) return;
  After(settings_.bannerRefreshInterval, [this, key, serial] {
    const Unit* unit = Find(key);
    if (!unit || unit->serial != serial || !unit->bannerCreated) return;
    // A hidden or paused banner does not reload; it looks again one interval later.
    if (unit->bannerAutoRefresh && unit->bannerVisible) {
      LoadBanner(key);
    } else {
      ScheduleBannerRefresh(key, serial);
    }
  });
}

// An empty creativeId means no ad has loaded yet. bannerPaid is set before the event, so a handler
// that calls ShowBanner cannot cause a second payment.
void LocalAdMediation::PayBanner(const UnitKey& key, std::uint64_t serial) {
  Unit* unit = Find(key);
  if (!unit || unit->serial != serial || unit->bannerPaid || unit->ad.creativeId.empty()) return;
  unit->bannerPaid = true;
  const AdInfo ad = unit->ad;
  LogEvent(AdFormat::Banner, "OnRevenuePaid", ToJson(ad));
  bannerEvents.OnRevenuePaid.Invoke(ad);
}

LocalAdMediation::Unit* LocalAdMediation::FindBanner(const std::string& adUnitId, const char* call) {
  Unit* unit = Find({AdFormat::Banner, adUnitId});
  if (!unit || !unit->bannerCreated) {
    LogCall(call, {{"adUnitId", adUnitId}, {"ignored", "no banner"}});
    return nullptr;
  }
  LogCall(call, {{"adUnitId", adUnitId}});
  return unit;
}

void LocalAdMediation::ShowBanner(const std::string& adUnitId) {
  Unit* unit = FindBanner(adUnitId, "ShowBanner");
  if (!unit) return;
  unit->bannerVisible = true;
  // Pays for an ad that loaded while the banner was hidden. The queued call checks again: hiding
  // the banner first leaves the ad unpaid for the next ShowBanner, and a refresh begun meanwhile
  // voids it through the serial.
  if (!unit->bannerPaid && !unit->ad.creativeId.empty()) {
    After(0, [this, key = UnitKey{AdFormat::Banner, adUnitId}, serial = unit->serial] {
      const Unit* still = Find(key);
      if (still && still->bannerVisible) PayBanner(key, serial);
    });
  }
}

void LocalAdMediation::HideBanner(const std::string& adUnitId) {
  if (Unit* unit = FindBanner(adUnitId, "HideBanner")) unit->bannerVisible = false;
}

void LocalAdMediation::StartBannerAutoRefresh(const std::string& adUnitId) {
  if (Unit* unit = FindBanner(adUnitId, "StartBannerAutoRefresh")) unit->bannerAutoRefresh = true;
}

void LocalAdMediation::StopBannerAutoRefresh(const std::string& adUnitId) {
  if (Unit* unit = FindBanner(adUnitId, "StopBannerAutoRefresh")) unit->bannerAutoRefresh = false;
}

void LocalAdMediation::DestroyBanner(const std::string& adUnitId) {
  Unit* unit = FindBanner(adUnitId, "DestroyBanner");
  if (!unit) return;
  // The unit's parameters stay for a banner created again; the banner and its answers go.
  unit->bannerCreated = false;
  unit->bannerVisible = false;
  unit->bannerPaid = false;
  unit->status = UnitStatus::Idle;
  unit->ad = {};
  // Load answers and refreshes still queued carry the old serial, so they stay void even if the
  // same id is created again before they run.
  unit->serial = nextSerial_++;
}

bool LocalAdMediation::IsBannerVisible(const std::string& adUnitId) const {
  const Unit* unit = Find({AdFormat::Banner, adUnitId});
  return unit && unit->bannerCreated && unit->bannerVisible;
}

// ---- parameters ---------------------------------------------------------------------------------

void LocalAdMediation::SetExtraParameter(AdFormat format, const std::string& adUnitId, const std::string& key,
                                         const std::string& value) {
  LogCall(fmt::format("Set{}ExtraParameter", ToString(format)),
          {{"adUnitId", adUnitId}, {"key", key}, {"value", value}});
  UnitFor(format, adUnitId).extraParameters[key] = value;
}

void LocalAdMediation::SetLocalParameter(AdFormat format, const std::string& adUnitId, const std::string& key,
                                         std::shared_ptr<const OpaquePayload> value) {
  LogCall(fmt::format("Set{}LocalParameter", ToString(format)),
          {{"adUnitId", adUnitId}, {"key", key}, {"value", value ? value->Describe() : ServiceJson()}});
  auto& local = UnitFor(format, adUnitId).localParameters;
  // Null removes the parameter, which keeps the stored pointers non-null for Parameters.
  if (value) {
    local[key] = std::move(value);
  } else {
    local.erase(key);
  }
}

// ---- helpers ------------------------------------------------------------------------------------

std::optional<AdError> LocalAdMediation::DrawLoadOutcome() {
  // A fixed error code comes before the fill rate. At a rate of 0.7 a draw of 0.65 fills and 0.8
  // gives NoFill; rates of 0 or below and of 1 or above decide without a draw and leave the random
  // sequence where it was.
  if (settings_.loadErrorCode != 0) {
    return AdError{settings_.loadErrorCode, "The ad failed to load", {settings_.loadErrorCode, "Network request failed"}};
  }
  const bool fills = settings_.fillRate >= 1 || (settings_.fillRate > 0 && random_.value() < settings_.fillRate);
  if (!fills) return AdError{AdErrorCode::NoFill, "No fill", {3, "No ad to show"}};
  return std::nullopt;
}

// The creative number goes up with each ad across the formats, so creativeId is never empty for a
// loaded ad; the banner code relies on that.
AdInfo LocalAdMediation::NewAd(AdFormat format, const std::string& adUnitId) {
  return AdInfo{adUnitId,
                format,
                settings_.networkName,
                {},
                RevenueOf(format),
                settings_.revenuePrecision,
                fmt::format("creative-{}", nextCreative_++)};
}

double LocalAdMediation::RevenueOf(AdFormat format) const {
  switch (format) {
    case AdFormat::Interstitial: return settings_.interstitialRevenue;
    case AdFormat::Rewarded: return settings_.rewardedRevenue;
    case AdFormat::Banner: return settings_.bannerRevenue;
  }
  return 0;
}

FullscreenAdEvents& LocalAdMediation::EventsOf(AdFormat format) {
  return format == AdFormat::Rewarded ? static_cast<FullscreenAdEvents&>(rewardedEvents) : interstitialEvents;
}

LocalAdMediation::Unit* LocalAdMediation::Find(const UnitKey& key) {
  const auto it = units_.find(key);
  return it == units_.end() ? nullptr : &it->second;
}

const LocalAdMediation::Unit* LocalAdMediation::Find(const UnitKey& key) const {
  const auto it = units_.find(key);
  return it == units_.end() ? nullptr : &it->second;
}

void LocalAdMediation::LogCall(std::string_view call, ServiceJson fields) {
  ServiceLog::Current().RecordCall(kServiceName, call, fields);
}

void LocalAdMediation::LogEvent(AdFormat format, std::string_view event, ServiceJson fields) {
  ServiceLog::Current().RecordEvent(kServiceName, fmt::format("{}.{}", ToString(format), event), fields);
}

void LocalAdMediation::LogEvent(std::string_view event, ServiceJson fields) {
  ServiceLog::Current().RecordEvent(kServiceName, event, fields);
}

// Delayed work goes through here to carry the lifetime token; a call posted without it could run
// after this object is gone.
void LocalAdMediation::After(double seconds, std::function<void()> call) {
  ServiceQueue::Current().Post(seconds, std::move(call), lifetime_.Token());
}

}  // namespace engine::services
