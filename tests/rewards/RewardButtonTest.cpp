// The rewarded-ad button: a tap plays its sound while sound is on and goes to the ad request, or
// to the ticket dialog while tickets are held; the ticket dialog's buttons.
#include <gtest/gtest.h>

#include <algorithm>
#include <ostream>

#include "AdsFixture.h"
#include "data/DataManager.h"
#include "data/DataTypes.h"
#include "engine/audio/AudioLog.h"
#include "engine/core/Find.h"
#include "rewards/RewardButton.h"
#include "rewards/TicketManager.h"
#include "shell/ShellTypes.h"

namespace rewards_test {
namespace {

class RewardButtonTest : public AdsFixture {
 protected:
  // The types are registered before the scene text is loaded, since the text names its components
  // by type. Links between objects are written as paths from the root, such as
  // "Dialog/AdButton/Cover", so renaming an object means changing the fields that point to it. The
  // ticket window starts inactive, which lets the tests see it open.
  RewardButtonTest() {
    RegisterDataTypes();
    LoadSceneText(R"({"objects": [
      {"name": "Data", "components": [{"type": "DataManager"}]},
      {"name": "Dialog", "children": [
        {"name": "AdButton", "components": [{"type": "Button"}, {"type": "RewardButton", "fields": {
          "button": "Dialog/AdButton", "loadingCover": "Dialog/AdButton/Cover"}}],
         "children": [{"name": "Cover"}]}]},
      {"name": "Tickets", "components": [{"type": "TicketManager", "fields": {
        "dialog": "Tickets/Window", "useTicketButton": "Tickets/Window/Use", "showRewardButton": "Tickets/Window/Show",
        "closeButton": "Tickets/Window/Close"}}],
       "children": [{"name": "Window", "active": false, "children": [
         {"name": "Use", "components": [{"type": "Button"}]}, {"name": "Show", "components": [{"type": "Button"}]},
         {"name": "Close", "components": [{"type": "Button"}]}]}]}]})",
                  "Game");
    rewardButton = engine::FindObjectOfType<RewardButton>(true);
    // The callback captures the fixture and counts in it, so a test can tell one grant from none
    // or from two.
    rewardButton->Init(0, nullptr, nullptr, [this] { ++grants; }, nullptr, AnalyticsHub::AdRewardType::RewardGemGet);
  }

  // Matches the full path from the root, because a bare name such as "Close" need not be unique.
  // An unknown path gives null, and the tests call through the result directly, so paths here must
  // follow the scene text above.
  engine::ui::Button* Named(const char* path) const {
    for (engine::ui::Button* b : engine::FindObjectsOfType<engine::ui::Button>(true)) {
      if (b->gameObject()->Path() == path) return b;
    }
    return nullptr;
  }
  engine::GameObject* Cover() const { return rewardButton->loadingCover.Get(); }
  engine::GameObject* TicketWindow() const { return TicketManager::Main()->dialog.Get(); }

  RewardButton* rewardButton = nullptr;
  int grants = 0;
};

TEST_F(RewardButtonTest, ATapWithNoTicketsRequestsTheAdAndGrantsOnceItEnds) {
  EXPECT_FALSE(Cover()->activeSelf()) << "hidden from the start";
  StartedAndLoaded();
  // The tap goes through the UI button's event instead of OnTap, so the link between the button
  // and its handler is tested too.
  rewardButton->button.Get()->onClick.Invoke();
  EXPECT_FALSE(rewardButton->Interactable()) << "covered while it loads";
  EXPECT_TRUE(Cover()->activeSelf());
  EXPECT_FALSE(TicketWindow()->activeSelf());
  // The ad's play time plus two seconds of margin carries the request through to its end. Before
  // this step the button must be covered, and after it uncovered with exactly one grant.
  StepSeconds(settings.rewardedPlayTime + 2);
  EXPECT_EQ(grants, 1);
  EXPECT_TRUE(rewardButton->Interactable());
  EXPECT_FALSE(Cover()->activeSelf());
}

TEST_F(RewardButtonTest, ATapWhileTheAdIsNotReadyLeavesTheButtonUsable) {
  // The ads are started but not loaded, so the tap finds none ready. The cover must not stay up in
  // that case, or the player could not tap again.
  Started();
  rewardButton->OnTap();
  EXPECT_TRUE(rewardButton->Interactable());
  EXPECT_FALSE(Cover()->activeSelf());
  EXPECT_EQ(grants, 0);
}

// Runs both ways out of the dialog. Using the ticket takes the count from 1 to 0 and grants at
// once, with no frame stepped. Choosing the ad leaves the count at 1 and logs a request.
TEST_F(RewardButtonTest, WithATicketTheDialogOffersItAndUsingItGrantsWithoutAnAd) {
  StartedAndLoaded();
  DataManager::Main()->ticketValue.Value = 1;
  rewardButton->OnTap();
  EXPECT_TRUE(TicketWindow()->activeSelf());
  // Opening the dialog must not request an ad by itself; that waits for the player's choice.
  EXPECT_EQ(AdCalls("ShowRewarded"), 0u);
  Named("Tickets/Window/Use")->onClick.Invoke();
  EXPECT_EQ(grants, 1);
  EXPECT_EQ(DataManager::Main()->ticketValue.Value, 0);
  EXPECT_FALSE(TicketWindow()->activeSelf());

  // The first half spent the ticket, so it is put back; with a count of 0 the tap would go
  // straight to the ad.
  DataManager::Main()->ticketValue.Value = 1;
  rewardButton->OnTap();
  Named("Tickets/Window/Show")->onClick.Invoke();
  EXPECT_EQ(AdCalls("ShowRewarded"), 1u) << "the ad instead of the ticket";
  EXPECT_EQ(DataManager::Main()->ticketValue.Value, 1);
}

// The saved sound switch and a sound manager with its 2D speaker next to the ad button.
class RewardButtonSoundTest : public AdsFixture {
 protected:
  // Shell types are registered as well, because this scene holds a SoundManager. It has no
  // TicketManager, so a tap has no ticket dialog to open and goes on to the ad.
  RewardButtonSoundTest() {
    RegisterDataTypes();
    RegisterShellTypes();
    // The clip asset has to be on disk before the scene is loaded, since the button's pushSound
    // field names it. The stream is a temporary, so it is flushed and closed at the end of this
    // statement.
    std::ofstream(engine().options().contentRoot / "resources" / "Push.json")
        << R"({"asset": "AudioClip", "fields": {"length": 1, "file": "sounds/Push.ogg"}})";
    LoadSceneText(R"({"objects": [
      {"name": "Data", "components": [{"type": "DataManager", "fields": {"isMuteAudio": "Data/MuteAudio"}}],
       "children": [{"name": "MuteAudio", "components": [{"type": "LevelValue", "fields": {"constID": "isMuteAudio"}}]}]},
      {"name": "Sound", "components": [{"type": "SoundManager", "fields": {"speaker": "Sound/Speaker"}}],
       "children": [{"name": "Speaker", "components": [{"type": "AudioSource", "fields": {"playOnAwake": false}}]}]},
      {"name": "AdButton", "components": [{"type": "Button"}, {"type": "RewardButton", "fields": {
        "button": "AdButton", "loadingCover": "AdButton/Cover", "pushSound": "Push"}}],
       "children": [{"name": "Cover"}]}]})",
                  "Game");
    rewardButton = engine::FindObjectOfType<RewardButton>(true);
    rewardButton->Init(0, nullptr, nullptr, [this] { ++grants; }, nullptr, AnalyticsHub::AdRewardType::RewardGemGet);
  }

  // Counts only one-shot plays of the "Push" clip, so other entries in the audio log don't affect
  // the result.
  static int PushSoundsPlayed() {
    const auto& events = engine::AudioLog::Current().Events();
    return static_cast<int>(std::count_if(events.begin(), events.end(), [](const engine::AudioEvent& e) {
      return e.kind == engine::AudioEventKind::OneShot && e.clip == "Push";
    }));
  }

  RewardButton* rewardButton = nullptr;
  int grants = 0;
};

// The name becomes the last part of the test's name, so it may hold only letters, digits and
// underscores and must differ between rows.
struct SoundRow {
  const char* name;
  int muteAudio;  // the saved switch: 1 = sound off
  int pushSounds;
};

void PrintTo(const SoundRow& row, std::ostream* out) { *out << row.name; }

// The fixture already derives from the gtest base class, so the parameter comes in through
// WithParamInterface; TestWithParam would bring in that base a second time.
class RewardButtonSound : public RewardButtonSoundTest, public ::testing::WithParamInterface<SoundRow> {};

TEST_P(RewardButtonSound, ATapPlaysItsSoundOnlyWhileSoundIsOnAndRequestsTheAdEitherWay) {
  const SoundRow& row = GetParam();
  StartedAndLoaded();
  // The switch is set after the scene is up and before the tap, so the button has to follow the
  // value as it is now, not as it was at load.
  DataManager::Main()->isMuteAudio->SetValue(row.muteAudio);
  rewardButton->button.Get()->onClick.Invoke();
  EXPECT_EQ(PushSoundsPlayed(), row.pushSounds);
  EXPECT_TRUE(rewardButton->loadingCover.Get()->activeSelf()) << "the request covers the button while it loads";
  // With the sound on or off, the result must be the same from here: one request and one grant.
  StepSeconds(settings.rewardedPlayTime + 2);
  EXPECT_EQ(AdCalls("ShowRewarded"), 1u);
  EXPECT_EQ(grants, 1);
}

// The generator returns the row's name, so a failure reads as soundOn or soundOff instead of an
// index.
INSTANTIATE_TEST_SUITE_P(Switch, RewardButtonSound,
                         ::testing::Values(SoundRow{"soundOn", 0, 1}, SoundRow{"soundOff", 1, 0}),
                         [](const auto& row) { return std::string(row.param.name); });

}  // namespace
}  // namespace rewards_test
