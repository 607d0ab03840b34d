/*
 * Carries out the debug console's entries on the running engine, its scene managers, the saved
 * counters and the services. Targets are looked up at each call rather than kept, because a scene
 * load replaces the scene's objects. Saved numbers go through one pair of helpers that take a
 * pointer to a DataManager field. The time entries share a per-engine record of the last written
 * scale, which the upgrade menu reads through a hook. A stage selection is the longest path: it
 * writes the save, reloads the scene and leaves the wave start to a delayed call.
 */
#include "debug/DebugOptions.h"

#include <algorithm>

#include "colony/AntsManager.h"
#include "colony/ItemBox.h"
#include "colony/Player.h"
#include "colony/Queen.h"
#include "data/DataManager.h"
#include "data/LevelDesigner.h"
#include "debug/DebugInstance.h"
#include "enemies/EnemyManager.h"
#include "enemies/WaveManager.h"
#include "engine/core/Engine.h"
#include "engine/core/Log.h"
#include "engine/core/SceneManager.h"
#include "engine/flow/Task.h"
#include "engine/flow/Time.h"
#include "engine/flow/TweenScheduler.h"
#include "engine/services/Services.h"
#include "engine/ui/Text.h"
#include "progression/LevelMenuServices.h"
#include "rewards/AdsManager.h"
#include "services/ABTestStates.h"
#include "shell/PoolManager.h"
#include "shell/SceneChanger.h"

namespace {

// The initial 1 makes the menu resume at normal speed until the console has written a scale.
struct DebugTimeScaleState {
  float prevTimeScale = 1;
};
DebugTimeScaleState& TimeScaleState() { return engine::Engine::Current().Statics<DebugTimeScaleState>(); }

// Only a value of at least 1 gets as far as std::min: 0.5 gives 1, 12 stays 12 and 50 gives 30.
float HeldTimeScale(float value) {
  // NaN is held to the lower end too.
  return value >= DebugOptions::MinTimeScale ? std::min(value, DebugOptions::MaxTimeScale) : DebugOptions::MinTimeScale;
}

// The name of the scene a reload opens: the scene changer's, else the active scene's (a run
// opened straight on a scene has made no change yet).
std::string CurrentSceneName() {
  if (const SceneChanger* changer = SceneChanger::Instance(); changer && !changer->CurrentSceneName().empty()) {
    return changer->CurrentSceneName();
  }
  // With neither a recorded name nor an active scene the result is empty.
  const engine::Scene* active = engine::Engine::Current().scenes().GetActiveScene();
  return active ? active->name() : std::string();
}

// The member pointer picks the counter, so the checks for a missing data manager and an unset
// handle are written once for all the saved numbers.
LevelValue* SavedValue(engine::Handle<LevelValue> DataManager::*field) {
  const DataManager* data = DataManager::Main();
  return data ? (data->*field).Get() : nullptr;
}

// A missing counter reads as 0, which a caller cannot tell from a saved 0.
int ReadSaved(engine::Handle<LevelValue> DataManager::*field) {
  const LevelValue* value = SavedValue(field);
  return value ? value->Value() : 0;
}

void WriteSaved(engine::Handle<LevelValue> DataManager::*field, int written) {
  if (LevelValue* value = SavedValue(field)) value->SetValue(written);
}

// The scene's wave start after a stage selection: the managers are looked up when it fires, in
// the scene loaded by then, and only in the scene it was meant for.
void StartSelectedStage(const std::string& sceneName) {
  const engine::Scene* active = engine::Engine::Current().scenes().GetActiveScene();
  if (!active || active->name() != sceneName) return;
  // The standing enemies are dealt with before the wave starts; the other way round, the clearing
  // could hit enemies of the new wave.
  if (EnemyManager* enemies = EnemyManager::Main()) enemies->DebugAllDestroy();
  if (WaveManager* waves = WaveManager::Main()) waves->WaveLevelUp(nullptr, true);
}

}  // namespace

// ---- "ABTest" ------------------------------------------------------------------------------------

void DebugOptions::SetABStates() {
  // The override has to be in place before the A/B setup and the reset, and both come before the
  // load so that the opening scene does not meet the earlier balance data. Without ABTestStates
  // only the override is skipped; the reload still happens.
  if (ABTestStates* states = ABTestStates::Instance()) states->SetDebugABValue(_abKey, _abValue);
  LevelDesigner::InitAB();
  LevelDesigner::ResetInstance();
  engine::Engine::Current().scenes().LoadScene("Game");
}

// ---- "Battle" ------------------------------------------------------------------------------------

void DebugOptions::ShowBattleRewardItemCount() {
  const EnemyManager* enemies = EnemyManager::Main();
  const LevelDesigner* design = LevelDesigner::Instance();
  if (!enemies || !design) return;
  for (const engine::Handle<Enemy>& handle : enemies->AllEnemies) {
    const Enemy* enemy = handle.Get();
    // The name must match exactly, and hidden enemies are passed over. The first match settles the
    // call: every path after this test returns, so one press makes at most one counter.
    if (!enemy || !enemy->gameObject()->activeInHierarchy() || enemy->gameObject()->name() != "FoodBoxEnemy") continue;
    const ItemBox* box = enemy->MyBox();
    if (!box) return;
    engine::GameObject* counter = design->Create3DCounter();
    if (!counter) return;
    engine::ui::Text* label = counter->GetComponentInChildren<engine::ui::Text>(true);
    if (!label) {
      engine::Log::WarningF("DebugOptions.ShowBattleRewardItemCount: the counter '{}' has no text to fill", counter->name());
      return;
    }
    box->ShowCounter(*counter, *label);
    return;
  }
}

// Both scene names are written before the change is started. The repair is left out when there is
// no level design, but the scene change goes ahead without it.
void DebugOptions::BattleTest() {
  SceneChanger* changer = SceneChanger::Instance();
  if (!changer) return;
  changer->SetCurrentSceneName("Battle");
  changer->SetPrevSceneName("Battle");
  if (const LevelDesigner* design = LevelDesigner::Instance()) design->DebugRepairAllAnts();
  // Nothing here waits for the change to finish, so the button returns at once and sees no result.
  engine::Forget(changer->SceneChangeAsync("Battle", 0, 0.5f), "DebugOptions.BattleTest");
}

// ---- "Time" --------------------------------------------------------------------------------------

float DebugOptions::TimeScaleDebug() { return engine::Time::timeScale(); }

// Writing 50 runs the game at 30 but records 50, so PrevTimeScale gives 50 back while
// ResumeTimeScale gives 30.
void DebugOptions::SetTimeScaleDebug(float value) {
  engine::Time::SetTimeScale(HeldTimeScale(value));
  TimeScaleState().prevTimeScale = value;
}

float DebugOptions::PrevTimeScale() { return TimeScaleState().prevTimeScale; }

// The record keeps the raw value, so it is held to the range again here: a written 0 resumes at 1.
float DebugOptions::ResumeTimeScale() { return HeldTimeScale(PrevTimeScale()); }

// ---- "Camera" ------------------------------------------------------------------------------------

float DebugOptions::CameraRange() {
  const Player* player = Player::Main();
  return player && player->Ant() ? player->CameraRange() : 1.0f;
}

void DebugOptions::SetCameraRange(float value) {
  Player* player = Player::Main();
  if (player && player->Ant()) player->SetCameraRange(value);
}

// ---- "Level" -------------------------------------------------------------------------------------

int DebugOptions::BeginTutorialLevel() { return ReadSaved(&DataManager::tutorialLevel); }

// The wave number is split over two saved counters: 4 in the first and 2 in the overflow read as
// wave 7.
int DebugOptions::SelectStage() {
  return ReadSaved(&DataManager::currentWaveLevel) + ReadSaved(&DataManager::overFlowLevel) + 1;
}

void DebugOptions::SetSelectStage(int value) {
  const LevelDesigner* design = LevelDesigner::Instance();
  const int level = design ? design->ClampWaveLevel(value) : std::max(value, 0);
  // Saved as one less than the chosen wave because SelectStage adds 1: choosing 5 stores 4, and
  // with the overflow set to 0 it reads 5 again.
  WriteSaved(&DataManager::currentWaveLevel, level - 1);
  WriteSaved(&DataManager::overFlowLevel, 0);
  // The enemies' and the wave's own saves go before the reload; left in place, they could bring
  // the earlier wave's state back into the loaded scene.
  if (EnemyManager* enemies = EnemyManager::Main()) enemies->DebugAllDeleteSave();
  if (WaveManager* waves = WaveManager::Main()) waves->SaveDelete();
  WriteSaved(&DataManager::tutorialLevel, kTutorialDone);
  // Copied into the delayed call, which starts nothing if another scene is active by then. The
  // delay counts real seconds, so a time scale of 30 does not shorten it.
  const std::string scene = CurrentSceneName();
  engine::Engine::Current().scenes().LoadScene(scene);
  // Bound to no object: it outlives the reload it waits for.
  engine::Tweens().DelayedCall(kSelectStageDelay, [scene] { StartSelectedStage(scene); }).SetUpdate(true);
}

// ---- "Resources" ---------------------------------------------------------------------------------

void DebugOptions::AddFood(int count) {
  const AntsManager* manager = AntsManager::Main();
  ItemBox* store = manager ? manager->FoodBox() : nullptr;
  if (!store || count <= 0) return;
  for (int i = 0; i < count; ++i) store->AddOverFlowItem(ItemType::Food);
  // Reported after the loop, so a press for 1000 food causes one report from here, on the final
  // amount, and not one for each item.
  store->OnChange();
}

// The gem setters pass the value on as given. Any limit has to come from the caller, such as the
// range in the console's table.
int DebugOptions::BronzeCount() { return ReadSaved(&DataManager::gemCount); }
void DebugOptions::SetBronzeCount(int value) { WriteSaved(&DataManager::gemCount, value); }
int DebugOptions::IronCount() { return ReadSaved(&DataManager::gemCountIron); }
void DebugOptions::SetIronCount(int value) { WriteSaved(&DataManager::gemCountIron, value); }
int DebugOptions::DiamondCount() { return ReadSaved(&DataManager::gemCountDiamond); }
void DebugOptions::SetDiamondCount(int value) { WriteSaved(&DataManager::gemCountDiamond, value); }
int DebugOptions::EmeraldCount() { return ReadSaved(&DataManager::gemCountEmerald); }
void DebugOptions::SetEmeraldCount(int value) { WriteSaved(&DataManager::gemCountEmerald, value); }
int DebugOptions::AmethystCount() { return ReadSaved(&DataManager::gemCountAmethyst); }
void DebugOptions::SetAmethystCount(int value) { WriteSaved(&DataManager::gemCountAmethyst, value); }

bool DebugOptions::AutoDequeueFood() { return DebugInstance::Main()->DebugAutoStockFood(); }
void DebugOptions::SetAutoDequeueFood(bool flag) { DebugInstance::Main()->SetDebugAutoStockFood(flag); }

// ---- "AutoUnlock" --------------------------------------------------------------------------------

bool DebugOptions::IsAutoPlayEgg() { return DebugInstance::Main()->IsAutoPlay(); }
void DebugOptions::SetIsAutoPlayEgg(bool flag) { DebugInstance::Main()->SetIsAutoPlay(flag); }
bool DebugOptions::IsAutoAllUnlockRoom() { return DebugInstance::Main()->DebugFlagRoom(); }
void DebugOptions::SetIsAutoAllUnlockRoom(bool flag) { DebugInstance::Main()->SetDebugAutoRoom(flag); }
bool DebugOptions::IsAutoAllUnlockAnt() { return DebugInstance::Main()->DebugFlagAnt(); }
void DebugOptions::SetIsAutoAllUnlockAnt(bool flag) { DebugInstance::Main()->SetDebugAutoAnt(flag); }

void DebugOptions::AutoUseEgg() {
  Queen* queen = Queen::Main();
  ItemBox* eggs = queen ? queen->MyBox() : nullptr;
  // No queen, no box and an empty box all end in a null egg, so the one check below covers the
  // three cases.
  Item* egg = eggs ? eggs->DequeueAnyItem() : nullptr;
  if (!egg) return;
  PoolManager::RePool(egg);
  AntsManager* manager = AntsManager::Main();
  if (!manager) return;
  for (const engine::Handle<AIAntPack>& handle : manager->AllAntPacks()) {
    AIAntPack* slot = handle.Get();
    // Hidden slots and slots already levelled are passed over. With levels 3, 0 and 0 in shown
    // slots the second is raised, and the return below leaves the third alone.
    if (!slot || !slot->gameObject()->activeInHierarchy() || slot->Level() > 0) continue;
    if (Worker* ant = slot->AntWorker()) ant->LevelUp();
    return;
  }
}

// ---- "GDPR" and "Ads" ----------------------------------------------------------------------------

bool DebugOptions::HasUserConsent() { return engine::services::Services::GetAdMediation().HasUserConsent(); }

void DebugOptions::ShowMediationDebugger() { engine::services::Services::GetAdMediation().ShowMediationDebugger(); }

// The flag is also kept in this object because AmazonEnableTesting reads this copy and not the
// service; a test mode set elsewhere would not show in the console.
void DebugOptions::SetAmazonEnableTesting(bool flag) {
  _enableTesting = flag;
  engine::services::Services::GetHeaderBidding().SetTestMode(flag);
}

bool DebugOptions::IsDontAds() { return AdsManager::IsDontAds(); }
void DebugOptions::SetIsDontAds(bool flag) { AdsManager::SetIsDontAds(flag); }

// ---- "Ant" ---------------------------------------------------------------------------------------

void DebugOptions::FullPower() {
  // The two halves are independent: without a registry the player ant still gets its attack, and
  // without a player the slots still get theirs.
  if (AntsManager* manager = AntsManager::Main()) manager->DebugFullPower();
  const Player* player = Player::Main();
  if (Worker* ant = player ? player->Ant() : nullptr) ant->SetDebugAttack(AntsManager::kDebugAttack);
}

// ---- "Debug" -------------------------------------------------------------------------------------

void DebugOptions::SetUseAutoTapDebugger(bool flag) {
  if (!flag) {
    if (AutoTapDebugger* tester = _instance.Get()) engine::Destroy(tester->gameObject());
    // Emptied at once, so UseAutoTapDebugger reads off straight after the call and a later switch
    // to on makes a new tester.
    _instance = {};
    return;
  }
  // Switching on twice keeps the existing tester, so two never tap side by side.
  if (_instance) return;
  const engine::GameObject* original = engine::Engine::Current().resources().Load<engine::GameObject>(ResourcePath);
  if (!original) {
    engine::Log::WarningF("DebugOptions.UseAutoTapDebugger: no tap tester template at resources '{}'", ResourcePath);
    return;
  }
  engine::GameObject* copy = engine::Instantiate(*original);
  copy->DontDestroyOnLoad();
  _instance = copy->GetComponent<AutoTapDebugger>();
  if (!_instance) {
    engine::Log::WarningF("DebugOptions.UseAutoTapDebugger: the template '{}' carries no AutoTapDebugger", ResourcePath);
    // The copy was already marked to outlive scene changes, and with no handle to it the switch
    // could not remove it later, so it is destroyed here.
    engine::Destroy(copy);
  }
}

void ConnectDebugServices() {
  LevelMenuServices& menu = LevelMenuServices::Current();
  // The hook works the scale out when the menu asks, not when it is connected, so later console
  // writes count.
  if (!menu.debugTimeScale) menu.debugTimeScale = [] { return DebugOptions::ResumeTimeScale(); };
}
