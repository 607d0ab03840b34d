#include "rewards/RewardsTypes.h"

#include "engine/content/Asset.h"
#include "engine/core/ComponentType.h"
#include "engine/core/Find.h"
#include "rewards/AdsAmazonPublisherServicesModule.h"
#include "rewards/AdsManager.h"
#include "rewards/BuffIconManager.h"
#include "rewards/CurrentGetGemCountViewer.h"
#include "rewards/InterstitialTimer.h"
#include "rewards/RewardButton.h"
#include "rewards/RewardDialog.h"
#include "rewards/RewardDialogMoney.h"
#include "rewards/RewardDialogSpeedUp.h"
#include "rewards/RewardItem.h"
#include "rewards/RewardItemEmitter.h"
#include "rewards/RewardItemManager.h"
#include "rewards/TicketManager.h"
#include "rewards/TokenObject.h"
#include "shell/GameInitializer.h"

namespace {

// A world scene without reward objects has nothing to set up here.
void RegisterInitSteps() {
  using Step = GameInitializer::Step;
  GameInitializer::RegisterStep(Step::BuffIcons, "BuffIconManager.Init", [] {
    for (BuffIconManager* icons : engine::FindObjectsOfType<BuffIconManager>(true)) icons->Init();
    return true;
  });
  GameInitializer::RegisterStep(Step::RewardEmitters, "RewardItemEmitter.Init", [] {
    for (RewardItemEmitter* emitter : engine::FindObjectsOfType<RewardItemEmitter>(true)) emitter->Init();
    return true;
  });
  GameInitializer::RegisterStep(Step::RewardDialogs, "RewardDialogs.Init", [] {
    if (RewardDialogSpeedUp* speedUp = RewardDialogSpeedUp::Main()) speedUp->Init();
    if (RewardDialogMoney* money = RewardDialogMoney::Main()) money->Init();
    return true;
  });
}

}  // namespace

void RegisterRewardsTypes() {
  engine::AssetTypes::Register<AdsManager>();
  engine::AssetTypes::Register<AdsAmazonPublisherServicesSettingsAsset>();
  engine::ComponentTypes::Register<TokenObject>();
  engine::ComponentTypes::Register<AdsAmazonPublisherServicesModule>();
  engine::ComponentTypes::Register<InterstitialTimer>();
  engine::ComponentTypes::Register<RewardButton>();
  engine::ComponentTypes::Register<TicketManager>();
  engine::ComponentTypes::Register<RewardItem>();
  engine::ComponentTypes::Register<RewardItemEmitter>();
  engine::ComponentTypes::Register<RewardItemManager>();
  engine::ComponentTypes::Register<RewardDialog>();
  engine::ComponentTypes::Register<RewardDialogMoney>();
  engine::ComponentTypes::Register<RewardDialogSpeedUp>();
  engine::ComponentTypes::Register<BuffIconManager>();
  engine::ComponentTypes::Register<CurrentGetGemCountViewer>();
  RegisterInitSteps();
}
