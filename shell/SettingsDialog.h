#pragma once
// The settings panel: the sound and haptics switches over DataManager's saved mute flags, and a
// button that opens the consent form again for users in the consent region.

#include "engine/core/Component.h"
#include "engine/animation/Animator.h"
#include "engine/animation/AnimatorHash.h"
#include "engine/ui/Button.h"

class SettingsDialog : public engine::Component {
  ENGINE_COMPONENT(SettingsDialog)
 public:
  static constexpr int IsActive = engine::AnimatorNameHash("IsActive");

  engine::Handle<engine::GameObject> settingWindow;  // the panel
  engine::Handle<engine::ui::Button> interactButton;  // opens and closes the panel
  engine::Handle<engine::ui::Button> privacySettingsButton;
  engine::Handle<engine::GameObject> soundsObject;
  engine::Handle<engine::ui::Button> soundButton;
  engine::Handle<engine::ui::Button> hapticButton;
  engine::Handle<engine::Animator> soundButtonAnimator;
  engine::Handle<engine::Animator> hapticButtonAnimator;

  void Fields(engine::FieldVisitor& f) override;
  void Awake() override;

  // Sound on: isMuteAudio is 0 (or there is no DataManager). Setting stores the inverse, applies
  // it to the SoundManager and moves the switch.
  bool IsActiveAudio() const;
  void SetIsActiveAudio(bool value);
  // The same over isMuteHaptic.
  bool IsActiveHaptic() const;
  void SetIsActiveHaptic(bool value);

  // Shows this object when hidden, hides it when shown.
  void ActiveToggle();
  // Writes both switches back from the saved flags and puts each switch straight into its
  // on or off pose, without a transition.
  void UpdateAnimators();
};
