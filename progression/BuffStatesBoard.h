#pragma once
// The upgrade board of one ant type, shown in the upgrade menu: the rank, the five statistics
// with the gain of the next rank, the gem cost of the next rank and one of three buttons
// (upgrade, not enough gems, maximum reached). Buying takes the gems from the gem counters and
// saves the rank + 1. The menu drives it: Init once, UpdateBuffStates on every pass, Upgrade
// when its upgrade button is pressed.

#include <string>
#include <vector>

#include "colony/HaveGemCountManager.h"
#include "data/ColonyTypes.h"
#include "data/LevelDesigner.h"
#include "engine/core/Component.h"
#include "engine/content/Fields.h"
#include "engine/core/GameObject.h"
#include "engine/core/Handle.h"
#include "engine/ui/Button.h"
#include "engine/ui/Text.h"
#include "progression/BuffState.h"

class BuffStatesBoard : public engine::Component {
  ENGINE_COMPONENT(BuffStatesBoard)
 public:
  using WorkerType = ::WorkerType;

  // One cost label: shown when its gem kind is part of the cost.
  struct GemValueUI {
    engine::Handle<engine::GameObject> uiObject;
    engine::Handle<engine::ui::Text> tmpValue;
    void Fields(engine::FieldVisitor& f) {
      f("uiObject", uiObject);
      f("tmpValue", tmpValue);
    }
  };

  // A button with its cost labels; entry i of gemUIs shows gem kind i.
  struct ApplyButton {
    engine::Handle<engine::ui::Button> button;
    std::vector<GemValueUI> gemUIs;
    void Fields(engine::FieldVisitor& f) {
      f("button", button);
      f("gemUIs", gemUIs);
    }
  };

  // ---- designer fields -------------------------------------------------------------------------
  WorkerType workerType = WorkerType::Player;
  engine::Handle<engine::ui::Text> tmpLevel;
  engine::Handle<BuffState> buffHP;
  engine::Handle<BuffState> buffAttack;
  engine::Handle<BuffState> buffItemStock;
  engine::Handle<BuffState> buffWorkSpeed;
  engine::Handle<BuffState> buffMoveSpeed;
  ApplyButton btnUpgradeApply;
  ApplyButton btnUpgradeFail;
  ApplyButton btnUpgradeMax;
  engine::Handle<HaveGemCountManager> haveGemCountManager;

  void Fields(engine::FieldVisitor& f) override;

  // Once: takes the ant type's upgrade track and base statistics from the balance data. Later
  // calls do nothing.
  void Init();
  // Shows the saved rank: cost, buttons, statistics and rank text, from the gem counters' saved
  // counts.
  void UpdateBuffStates();
  // Takes the costs of the last refresh from the gem counters (shown at once) and saves the rank
  // + 1. It checks nothing again: the menu offers the upgrade button only when nothing is short.
  void Upgrade();
  // Enables or disables the three buttons without hiding them.
  void SetButtonActive(bool flag);

  ApplyButton& BtnUpgradeApply() { return btnUpgradeApply; }
  // The ant type's track; null before Init or when the balance data has none.
  LevelDesigner::UpgradeInfo* CurrentInfo() const;
  const LevelDesigner::States& DefaultState() const { return defaultState_; }
  // The cost of the next rank by gem kind, as the last refresh found it.
  const std::vector<int>& CurrentNeedGems() const { return currentNeedGems_; }
  bool IsInitialized() const { return _isInitialized; }

 private:
  std::vector<engine::Handle<HaveGemCounter>> Counters() const;
  void ShowCosts(const std::vector<int>& cost, const std::vector<bool>& isShort);
  void ShowStatistics(const LevelDesigner::UpgradeInfo& info, const LevelDesigner::BuffRates& rates);

  engine::Handle<LevelDesigner> levelDesigner_;
  LevelDesigner::States defaultState_;
  std::vector<int> currentNeedGems_;
  bool _isInitialized = false;
};
