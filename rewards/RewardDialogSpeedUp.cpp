/*
 * Raises the player's speed rate, for good or for a time, with StartBuffAsync doing the work for
 * both. Init calls it with -1 for the scene's speed-up item; GetReward calls it with the
 * designer's buff time after an ad. The emitter's in-use flag holds the item back meanwhile, and
 * the saved seconds follow the countdown.
 */
#include "rewards/RewardDialogSpeedUp.h"

#include "colony/Player.h"
#include "data/LevelDesigner.h"
#include "engine/core/Find.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/flow/FrameWait.h"
#include "engine/store/PlayerPrefs.h"
#include "rewards/BuffIconManager.h"
#include "rewards/RewardItemEmitter.h"

void RewardDialogSpeedUp::Fields(engine::FieldVisitor& f) { f("rewardButton", rewardButton); }

RewardDialogSpeedUp* RewardDialogSpeedUp::Main() { return engine::MainInstance<RewardDialogSpeedUp>(); }

float RewardDialogSpeedUp::BuffTime() { return engine::PlayerPrefs::GetFloat(SaveKeyBuffTime, 0); }

void RewardDialogSpeedUp::SetBuffTime(float seconds) {
  engine::PlayerPrefs::SetFloat(SaveKeyBuffTime, seconds);
  engine::PlayerPrefs::Save();
}

void RewardDialogSpeedUp::Init() {
  if (RewardButton* button = rewardButton.Get()) {
    button->Init(0, nullptr, nullptr, [this] { GetReward(); }, nullptr, AnalyticsHub::AdRewardType::RewardTimeScale);
  }
  for (RewardItem* item : engine::FindObjectsOfType<RewardItem>(true)) {
    if (item->MyType() != RewardItem::RewardType::TimeSpeedUp) continue;
    // An item learns its emitter in RewardItem::Init, so the emitters must be initialised before
    // this dialog; otherwise the permanent speed-up is skipped here.
    if (!item->MyEmitter()) {
      engine::Log::WarningF("RewardDialogSpeedUp: the speed-up item '{}' has no emitter; skipped",
                            item->gameObject()->Path());
      continue;
    }
    engine::Forget(StartBuffAsync(-1, item), "RewardDialogSpeedUp.StartBuffAsync");
    // One item is enough, as the rate belongs to the player and not to the item.
    break;
  }
  Close();
}

void RewardDialogSpeedUp::Show(RewardItem* beginItem) {
  if (IsOpen()) return;
  _beginItem = beginItem;
  Open();
  SetMoveToClose();
}

void RewardDialogSpeedUp::GetReward() {
  Close();
  const float buffTime = LevelDesigner::Instance()->GetSpeedUpBuffTime();
  SetBuffTime(buffTime);
  if (_beginItem.Get()) engine::Forget(StartBuffAsync(buffTime, _beginItem), "RewardDialogSpeedUp.StartBuffAsync");
}

namespace {
// Saves the seconds left when the buff's wait is cancelled (the scene ends).
struct KeepRemaining {
  // A reference to the live counter, so the destructor saves the value at that moment; the counter
  // must outlive this object.
  const float& remaining;
  bool finished = false;
  ~KeepRemaining() {
    if (!finished) RewardDialogSpeedUp::SetBuffTime(remaining);
  }
};
}  // namespace

engine::Task<> RewardDialogSpeedUp::StartBuffAsync(float buffTime, engine::Handle<RewardItem> beginItem) {
  RewardItem* item = beginItem.Get();
  if (!item) co_return;
  RewardItemEmitter* emitter = item->MyEmitter();
  item->Hide();
  if (emitter) {
    emitter->SetIsUsingReward(true);
    emitter->timer = 0;
  }
  Player* player = Player::Main();
  // Read before the new rate is set, since the end of a timed buff restores it. After the
  // permanent speed-up this is already 1.5, so a timed one ends at 1.5 and not at 1.
  const float rateBefore = player ? player->_speedRate : 1.0f;
  if (player) player->SetSpeedRate(kSpeedRate);
  // The permanent case leaves with the emitter still marked as in use, which stops its timer and
  // keeps the item hidden. The icon and the saved time stay untouched.
  if (buffTime <= -1) co_return;

  if (BuffIconManager* icons = BuffIconManager::Main()) icons->SetSpeedUpBuffIcon(true);
  const engine::CancellationToken ct = destroyToken();
  float remaining = buffTime;
  {
    KeepRemaining keep{remaining};
    // A buff of 2.5 passes at 2.5, 1.5 and 0.5 and so lasts three waits of a second; part seconds
    // round up.
    while (remaining > 0 && !ct.IsCancellationRequested()) {
      if (BuffIconManager* icons = BuffIconManager::Main()) icons->SetSpeedUpBuffTime(remaining);
      SetBuffTime(remaining);
      co_await engine::Delay(1.0f, ct);
      remaining -= 1;
    }
    keep.finished = true;
  }
  SetBuffTime(0);
  // Fetched again through the handle, because the item pointer taken before the waits may no
  // longer be valid.
  if (RewardItem* still = beginItem.Get()) {
    if (RewardItemEmitter* owner = still->MyEmitter()) {
      owner->SetIsUsingReward(false);
      owner->timer = 0;
    }
  }
  if (Player* ant = Player::Main()) ant->SetSpeedRate(rateBefore);
  if (BuffIconManager* icons = BuffIconManager::Main()) icons->SetSpeedUpBuffIcon(false);
}
