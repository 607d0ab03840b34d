/*
 * Asks for one header bid each for banner, interstitial and rewarded ads and attaches every
 * answer, bid or error, to its ad unit in the mediation. InitializeAsync sends the requests side
 * by side, then waits frame by frame until all kinds are settled or the deadline passes. Answers
 * reach the mediation through OnAnswer alone; TimeOutMissing sends it an error for each kind still
 * open. One flag per kind records that it is settled, so the first answer counts and later ones
 * are dropped.
 */
#include "rewards/AdsAmazonPublisherServicesModule.h"

#include <fmt/format.h>

#include <memory>

#include "engine/core/Log.h"
#include "engine/flow/FrameWait.h"
#include "engine/flow/Time.h"
#include "engine/services/AdMediation.h"
#include "engine/services/ServiceSettings.h"
#include "engine/services/Services.h"

using engine::services::BidResult;

void AdsAmazonPublisherServicesSettingsAsset::PlatformSettings::Fields(engine::FieldVisitor& f) {
  f("AppId", AppId);
  f("BannerSlotId", BannerSlotId);
  f("MRecSlotId", MRecSlotId);
  f("InterstitialSlotId", InterstitialSlotId);
  f("RewardedSlotId", RewardedSlotId);
}

void AdsAmazonPublisherServicesModule::Fields(engine::FieldVisitor& f) {
  f("settings", settings);
  f("adsManager", adsManager);
}

const char* AdsAmazonPublisherServicesModule::NameOf(Kind kind) {
  switch (kind) {
    case Kind::Banner: return "Banner";
    case Kind::Interstitial: return "Interstitial";
    case Kind::Rewarded: return "Rewarded";
  }
  return "";
}

// Returns a reference so that OnAnswer can test the flag and later set it through the same name.
bool& AdsAmazonPublisherServicesModule::FlagOf(Kind kind) {
  switch (kind) {
    case Kind::Banner: return IsBannerInitialized;
    case Kind::Interstitial: return IsInterstitialInitialized;
    case Kind::Rewarded: break;
  }
  return IsRewardInitialized;
}

engine::Task<> AdsAmazonPublisherServicesModule::InitializeAsync(engine::CancellationToken ct) {
  const AdsAmazonPublisherServicesSettingsAsset* ids = settings.Get();
  const AdsManager* ads = adsManager.Get();
  if (!ids || !ads) {
    engine::Log::Warning("[APS] no settings or no ad manager; header bidding skipped");
    co_return;
  }
  engine::services::Services::GetHeaderBidding().Initialize(ids->AppId(),
                                                            engine::services::ServiceSettings::Current().headerBidding.testMode);
  InitializeBanner(ids->BannerSlotId(), ads->bannerAdUnitID);
  if (ads->interstitialAdUnitIDs.empty()) {
    engine::Log::Warning("[APS] Interstitial: the ad manager lists no interstitial unit; no bid requested");
    // No request goes out, so no answer will ever set this flag; without this line the wait below
    // would last until the deadline.
    IsInterstitialInitialized = true;
  } else {
    // Only the first unit in the list gets a bid.
    InitializeInterstitialAsync(ids->InterstitialSlotId(), ads->interstitialAdUnitIDs.front());
  }
  if (ads->rewardedAdUnitIDs.empty()) {
    engine::Log::Warning("[APS] Rewarded: the ad manager lists no rewarded unit; no bid requested");
    IsRewardInitialized = true;
  } else {
    InitializeRewardedAsync(ids->RewardedSlotId(), ads->rewardedAdUnitIDs.front());
  }
  // One deadline, set after the requests are sent, covers all kinds, so slow answers do not add up
  // to several timeouts.
  const float deadline = engine::Time::realtimeSinceStartup() + kAnswerTimeoutSeconds;
  // Completion is tested before the deadline, so answers that are already in cost no wait, and one
  // that arrives in the last frame still counts.
  while (!IsAllInitCompleted()) {
    if (engine::Time::realtimeSinceStartup() >= deadline) {
      TimeOutMissing();
      break;
    }
    co_await engine::NextFrame(ct);
  }
}

void AdsAmazonPublisherServicesModule::InitializeBanner(const std::string& bannerSlotId, const std::string& adUnitId) {
  engine::services::BannerBidRequest request;
  const bool tablet = engine::services::Services::GetAdMediation().IsTablet();
  request.width = tablet ? 728 : 320;
  request.height = tablet ? 90 : 50;
  request.slotId = bannerSlotId;
  // Kept for TimeOutMissing, which has no request at hand. The slot must equal the integer value
  // of the Kind, as the lookup there casts it.
  answerUnits_[0] = adUnitId;
  // The answer may come after the module is gone; the handle then gives null and the answer is
  // dropped. The unit id is captured by copy for the same reason, since the caller's string may
  // not live that long.
  engine::Handle<AdsAmazonPublisherServicesModule> self = this;
  engine::services::Services::GetHeaderBidding().RequestBannerBid(request, [self, adUnitId](const BidResult& result) {
    if (auto* module = self.Get()) module->OnAnswer(Kind::Banner, adUnitId, result);
  });
}

void AdsAmazonPublisherServicesModule::InitializeInterstitialAsync(const std::string& interstitialSlotId,
                                                                   const std::string& adUnitId) {
  // Stored before the request, so the unit is known however the answer comes about.
  answerUnits_[1] = adUnitId;
  engine::Handle<AdsAmazonPublisherServicesModule> self = this;
  engine::services::Services::GetHeaderBidding().RequestVideoBid(
      {interstitialSlotId, 320, 480}, [self, adUnitId](const BidResult& result) {
        if (auto* module = self.Get()) module->OnAnswer(Kind::Interstitial, adUnitId, result);
      });
}

void AdsAmazonPublisherServicesModule::InitializeRewardedAsync(const std::string& rewardedSlotId,
                                                               const std::string& adUnitId) {
  answerUnits_[2] = adUnitId;
  engine::Handle<AdsAmazonPublisherServicesModule> self = this;
  engine::services::Services::GetHeaderBidding().RequestVideoBid(
      {rewardedSlotId, 320, 480}, [self, adUnitId](const BidResult& result) {
        if (auto* module = self.Get()) module->OnAnswer(Kind::Rewarded, adUnitId, result);
      });
}

void AdsAmazonPublisherServicesModule::OnAnswer(Kind kind, const std::string& adUnitId, const BidResult& result) {
  bool& answered = FlagOf(kind);
  if (answered) return;  // timed out before: it already counts as an error answer
  std::shared_ptr<const engine::services::OpaquePayload> payload;
  const char* key = nullptr;
  // Success and failure differ only in the key and the payload; both are passed on, so the
  // mediation also learns of a failed bid.
  if (result.Succeeded()) {
    engine::Log::InfoF("[APS] {}: onSuccess", NameOf(kind));
    key = AmazonAdResponseKey;
    payload = result.response;
  } else {
    engine::Log::WarningF("[APS] {}: onFailedWithError", NameOf(kind));
    key = AmazonAdErrorKey;
    payload = result.error;
  }
  auto& ads = engine::services::Services::GetAdMediation();
  switch (kind) {
    case Kind::Banner: ads.SetBannerLocalParameter(adUnitId, key, payload); break;
    case Kind::Interstitial: ads.SetInterstitialLocalParameter(adUnitId, key, payload); break;
    case Kind::Rewarded: ads.SetRewardedLocalParameter(adUnitId, key, payload); break;
  }
  // Set last, so once a kind counts as settled through an answer, its parameter is already with
  // the mediation.
  answered = true;
}

void AdsAmazonPublisherServicesModule::TimeOutMissing() {
  for (Kind kind : {Kind::Banner, Kind::Interstitial, Kind::Rewarded}) {
    // Skips kinds that were answered or had no unit to ask for, so a real bid is not overwritten
    // by a timeout.
    if (FlagOf(kind)) continue;
    engine::Log::WarningF("[APS] {}: no answer after {} s", NameOf(kind), kAnswerTimeoutSeconds);
    BidResult timedOut;
    auto error = std::make_shared<engine::services::BidError>();
    error->code = kTimeoutErrorCode;
    error->message = fmt::format("No answer after {} s", kAnswerTimeoutSeconds);
    timedOut.error = std::move(error);
    // Going through OnAnswer also sets the flag, which makes a real answer arriving later return
    // early.
    OnAnswer(kind, answerUnits_[static_cast<int>(kind)], timedOut);
  }
}
