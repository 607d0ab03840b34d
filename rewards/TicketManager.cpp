/*
 * Lets the player choose between spending a ticket and watching an ad. ShowDialog stores one
 * action for each choice and opens the window; the button handlers set up in Awake close it and
 * run the stored action. The actions stay stored after closing, until the next ShowDialog replaces
 * both.
 */
#include "rewards/TicketManager.h"

#include <string>

#include "data/DataManager.h"
#include "engine/core/Find.h"
#include "engine/core/GameObject.h"
#include "shell/SoundManager.h"

namespace {
void PlayButtonSound() {
  if (SoundManager* sound = SoundManager::Main()) sound->PlayClipFrom2DSpeaker(0);
}
}  // namespace

void TicketManager::Fields(engine::FieldVisitor& f) {
  f("ticketValue", ticketValue);
  f("dialog", dialog);
  f("useTicketButton", useTicketButton);
  f("showRewardButton", showRewardButton);
  f("closeButton", closeButton);
}

TicketManager* TicketManager::Main() { return engine::MainInstance<TicketManager>(); }

void TicketManager::Awake() {
  DataManager* data = DataManager::Main();
  SetTicketText(data ? data->ticketValue.Value : 0);
  gameObject()->SetActive(false);
  const engine::CancellationToken life = destroyToken();
  if (engine::ui::Button* close = closeButton.Get()) close->onClick.Add([this] { SetDialogDisplay(false); }, life);
  if (engine::ui::Button* use = useTicketButton.Get()) {
    use->onClick.Add(
        [this] {
          PlayButtonSound();
          // Closing comes first, so an action that opens the dialog again is not undone. It also
          // turns both buttons off, so one opening spends at most one ticket.
          SetDialogDisplay(false);
          if (_ticketAction) _ticketAction();
          // The count is not checked here: the caller opens the dialog only while a ticket is
          // held, as RewardButton does.
          if (DataManager* values = DataManager::Main()) values->ticketValue.Value -= 1;
        },
        life);
  }
  if (engine::ui::Button* show = showRewardButton.Get()) {
    show->onClick.Add(
        [this] {
          PlayButtonSound();
          SetDialogDisplay(false);
          if (_rewardAction) _rewardAction();
        },
        life);
  }
}

void TicketManager::ShowDialog(std::function<void()> ticketAction, std::function<void()> rewardAction) {
  _ticketAction = std::move(ticketAction);
  _rewardAction = std::move(rewardAction);
  SetDialogDisplay(true);
}

void TicketManager::SetDialogDisplay(bool flag) {
  if (engine::ui::Button* use = useTicketButton.Get()) use->interactable = flag;
  if (engine::ui::Button* show = showRewardButton.Get()) show->interactable = flag;
  if (engine::GameObject* window = dialog.Get()) window->SetActive(flag);
}

void TicketManager::SetTicketText(int value) {
  if (engine::ui::Text* label = ticketValue.Get()) label->text = std::to_string(value);
}
