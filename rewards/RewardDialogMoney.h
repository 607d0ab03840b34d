#pragma once
// The gem dialog: offers the gems of one kind that the next upgrades cost at most, for a
// rewarded ad. The grant adds them at once and plays one burst per gem, up to 20.

#include <string>
#include <vector>

#include "data/ColonyTypes.h"
#include "data/LevelValue.h"
#include "engine/content/Fields.h"
#include "engine/flow/Task.h"
#include "engine/ui/Text.h"
#include "rewards/RewardButton.h"
#include "rewards/RewardDialog.h"
#include "rewards/RewardItem.h"

class RewardDialogMoney : public RewardDialog {
  ENGINE_COMPONENT(RewardDialogMoney)
 public:
  static constexpr int kMaxBursts = 20;
  static constexpr float kBurstSeconds = 0.05f;

  struct GemUI {
    std::vector<engine::Handle<engine::GameObject>> uiObjects;
    engine::Handle<engine::ui::Text> tmpValue;
    void Fields(engine::FieldVisitor& f);
  };

  std::vector<GemUI> viewParams;  // by gem type; all five are needed
  engine::Handle<RewardButton> rewardButton;

  void Fields(engine::FieldVisitor& f) override;

  static RewardDialogMoney* Main();

  void Init();
  void Show(RewardItem* beginItem, GemType gemType);
  void GetReward();
  engine::Task<> GetAsync(std::vector<int> values, engine::Handle<RewardItem> beginItem);
  engine::Task<> AddGems(LevelValue* gemCount, int value, int effectType);

  RewardItem* BeginItem() const { return _beginItem.Get(); }
  const std::vector<int>& GetGems() const { return _getGems; }

 private:
  engine::Handle<RewardItem> _beginItem;
  std::vector<int> _getGems;
};
