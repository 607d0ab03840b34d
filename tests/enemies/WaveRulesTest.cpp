// The rules of the waves: which wave-table entry a start takes its enemies and delay from, on
// which edge they appear, when the next wave may start and the complete banner show, which
// starts are dropped, and the wave save's text.
#include <string>
#include <vector>

#include "WaveFixture.h"
#include "enemies/WaveSave.h"
#include "engine/flow/Time.h"
#include "shell/GameInitializer.h"

namespace enemies_test {
namespace {

using engine::LogLevel;

// Fixture for the wave cases. A case seeds the store, loads the world, sets the two level values,
// steps frames and then compares the recorded banners, complete texts and wanted entries with what
// it expects. SaveWave has to run before LoadWorld, because the saved enemies are re-created
// during the load. The recorders outlive a reload within one test, so the table-driven cases clear
// the ones they compare.
class WaveRulesTest : public WaveFixture {
 public:
  // Saved wave enemies of entry 0 in the given modes, each FoodBox one holding `food` items.
  struct SavedEnemy {
    Mode mode;
    // Becomes the length of the saved item string. The rows leave it 0 for modes other than
    // FoodBox.
    int food = 0;
  };
  // Writes what a stopped game would have left: a mode and an item string for each enemy, then the
  // list of names. For {{FoodBox, 3}, {FoodBox, 3}} that is mode FoodBox and "111" under both
  // names, and the save "0_Wave_0_Enemy_0\n0_Wave_0_Enemy_1\n".
  static void SaveWave(const std::vector<SavedEnemy>& enemies) {
    std::vector<std::string> names;
    for (std::size_t j = 0; j < enemies.size(); ++j) {
      // The number before the first "_" is what ReadWaveSave takes as the template index, so these
      // enemies are built from template 0. The last number keeps the names, and with them the
      // store keys, apart.
      const std::string name = "0_Wave_0_Enemy_" + std::to_string(j);
      names.push_back(name);
      // Through the shared value: an enemy of this name in an earlier scene may have read it.
      LevelValue::GetLevelValue(name + "/BeginMode", 0)->SetValue(static_cast<int>(enemies[j].mode));
      engine::PlayerPrefs::SetString(name + "/BoxItem", std::string(static_cast<std::size_t>(enemies[j].food), '1'));
    }
    WaveManager::SetWaveEnemiesSaveData(WriteWaveSave(names));
  }

 protected:
  // Frames until the incoming banner shows; -1 if it never does.
  int FramesToBanner(int limit = 80) {
    // The predicate looks at the whole recorder, so a banner left from an earlier start would
    // count as the new one. Clear banners first when a test starts more than one wave.
    return FramesUntil([&] { return !banners.empty(); }, limit);
  }
};

// ---- wave numbers ------------------------------------------------------------------------------

struct NumberRow {
  std::string name;
  // Waves started from the table so far, which is also the entry the next start takes. At 5 the
  // table is used up.
  int waveBefore;
  // Waves started since the table ran out. Its parity picks between the last two entries.
  int overFlowBefore;
  std::vector<std::string> enemies;
  float wait;  // entry e waits 1 + e / 2 s
  bool left;
  bool boss;
  int waveAfter;
  int overFlowAfter;
};

// While the level is below 5 it picks the entry. After that an even overflow count takes entry 3
// and an odd one entry 4. With entries counted from 0, the wait is that of the entry after the one
// spawned, held at the last: 1 + 1 / 2 = 1.5 s for the first wave, 1 + 2 / 2 = 2 s for the second,
// and 1 + 4 / 2 = 3 s from the fifth on.
TEST_F(WaveRulesTest, WaveNumbersRunThroughTheTableThenAlternateItsLastTwoWaves) {
  const std::vector<NumberRow> rows = {
      {"first", 0, 0, {"0_Wave_0_Enemy_0"}, 1.5f, false, false, 1, 0},
      {"second", 1, 0, {"0_Wave_1_Enemy_0"}, 2, true, false, 2, 0},
      {"fifth", 4, 0, {"0_Wave_4_Enemy_0", "1_Wave_4_Enemy_0"}, 3, false, true, 5, 0},
      {"sixth", 5, 0, {"0_Wave_3_Enemy_0_over1"}, 3, true, false, 5, 1},
      {"seventh", 5, 1, {"0_Wave_4_Enemy_0_over2", "1_Wave_4_Enemy_0_over2"}, 3, false, true, 5, 2},
      {"eighth", 5, 2, {"0_Wave_3_Enemy_0_over3"}, 3, true, false, 5, 3},
  };
  for (const NumberRow& row : rows) {
    SCOPED_TRACE(row.name);
    banners.clear();
    // The previous row's wave is in the save by now. Re-created on load, its enemies would already
    // satisfy the wait for WaveEnemies below.
    WaveManager::SetWaveEnemiesSaveData("");
    WaveManager& waves = LoadWorld();
    WaveLevel().SetValue(row.waveBefore);
    OverFlowLevel().SetValue(row.overFlowBefore);
    Frames();

    // No callback, and false asks for the table's own delay instead of the fast one.
    waves.WaveLevelUp({}, false);
    const int frames = FramesToBanner();
    ASSERT_GE(frames, 0);
    // The banner is noticed at a frame boundary, so the measured time may be one frame off.
    EXPECT_NEAR(static_cast<float>(frames) * kDt, row.wait, kDt);
    EXPECT_EQ(banners, std::vector<bool>{row.boss});
    ASSERT_GE(FramesUntil([&] { return !waves.WaveEnemies.empty(); }, 30), 0);

    // The "_over" suffix carries the overflow count after it was raised: the sixth wave starts
    // with 0 and its enemy is named "_over1".
    EXPECT_EQ(WaveNames(waves), row.enemies);
    for (std::size_t i = 0; i < waves.WaveEnemies.size(); ++i) {
      // Enemies line up outward, two units apart: x = 10 and 12 on the right, -10 and -12 on the
      // left.
      const float x = 10 + 2 * static_cast<float>(i);
      EXPECT_NEAR(Wave(waves, i)->transform().position().x, row.left ? -x : x, 1) << i;
    }
    EXPECT_EQ(WaveLevel().Value(), row.waveAfter);
    EXPECT_EQ(OverFlowLevel().Value(), row.overFlowAfter);
    FocusCamera* used = (row.left ? waves.leftCamera : waves.rightCamera).Get();
    FocusCamera* other = (row.left ? waves.rightCamera : waves.leftCamera).Get();
    // The cut-in may take a few frames to switch its camera on. The other side's camera is checked
    // at that same moment, so a wave that used both would fail.
    EXPECT_GE(FramesUntil([&] { return used->VCam()->gameObject()->activeSelf(); }, 8), 0);
    EXPECT_FALSE(other->VCam()->gameObject()->activeSelf());
  }
}

// By the rule of the table test an ordinary start at level 3 waits 3 s, so a result of about 1 s
// shows that the fast flag replaced the delay. A banner that does not come gives -1 frames, which
// is not near 1 s either.
TEST_F(WaveRulesTest, AFastWaveWaitsOneSecond) {
  WaveManager& waves = LoadWorld();
  WaveLevel().SetValue(3);
  Frames();
  waves.WaveLevelUp({}, true);
  EXPECT_NEAR(static_cast<float>(FramesToBanner()) * kDt, 1, kDt);
}

// The two phases are paused separately. First the clock stands still during the delay and 40
// frames bring no banner. Then it runs until the banner is up and is stopped again, and the
// enemies must still appear.
TEST_F(WaveRulesTest, TheStartDelayStandsStillWhilePausedButTheBannerRunsOn) {
  WaveManager& waves = LoadWorld();
  Frames();
  engine::Time::SetTimeScale(0);
  waves.WaveLevelUp({}, false);
  EXPECT_EQ(FramesToBanner(40), -1);
  engine::Time::SetTimeScale(1);
  ASSERT_GE(FramesToBanner(), 0);
  engine::Time::SetTimeScale(0);
  EXPECT_GE(FramesUntil([&] { return !waves.WaveEnemies.empty(); }, 25), 0);
  // The time scale is static state, so it is put back before the test ends.
  engine::Time::SetTimeScale(1);
}

// ---- the next-wave rule and the complete banner ---------------------------------------------------

struct RuleRow {
  std::string name;
  int waveLevel;
  std::vector<WaveRulesTest::SavedEnemy> wave;
  // Expected start lock directly after CheckNextWave.
  bool nextWaveStarts;
  // Expected result of CheckComplete, which has the looser rule: carcasses and food do not hold it
  // back.
  bool completeShows;
};

// A next wave needs a level above 0, no living enemy, no carcass, and at most five food items in
// the wave's boxes together. Two boxes of 3 make 6 and block it just as one box of 6 does. The
// complete banner is held back by the living enemy alone.
TEST_F(WaveRulesTest, TheNextWaveWaitsForTheWholeWaveToDieAndItsFoodToRunLow) {
  const std::vector<RuleRow> rows = {
      {"before the first wave", 0, {{Mode::Disable}, {Mode::Disable}}, false, true},
      {"all emptied", 1, {{Mode::Disable}, {Mode::Disable}}, true, true},
      {"five food left", 1, {{Mode::FoodBox, 5}, {Mode::Disable}}, true, true},
      {"six food left", 1, {{Mode::FoodBox, 6}, {Mode::Disable}}, false, true},
      {"six food in two boxes", 1, {{Mode::FoodBox, 3}, {Mode::FoodBox, 3}}, false, true},
      {"a carcass", 1, {{Mode::Butcher}, {Mode::Disable}}, false, true},
      {"a living enemy", 1, {{Mode::Disable}, {Mode::Battle}}, false, false},
  };
  for (const RuleRow& row : rows) {
    SCOPED_TRACE(row.name);
    completes.clear();
    SaveWave(row.wave);
    WaveManager& waves = LoadWorld();
    WaveLevel().SetValue(row.waveLevel);
    Frames(5);
    ASSERT_EQ(waves.WaveEnemies.size(), row.wave.size());
    waves.CheckNextWave();
    // Read with no frame in between: CheckNextWave takes the start lock at once, not when the
    // banner shows.
    EXPECT_EQ(waves.IsBeginFocusAnimation(), row.nextWaveStarts);
    waves.CheckComplete();
    EXPECT_EQ(completes.size(), row.completeShows ? 1u : 0u);
  }
}

TEST_F(WaveRulesTest, TakingTheSeventhLastFoodItemStartsTheNextWaveASecondLater) {
  SaveWave({{Mode::FoodBox, 6}});
  WaveManager& waves = LoadWorld();
  WaveLevel().SetValue(1);
  Frames(5);
  Enemy& carcass = *Wave(waves, 0);
  ASSERT_EQ(carcass.FoodBoxCount(), 6);
  // Raises the box's change event without a change, so the check runs with six items still there.
  // The 12 frames that follow are more than the 8 a successful check needs below, so silence here
  // means the rule refused.
  carcass.MyBox()->OnChange();
  Frames(12);
  EXPECT_FALSE(waves.IsBeginFocusAnimation());
  EXPECT_FALSE(waves.DoNextWave.IsActive());

  // Two removals leave 6 - 2 = 4 items. The first alone reaches the limit of five.
  TakeFood(carcass, 1);
  TakeFood(carcass, 1);  // one check for the burst
  Frames(7);
  // DoNextWave stays pending through the seventh frame. The eighth frame runs it, which clears it
  // and takes the start lock.
  EXPECT_TRUE(waves.DoNextWave.IsActive());
  Frames(1);
  EXPECT_TRUE(waves.IsBeginFocusAnimation());
  EXPECT_FALSE(waves.DoNextWave.IsActive());
}

TEST_F(WaveRulesTest, TheCompleteBannerCountsOverflowWavesAndRaisesTheOneShotOnce) {
  WaveManager& waves = LoadWorld();
  WaveLevel().SetValue(5);
  OverFlowLevel().SetValue(2);
  int clears = 0;
  waves.OnWaveClearOneShot += [&] { ++clears; };
  waves.ShowComplete();
  waves.ShowComplete();
  // The banner number is the table level plus the overflow count, 5 + 2 = 7, and it shows on both
  // calls. The one-shot event has fired by then and stays silent the second time.
  EXPECT_EQ(completes, (std::vector<int>{7, 7}));
  EXPECT_EQ(clears, 1);
}

// ---- dropped starts ------------------------------------------------------------------------------

TEST_F(WaveRulesTest, StartsAreDroppedWhileOneRunsOrTheWaveSystemIsOff) {
  struct Row {
    std::string name;
    // Runs after the world's first frame and before the start under test. In the first row it
    // starts a wave itself, so the start that follows is the one dropped and the count stays 1.
    void (*prepare)(WaveManager&);
    int waves;  // started in all
  };
  const std::vector<Row> rows = {
      {"a start running", [](WaveManager& waves) { waves.WaveLevelUp({}, true); }, 1},
      {"switched off", [](WaveManager& waves) { waves.SetIsActive(false); }, 0},
      {"disabled", [](WaveManager& waves) { waves.SetEnabled(false); }, 0},
      {"hidden", [](WaveManager& waves) { waves.gameObject()->SetActive(false); }, 0},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.name);
    banners.clear();
    WaveManager& waves = LoadWorld();
    WaveLevel().SetValue(0);
    Frames();
    row.prepare(waves);
    waves.WaveLevelUp({}, true);
    Frames(60);  // past the end of a fast start
    EXPECT_EQ(WaveLevel().Value(), row.waves);
    EXPECT_EQ(static_cast<int>(banners.size()), row.waves);
  }
}

TEST_F(WaveRulesTest, ASwitchedOffWaveSystemOnlyShowsAnEmptyWantedList) {
  SaveWave({{Mode::Battle}});
  // Loads the scene without LoadWorld because the manager has to be switched off before its Init
  // runs. The saved Battle enemy must then not be re-created.
  LoadSceneText(kWaveScene, "Game");
  WaveManager& waves = *WaveManager::Main();
  waves.SetIsActive(false);
  waves.Init();
  EXPECT_TRUE(waves.WaveEnemies.empty());
  EXPECT_EQ(wanted, (std::vector<Wanted>{{0, false}}));
  EXPECT_EQ(bannerHides, 1);
}

// ---- the one-entry table and missing cameras ---------------------------------------------------

TEST_F(WaveRulesTest, AOneWaveTableAlternatesWithAnEmptyWaveThatReleasesTheStartLock) {
  // With one entry and level 1 the table is used up, and the alternation wants the last entry but
  // one, which does not exist. That start spawns nothing but still raises the overflow count to 1.
  // The next takes entry 0 and names its enemy "_over2".
  SetWaveTable({{1, {1}}});
  WaveManager& waves = LoadWorld();
  WaveLevel().SetValue(1);
  Frames();
  waves.WaveLevelUp({}, true);
  ASSERT_GE(FramesUntil([&] { return OverFlowLevel().Value() == 1; }, 40), 0);
  EXPECT_TRUE(waves.WaveEnemies.empty());
  // No cut-in follows an empty wave, so the start has to release its lock itself. If it stayed
  // held, the second start would be dropped.
  EXPECT_FALSE(waves.IsBeginFocusAnimation());

  waves.WaveLevelUp({}, true);
  ASSERT_GE(FramesUntil([&] { return !waves.WaveEnemies.empty(); }, 40), 0);
  EXPECT_EQ(WaveNames(waves), std::vector<std::string>{"0_Wave_0_Enemy_0_over2"});
}

TEST_F(WaveRulesTest, WithoutItsCutInCameraAWaveStillOpensTheWantedDialogAndEndsItsStart) {
  WaveManager& waves = LoadWorld();
  waves.leftCamera = {};
  WaveLevel().SetValue(1);  // the second wave comes from the left
  Frames();
  int started = 0;
  waves.WaveLevelUp([&] { ++started; }, true);
  ASSERT_GE(FramesUntil([&] { return !waves.WaveEnemies.empty(); }, 40), 0);
  // With no cut-in to wait for, the start is over in the frame the enemies appear. The callback
  // must still have run, and just once.
  EXPECT_FALSE(waves.IsBeginFocusAnimation());
  EXPECT_EQ(started, 1);
  EXPECT_EQ(wanted.back(), (Wanted{1, true}));
  EXPECT_TRUE(log().Contains(LogLevel::Warning, "no left cut-in camera"));
}

TEST_F(WaveRulesTest, ACutInThatCannotPlayOutLetsTheWaveGoOnAndEndsItsStart) {
  struct Row {
    std::string name;
    bool busy;           // the camera is still busy with another cut-in when the wave spawns
    bool destroyedDuring;  // the camera goes away during the wave's cut-in
  };
  for (const Row& row : {Row{"busy", true, false}, Row{"destroyed", false, true}}) {
    SCOPED_TRACE(row.name);
    wanted.clear();
    WaveManager::SetWaveEnemiesSaveData("");
    WaveManager& waves = LoadWorld();
    WaveLevel().SetValue(0);  // the first wave comes from the right
    Frames(12);               // past the cut-ins' start-up window
    if (row.busy) {
      // A long focus keeps the camera occupied until the wave spawns and asks for its own cut-in.
      waves.rightCamera->focusTime = 10;
      ASSERT_TRUE(waves.rightCamera->Focus());
    }
    int started = 0;
    waves.WaveLevelUp([&] { ++started; }, true);
    ASSERT_GE(FramesUntil([&] { return !waves.WaveEnemies.empty(); }, 40), 0);
    if (row.destroyedDuring) {
      EXPECT_TRUE(waves.IsBeginFocusAnimation());
      engine::Destroy(waves.rightCamera->gameObject());
      Frames(2);  // destroyed at the end of the frame, the start ends at the next
    }
    // Both rows must end alike: callback run once, lock released, wanted dialog opened for one
    // enemy.
    EXPECT_EQ(started, 1);
    EXPECT_FALSE(waves.IsBeginFocusAnimation());
    EXPECT_EQ(wanted.back(), (Wanted{1, true}));
  }
}

TEST_F(WaveRulesTest, ShrinkingTheMapMovesBothCutInCamerasTowardTheCentre) {
  WaveManager& waves = LoadWorld();
  waves.SetMapSize(8.5f);
  EXPECT_FLOAT_EQ(waves.MapSize(), 8.5f);
  EXPECT_FLOAT_EQ(waves.leftCamera->VCam()->transform().position().x, -8.5f);
  EXPECT_FLOAT_EQ(waves.rightCamera->VCam()->transform().position().x, 8.5f);
  WaveLevel().SetValue(1);
  waves.WaveLevelUp({}, true);
  ASSERT_GE(FramesUntil([&] { return !waves.WaveEnemies.empty(); }, 40), 0);
  // An enemy spawned after the change takes over the manager's new map size.
  EXPECT_FLOAT_EQ(Wave(waves, 0)->MapSize(), 8.5f);
}

// ---- the wave save ---------------------------------------------------------------------------------

TEST(WaveSaveText, ReadsTheTableEntryOfEveryNamedPieceAndSkipsTheRest) {
  struct Row {
    std::string text;
    std::vector<std::pair<int, std::string>> pieces;
  };
  // A piece counts when the text before its first "_" is a whole number that fits an int. "_Wave"
  // has no digits, "3x" has a letter behind them, and 99999999999 is above 2147483647, so those
  // three are dropped without losing the pieces around them.
  const std::vector<Row> rows = {
      {"", {}},
      {"\n\n", {}},
      {"0_Wave_0_Enemy_0\nx_bad\n\n0_Wave_0_Enemy_1\n", {{0, "0_Wave_0_Enemy_0"}, {0, "0_Wave_0_Enemy_1"}}},
      {"3_Wave_2_Enemy_0_over1", {{3, "3_Wave_2_Enemy_0_over1"}}},  // no final line feed
      {"12\n", {{12, "12"}}},                                        // no "_": the whole piece
      {"_Wave\n3x_Wave\n99999999999_Wave\n", {}},
  };
  for (const Row& row : rows) {
    std::vector<std::pair<int, std::string>> read;
    for (const WaveSavePiece& piece : ReadWaveSave(row.text)) read.emplace_back(piece.templateIndex, piece.name);
    EXPECT_EQ(read, row.pieces) << row.text;
  }
  EXPECT_EQ(WriteWaveSave({"a", "b"}), "a\nb\n");
  EXPECT_EQ(WriteWaveSave({}), "");
}

TEST_F(WaveRulesTest, ASaveWithUnreadablePiecesReCreatesTheReadableOnes) {
  WaveManager::SetWaveEnemiesSaveData("0_Wave_0_Enemy_0\nx_bad\n\n0_Wave_0_Enemy_1\n");
  WaveManager& waves = LoadWorld();
  EXPECT_EQ(WaveNames(waves), (std::vector<std::string>{"0_Wave_0_Enemy_0", "0_Wave_0_Enemy_1"}));
  // Position 1 in the list is the second readable piece, not the second line of the save. Its
  // template index still comes from its own name.
  EXPECT_EQ(Wave(waves, 1)->TemplateIndex(), 0);
  EXPECT_EQ(wanted, (std::vector<Wanted>{{2, false}}));
}

TEST_F(WaveRulesTest, AnEmptiedWaveEnemyComesBackHiddenAndGoesAtTheNextWaveStart) {
  SaveWave({{Mode::FoodBox, 1}, {Mode::FoodBox, 1}});
  WaveManager& waves = LoadWorld();
  WaveLevel().SetValue(1);
  Frames(5);
  TakeFood(*Wave(waves, 0), 1);
  EXPECT_EQ(Wave(waves, 0)->BeginMode(), Mode::Disable);
  // An emptied enemy stays in the save until the next wave starts, which is why it comes back,
  // hidden, after the reload.
  EXPECT_EQ(WaveManager::WaveEnemiesSaveData(), "0_Wave_0_Enemy_0\n0_Wave_0_Enemy_1\n");

  WaveManager& again = LoadWorld();
  Enemy* hidden = Wave(again, 0);
  ASSERT_NE(hidden, nullptr);
  EXPECT_FALSE(hidden->gameObject()->activeSelf());
  EXPECT_EQ(Wave(again, 1)->BeginMode(), Mode::FoodBox);
  // Handles turn false once their object is destroyed. The raw pointer could not be tested after
  // that.
  const engine::Handle<Enemy> hiddenHandle(hidden);
  const engine::Handle<Enemy> keptHandle(Wave(again, 1));
  // Puts a value under the key so that its absence at the end shows a deletion and not a value
  // that was missing all along.
  engine::PlayerPrefs::SetInt("0_Wave_0_Enemy_0/SpawnRange", 4);

  TakeFood(*Wave(again, 1), 1);  // the last food: the next wave follows
  ASSERT_GE(FramesUntil([&] { return WaveLevel().Value() == 2; }, 80), 0);
  Frames();
  EXPECT_FALSE(hiddenHandle);
  EXPECT_FALSE(keptHandle);  // emptied too by then
  EXPECT_FALSE(engine::PlayerPrefs::HasKey("0_Wave_0_Enemy_0/SpawnRange"));
  EXPECT_FALSE(engine::PlayerPrefs::HasKey("0_Wave_0_Enemy_0/BeginMode"));
  EXPECT_EQ(WaveManager::WaveEnemiesSaveData(), "0_Wave_1_Enemy_0\n");
}

TEST_F(WaveRulesTest, SaveDeleteClearsEveryWaveEnemysSavedValuesAndTheSave) {
  SaveWave({{Mode::Battle}});
  WaveManager& waves = LoadWorld();
  // Gives the hit points a value of their own before the delete, for the key check at the end.
  Wave(waves, 0)->hp->SetHPValue(7);
  waves.SaveDelete();
  EXPECT_EQ(WaveManager::WaveEnemiesSaveData(), "");
  EXPECT_TRUE(engine::PlayerPrefs::HasKey(WaveManager::SaveKey));
  EXPECT_FALSE(engine::PlayerPrefs::HasKey("0_Wave_0_Enemy_0/BeginMode"));
  EXPECT_FALSE(engine::PlayerPrefs::HasKey("0_Wave_0_Enemy_0/HitPoint/HP"));
}

// ---- the world scene's initialisation ---------------------------------------------------------------

TEST_F(WaveRulesTest, TheInitialisationSkipsTheWaveStepWithoutAWaveManager) {
  LoadSceneText(R"({"objects": [{"name": "Init", "components": [{"type": "GameInitializer"}]}]})", "Game");
  EXPECT_TRUE(log().Contains(LogLevel::Error, "GameInitializer: the scene has no WaveManager"));
  EXPECT_TRUE(log().Contains(LogLevel::Error, "GameInitializer skipped WaveManager.Init"));
  EXPECT_EQ(bannerHides, 0);
}

TEST_F(WaveRulesTest, TheInitialisationInitialisesTheScenesWaveManager) {
  SaveWave({{Mode::Battle}});
  std::string scene = kWaveScene;
  // The last "]" of the scene text closes its object list, so the inserted text becomes one more
  // object. This depends on no later "]" in kWaveScene.
  scene.insert(scene.rfind(']'), R"(, {"name": "Init", "components": [{"type": "GameInitializer"}]})");
  LoadSceneText(scene, "Game");
  EXPECT_EQ(bannerHides, 1);
  EXPECT_EQ(WaveManager::Main()->WaveEnemies.size(), 1u);
  EXPECT_FALSE(log().Contains(LogLevel::Error, "no WaveManager"));
}

}  // namespace
}  // namespace enemies_test
