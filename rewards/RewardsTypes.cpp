/*
 * Makes the reward classes known to the engine and hooks their setup into the start of a world
 * scene. RegisterRewardsTypes registers assets and components in their separate registries, adds
 * the consent form's start hook and then registers three initialisation steps. The steps are only
 * stored here; GameInitializer runs them later, and each returns whether it succeeded.
 */
#include "rewards/RewardsTypes.h"

#include "engine/content/Asset.h"
#include "engine/core/ComponentType.h"
#include "engine/core/Find.h"
#include "engine/core/Log.h"
#include "engine/core/SceneManager.h"
#include "rewards/AdsAmazonPublisherServicesModule.h"
#include "rewards/AdsManager.h"
#include "rewards/BuffIconManager.h"
#include "rewards/CurrentGetGemCountViewer.h"
#include "rewards/GDPR.h"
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

// Every world scene holds both reward dialogs; the icons and emitters may be absent.
void RegisterInitSteps() {
  using Step = GameInitializer::Step;
  // An empty search still returns true, so a scene without buff icons passes this step; the
  // emitter step works the same way.
  GameInitializer::RegisterStep(Step::BuffIcons, "BuffIconManager.Init", [] {
    for (BuffIconManager* icons : engine::FindObjectsOfType<BuffIconManager>(true)) icons->Init();
    return true;
  });
  // Has to run before the dialogs' step: it gives each item its emitter, and
  // RewardDialogSpeedUp::Init skips an item that has none.
  GameInitializer::RegisterStep(Step::RewardEmitters, "RewardItemEmitter.Init", [] {
    for (RewardItemEmitter* emitter : engine::FindObjectsOfType<RewardItemEmitter>(true)) emitter->Init();
    return true;
  });
  // Whichever dialog is present is initialised before the result is formed, so a scene lacking one
  // still gets the other set up, with an error logged and the step returning false.
  GameInitializer::RegisterStep(Step::RewardDialogs, "RewardDialogs.Init", [] {
    RewardDialogSpeedUp* speedUp = RewardDialogSpeedUp::Main();
    RewardDialogMoney* money = RewardDialogMoney::Main();
    if (speedUp) speedUp->Init();
    if (money) money->Init();
    if (!speedUp) engine::Log::Error("GameInitializer: the scene has no RewardDialogSpeedUp");
    if (!money) engine::Log::Error("GameInitializer: the scene has no RewardDialogMoney");
    return speedUp && money;
  });
}

}  // namespace

void RegisterRewardsTypes() {
  // AdsManager and the publisher settings are assets, not scene components, hence the other
  // registry.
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
  engine::ComponentTypes::Register<GDPR>();
  // Passes the function's address without calling it; the consent form is installed when the start
  // hooks run.
  engine::SceneManager::AddApplicationStartHook(&GDPR::InstallConsentForm);
  RegisterInitSteps();
}
