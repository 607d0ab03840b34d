#pragma once
// The kit's consent service: the stored answer and completion flag in the preferences store, and
// the dialog shown until the user has answered with everything granted.

#include <functional>
#include <vector>

#include "engine/core/Handle.h"
#include "engine/flow/Task.h"
#include "shell/GDPRDialog.h"
#include "shell/GDPRStatus.h"

namespace VostraneKit::GDPR {

class GDPRService {
 public:
  static constexpr const char* kStatusKey = "GDPRService.GDPRStatus";
  static constexpr const char* kCompleteKey = "GDPRService.IsComplete";
  static constexpr const char* kDialogResource = "GDPR/GDPRDialog";

  using CloseHandler = std::function<void(const GDPRStatus&)>;

  // The stored answer; both granted while none (or an unreadable one) is stored.
  static GDPRStatus Status();
  static void SetStatus(const GDPRStatus& status);
  // Closed at least once with a readable answer stored: an unreadable record means asking again.
  static bool IsComplete();
  static void SetIsComplete(bool complete);
  static void SaveData();
  static void DeleteSaveData();
  static bool IsAndroidOrEditor() { return true; }

  // Calls `onClose` at once when everything was granted before; otherwise shows the dialog at its
  // first screen and calls `onClose` once, when the user closes it.
  static void ShowDialogIfNeed(CloseHandler onClose = {});
  static engine::Task<GDPRStatus> ShowDialogIfNeedAsync(engine::CancellationToken ct = {});
  static void ShowPrivacyPolicy();
  // Null when the dialog resource is missing (logged).
  static GDPRDialog* GetOrCreateDialog();

  static void OnBannerClick();
  static void OnCloseDialog(const GDPRStatus& status);

 private:
  struct State {
    engine::Handle<GDPRDialog> _gdprDialog;
    std::vector<CloseHandler> pendingClose;  // the callers waiting for the current opening
  };
  static State& Data();
};

}  // namespace VostraneKit::GDPR
