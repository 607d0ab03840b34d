/*
 * Offers gems of one kind and pays them out after the ad. Show takes the amounts from
 * LevelDesigner and remembers them with the item that was tapped; the ad button's success callback
 * runs GetReward, which closes the dialog and starts GetAsync. That hides the item, picks the
 * counter of its kind and hands over to AddGems for the payment and the effects.
 */
#include "rewards/RewardDialogMoney.h"

#include <algorithm>

#include "colony/Player.h"
#include "colony/Worker.h"
#include "data/DataManager.h"
#include "data/LevelDesigner.h"
#include "engine/camera/Camera.h"
#include "engine/core/Find.h"
#include "engine/core/GameObject.h"
#include "engine/flow/FrameWait.h"
#include "engine/math/Random.h"
#include "rewards/RewardItemEmitter.h"
#include "shell/EffectManager.h"

void RewardDialogMoney::GemUI::Fields(engine::FieldVisitor& f) {
  f("uiObjects", uiObjects);
  f("tmpValue", tmpValue);
}

void RewardDialogMoney::Fields(engine::FieldVisitor& f) {
  f("viewParams", viewParams);
  f("rewardButton", rewardButton);
  // Show indexes viewParams by gem kind with at(), so a short list is reported while reading
  // instead of throwing at a tap.
  if (f.IsReading() && viewParams.size() < static_cast<std::size_t>(kGemTypeCount)) {
    f.readContext()->Fail("field 'viewParams' needs an entry for each of the " + std::to_string(kGemTypeCount) +
                          " gem kinds, has " + std::to_string(viewParams.size()));
  }
}

RewardDialogMoney* RewardDialogMoney::Main() { return engine::MainInstance<RewardDialogMoney>(); }

void RewardDialogMoney::Init() {
  if (RewardButton* button = rewardButton.Get()) {
    button->Init(0, nullptr, nullptr, [this] { GetReward(); }, nullptr, AnalyticsHub::AdRewardType::RewardGemGet);
  }
  Close();
}

void RewardDialogMoney::Show(RewardItem* beginItem, GemType gemType) {
  if (IsOpen()) return;
  _beginItem = beginItem;
  Open();
  std::vector<int> amounts;
  const std::vector<std::string> texts = LevelDesigner::Instance()->GetMaxGemValueString(amounts);
  const auto kind = static_cast<std::size_t>(gemType);
  for (std::size_t i = 0; i < viewParams.size(); ++i) {
    for (const auto& object : viewParams[i].uiObjects) {
      if (engine::GameObject* o = object.Get()) o->SetActive(i == kind);
    }
  }
  GemUI& entry = viewParams.at(kind);
  if (engine::ui::Text* label = entry.tmpValue.Get()) label->text = texts.at(kind);
  // Second pass over the chosen kind: the loop above has just shown its objects, and an amount of
  // 0 hides them again.
  for (const auto& object : entry.uiObjects) {
    if (engine::GameObject* o = object.Get()) o->SetActive(amounts.at(kind) > 0);
  }
  // Kept so that the grant pays the amounts read at opening, even if the upgrade costs change
  // while the ad runs.
  _getGems = amounts;
  SetMoveToClose();
}

void RewardDialogMoney::GetReward() {
  Close();
  // The coroutine takes the amounts by value, so a later Show that overwrites _getGems does not
  // alter a grant in progress.
  if (_beginItem.Get()) engine::Forget(GetAsync(_getGems, _beginItem), "RewardDialogMoney.GetAsync");
}

engine::Task<> RewardDialogMoney::GetAsync(std::vector<int> values, engine::Handle<RewardItem> beginItem) {
  RewardItem* item = beginItem.Get();
  if (!item) co_return;
  item->Hide();
  // Restarting the emitter's timer keeps the item away for a full interval after the grant.
  if (RewardItemEmitter* emitter = item->MyEmitter()) emitter->timer = 0;
  DataManager* data = DataManager::Main();
  if (!data) co_return;
  const engine::Handle<LevelValue>* counters[] = {&data->gemCount, &data->gemCountIron, &data->gemCountDiamond,
                                                  &data->gemCountEmerald, &data->gemCountAmethyst};
  const auto type = static_cast<std::size_t>(item->MyType());
  if (type >= std::size(counters) || type >= values.size()) co_return;  // the speed-up grants no gems
  // Effect numbers run one above the gem kind: GemDiamond, 2, plays effect 3.
  co_await AddGems(counters[type]->Get(), values[type], static_cast<int>(type) + 1);
}

engine::Task<> RewardDialogMoney::AddGems(LevelValue* gemCount, int value, int effectType) {
  if (!gemCount) co_return;
  // The whole amount is added before the first wait, so a cancelled burst loop costs the player no
  // gems.
  gemCount->ValueMove(value);
  const engine::CancellationToken ct = destroyToken();
  // 3 gems give 3 bursts; 50 give 20, spread over about one second at 0.05 seconds each. An amount
  // of 0 plays none.
  const int bursts = std::min(value, kMaxBursts);
  for (int i = 0; i < bursts; ++i) {
    EffectManager* effects = EffectManager::Main();
    // Looked up again for each burst, because the ant may be replaced or gone after a wait.
    const Player* player = Player::Main();
    const Worker* ant = player ? player->Ant() : nullptr;
    if (effects && ant) {
      engine::Vector3 position = ant->transform().position();
      position.x += engine::Random::Range(-0.5f, 0.5f);
      position.z += engine::Random::Range(-0.5f, 0.5f);
      const engine::Camera* camera = engine::Camera::main();
      const engine::Vector3 look = camera ? -camera->forward() : engine::Vector3(0, 0, -1);
      effects->Play(effectType, position, look);
    }
    co_await engine::Delay(kBurstSeconds, ct);
  }
}
