#pragma once
// Header bidding before the first ad loads: one bid request per ad kind (banner, interstitial,
// rewarded), each answer (bid or error) handed to the ad-mediation service as a local parameter
// of the matching ad unit, so that unit's next load can use it. The start-up waits for the
// three answers, at most kAnswerTimeoutSeconds of real time: a request still unanswered then is
// logged and counts as an error answer.

#include <optional>
#include <string>

#include "engine/content/Asset.h"
#include "engine/content/Fields.h"
#include "engine/content/Resources.h"
#include "engine/core/Component.h"
#include "engine/flow/Task.h"
#include "engine/services/HeaderBidding.h"
#include "rewards/AdsManager.h"

class AdsAmazonPublisherServicesSettingsAsset : public engine::Asset {
  ENGINE_ASSET(AdsAmazonPublisherServicesSettingsAsset)
 public:
  struct PlatformSettings {
    std::string AppId;
    std::string BannerSlotId;
    std::string MRecSlotId;  // read by nothing
    std::string InterstitialSlotId;
    std::string RewardedSlotId;
    void Fields(engine::FieldVisitor& f);
  };

  std::optional<PlatformSettings> Android;

  void Fields(engine::FieldVisitor& f) override { f("Android", Android); }

  const std::optional<PlatformSettings>& Settings() const { return Android; }
  // The field of Android, or empty when there are no Android settings.
  std::string AppId() const { return Android ? Android->AppId : std::string(); }
  std::string BannerSlotId() const { return Android ? Android->BannerSlotId : std::string(); }
  std::string MRecSlotId() const { return Android ? Android->MRecSlotId : std::string(); }
  std::string InterstitialSlotId() const { return Android ? Android->InterstitialSlotId : std::string(); }
  std::string RewardedSlotId() const { return Android ? Android->RewardedSlotId : std::string(); }
};

class AdsAmazonPublisherServicesModule : public engine::Component {
  ENGINE_COMPONENT(AdsAmazonPublisherServicesModule)
 public:
  static constexpr const char* AmazonAdResponseKey = "amazon_ad_response";
  static constexpr const char* AmazonAdErrorKey = "amazon_ad_error";
  static constexpr float kAnswerTimeoutSeconds = 10;
  static constexpr int kTimeoutErrorCode = 408;  // the error code of a request that never answered

  engine::ResourceRef<AdsAmazonPublisherServicesSettingsAsset> settings;
  engine::ResourceRef<AdsManager> adsManager;

  bool IsBannerInitialized = false;
  bool IsInterstitialInitialized = false;
  bool IsRewardInitialized = false;
  bool IsAllInitCompleted() const { return IsBannerInitialized && IsInterstitialInitialized && IsRewardInitialized; }

  void Fields(engine::FieldVisitor& f) override;

  // Starts the three requests and waits for their answers (bounded, see above).
  engine::Task<> InitializeAsync(engine::CancellationToken ct);
  // Each starts one bid request and returns at once.
  void InitializeBanner(const std::string& bannerSlotId, const std::string& adUnitId);
  void InitializeInterstitialAsync(const std::string& interstitialSlotId, const std::string& adUnitId);
  void InitializeRewardedAsync(const std::string& rewardedSlotId, const std::string& adUnitId);

 private:
  enum class Kind { Banner, Interstitial, Rewarded };
  static const char* NameOf(Kind kind);
  bool& FlagOf(Kind kind);
  void OnAnswer(Kind kind, const std::string& adUnitId, const engine::services::BidResult& result);
  // Gives the units of the requests still unanswered an error answer.
  void TimeOutMissing();

  std::string answerUnits_[3];  // the unit each kind's answer goes to
};
