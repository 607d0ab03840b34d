/*
 * Keeps the sound and haptics switches in step with the mute flags held by DataManager. Clicks go
 * through the SetIsActive methods, which store the inverted flag and then read it back for the
 * animator. The window button toggles the panel and then has UpdateAnimators bring both switches
 * to the stored state.
 */
#include "shell/SettingsDialog.h"

#include "data/DataManager.h"
#include "shell/ConsentForm.h"
#include "shell/SoundManager.h"

namespace {

// A saved on/off switch stored as a mute flag (1 = off). Without a DataManager the switch reads
// as on and a write has nowhere to go.
LevelValue* MuteFlag(engine::Handle<LevelValue> DataManager::*flag) {
  DataManager* data = DataManager::Main();
  return data ? (data->*flag).Get() : nullptr;
}

// The flag is named by a pointer to member, so sound and haptics share this code. A stored 0 is
// on, and every other value, not just 1, is off.
bool SwitchIsOn(engine::Handle<LevelValue> DataManager::*flag) {
  const LevelValue* mute = MuteFlag(flag);
  return !mute || mute->Value() == 0;
}

void StoreSwitch(engine::Handle<LevelValue> DataManager::*flag, bool on) {
  if (LevelValue* mute = MuteFlag(flag)) mute->SetValue(on ? 0 : 1);
}

void ShowSwitchPose(engine::Animator* animator, bool on) {
  if (animator) animator->Play(on ? "Switch_On" : "Switch_Off", 0, 0.0f);
}

}  // namespace

void SettingsDialog::Fields(engine::FieldVisitor& f) {
  f("settingWindow", settingWindow);
  f("interactButton", interactButton);
  f("privacySettingsButton", privacySettingsButton);
  f("soundsObject", soundsObject);
  f("soundButton", soundButton);
  f("hapticButton", hapticButton);
  f("soundButtonAnimator", soundButtonAnimator);
  f("hapticButtonAnimator", hapticButtonAnimator);
}

void SettingsDialog::Awake() {
  // Handlers that capture this must not outlive the component, so each is added with its lifetime
  // token.
  const engine::CancellationToken lifetime = destroyToken();
  if (engine::ui::Button* button = soundButton.Get()) {
    button->onClick.Add(
        [this] {
          // Without a SoundManager the click does nothing and the stored flag stays as it was.
          if (SoundManager::Main()) SetIsActiveAudio(!IsActiveAudio());
        },
        lifetime);
  }
  if (engine::ui::Button* button = hapticButton.Get()) {
    button->onClick.Add([this] { SetIsActiveHaptic(!IsActiveHaptic()); }, lifetime);
  }
  if (engine::GameObject* window = settingWindow.Get()) window->SetActive(false);
  if (engine::ui::Button* button = interactButton.Get()) {
    button->onClick.Add(
        [this] {
          if (engine::GameObject* window = settingWindow.Get()) window->SetActive(!window->activeSelf());
          // Comes after the toggle, so on opening the panel is already active when the switches
          // are posed. It runs on closing too.
          UpdateAnimators();
        },
        lifetime);
  }
  if (engine::ui::Button* button = privacySettingsButton.Get()) {
    button->onClick.Add(
        [] {
          if (IConsentForm* consent = ConsentForm::Current()) consent->ShowDynamic();
        },
        lifetime);
    const IConsentForm* consent = ConsentForm::Current();
    button->gameObject()->SetActive(consent && consent->IsGDPRTarget());
  }
  if (engine::GameObject* sounds = soundsObject.Get()) sounds->SetActive(true);
}

bool SettingsDialog::IsActiveAudio() const { return SwitchIsOn(&DataManager::isMuteAudio); }

void SettingsDialog::SetIsActiveAudio(bool value) {
  StoreSwitch(&DataManager::isMuteAudio, value);
  if (SoundManager* sound = SoundManager::Main()) sound->UpdateMute();
  // Reads the flag back instead of using value: without a DataManager nothing is stored, and the
  // switch shows on even when false was asked for.
  if (engine::Animator* animator = soundButtonAnimator.Get()) animator->SetBool(IsActive, IsActiveAudio());
}

bool SettingsDialog::IsActiveHaptic() const { return SwitchIsOn(&DataManager::isMuteHaptic); }

void SettingsDialog::SetIsActiveHaptic(bool value) {
  StoreSwitch(&DataManager::isMuteHaptic, value);
  if (engine::Animator* animator = hapticButtonAnimator.Get()) animator->SetBool(IsActive, IsActiveHaptic());
}

void SettingsDialog::ActiveToggle() { gameObject()->SetActive(!gameObject()->activeSelf()); }

void SettingsDialog::UpdateAnimators() {
  // Writing each switch's own reading back keeps on as on and off as off, but it reapplies the
  // mute and sets the animator bools, so they agree with the poses played next.
  SetIsActiveAudio(IsActiveAudio());
  SetIsActiveHaptic(IsActiveHaptic());
  ShowSwitchPose(soundButtonAnimator.Get(), IsActiveAudio());
  ShowSwitchPose(hapticButtonAnimator.Get(), IsActiveHaptic());
}
