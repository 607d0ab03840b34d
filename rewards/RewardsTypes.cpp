#include "rewards/RewardsTypes.h"

#include "engine/content/Asset.h"
#include "engine/core/ComponentType.h"
#include "rewards/AdsAmazonPublisherServicesModule.h"
#include "rewards/AdsManager.h"
#include "rewards/InterstitialTimer.h"
#include "rewards/RewardButton.h"
#include "rewards/TicketManager.h"
#include "rewards/TokenObject.h"

void RegisterRewardsTypes() {
  engine::AssetTypes::Register<AdsManager>();
  engine::AssetTypes::Register<AdsAmazonPublisherServicesSettingsAsset>();
  engine::ComponentTypes::Register<TokenObject>();
  engine::ComponentTypes::Register<AdsAmazonPublisherServicesModule>();
  engine::ComponentTypes::Register<InterstitialTimer>();
  engine::ComponentTypes::Register<RewardButton>();
  engine::ComponentTypes::Register<TicketManager>();
}
