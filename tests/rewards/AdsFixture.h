#pragma once
// An engine over a content folder of the test's own with an "AdsManager" asset, the ad-mediation
// stand-in installed with the test's settings, and a rewarded-ad button (button, loading cover,
// token object) to request with.

#include <unistd.h>

#include <atomic>
#include <cmath>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "engine/core/GameObject.h"
#include "engine/services/LocalAdMediation.h"
#include "engine/services/ServiceLog.h"
#include "engine/services/Services.h"
#include "engine/testing/EngineFixture.h"
#include "engine/ui/Button.h"
#include "rewards/AdsManager.h"
#include "rewards/RewardsTypes.h"
#include "rewards/TokenObject.h"

namespace rewards_test {

namespace fs = std::filesystem;
using engine::services::LocalAdMediation;
using engine::services::ServiceJson;
using engine::services::ServiceLog;

inline constexpr const char* kInter = "inter-a";
inline constexpr const char* kInter2 = "inter-b";
inline constexpr const char* kRewarded = "rewarded-a";
inline constexpr const char* kBanner = "banner-a";

// The process id keeps test processes running side by side apart, and the counter does the same
// for fixtures within one process.
inline fs::path MakeAdsContent(const std::string& adsJson) {
  static std::atomic<int> serial{0};
  const fs::path dir =
      fs::temp_directory_path() / ("rewards-tests-" + std::to_string(::getpid()) + "-" + std::to_string(serial++));
  fs::create_directories(dir / "resources");
  // The temporary stream closes at the end of the statement, so the asset is on disk before the
  // engine gets the folder.
  std::ofstream(dir / "resources" / "AdsManager.json") << adsJson;
  return dir;
}

inline const char* kDefaultAds = R"({"asset": "AdsManager", "fields": {
    "interstitialAdUnitIDs": ["inter-a", "inter-b"], "rewardedAdUnitIDs": ["rewarded-a"],
    "bannerAdUnitID": "banner-a", "interval": 15}})";

class AdsFixture : public engine::testing::EngineFixture {
 protected:
  explicit AdsFixture(const std::string& adsJson = kDefaultAds) : EngineFixture(MakeAdsContent(adsJson)) {
    RegisterRewardsTypes();
    settings.initLatency = 0.5;
    settings.loadLatency = 1.0;
    settings.rewardedPlayTime = 3.0;
    settings.interstitialPlayTime = 2.0;
    settings.bannerRefreshInterval = 0;
    LoadSceneText(R"({"objects": []})", "Game");
  }
  // Runs before the base class is destroyed, so the engine can still be asked for its folder.
  ~AdsFixture() override { fs::remove_all(engine().options().contentRoot); }

  // Rounds up so that the whole time has passed. The small subtraction absorbs floating-point
  // excess: a quotient of 30.0000000004 gives 30 frames, not 31.
  static int FramesFor(double seconds) { return static_cast<int>(std::ceil(seconds / kFrame - 1e-6)); }
  void StepSeconds(double seconds) { Step(FramesFor(seconds)); }

  // Installs the stand-in with `settings`, starts the service through the ad manager and waits
  // until it is up.
  AdsManager& Started() {
    mediation = &static_cast<LocalAdMediation&>(
        engine::services::Services::Install(std::make_unique<LocalAdMediation>(settings)));
    ads = AdsManager::Instance();
    engine::Forget(ads->InitAdsAsync({}), "init");
    StepSeconds(settings.initLatency + 0.1);
    EXPECT_TRUE(ads->IsInitialize());
    return *ads;
  }

  // A loaded rewarded unit.
  AdsManager& StartedAndLoaded() {
    Started();
    ads->LoadAd(kRewarded);
    StepSeconds(settings.loadLatency + 0.1);
    EXPECT_TRUE(ads->IsAdReady(kRewarded));
    return *ads;
  }

  // The ad button of a reward dialog.
  void MakeButton() {
    buttonObject = engine::GameObject::Create("RewardButton");
    button = buttonObject->AddComponent<engine::ui::Button>();
    cover = engine::GameObject::Create("LoadingCover");
    cover->SetParent(buttonObject, false);
    // Starts hidden, so a cover found active was put there by a request.
    cover->SetActive(false);
    // Sits on the button's own object, so disabling or destroying that object reaches the token
    // too.
    token = buttonObject->AddComponent<TokenObject>();
  }

  // A request from the button that counts what it hears.
  void Request(AnalyticsHub::AdRewardType type = AnalyticsHub::AdRewardType::RewardGemGet) {
    // A second request reuses the button and token, and `heard` keeps growing across both.
    if (!buttonObject) MakeButton();
    ads->ShowRewardedAd(
        0, [this] { heard.push_back("start"); }, [this] { heard.push_back("end"); },
        [this] { heard.push_back("grant"); }, [this] { heard.push_back("fail"); }, button, cover, token, type, 0);
  }

  int Count(const std::string& what) const {
    return static_cast<int>(std::count(heard.begin(), heard.end(), what));
  }
  static std::size_t Calls(const char* service, const char* call) { return ServiceLog::Current().Find(service, call).size(); }
  static std::size_t AdCalls(const char* call) { return Calls(LocalAdMediation::kServiceName, call); }

  engine::services::AdMediationSettings settings;
  // Null until Started() runs, as is `ads`.
  LocalAdMediation* mediation = nullptr;
  AdsManager* ads = nullptr;
  engine::GameObject* buttonObject = nullptr;
  engine::ui::Button* button = nullptr;
  engine::GameObject* cover = nullptr;
  TokenObject* token = nullptr;
  std::vector<std::string> heard;
};

}  // namespace rewards_test
