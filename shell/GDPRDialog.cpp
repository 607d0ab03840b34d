/*
 * Drives the consent screens as a small state machine whose only data is a working copy of the
 * consent record. Awake wires the buttons and switches and builds the links; ShowDialog then loads
 * the record, and the user's moves go through ShowPrompt, which shows one screen at a time. The
 * switches write into the record as they change, and each way of finishing ends in
 * HideDialogWithEvent, which hands the record to the listeners. Nothing is stored here.
 */
#include "shell/GDPRDialog.h"

#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"
#include "engine/device/Device.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"

namespace VostraneKit::GDPR {

namespace {

void Show(const engine::Handle<engine::GameObject>& object, bool shown) {
  if (engine::GameObject* o = object.Get()) o->SetActive(shown);
}

void OnClick(const engine::Handle<engine::ui::Button>& button, std::function<void()> action,
             const engine::CancellationToken& lifetime) {
  // A button that is not assigned is skipped, and the token ends the subscription along with its
  // owner.
  if (engine::ui::Button* b = button.Get()) b->onClick.Add(std::move(action), lifetime);
}

std::string Trimmed(const std::string& line) {
  const char* space = " \t\r\n";
  const auto first = line.find_first_not_of(space);
  if (first == std::string::npos) return {};
  return line.substr(first, line.find_last_not_of(space) - first + 1);
}

}  // namespace

void GDPRDialog::Fields(engine::FieldVisitor& f) {
  f("_privacyUrl", _privacyUrl);
  f("_canvas", _canvas);
  f("_dialog", _dialog);
  f("_banner", _banner);
  f("_prompt1", _prompt1);
  f("_prompt2", _prompt2);
  f("_prompt3", _prompt3);
  f("_prompt4", _prompt4);
  f("_prompt1Ok", _prompt1Ok);
  f("_prompt1Next", _prompt1Next);
  f("_prompt2Ok", _prompt2Ok);
  f("_prompt2Next", _prompt2Next);
  f("_prompt3Ok", _prompt3Ok);
  f("_prompt3Back", _prompt3Back);
  f("_prompt4Ok", _prompt4Ok);
  f("_prompt4Back", _prompt4Back);
  f("_prompt3ToggleAds", _prompt3ToggleAds);
  f("_prompt3ToggleAnalytics", _prompt3ToggleAnalytics);
  f("_gdprBanner", _gdprBanner);
  f("_privacyParent", _privacyParent);
}

std::vector<std::string> GDPRDialog::SplitLinks(const std::string& text) {
  std::vector<std::string> links;
  std::size_t start = 0;
  // The text "a\r\n\nb" has size 5: the line ends are found at 2, 3 and, for lack of another, 5,
  // giving "a", an empty line that is dropped, and "b". Start then becomes 6 and the loop ends.
  // Start may equal the size after a final line break; substr accepts that and yields an empty
  // line.
  while (start <= text.size()) {
    const std::size_t end = std::min(text.find('\n', start), text.size());
    std::string line = Trimmed(text.substr(start, end - start));
    if (!line.empty()) links.push_back(std::move(line));
    start = end + 1;
  }
  return links;
}

void GDPRDialog::Awake() {
  // Filled before CreatePrivacyLinks, at the end of Awake, reads it.
  _privacyPolicyUrls = SplitLinks(_privacyUrl);
  HideDialog();
  const engine::CancellationToken lifetime = destroyToken();
  OnClick(_prompt1Ok, [this] { GrantAllAndClose(); }, lifetime);
  OnClick(_prompt1Next, [this] { ShowPrompt(2); }, lifetime);
  OnClick(_prompt2Ok, [this] { GrantAllAndClose(); }, lifetime);
  OnClick(_prompt2Next, [this] { ShowPrompt(3); }, lifetime);
  OnClick(_prompt3Ok, [this] {
    // The switches write straight into the record, so this sees their latest position. Only a
    // record with something refused goes on to screen 4.
    if (_gdprStatus.GrantsAll()) {
      HideDialogWithEvent();
    } else {
      ShowPrompt(4);
    }
  }, lifetime);
  OnClick(_prompt3Back, [this] { ShowPrompt(2); }, lifetime);
  OnClick(_prompt4Ok, [this] { HideDialogWithEvent(); }, lifetime);
  OnClick(_prompt4Back, [this] { ShowPrompt(3); }, lifetime);
  OnClick(_gdprBanner, [this] { OnGdprBannerClick.Invoke(); }, lifetime);
  if (UIToggle* ads = _prompt3ToggleAds.Get()) {
    ads->OnChanged = [this](bool on) {
      if (hasStatus_) _gdprStatus.AdConsentGranted = on;
    };
  }
  if (UIToggle* analytics = _prompt3ToggleAnalytics.Get()) {
    analytics->OnChanged = [this](bool on) {
      if (hasStatus_) _gdprStatus.AnalyticsConsentGranted = on;
    };
  }
  CreatePrivacyLinks();
}

// Leaves the switches where they are; the next ShowDialog sets them from the record it is given.
void GDPRDialog::GrantAllAndClose() {
  _gdprStatus.AdConsentGranted = true;
  _gdprStatus.AnalyticsConsentGranted = true;
  HideDialogWithEvent();
}

void GDPRDialog::ShowDialog(int prompt, GDPRStatus gdprStatus) {
  // Record and flag are set before the switches are moved, because the OnChanged handlers write to
  // the record only once the flag is set.
  _gdprStatus = gdprStatus;
  hasStatus_ = true;
  if (UIToggle* ads = _prompt3ToggleAds.Get()) ads->SetToggle(gdprStatus.AdConsentGranted);
  if (UIToggle* analytics = _prompt3ToggleAnalytics.Get()) analytics->SetToggle(gdprStatus.AnalyticsConsentGranted);
  Show(_canvas, true);
  Show(_dialog, true);
  Show(_banner, false);
  ShowPrompt(prompt);
}

// A number outside 1 to 4 hides all four screens.
void GDPRDialog::ShowPrompt(int promptNo) {
  Show(_prompt1, promptNo == 1);
  Show(_prompt2, promptNo == 2);
  Show(_prompt3, promptNo == 3);
  Show(_prompt4, promptNo == 4);
  Show(_banner, false);
}

void GDPRDialog::HideDialog() {
  Show(_canvas, false);
  Show(_dialog, false);
  Show(_banner, false);
}

void GDPRDialog::HideDialogWithEvent() {
  // Hidden before the event is raised: a listener may bring up the banner or destroy the dialog,
  // and hiding afterwards would take the banner away again.
  HideDialog();
  OnCloseDialog.Invoke(_gdprStatus);
}

void GDPRDialog::ShowGdprBanner() {
  Show(_canvas, true);
  Show(_dialog, false);
  Show(_banner, true);
}

void GDPRDialog::HideGdprBanner() { HideDialog(); }

// Adds one link per address without removing earlier ones, so a second call would repeat the list.
void GDPRDialog::CreatePrivacyLinks() {
  engine::GameObject* parent = _privacyParent.Get();
  if (!parent) return;
  for (const std::string& url : _privacyPolicyUrls) {
    engine::GameObject* link = engine::GameObject::Create(url, parent->scene());
    auto* rect = link->AddComponent<engine::ui::RectTransform>();
    link->transform().SetParent(&parent->transform(), false);
    link->transform().SetLocalScale({1, 1, 1});
    rect->SetSizeDelta({2000, 40});
    auto* label = link->AddComponent<engine::ui::Text>();
    label->text = url;
    label->fontSize = kLinkFontSize;
    label->color = engine::Color{37 / 255.0f, 37 / 255.0f, 166 / 255.0f, 1.0f};
    // The click handler holds label as a plain pointer. Label and button sit on the same object,
    // and that object's destroy token ends the subscription.
    auto* button = link->AddComponent<engine::ui::Button>();
    // The device opens http and https addresses only.
    button->onClick.Add([label] { engine::Device::OpenURL(label->text); }, link->destroyToken());
  }
}

void GDPRDialog::Destroy() { engine::Destroy(gameObject()); }

}  // namespace VostraneKit::GDPR
