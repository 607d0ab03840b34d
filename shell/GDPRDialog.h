#pragma once
// The four-screen consent dialog, its reopen banner and its privacy-policy links. It edits the
// record handed to ShowDialog and raises OnCloseDialog with it when the user is done.

#include <string>
#include <vector>

#include "engine/core/Component.h"
#include "engine/flow/Event.h"
#include "engine/ui/Button.h"
#include "shell/GDPRStatus.h"
#include "shell/UIToggle.h"

namespace VostraneKit::GDPR {

class GDPRDialog : public engine::Component {
  ENGINE_COMPONENT(GDPRDialog)
 public:
  static constexpr int kLinkFontSize = 33;

  std::string _privacyUrl;  // the privacy-policy addresses, one per line
  std::vector<std::string> _privacyPolicyUrls;
  engine::Handle<engine::GameObject> _canvas;
  engine::Handle<engine::GameObject> _dialog;
  engine::Handle<engine::GameObject> _banner;
  engine::Handle<engine::GameObject> _prompt1, _prompt2, _prompt3, _prompt4;
  engine::Handle<engine::ui::Button> _prompt1Ok, _prompt1Next, _prompt2Ok, _prompt2Next;
  engine::Handle<engine::ui::Button> _prompt3Ok, _prompt3Back, _prompt4Ok, _prompt4Back;
  engine::Handle<UIToggle> _prompt3ToggleAds;
  engine::Handle<UIToggle> _prompt3ToggleAnalytics;
  engine::Handle<engine::ui::Button> _gdprBanner;
  engine::Handle<engine::GameObject> _privacyParent;

  engine::Event<> OnGdprBannerClick;
  engine::Event<GDPRStatus> OnCloseDialog;

  void Fields(engine::FieldVisitor& f) override;
  void Awake() override;

  const GDPRStatus& Status() const { return _gdprStatus; }
  bool HasStatus() const { return hasStatus_; }

  void ShowDialog(int prompt, GDPRStatus gdprStatus);
  void ShowPrompt(int promptNo);
  void HideDialog();
  void HideDialogWithEvent();
  void ShowGdprBanner();
  void HideGdprBanner();
  void CreatePrivacyLinks();
  void Destroy();

  // The addresses of a text, one per line: each trimmed (a CRLF file leaves a carriage return),
  // empty lines skipped.
  static std::vector<std::string> SplitLinks(const std::string& text);

 private:
  void GrantAllAndClose();
  GDPRStatus _gdprStatus;
  bool hasStatus_ = false;  // a switch moved before any ShowDialog has nothing to write to
};

}  // namespace VostraneKit::GDPR
