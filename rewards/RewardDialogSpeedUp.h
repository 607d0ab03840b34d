#pragma once
// The speed-up dialog. At scene start it makes the player ant's 1.5 speed-up permanent through
// the scene's speed-up item, which then never shows. Its grant (when an item is offered anyway)
// runs a timed speed-up on game time whose remaining seconds are saved every second in
// "SpeedUpBuff_Time"; its end returns the rate that was in effect before it.

#include "engine/flow/Task.h"
#include "rewards/RewardButton.h"
#include "rewards/RewardDialog.h"
#include "rewards/RewardItem.h"

class RewardDialogSpeedUp : public RewardDialog {
  ENGINE_COMPONENT(RewardDialogSpeedUp)
 public:
  static constexpr const char* SaveKeyBuffTime = "SpeedUpBuff_Time";
  static constexpr float kSpeedRate = 1.5f;

  engine::Handle<RewardButton> rewardButton;

  void Fields(engine::FieldVisitor& f) override;

  static RewardDialogSpeedUp* Main();
  // Seconds of timed speed-up left; writing it saves it and flushes the store at once.
  static float BuffTime();
  static void SetBuffTime(float seconds);

  void Init();
  void Show(RewardItem* beginItem);
  void GetReward();
  // A buff time of -1 or less makes the speed-up permanent.
  engine::Task<> StartBuffAsync(float buffTime, engine::Handle<RewardItem> beginItem);

  RewardItem* BeginItem() const { return _beginItem.Get(); }

 private:
  engine::Handle<RewardItem> _beginItem;
};
