/*
 * Fills an upgrade board from the balance data and the gem counters, and buys the next rank. Init
 * has to come first, since it stores the handle through which CurrentInfo finds the upgrade track.
 * UpdateBuffStates then notes the next rank's cost in currentNeedGems_, and Upgrade charges
 * exactly those amounts, so each purchase needs a refresh before it. Costs, counters and cost
 * labels are matched by index alone: entry i is the same gem kind in all of them.
 */
#include "progression/BuffStatesBoard.h"

#include <algorithm>

#include "engine/math/Color.h"
#include "engine/core/Log.h"
#include "engine/math/Math.h"
#include "progression/ExactDecimal.h"

namespace {
void SetShown(const engine::Handle<engine::ui::Button>& button, bool shown) {
  if (engine::ui::Button* b = button.Get()) b->gameObject()->SetActive(shown);
}

std::string GainText(const std::string& gain, bool isPositive) { return isPositive ? "+" + gain : std::string(); }

void ShowRow(const engine::Handle<BuffState>& row, const std::string& value, const std::string& gain) {
  if (BuffState* state = row.Get()) state->SetBuffValue(value, gain);
}

// Whole-number rows: the base loses its fraction before it is added. With now 4, next 6 and base
// 10.5 the row shows 14 and a gain of +2.
void ShowRow(const engine::Handle<BuffState>& row, int now, int next, float base) {
  const int gain = next - now;
  ShowRow(row, std::to_string(now + static_cast<int>(base)), GainText(std::to_string(gain), gain > 0));
}

// Fractional rows are worked out in ExactDecimal instead of float. The base goes into the value
// but not the gain: going from 2 to 3 steps at rate 0.5 on base 1 gives a value of 2 and a gain of
// 0.5.
void ShowRow(const engine::Handle<BuffState>& row, int stepsNow, int stepsNext, float rate, float base) {
  const ExactDecimal perStep = ExactDecimal::FromFloat(rate);
  const ExactDecimal now = ExactDecimal::FromInt(stepsNow) * perStep;
  const ExactDecimal next = ExactDecimal::FromInt(stepsNext) * perStep;
  const ExactDecimal gain = next - now;
  ShowRow(row, (now + ExactDecimal::FromFloat(base)).ToString(), GainText(gain.ToString(), gain.IsPositive()));
}

void SetRowShown(const engine::Handle<BuffState>& row, bool shown) {
  if (BuffState* state = row.Get()) state->SetActive(shown);
}
}  // namespace

void BuffStatesBoard::Fields(engine::FieldVisitor& f) {
  f("workerType", workerType);
  f("tmpLevel", tmpLevel);
  f("buffHP", buffHP);
  f("buffAttack", buffAttack);
  f("buffItemStock", buffItemStock);
  f("buffWorkSpeed", buffWorkSpeed);
  f("buffMoveSpeed", buffMoveSpeed);
  f("btnUpgradeApply", btnUpgradeApply);
  f("btnUpgradeFail", btnUpgradeFail);
  f("btnUpgradeMax", btnUpgradeMax);
  f("haveGemCountManager", haveGemCountManager);
}

void BuffStatesBoard::Init() {
  if (_isInitialized) return;
  // Set before the lookup, so a missing designer is not tried again: later calls return at once
  // and CurrentInfo stays null.
  _isInitialized = true;
  LevelDesigner* designer = LevelDesigner::Instance();
  if (!designer) return;  // already logged by the balance data
  levelDesigner_ = designer;
  if (const LevelDesigner::States* states = designer->GetDefaultAntInfo(workerType)) defaultState_ = *states;
}

LevelDesigner::UpgradeInfo* BuffStatesBoard::CurrentInfo() const {
  LevelDesigner* designer = levelDesigner_.Get();
  return designer ? designer->GetUpgradeInfo(workerType) : nullptr;
}

std::vector<engine::Handle<HaveGemCounter>> BuffStatesBoard::Counters() const {
  if (const HaveGemCountManager* manager = haveGemCountManager.Get()) return manager->HaveGemCounters();
  engine::Log::ErrorF("BuffStatesBoard '{}' has no gem counters", gameObject()->Path());
  return {};
}

void BuffStatesBoard::UpdateBuffStates() {
  LevelDesigner* designer = levelDesigner_.Get();
  LevelDesigner::UpgradeInfo* info = CurrentInfo();
  if (!designer || !info) {
    engine::Log::ErrorF("BuffStatesBoard '{}' has no upgrade track to show (not initialised?)", gameObject()->Path());
    return;
  }
  const int rank = info->BeginUpgradeLevel();
  const int max = info->MaxLevel();
  // A saved rank may lie past the maximum. With a maximum of 5, ranks 5 and 7 both use cost entry
  // 5 and read "Rank 6", as the label counts from one.
  const int shown = std::min(rank, max);
  const std::vector<int>& cost = info->GetNeedExp(shown).counts;

  const std::vector<engine::Handle<HaveGemCounter>> counters = Counters();
  currentNeedGems_.clear();
  std::vector<bool> isShort;
  for (std::size_t i = 0; i < counters.size(); ++i) {
    if (i >= cost.size()) {
      engine::Log::ErrorF("BuffStatesBoard '{}': the cost of rank {} names {} gem kinds, there are {} counters",
                          gameObject()->Path(), shown, cost.size(), counters.size());
      // Counters past the end of the cost list get no entry, and Upgrade stops at the end of
      // currentNeedGems_, so nothing is taken from them.
      break;
    }
    currentNeedGems_.push_back(cost[i]);
    const HaveGemCounter* counter = counters[i].Get();
    // A gem kind that costs nothing is never short, and a missing counter counts as holding zero.
    // A cost of 5 is short with 4 gems but not with 5.
    isShort.push_back(cost[i] > 0 && (counter ? counter->GemCountValue() : 0) < cost[i]);
  }
  const bool anyShort = std::find(isShort.begin(), isShort.end(), true) != isShort.end();
  const bool isMax = rank >= max;

  if (engine::ui::Button* apply = btnUpgradeApply.button.Get()) apply->interactable = !isMax && !anyShort;
  // The three conditions exclude each other, so one button is shown at a time; the maximum takes
  // precedence over a shortage.
  SetShown(btnUpgradeApply.button, !isMax && !anyShort);
  SetShown(btnUpgradeFail.button, !isMax && anyShort);
  SetShown(btnUpgradeMax.button, isMax);
  // ShowCosts writes only to the upgrade and not-enough buttons, and both are hidden at the
  // maximum.
  if (!isMax) ShowCosts(cost, isShort);

  ShowStatistics(*info, designer->GetBuffRates());
  if (engine::ui::Text* label = tmpLevel.Get()) label->text = "Rank " + std::to_string(shown + 1);
}

void BuffStatesBoard::ShowCosts(const std::vector<int>& cost, const std::vector<bool>& isShort) {
  const bool anyShort = std::find(isShort.begin(), isShort.end(), true) != isShort.end();
  // The same test as in UpdateBuffStates, so the labels filled belong to the button just shown.
  // The hidden one keeps its old labels until its turn comes.
  ApplyButton& target = anyShort ? btnUpgradeFail : btnUpgradeApply;
  for (std::size_t i = 0; i < target.gemUIs.size(); ++i) {
    // A label past the cost list is a data error; it shows nothing rather than reading past it.
    const int amount = i < cost.size() ? cost[i] : 0;
    const GemValueUI& label = target.gemUIs[i];
    if (engine::GameObject* shown = label.uiObject.Get()) shown->SetActive(amount > 0);
    engine::ui::Text* text = label.tmpValue.Get();
    if (!text) continue;
    text->text = std::to_string(amount);
    // Labels of the not-enough button are reused between passes, so white has to be set again on a
    // gem kind that was red before. The upgrade button's labels keep their own colour.
    if (anyShort) text->color = i < isShort.size() && isShort[i] ? engine::Color::Red : engine::Color::White;
  }
}

void BuffStatesBoard::ShowStatistics(const LevelDesigner::UpgradeInfo& info, const LevelDesigner::BuffRates& rates) {
  const int rank = info.BeginUpgradeLevel();
  const LevelDesigner::BuffCounts now = info.GetBuffStates(rank);
  // The rank is used here as saved, without the limit to the maximum that UpdateBuffStates applies
  // to the cost and the rank text.
  const LevelDesigner::BuffCounts next = info.GetBuffStates(engine::Mathf::AddSaturated(rank, 1));
  const LevelDesigner::States& base = defaultState_;

  ShowRow(buffHP, now.hp * rates.hpRate, next.hp * rates.hpRate, base.hp);
  ShowRow(buffAttack, now.attack * rates.atkRate, next.attack * rates.atkRate, base.attack);
  ShowRow(buffItemStock, now.itemStock * rates.itemStockRate, next.itemStock * rates.itemStockRate, base.itemStock);
  // The speeds hand over step counts and rate separately, so that the multiplication happens in
  // ExactDecimal; the rows above pass finished products.
  ShowRow(buffWorkSpeed, now.workSpeed, next.workSpeed, rates.miningSpeedRate, base.workSpeed);
  ShowRow(buffMoveSpeed, now.moveSpeed, next.moveSpeed, rates.moveSpeedRate, base.moveSpeed);

  // Visibility follows the flags of the current rank, not those of the next one.
  SetRowShown(buffHP, now.isHaveHPBuff);
  SetRowShown(buffAttack, now.isHaveAttackBuff);
  SetRowShown(buffItemStock, now.isHaveItemStockBuff);
  SetRowShown(buffWorkSpeed, now.isHaveWorkBuff);
  SetRowShown(buffMoveSpeed, now.isHaveSpeedBuff);
}

void BuffStatesBoard::Upgrade() {
  LevelDesigner::UpgradeInfo* info = CurrentInfo();
  if (!info) {
    engine::Log::ErrorF("BuffStatesBoard '{}' has no upgrade track to raise (not initialised?)", gameObject()->Path());
    return;
  }
  const int rank = info->BeginUpgradeLevel();
  const std::vector<engine::Handle<HaveGemCounter>> counters = Counters();
  for (std::size_t i = 0; i < counters.size() && i < currentNeedGems_.size(); ++i) {
    if (currentNeedGems_[i] <= 0) continue;
    if (HaveGemCounter* counter = counters[i].Get()) counter->Subtract(currentNeedGems_[i]);
  }
  // Runs after all the subtractions and over every live counter, including those that were not
  // charged.
  for (const engine::Handle<HaveGemCounter>& handle : counters) {
    if (HaveGemCounter* counter = handle.Get()) counter->FastUpdate();
  }
  // currentNeedGems_ still holds the price just paid; only the next UpdateBuffStates replaces it
  // with that of the new rank.
  info->SetBeginUpgradeLevel(engine::Mathf::AddSaturated(rank, 1));
}

void BuffStatesBoard::SetButtonActive(bool flag) {
  for (ApplyButton* button : {&btnUpgradeApply, &btnUpgradeFail, &btnUpgradeMax}) {
    if (engine::ui::Button* b = button->button.Get()) b->SetEnabled(flag);
  }
}
