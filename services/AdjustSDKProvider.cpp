/*
 * Starts the attribution service and sends it events. Init runs StartService at most once and sets
 * isInitialized a frame later; events that arrive before that are dropped. Interstitial and reward
 * events pass through TryPushCampaignEvent, which keeps a saved count and picks the token for a
 * milestone. The flags, the host component and the cached settings asset share one
 * AttributionState per engine.
 */
#include "services/AdjustSDKProvider.h"

#include "engine/content/Resources.h"
#include "engine/core/Engine.h"
#include "engine/core/Handle.h"
#include "engine/core/Log.h"
#include "engine/device/Device.h"
#include "engine/flow/FrameWait.h"
#include "engine/services/Services.h"
#include "engine/store/PlayerPrefs.h"
#include "services/ConsentRegion.h"

namespace {

using engine::services::Attribution;

struct AttributionState {
  bool isInitialized = false;
  bool started = false;  // the service was started; it must not be started again
  engine::Handle<AdjustHost> adjustObject;
  engine::Handle<AdjustParams> params;
};

AttributionState& State() { return engine::Engine::Current().Statics<AttributionState>(); }
Attribution& Service() { return engine::services::Services::GetAttribution(); }

// Reads the consent region at the moment of the call. IsInConsentRegion is false until ad
// mediation is initialised, so mediation has to be up before Init for a user inside the region to
// be reported with "eea" as "1".
engine::services::ThirdPartySharing SharingOfConsentRegion() {
  engine::services::ThirdPartySharing sharing;  // neither enables nor disables sharing as a whole
  const std::string partner(AdjustSDKProvider::kPartner);
  if (IsInConsentRegion()) {
    sharing.AddGranularOption(partner, "eea", "1");
    sharing.AddGranularOption(partner, "ad_personalization", "0");
    sharing.AddGranularOption(partner, "ad_user_data", "0");
  } else {
    sharing.AddGranularOption(partner, "eea", "0");
  }
  return sharing;
}

void StartService() {
  engine::services::AttributionConfig config;
  config.appToken = AdjustSDKProvider::AppToken();
  config.environment = engine::services::AttributionEnvironment::Production;
  config.logLevel = engine::services::AttributionLogLevel::Warn;
  config.externalDeviceId = engine::Device::deviceUniqueIdentifier();
  config.sendInBackground = true;
  config.logSink = [](const std::string& line) { engine::Log::Info("Adjust: " + line); };

  // Handed over before Start, so the service already has the flags when it begins.
  Service().TrackThirdPartySharing(SharingOfConsentRegion());
  engine::GameObject* host = engine::GameObject::Create(std::string(AdjustSDKProvider::kObjectName));
  // The host is created only once per engine, so it has to outlive scene changes.
  host->DontDestroyOnLoad();
  State().adjustObject = host->AddComponent<AdjustHost>();
  // From here on Init skips this function, even if its frame wait is cancelled.
  State().started = true;
  Service().Start(config);
}

}  // namespace

void AdjustParams::Fields(engine::FieldVisitor& f) {
  f("tokenAndroid", tokenAndroid);
  f("tokenIOS", tokenIOS);
}

AdjustParams* AdjustParams::Instance() {
  AttributionState& state = State();
  if (AdjustParams* cached = state.params.Get()) return cached;
  AdjustParams* loaded = engine::Engine::Current().resources().Load<AdjustParams>(ScriptablePath());
  if (!loaded) {
    engine::Log::ErrorF("AdjustParams: no settings asset '{}' in the resources", ScriptablePath());
    return nullptr;
  }
  state.params = loaded;
  return loaded;
}

const std::vector<std::string>& AdjustTokens::TokenInterstitials() {
  // With a single token only the 10th count sends an event; a second entry would be sent at the
  // 20th.
  static const std::vector<std::string> tokens{"int10mlstn01"};
  return tokens;
}

const std::vector<std::string>& AdjustTokens::TokenRewards() {
  static const std::vector<std::string> tokens{"rwd10mlstn001"};
  return tokens;
}

engine::Task<> AdjustSDKProvider::Init(engine::CancellationToken ct) {
  if (State().isInitialized) co_return;
  // Kept apart from isInitialized because the wait below can be cancelled: the next call must then
  // wait again without starting the service twice.
  if (!State().started) StartService();
  co_await engine::NextFrame(ct);
  State().isInitialized = true;
}

bool AdjustSDKProvider::IsInitialized() { return State().isInitialized; }

std::string AdjustSDKProvider::AppToken() {
  const AdjustParams* params = AdjustParams::Instance();
  // Without the settings asset the token is empty, and StartService goes on with that.
  return params ? params->tokenAndroid : std::string();
}

engine::GameObject* AdjustSDKProvider::AdjustObject() {
  AdjustHost* host = State().adjustObject.Get();
  // Null before StartService has run, or once the host component is gone.
  return host ? host->gameObject() : nullptr;
}

void AdjustSDKProvider::InterstitialEvent(const AdInformation&) {
  TryPushCampaignEvent(kInterstitialEventKey, AdjustTokens::TokenInterstitials());
}

void AdjustSDKProvider::RewardEvent(const AdInformation&) {
  TryPushCampaignEvent(kRewardEventKey, AdjustTokens::TokenRewards());
}

void AdjustSDKProvider::TryPushCampaignEvent(std::string_view key, const std::vector<std::string>& tokens) {
  const std::string name(key);
  const int n = engine::PlayerPrefs::GetInt(name, 0) + 1;
  // The count is saved whether or not the service is initialised; a milestone reached before that
  // is counted, but MiscEvent drops its event.
  engine::PlayerPrefs::SetInt(name, n);
  // At n = 10, n / 10 is 1, so one token is enough and index 0 is sent; at n = 20 the list needs
  // two. The n > 9 test keeps the index from going negative when the saved count is 0 or less.
  if (n > 9 && n % 10 == 0 && tokens.size() >= static_cast<std::size_t>(n / 10)) {
    MiscEvent(tokens[static_cast<std::size_t>(n / 10 - 1)]);
  }
}

void AdjustSDKProvider::MiscEvent(const std::string& token) {
  if (!IsInitialized()) return;
  Service().TrackEvent({token, {}, {}});
}

void AdjustSDKProvider::TransactionEvent(const std::string& eventToken, const std::string& transactionID) {
  if (!IsInitialized()) return;
  Service().TrackEvent({eventToken, {{"transaction_id", transactionID}}, {}});
}
