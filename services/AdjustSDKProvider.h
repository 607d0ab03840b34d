#pragma once
// The attribution service: started once at start-up with the data-sharing flags of the user's
// consent region, and told of milestones. Closed interstitials and granted rewarded ads are
// counted in saved counters; the 10th of each kind goes to the service as a campaign event.
// Its state lives for the whole run (per engine).

#include <string>
#include <string_view>
#include <vector>

#include "engine/content/Asset.h"
#include "engine/content/Fields.h"
#include "engine/core/Component.h"
#include "engine/core/GameObject.h"
#include "engine/flow/Cancellation.h"
#include "engine/flow/Task.h"
#include "services/AdInformation.h"

// The service's application tokens, a settings asset in the named resources.
class AdjustParams : public engine::Asset {
  ENGINE_ASSET(AdjustParams)
 public:
  std::string tokenAndroid;
  std::string tokenIOS;  // read by nothing on this platform

  void Fields(engine::FieldVisitor& f) override;
  static std::string ScriptablePath() { return "AdjustParams"; }
  // The cached asset, loaded by name on first use; null (logged) when the resource is missing.
  static AdjustParams* Instance();
};

// The campaign event tokens of the milestones: the n-th token is sent at the (10 n)-th count.
struct AdjustTokens {
  static const std::vector<std::string>& TokenInterstitials();
  static const std::vector<std::string>& TokenRewards();
};

class AdjustSDKProvider {
 public:
  static constexpr std::string_view kObjectName = "Adjust";
  static constexpr std::string_view kInterstitialEventKey = "InterstitialEventKey";
  static constexpr std::string_view kRewardEventKey = "RewardEventKey";
  static constexpr std::string_view kPartner = "google_dma";

  // Starts the service and, one frame later, counts it initialised. The service is started at
  // most once per run: a call after a cancelled one only finishes the frame wait.
  static engine::Task<> Init(engine::CancellationToken ct);
  static bool IsInitialized();
  static std::string AppToken();
  static engine::GameObject* AdjustObject();

  static void InterstitialEvent(const AdInformation& info);
  static void RewardEvent(const AdInformation& info);
  // Counts one more under `key`; every 10th count sends the matching token while the list has one.
  static void TryPushCampaignEvent(std::string_view key, const std::vector<std::string>& tokens);
  // Each sends an event once initialised; before that the event is dropped.
  static void MiscEvent(const std::string& token);
  static void LogEvent(const std::string& eventToken) { MiscEvent(eventToken); }
  static void TransactionEvent(const std::string& eventToken, const std::string& transactionID);
  // Ad revenue goes to the analytics services instead.
  static void TrackAdRevenue(const AdInformation&) {}
};

// The component of the service's scene object.
class AdjustHost : public engine::Component {
  ENGINE_COMPONENT(AdjustHost)
};
