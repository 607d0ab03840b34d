/*
 * Polls four keys each frame and maps them to static calls of the consent service, with waiting_
 * holding them all back during an awaited dialog.
 */
#include "shell/GDPRDialogTestController.h"

#include "engine/input/Input.h"
#include "shell/GDPRService.h"

namespace VostraneKit::GDPR {

using engine::KeyCode;

engine::Task<> GDPRDialogTestController::AwaitDialog() {
  waiting_ = true;
  (void)co_await GDPRService::ShowDialogIfNeedAsync(destroyToken());
  waiting_ = false;
}

void GDPRDialogTestController::Update() {
  if (waiting_) return;  // the other keys wait for the dialog asked for with A
  if (engine::Input::GetKeyDown(KeyCode::A)) {
    engine::Forget(AwaitDialog(), "GDPRDialogTestController");
    // Still set while the dialog is open, so S, D and P pressed in the same frame are dropped too.
    if (waiting_) return;
  }
  if (engine::Input::GetKeyDown(KeyCode::S)) GDPRService::ShowDialogIfNeed();
  if (engine::Input::GetKeyDown(KeyCode::D)) GDPRService::DeleteSaveData();
  if (engine::Input::GetKeyDown(KeyCode::P)) GDPRService::ShowPrivacyPolicy();
}

}  // namespace VostraneKit::GDPR
