/*
 * Opens and closes a dialog through its object's active flag, and chains two one-shot events, the
 * touch exit and then the player's move, to close it.
 */
#include "rewards/RewardDialog.h"

#include "colony/Player.h"
#include "engine/core/GameObject.h"
#include "shell/InputManager.h"

bool RewardDialog::IsOpen() const { return gameObject()->activeSelf(); }
void RewardDialog::Open() { gameObject()->SetActive(true); }
void RewardDialog::Close() { gameObject()->SetActive(false); }

void RewardDialog::SetMoveToClose() {
  InputManager* input = InputManager::Main();
  if (!input) return;
  // Both events can fire after the dialog is destroyed, so the callbacks hold a handle instead of
  // this.
  engine::Handle<RewardDialog> self = this;
  input->OnTouchExitOneShot.Add([self] {
    Player* player = Player::Main();
    if (!player) return;
    player->OnMoveOneShot.Add([self] {
      if (RewardDialog* dialog = self.Get()) dialog->Close();
    });
  });
}
