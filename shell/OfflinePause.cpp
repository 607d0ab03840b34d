/*
 * Adds up frame time without a connection and, past the limit, locks input and shows the dialog.
 * Reconnecting only clears the count; CloseDialog is what hides the dialog and unlocks input.
 */
#include "shell/OfflinePause.h"

#include "engine/flow/Time.h"
#include "shell/InputManager.h"
#include "shell/OfflineChecker.h"

void OfflinePause::Awake() {
  if (engine::ui::Button* button = closeButton.Get()) {
    // The token ties the listener to this component's life, because the lambda captures `this`.
    button->onClick.Add([this] { CloseDialog(); }, destroyToken());
  }
}

void OfflinePause::Update() {
  if (!OfflineChecker::IsOffline()) {
    errorTimer = 0;
    return;
  }
  errorTimer += engine::Time::deltaTime();
  if (errorTimer <= kOfflineSeconds) return;
  // A scene without touch input still shows the dialog.
  if (InputManager* input = InputManager::Main()) input->SetActive(false);
  if (engine::GameObject* dialog = errorDialog.Get()) dialog->SetActive(true);
}

void OfflinePause::CloseDialog() {
  if (engine::GameObject* dialog = errorDialog.Get()) dialog->SetActive(false);
  if (InputManager* input = InputManager::Main()) input->SetActive(true);
}
