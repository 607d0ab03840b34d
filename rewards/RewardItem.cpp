/*
 * Ties a button in the world to its emitter and to the dialog of its reward type. The emitter
 * calls Init, which hooks the click, hides the button and stores the emitter; the dialogs later
 * reach the emitter through MyEmitter to restart its timer.
 */
#include "rewards/RewardItem.h"

#include <stdexcept>

#include "data/ColonyTypes.h"
#include "engine/core/GameObject.h"
#include "rewards/RewardDialogMoney.h"
#include "rewards/RewardDialogSpeedUp.h"
#include "rewards/RewardItemEmitter.h"

void RewardItem::Fields(engine::FieldVisitor& f) {
  f("myType", myType);
  f("myButton", myButton);
}

RewardItemEmitter* RewardItem::MyEmitter() const { return _myEmitter.Get(); }

void RewardItem::Init(RewardItemEmitter* emitter) {
  if (engine::ui::Button* button = myButton.Get()) button->onClick.Add([this] { ShowMyDialog(); }, destroyToken());
  Hide();
  _myEmitter = emitter;
}

void RewardItem::SetUIActive(bool active) {
  if (engine::ui::Button* button = myButton.Get()) button->gameObject()->SetActive(active);
}

bool RewardItem::IsShown() const {
  const engine::ui::Button* button = myButton.Get();
  // Reads the flag that SetUIActive writes; an item without a button counts as hidden.
  return button && button->gameObject()->activeSelf();
}

void RewardItem::ShowMyDialog() {
  if (myType == RewardType::TimeSpeedUp) {
    if (RewardDialogSpeedUp* dialog = RewardDialogSpeedUp::Main()) dialog->Show(this);
    return;
  }
  // The cast holds because the speed-up has returned above and the other values equal those of
  // GemType: GemEmerald is 3 in both.
  if (RewardDialogMoney* dialog = RewardDialogMoney::Main()) dialog->Show(this, static_cast<GemType>(myType));
}

void RewardItem::CloseMyDialog() {
  switch (myType) {
    case RewardType::Gem:
    case RewardType::GemIron:
    case RewardType::GemDiamond:
    case RewardType::GemEmerald:
    case RewardType::GemAmethyst:
      if (RewardDialogMoney* dialog = RewardDialogMoney::Main()) dialog->Close();
      return;
    case RewardType::TimeSpeedUp:
      if (RewardDialogSpeedUp* dialog = RewardDialogSpeedUp::Main()) dialog->Close();
      return;
  }
  // Reached only by a value outside the enum, as each named type returns above.
  throw std::out_of_range("RewardItem: no dialog for reward type " + std::to_string(static_cast<int>(myType)));
}
