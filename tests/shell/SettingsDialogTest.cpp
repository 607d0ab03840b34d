// The settings dialog's switches over the saved mute flags, the panel, the consent button, and
// the build number label.
#include <memory>

#include "engine/animation/Animator.h"
#include "engine/device/Device.h"
#include "engine/ui/Button.h"
#include "engine/ui/Text.h"
#include "shell/BuildNumberView.h"
#include "shell/ConsentForm.h"
#include "shell/SettingsDialog.h"
#include "shell/SoundFixture.h"

namespace {

using engine::Animator;
using engine::GameObject;
using engine::PlayerPrefs::GetInt;
using engine::ui::Button;
using sound_testing::SceneOf;

// Window is saved active and Sounds inactive, the reverse of what the dialog must show after
// loading, so neither state can pass by default. Field values are full paths from the scene root;
// each switch path serves twice, for the Button and for the Animator on the same object.
constexpr const char* kSettings = R"({"name": "Settings", "components": [{"type": "SettingsDialog", "fields": {
    "settingWindow": "Settings/Window", "interactButton": "Settings/Open",
    "privacySettingsButton": "Settings/Window/Privacy", "soundsObject": "Settings/Window/Sounds",
    "soundButton": "Settings/Window/Sounds/Sound", "hapticButton": "Settings/Window/Sounds/Haptic",
    "soundButtonAnimator": "Settings/Window/Sounds/Sound", "hapticButtonAnimator": "Settings/Window/Sounds/Haptic"}}],
  "children": [
    {"name": "Open", "components": [{"type": "Button"}]},
    {"name": "Window", "children": [
      {"name": "Privacy", "components": [{"type": "Button"}]},
      {"name": "Sounds", "active": false, "children": [
        {"name": "Sound", "components": [{"type": "Button"}, {"type": "Animator", "fields": {"controller": "Switch"}}]},
        {"name": "Haptic", "components": [{"type": "Button"}, {"type": "Animator", "fields": {"controller": "Switch"}}]}]}]}]})";

// The answer about the region is fixed at construction, and `shown` counts the calls of
// ShowDynamic.
class FakeConsent : public IConsentForm {
 public:
  explicit FakeConsent(bool target) : target_(target) {}
  bool IsGDPRTarget() const override { return target_; }
  void ShowDynamic() override { ++shown; }
  int shown = 0;

 private:
  bool target_;
};

class SettingsDialogTest : public sound_testing::SoundFixture {
 protected:
  // Both branches keep the saved flags and the listener; false leaves out only the SoundManager.
  // `dialog` is looked up on each call because a test may load more than once, as the privacy
  // cases do.
  void Load(bool withSound = true) {
    if (withSound) {
      LoadWorld(kSettings);
    } else {
      LoadSceneText(SceneOf({sound_testing::DataObject(), sound_testing::ListenerObject(), kSettings}), "Game");
    }
    dialog = engine::FindObjectOfType<SettingsDialog>(true);
  }
  // `path` starts below the dialog's object: "Window/Sounds" here is "Settings/Window/Sounds" in
  // the JSON. Gives null when no dialog has such a child; Click and Switch dereference the result,
  // so their paths must exist.
  static GameObject* Object(const std::string& path) {
    for (SettingsDialog* d : engine::FindObjectsOfType<SettingsDialog>(true)) {
      if (GameObject* found = d->gameObject()->FindChild(path)) return found;
    }
    return nullptr;
  }
  // Raises the click event directly, without a pointer or a raycast, so buttons inside the hidden
  // window react too and tests need not open the panel first.
  static void Click(const std::string& path) { Object(path)->GetComponent<Button>()->onClick.Invoke(); }
  static Animator* Switch(const std::string& name) {
    return Object("Window/Sounds/" + name)->GetComponent<Animator>();
  }

  SettingsDialog* dialog = nullptr;
};

TEST_F(SettingsDialogTest, AwakeHidesThePanelAndShowsTheSwitches) {
  Load();
  EXPECT_FALSE(Object("Window")->activeSelf());
  EXPECT_TRUE(Object("Window/Sounds")->activeSelf());
}

TEST_F(SettingsDialogTest, PrivacyButtonShowsOnlyForConsentTargetsAndReopensTheForm) {
  struct Case {
    const char* name;
    std::shared_ptr<FakeConsent> consent;
    bool shown;
  };
  const Case cases[] = {
      {"no consent step", nullptr, false},
      {"outside the region", std::make_shared<FakeConsent>(false), false},
      {"inside the region", std::make_shared<FakeConsent>(true), true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // Installed before Load because the button's visibility is checked right after loading, with
    // no frame in between.
    ConsentForm::Install(c.consent);
    Load();
    EXPECT_EQ(Object("Window/Privacy")->activeSelf(), c.shown);
    // Clicked even where the button is hidden: with no form installed the click must pass quietly,
    // and outside the region it still opens the form once.
    Click("Window/Privacy");
    if (c.consent) {
      EXPECT_EQ(c.consent->shown, 1);
    }
  }
}

TEST_F(SettingsDialogTest, SoundSwitchStoresTheInverseAndAppliesIt) {
  Load();
  Frames(1);
  Click("Window/Sounds/Sound");
  // The pref stores "muted" while the dialog reports "active", so the first click gives 1 and
  // false. No frame is stepped after the click: flag, animator parameter, listener and music must
  // all change within it.
  EXPECT_EQ(GetInt("isMuteAudio"), 1);
  EXPECT_FALSE(dialog->IsActiveAudio());
  EXPECT_FALSE(Switch("Sound")->GetBool(SettingsDialog::IsActive));
  EXPECT_FALSE(Listener()->enabled());
  EXPECT_TRUE(Source("Sound/Music")->isPaused());

  Click("Window/Sounds/Sound");
  EXPECT_EQ(GetInt("isMuteAudio"), 0);
  EXPECT_TRUE(Switch("Sound")->GetBool(SettingsDialog::IsActive));
  EXPECT_TRUE(Listener()->enabled());
  EXPECT_TRUE(Source("Sound/Music")->isPlaying());

  Click("Window/Sounds/Haptic");
  EXPECT_EQ(GetInt("isMuteHaptic"), 1);
  EXPECT_FALSE(dialog->IsActiveHaptic());
  EXPECT_FALSE(Switch("Haptic")->GetBool(SettingsDialog::IsActive));
  EXPECT_EQ(GetInt("isMuteAudio"), 0);  // the flags are apart
}

TEST_F(SettingsDialogTest, WithoutSoundManagerOnlyTheHapticsSwitchReacts) {
  Load(false);
  // The DataManager is loaded and could store the flag, yet without a SoundManager the sound
  // switch leaves it at 0.
  Click("Window/Sounds/Sound");
  EXPECT_EQ(GetInt("isMuteAudio"), 0);
  Click("Window/Sounds/Haptic");
  EXPECT_EQ(GetInt("isMuteHaptic"), 1);
}

TEST_F(SettingsDialogTest, OpeningThePanelShowsStoredSwitchesWithoutATransition) {
  engine::PlayerPrefs::SetInt("isMuteAudio", 1);
  Load();
  Click("Open");
  EXPECT_TRUE(Object("Window")->activeSelf());
  // The controller's default state is Switch_Off, so the Haptic row is the one that proves opening
  // the panel sets the pose.
  const std::pair<const char*, const char*> poses[] = {{"Sound", "Switch_Off"}, {"Haptic", "Switch_On"}};
  for (const auto& [name, state] : poses) {
    SCOPED_TRACE(name);
    const engine::AnimatorStateInfo info = Switch(name)->GetCurrentAnimatorStateInfo(0);
    EXPECT_TRUE(info.IsName(state));
    EXPECT_EQ(info.normalizedTime, 0.0f);
  }
  // One frame is 1/64 s, well under the 0.25 s transition, so a slide started by a parameter that
  // disagrees with the pose would still be running here.
  Frames(1);
  for (const auto& [name, state] : poses) {
    SCOPED_TRACE(name);
    EXPECT_FALSE(Switch(name)->IsInTransition(0));
    EXPECT_TRUE(Switch(name)->GetCurrentAnimatorStateInfo(0).IsName(state));
  }
  EXPECT_FALSE(Listener()->enabled());  // the stored mute is applied again

  Click("Open");
  EXPECT_FALSE(Object("Window")->activeSelf());
}

TEST_F(SettingsDialogTest, ActiveToggleFlipsTheDialogsOwnObject) {
  Load();
  dialog->ActiveToggle();
  EXPECT_FALSE(dialog->gameObject()->activeSelf());
  // The object is inactive by now, so this call relies on the pointer saved by Load.
  dialog->ActiveToggle();
  EXPECT_TRUE(dialog->gameObject()->activeSelf());
}

TEST_F(SettingsDialogTest, WithoutDataManagerBothSwitchesReadOn) {
  // Load would add the saved flags, so this scene holds the dialog alone; `dialog` stays null and
  // a local pointer is used instead.
  LoadSceneText(SceneOf({kSettings}), "Bare");
  auto* bare = engine::FindObjectOfType<SettingsDialog>(true);
  EXPECT_TRUE(bare->IsActiveAudio());
  EXPECT_TRUE(bare->IsActiveHaptic());
  Click("Window/Sounds/Haptic");  // nowhere to store it; still reads on
  EXPECT_TRUE(bare->IsActiveHaptic());
}

class BuildNumberViewTest : public engine::testing::EngineFixture {
 protected:
  BuildNumberViewTest() { RegisterShellTypes(); }
};

TEST_F(BuildNumberViewTest, LabelShowsVersionAndBuildNumberFromTheFirstFrame) {
  engine::Device::SetApplicationVersion("2.3.1");
  engine::Device::SetBuildNumber(45);
  LoadSceneText(R"({"objects": [{"name": "Version", "components": [
      {"type": "Text", "fields": {"text": "v"}}, {"type": "BuildNumberView", "fields": {"versionLabel": "Version"}}]}]})");
  auto* label = engine::FindObjectOfType<engine::ui::Text>();
  // The scene's own text is still there after loading; the view replaces it in the first frame.
  EXPECT_EQ(label->text, "v");
  Step();
  EXPECT_EQ(label->text, "2.3.1 (45)");
}

}  // namespace
