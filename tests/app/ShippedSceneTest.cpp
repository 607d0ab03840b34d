// The designers' colony scene as it ships: loaded headless from the game's content with every
// game class, it holds the scene services the game reaches for, wired to each other, and plays
// its first seconds without a warning.
#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

#include "app/Registration.h"
#include "colony/AntRoom.h"
#include "colony/AntsManager.h"
#include "colony/ItemBox.h"
#include "data/DataManager.h"
#include "enemies/CompleteManager.h"
#include "enemies/EmergencyManager.h"
#include "enemies/LevelViewer.h"
#include "enemies/WantedManager.h"
#include "engine/core/Find.h"
#include "engine/services/ServiceLog.h"
#include "engine/store/PlayerPrefs.h"
#include "engine/audio/AudioListener.h"
#include "engine/testing/EngineFixture.h"
#include "shell/EffectManager.h"
#include "shell/ReviewDialog.h"
#include "shell/SettingsDialog.h"
#include "shell/SoundManager.h"

namespace {

// Checks the colony scene as its designers wired it, not a scene built for the test. The fixture
// registers the game's types, and each test plays the scene for a few seconds, fetches services
// through their Main() accessors or a search that includes inactive objects, and then reads their
// references and state. Pointers are asserted before they are dereferenced, so a missing reference
// ends its test with a failure instead of a crash. Some tests go on to press buttons and follow
// the effect into the saved values, the audio objects or the service log.
class ShippedSceneTest : public engine::testing::EngineFixture {
 protected:
  // Registration has to come before any load, because scene content names its components by type.
  ShippedSceneTest() : EngineFixture(ANTCOLONY_TEST_CONTENT_DIR) { app::RegisterGameTypes(); }

  // Loads the colony and plays `seconds` of it.
  void Play(float seconds) {
    engine().scenes().LoadScene("Game");
    // The cast drops any part of a frame left over, so the count is in whole frames.
    Step(static_cast<int>(seconds / kFrame));
  }

  // Returns the messages themselves, one per line, so that a failed comparison with "" prints what
  // was logged. An empty result means that neither level occurred.
  std::string WarningsAndErrors() const {
    std::string text;
    for (const engine::LogLine& line : log().Lines()) {
      if (line.level == engine::LogLevel::Warning || line.level == engine::LogLevel::Error) text += line.text + "\n";
    }
    return text;
  }
};

TEST_F(ShippedSceneTest, PlaysItsFirstSecondsWithoutAWarning) {
  Play(5);
  EXPECT_EQ(WarningsAndErrors(), "");
}

TEST_F(ShippedSceneTest, TheDataManagerHoldsEveryGlobalValueUnderItsKey) {
  Play(1);
  const DataManager* data = DataManager::Main();
  ASSERT_NE(data, nullptr);
  // Pairs each key with the handle the scene filled in. A handle left empty becomes a null pointer
  // here and is caught in the loop, where the trace names its key.
  const std::vector<std::pair<const char*, LevelValue*>> values = {
      {"PlayerLevel", data->playerLevel.Get()},
      {"PlayerExp", data->playerExp.Get()},
      {"GemCount", data->gemCount.Get()},
      {"GemCountIron", data->gemCountIron.Get()},
      {"GemCountDiamond", data->gemCountDiamond.Get()},
      {"GemCountEmerald", data->gemCountEmerald.Get()},
      {"GemCountAmethyst", data->gemCountAmethyst.Get()},
      {"IsMuteAudio", data->isMuteAudio.Get()},
      {"IsMuteHaptic", data->isMuteHaptic.Get()},
      {"TutorialLevel", data->tutorialLevel.Get()},
      {"CurrentWaveLevel", data->currentWaveLevel.Get()},
      {"OverFlowLevel", data->overFlowLevel.Get()},
  };
  for (const auto& [key, value] : values) {
    SCOPED_TRACE(key);
    ASSERT_NE(value, nullptr);
    EXPECT_EQ(value->Key(), key);
    value->Value();  // the first read writes the value through to the store under its key
    // Asks the store directly by key, so a value that exists only in memory does not pass.
    EXPECT_TRUE(engine::PlayerPrefs::HasKey(key));
  }
}

TEST_F(ShippedSceneTest, SoundEffectsAndTheSettingsDialogAreWired) {
  Play(2);
  SoundManager* sound = SoundManager::Main();
  ASSERT_NE(sound, nullptr);
  ASSERT_TRUE(sound->speaker && sound->speaker3D && sound->bgm);
  // The clips the game plays by number: a hit, a wave coming, a wave cleared.
  ASSERT_GT(sound->clips.size(), static_cast<std::size_t>(SoundManager::kWaveClearedClip));
  // A slot can exist and still resolve to nothing, which the size check above would not notice.
  // The clip's name is printed to tell which one failed.
  for (const auto& clip : sound->clips) EXPECT_NE(clip.Get(), nullptr) << clip.name();
  EXPECT_TRUE(sound->bgm->isPlaying());  // a fresh game has its sound on

  const EffectManager* effects = EffectManager::Main();
  ASSERT_NE(effects, nullptr);
  ASSERT_GE(effects->effects.size(), 6u);  // the hit effect and the five gem effects
  for (const auto& effect : effects->effects) EXPECT_NE(effect.Get(), nullptr);

  // The argument includes inactive objects, so the dialog is found whether or not it is showing.
  auto* dialog = engine::FindObjectOfType<SettingsDialog>(true);
  ASSERT_NE(dialog, nullptr);
  EXPECT_TRUE(dialog->settingWindow && dialog->interactButton && dialog->privacySettingsButton &&
              dialog->soundsObject && dialog->soundButton && dialog->hapticButton && dialog->soundButtonAnimator &&
              dialog->hapticButtonAnimator);

  // The sound switch reaches the saved flag, the sound manager and the scene's listener.
  engine::AudioListener* listener = engine::FindObjectOfType<engine::AudioListener>(true);
  ASSERT_NE(listener, nullptr);
  // Pins the state before the click, so the disabled listener further down can only be the result
  // of the sound button.
  EXPECT_TRUE(listener->enabled());
  dialog->interactButton->onClick.Invoke();
  dialog->soundButton->onClick.Invoke();
  // One click turns a fresh game's sound off, which is stored as 1: the flag says muted, not
  // audible.
  EXPECT_EQ(engine::PlayerPrefs::GetInt("IsMuteAudio"), 1);
  EXPECT_FALSE(listener->enabled());
  EXPECT_FALSE(sound->bgm->isPlaying());
  dialog->hapticButton->onClick.Invoke();
  EXPECT_EQ(engine::PlayerPrefs::GetInt("IsMuteHaptic"), 1);
}

TEST_F(ShippedSceneTest, EveryRoomHasAFoodBoxAndOnlyTheFeedersShowsIt) {
  Play(1);
  const AntsManager* ants = AntsManager::Main();
  ASSERT_NE(ants, nullptr);
  // The exact count also guards the access to index 1 at the end of the test.
  ASSERT_EQ(ants->antRooms.size(), 3u);
  for (const auto& handle : ants->antRooms) {
    const AntRoom* room = handle.Get();
    ASSERT_NE(room, nullptr);
    SCOPED_TRACE(room->gameObject()->Path());
    const ItemBox* box = room->FoodBox();
    ASSERT_NE(box, nullptr);
    // Compares two conditions, so it checks both directions: the box must show in the Sheff room
    // and must be hidden in the others. Using activeInHierarchy makes a box under a hidden parent
    // count as hidden.
    EXPECT_EQ(box->gameObject()->activeInHierarchy(), room->Type() == WorkerType::Sheff);
  }
  EXPECT_EQ(ants->GetFoodBox(), ants->antRooms[1]->FoodBox());  // the feeders' box is the store
}

TEST_F(ShippedSceneTest, TheWaveBannersWantedListAndLevelTextAreWiredAndHiddenAtStart) {
  Play(1);
  const EmergencyManager* incoming = EmergencyManager::Main();
  ASSERT_NE(incoming, nullptr);
  ASSERT_TRUE(incoming->emergencyUI && incoming->isBossUI);
  EXPECT_FALSE(incoming->emergencyUI->activeSelf());
  const CompleteManager* complete = CompleteManager::Main();
  ASSERT_NE(complete, nullptr);
  ASSERT_TRUE(complete->completeUI && complete->levelUI);
  EXPECT_FALSE(complete->completeUI->activeSelf());
  // Unlike the banners, the level display is expected to be visible from the start.
  EXPECT_TRUE(complete->levelUI->activeSelf());

  WantedManager* wanted = WantedManager::Main();
  ASSERT_NE(wanted, nullptr);
  ASSERT_TRUE(wanted->wantedDialogObject && wanted->wantedHeaderObject && wanted->wantedEnemyObject &&
              wanted->tmpWantedEnemyCount && wanted->wantedBossObject && wanted->tmpWantedBossCount &&
              wanted->wantedBoard);
  EXPECT_FALSE(wanted->wantedDialogObject->activeSelf());
  EXPECT_FALSE(wanted->wantedHeaderObject->activeSelf());  // a new game has no wave yet

  const LevelViewer* level = engine::FindObjectOfType<LevelViewer>(true);
  ASSERT_NE(level, nullptr);
  ASSERT_TRUE(level->tmpLevel);
  // The expected text is worked out from the live level and the viewer's own offset, so changing
  // the offset in the scene does not break the test. A level of 4 with an offset of 1 would have
  // to read "5".
  EXPECT_EQ(level->tmpLevel->text, std::to_string(LevelViewer::Level() + level->showOffset));
}

TEST_F(ShippedSceneTest, TheReviewDialogIsHiddenWithItsFiveStarsAndAsksTheStoreAfterApply) {
  Play(1);
  auto* dialog = engine::FindObjectOfType<ReviewDialog>(true);
  ASSERT_NE(dialog, nullptr);
  // The dialog starts inactive, which is why the search above has to include inactive objects.
  EXPECT_FALSE(dialog->gameObject()->activeSelf());
  ASSERT_EQ(dialog->stars.size(), 5u);
  for (const auto& star : dialog->stars) EXPECT_TRUE(star && star->MyButton() && star->activeObject);
  ASSERT_TRUE(dialog->closeButton && dialog->laterButton && dialog->applyButton);

  // The task is kept so that its status can be read once the dialog has been answered. Apply is
  // clicked without a frame in between, so the dialog must already accept clicks when ShowDialog
  // returns.
  engine::Task<> shown = dialog->ShowDialog();
  dialog->applyButton->onClick.Invoke();
  // Gives the work that follows the click frames to run in before the task is expected to have
  // succeeded.
  Step(60);
  EXPECT_EQ(shown.Status(), engine::TaskStatus::Succeeded);
  EXPECT_FALSE(dialog->gameObject()->activeSelf());
  // Exactly one entry is required, so a repeated request fails as well as a missing one.
  EXPECT_EQ(engine::services::ServiceLog::Current().Find("StoreReview", "RequestReview").size(), 1u);
  EXPECT_EQ(WarningsAndErrors(), "");
}

}  // namespace
