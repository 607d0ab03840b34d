/*
 * Ties the stored consent to one reusable dialog. ShowDialogIfNeed either answers at once or opens
 * the dialog and parks the caller's handler in the per-engine state. The dialog's close event then
 * stores the answer, destroys the dialog or turns it into the banner, and only after that calls
 * the parked handlers. A banner click or ShowPrivacyPolicy opens the same dialog without adding a
 * handler, and closing it answers whoever is still parked.
 */
#include "shell/GDPRService.h"

#include "data/Kit.h"
#include "engine/content/Resources.h"
#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/flow/CompletionSource.h"
#include "engine/store/PlayerPrefs.h"

namespace VostraneKit::GDPR {

using VostraneKit::Common::PrefsSerializer;

GDPRService::State& GDPRService::Data() { return engine::Engine::Current().Statics<State>(); }

GDPRStatus GDPRService::Status() { return PrefsSerializer::GetData(kStatusKey, GDPRStatus{}); }

void GDPRService::SetStatus(const GDPRStatus& status) { PrefsSerializer::SetData(kStatusKey, status); }

bool GDPRService::IsComplete() {
  if (engine::PlayerPrefs::GetInt(kCompleteKey, 0) != 1) return false;
  // Complete with an unreadable answer would read as consent nobody gave.
  GDPRStatus stored;
  return engine::TryFromJsonText(engine::PlayerPrefs::GetString(kStatusKey, ""), stored);
}

void GDPRService::SetIsComplete(bool complete) { engine::PlayerPrefs::SetInt(kCompleteKey, complete ? 1 : 0); }

void GDPRService::SaveData() { engine::PlayerPrefs::Save(); }

void GDPRService::DeleteSaveData() {
  engine::PlayerPrefs::DeleteKey(kStatusKey);
  engine::PlayerPrefs::DeleteKey(kCompleteKey);
}

void GDPRService::ShowDialogIfNeed(CloseHandler onClose) {
  const GDPRStatus status = Status();
  // Both checks count: with nothing stored Status() grants everything by default, so only
  // IsComplete tells a first run from a real yes, while a stored refusal fails GrantsAll and asks
  // again.
  if (IsComplete() && status.GrantsAll()) {
    if (onClose) onClose(status);
    return;
  }
  GDPRDialog* dialog = GetOrCreateDialog();
  if (!dialog) return;
  dialog->ShowDialog(1, status);
  // Added after GetOrCreateDialog, which empties this list whenever it builds a new dialog.
  if (onClose) Data().pendingClose.push_back(std::move(onClose));
}

engine::Task<GDPRStatus> GDPRService::ShowDialogIfNeedAsync(engine::CancellationToken ct) {
  engine::CompletionSource<GDPRStatus> closed;
  // This may run before the await below, when everything was granted already. Cancelling ct ends
  // the wait alone; it is not passed to the dialog.
  ShowDialogIfNeed([closed](const GDPRStatus& status) mutable { closed.TrySetResult(status); });
  co_return co_await closed.GetTask(ct);
}

void GDPRService::ShowPrivacyPolicy() {
  if (GDPRDialog* dialog = GetOrCreateDialog()) dialog->ShowDialog(3, Status());
}

GDPRDialog* GDPRService::GetOrCreateDialog() {
  State& state = Data();
  if (GDPRDialog* existing = state._gdprDialog.Get()) return existing;
  engine::GameObject* original = engine::Engine::Current().resources().Load<engine::GameObject>(kDialogResource);
  GDPRDialog* dialog = nullptr;
  if (original) {
    engine::GameObject* instance = engine::Instantiate(*original);
    dialog = instance->GetComponentInChildren<GDPRDialog>(true);
  }
  if (!dialog) {
    engine::Log::Error(std::string("GDPRService: resource '") + kDialogResource + "' has no GDPRDialog");
    return nullptr;
  }
  state._gdprDialog = dialog;
  state.pendingClose.clear();  // callers of a destroyed dialog were answered or are gone with it
  // A reused dialog returns further up, so each dialog is subscribed to once, for as long as it
  // lives.
  const engine::CancellationToken lifetime = dialog->destroyToken();
  dialog->OnCloseDialog.Add([](const GDPRStatus& status) { OnCloseDialog(status); }, lifetime);
  dialog->OnGdprBannerClick.Add([] { OnBannerClick(); }, lifetime);
  return dialog;
}

void GDPRService::OnBannerClick() {
  if (GDPRDialog* dialog = Data()._gdprDialog.Get()) dialog->ShowDialog(2, Status());
}

void GDPRService::OnCloseDialog(const GDPRStatus& status) {
  State& state = Data();
  SetStatus(status);
  SetIsComplete(true);
  SaveData();
  // Each caller hears about the opening it asked for, once.
  std::vector<CloseHandler> waiting = std::move(state.pendingClose);
  // A moved-from vector has no guaranteed content. Handlers that ask for the dialog again add to
  // this list, not to the one being walked below.
  state.pendingClose.clear();
  if (GDPRDialog* dialog = state._gdprDialog.Get()) {
    if (status.GrantsAll()) {
      dialog->Destroy();
    } else {
      dialog->ShowGdprBanner();
    }
  }
  for (CloseHandler& handler : waiting) handler(status);
}

}  // namespace VostraneKit::GDPR
