/*
 * Starts analytics and, on request, ads as detached tasks, so the caller goes on without waiting
 * for either.
 */
#include "app/SceneServices.h"

#include "engine/flow/Task.h"
#include "rewards/AdsManager.h"
#include "services/ByteBrewProvider.h"
#include "services/GameAnalyticsVS.h"

namespace app {
namespace {

// ByteBrew runs detached, so it does not hold up GameAnalytics. The paid impressions are
// subscribed only after the remote config wait has ended.
engine::Task<> StartAnalyticsAsync() {
  engine::Forget(ByteBrewProvider::InitAsync({}), "ByteBrewProvider.InitAsync");
  co_await GameAnalyticsVS::InitAsync({});
  co_await GameAnalyticsVS::WaitForRemoteConfigReady({});
  GameAnalyticsVS::SubscribePaidImpressions();
}

engine::Task<> StartAdsAsync(AdsManager& ads) {
  co_await ads.InitAdsAsync({});
  ads.LoadAds();
}

}  // namespace

void StartSceneServices(bool withAds) {
  engine::Forget(StartAnalyticsAsync(), "StartAnalytics");
  if (!withAds) return;
  // Without an AdsManager instance the ads are skipped silently.
  if (AdsManager* ads = AdsManager::Instance()) engine::Forget(StartAdsAsync(*ads), "StartAds");
}

}  // namespace app
