// The phase machine resumed at every phase on the shipped first world: what each set-up and its
// tail leave in the scene, a frame step that keeps still while the phase stands, one first wave
// for two quick phases, and a tutorial destroyed in the middle of a flow.

#include <gtest/gtest.h>

#include <ostream>
#include <string>
#include <vector>

#include "TutorialGame.h"
#include "colony/ItemBox.h"
#include "colony/Queen.h"
#include "enemies/EnemyManager.h"
#include "enemies/WaveManager.h"
#include "rewards/InterstitialTimer.h"
#include "rewards/RewardItemEmitter.h"

namespace tutorial_test {
namespace {

constexpr const char* kWest = "Colony/Unlocks/West Tunnel/Area";
constexpr const char* kEast = "Colony/Unlocks/East Tunnel/Area";
constexpr const char* kOld = "Colony/Unlocks/Old Chamber/Area";
constexpr const char* kFirstThreeKeys[] = {"WestTunnel", "EastTunnel", "OldChamber"};

struct ResumeRow {
  const char* name;
  Phase phase;
  std::string playerBox;  // saved items of the player ant's box
  // set-up
  bool west, east, old;  // the first three areas completed
  bool queenEgg;         // the queen's box holds an egg
  bool eatLock;
  bool firstEggShown;
  bool eggsHeld;  // every locked egg hidden
  // tail
  bool emitters, timerShown, sideLocked, upgradeLocked, gemLocked, emitAfter5s;
};

void PrintTo(const ResumeRow& row, std::ostream* os) { *os << row.name; }

//   name        phase                               box  west  east   old    egg    eat    first  held   emit   timer  side   upg    gem    enemies
const ResumeRow kResumeRows[] = {
    {"Entry", Phase::Phase0TutorialEntry, "", false, false, false, false, true, false, true, false, false, true, true, true, false},
    {"EntryWithFood", Phase::Phase0TutorialEntry, "1", false, false, true, false, true, false, true, false, false, true, true, true, false},
    {"SecondRoom", Phase::Phase0_A_SecondRoom, "", true, false, false, false, true, false, true, false, false, true, true, true, false},
    {"FoodRoom", Phase::Phase1FoodRoom, "", true, true, false, false, true, false, true, false, false, true, true, true, false},
    {"Wait10Seconds", Phase::Phase4Wait10Seconds, "", true, true, true, false, true, false, true, false, false, true, true, true, false},
    {"Butcher", Phase::Phase6Butcher, "", true, true, true, false, true, false, true, false, false, true, true, true, false},
    {"ToFoodBox", Phase::Phase7ToFoodBox, "", true, true, true, false, true, false, true, false, false, true, true, true, false},
    {"Queen", Phase::Phase8Queen, "", true, true, true, false, false, false, true, false, false, true, true, true, false},
    {"Egg", Phase::Phase9Egg, "", true, true, true, true, false, false, true, false, false, true, true, true, false},
    {"NewAnt", Phase::Phase10NewAnt, "", true, true, true, true, false, true, true, false, false, true, true, true, false},
    {"NewAntEggCarried", Phase::Phase10NewAnt, "2", true, true, true, false, false, true, true, false, false, true, true, true, false},
    {"WaitForReview", Phase::Phase10_A_WaitForUnlock_Review, "", true, true, true, false, false, false, false, false, false, false, true, true, true},
    {"WaitForUpgrade", Phase::Phase10_A_WaitForUnlock_Upgrade, "", true, true, true, false, false, false, false, false, true, false, true, true, true},
    {"GemRoom", Phase::Phase2GemRoom, "", true, true, true, false, false, false, false, false, true, false, true, false, true},
    {"GetGem", Phase::Phase3GetGem, "", true, true, true, false, false, false, false, false, true, false, true, false, true},
    {"Upgrade", Phase::Phase11Upgrade, "", true, true, true, false, false, false, false, false, true, false, false, false, true},
    {"UpgradeStatePlayer", Phase::Phase12UpgradeStatePlayer, "", true, true, true, false, false, false, false, false, true, false, false, false, true},
    {"Last", Phase::PhaseLast, "", true, true, true, false, false, false, false, true, true, false, false, false, true},
};

class TutorialResumeTest : public TutorialGameTest, public ::testing::WithParamInterface<ResumeRow> {
 protected:
  void SavePhase(Phase phase) { store->SetInt(kTutorialLevelKey, static_cast<int>(phase)); }
  // Starts with an interstitial timer in the scene, before the tutorial's first frame.
  TutorialGame& StartWithTimer() {
    TutorialGame& run = Start();
    timer = engine::GameObject::Create("Interstitial Timer");
    timer->AddComponent<InterstitialTimer>();
    timer->SetActive(false);
    return run;
  }
  engine::GameObject* timer = nullptr;
};

TEST_P(TutorialResumeTest, TheSetUpAndTailLeaveTheScene) {
  const ResumeRow& row = GetParam();
  SavePhase(row.phase);
  if (!row.playerBox.empty()) store->SetString(kPlayerBoxItems, row.playerBox);
  TutorialGame& run = StartWithTimer();
  if (!row.timerShown) timer->SetActive(true);
  run.Frames(2);
  ASSERT_EQ(TutorialGame::SavedPhase(), static_cast<int>(row.phase)) << "the phase's flow must still wait";

  EXPECT_EQ(run.Get<UnlockArea>(kWest).IsCompletedMode(), row.west);
  EXPECT_EQ(run.Get<UnlockArea>(kEast).IsCompletedMode(), row.east);
  EXPECT_EQ(run.Get<UnlockArea>(kOld).IsCompletedMode(), row.old);
  const Queen& queen = *Queen::Main();
  EXPECT_EQ(queen.MyBox()->FindItem(ItemType::Egg), row.queenEgg);
  EXPECT_EQ(queen._absoluteEatLock, row.eatLock);
  EXPECT_EQ(run.Object("Tutorial/First Egg")->activeSelf(), row.firstEggShown);
  if (row.eggsHeld) {
    for (const auto& egg : TutorialGame::Tutorial().lockedEggs) EXPECT_FALSE(egg->activeSelf()) << egg->Path();
  }

  EXPECT_EQ(run.Get<RewardItemEmitter>("Rewards/Gem Reward Emitter").enabled(), row.emitters);
  EXPECT_EQ(run.Get<RewardItemEmitter>("Rewards/Speed Reward Emitter").enabled(), row.emitters);
  EXPECT_EQ(timer->activeSelf(), row.timerShown);
  EXPECT_EQ(run.Get<UnlockArea>("Tutorial/Side Gallery/Area").IsAbsoluteLock(), row.sideLocked);
  EXPECT_EQ(run.Get<UnlockArea>("Tutorial/Upgrade Seal/Area").IsAbsoluteLock(), row.upgradeLocked);
  EXPECT_EQ(run.Get<UnlockArea>("Tutorial/Gem Room/Seal/Area").IsAbsoluteLock(), row.gemLocked);
  EXPECT_EQ(TutorialGame::Tutorial().enabled(), row.phase != Phase::PhaseLast);

  EnemyManager::Main()->isEmitActive = !row.emitAfter5s;
  run.Seconds(TutorialManager::EmitDelay - 0.5f);
  EXPECT_EQ(EnemyManager::Main()->isEmitActive, !row.emitAfter5s) << "not before its time";
  run.Seconds(1.0f);
  EXPECT_EQ(EnemyManager::Main()->isEmitActive, row.emitAfter5s);
  EXPECT_EQ(Problems(), "");
}

INSTANTIATE_TEST_SUITE_P(EveryPhase, TutorialResumeTest, ::testing::ValuesIn(kResumeRows),
                         [](const ::testing::TestParamInfo<ResumeRow>& row) { return std::string(row.param.name); });

class TutorialFrameStepTest : public TutorialGameTest {
 protected:
  void SaveFirstThreeDug() {
    for (const char* area : kFirstThreeKeys) store->SetInt(ModeKey(area), static_cast<int>(Mode::Completed));
  }
};

// While a flow waits, the saved phase is not written again, so its set-up does not run again.
TEST_F(TutorialFrameStepTest, TheFrameStepWritesNothingWhileThePhaseStands) {
  SaveFirstThreeDug();
  store->SetInt(kTutorialLevelKey, static_cast<int>(Phase::Phase4Wait10Seconds));
  TutorialGame& run = Start();
  run.Frames(1);
  std::vector<int> writes;
  engine::GameObject* listener = engine::GameObject::Create("Listener");
  DataManager::Main()->tutorialLevel->Subscribe([&writes](int value) { writes.push_back(value); }, *listener);
  ASSERT_EQ(writes, std::vector<int>{4}) << "the subscription reports the current value";
  run.Seconds(TutorialManager::WaitPhaseSeconds - 1);
  EXPECT_EQ(writes, std::vector<int>{4});
  EXPECT_EQ(TutorialGame::Tutorial().NextTutorial(), Phase::Phase4Wait10Seconds);
  run.Seconds(1.5f);
  EXPECT_EQ(writes, (std::vector<int>{4, 6})) << "the wait's end is written once";
  run.Seconds(2);
  EXPECT_EQ(writes, (std::vector<int>{4, 6}));
  engine::Destroy(listener);
}

// The first wave's wait of an earlier phase ends after the later phase's wave has begun: the wave
// level is tested again then, so only one first wave starts.
TEST_F(TutorialFrameStepTest, TwoPhasesWithinTheFirstWaveDelayStartOneFirstWave) {
  SaveFirstThreeDug();
  store->SetInt(kTutorialLevelKey, static_cast<int>(Phase::Phase7ToFoodBox));
  TutorialGame& run = Start();
  run.Frames(1);
  run.Seconds(TutorialManager::FirstWaveDelay - 0.5f);
  // The next phase starts shortly before the first wait ends, so its own wait ends well after
  // the first wave has begun.
  TutorialGame::Tutorial().SetNextTutorial(Phase::Phase8Queen);
  run.Frames(1);
  ASSERT_EQ(TutorialGame::SavedPhase(), 8);
  run.Seconds(TutorialManager::FirstWaveDelay + 30);
  EXPECT_EQ(DataManager::Main()->currentWaveLevel->Value(), 1);
  EXPECT_EQ(Problems(), "");
}

// Destroying the tutorial's object ends its flows silently: the saved phase stays, no delayed
// call of the destroyed tutorial applies, and the next start plays the phase again from its start.
TEST_F(TutorialFrameStepTest, ADestroyedTutorialCancelsItsFlowsAndLeavesThePhase) {
  SaveFirstThreeDug();
  store->SetInt(kTutorialLevelKey, static_cast<int>(Phase::Phase4Wait10Seconds));
  TutorialGame& run = Start();
  run.Seconds(2);
  ASSERT_EQ(TutorialGame::Tutorial().NextTutorial(), Phase::Phase4Wait10Seconds);
  const std::size_t before = log.Lines().size();
  EnemyManager::Main()->isEmitActive = true;
  engine::Destroy(TutorialGame::Tutorial().gameObject());
  run.Seconds(TutorialManager::WaitPhaseSeconds + 2);
  EXPECT_EQ(TutorialManager::Main(), nullptr);
  EXPECT_EQ(TutorialGame::SavedPhase(), 4);
  EXPECT_EQ(store->GetInt(kTutorialLevelKey, -1), 4);
  EXPECT_TRUE(EnemyManager::Main()->isEmitActive) << "the destroyed tutorial's delayed call is gone";
  std::string logged;
  for (std::size_t i = before; i < log.Lines().size(); ++i) {
    const engine::LogLine& line = log.Lines()[i];
    const bool cancel = line.level == engine::LogLevel::Info && line.text.find("canceled") != std::string::npos;
    if (line.text.find("Tutorial") != std::string::npos && !cancel) logged += line.text + "\n";
    if (line.level != engine::LogLevel::Info && !cancel) logged += line.text + "\n";
  }
  EXPECT_EQ(logged, "");

  Stop();
  TutorialGame& again = Start();
  again.Frames(1);
  EXPECT_EQ(TutorialGame::SavedPhase(), 4);
  again.Seconds(TutorialManager::WaitPhaseSeconds + 0.5f);
  EXPECT_EQ(TutorialGame::SavedPhase(), 6) << "the phase ran again from its start";
}


// Every flow ends silently with the tutorial's object and leaves its phase saved, whatever it
// waits for when the object goes.
struct CancelRow {
  const char* name;
  Phase phase;
  bool firstThreeDug;  // the phases after the first three areas start with them dug
};
void PrintTo(const CancelRow& row, std::ostream* out) { *out << row.name; }

class TutorialFlowCancelTest : public TutorialFrameStepTest, public ::testing::WithParamInterface<CancelRow> {};

TEST_P(TutorialFlowCancelTest, DestroyedMidFlowItLeavesThePhaseAndLogsOnlyTheCancel) {
  const CancelRow& row = GetParam();
  if (row.firstThreeDug) SaveFirstThreeDug();
  store->SetInt(kTutorialLevelKey, static_cast<int>(row.phase));
  TutorialGame& run = Start();
  run.Seconds(2);
  ASSERT_EQ(TutorialGame::Tutorial().NextTutorial(), row.phase) << "the flow still waits";
  const std::size_t before = log.Lines().size();
  engine::Destroy(TutorialGame::Tutorial().gameObject());
  run.Seconds(TutorialManager::WaitPhaseSeconds + 2);
  EXPECT_EQ(store->GetInt(kTutorialLevelKey, -1), static_cast<int>(row.phase));
  std::string logged;
  for (std::size_t i = before; i < log.Lines().size(); ++i) {
    const engine::LogLine& line = log.Lines()[i];
    const bool cancel = line.level == engine::LogLevel::Info && line.text.find("canceled") != std::string::npos;
    if (line.level != engine::LogLevel::Info && !cancel) logged += line.text + "\n";
  }
  EXPECT_EQ(logged, "");
}

constexpr CancelRow kCancelRows[] = {
    {"Entry", Phase::Phase0TutorialEntry, false},
    {"SecondRoom", Phase::Phase0_A_SecondRoom, false},
    {"FoodRoom", Phase::Phase1FoodRoom, false},
    {"Wait10Seconds", Phase::Phase4Wait10Seconds, true},
    {"Butcher", Phase::Phase6Butcher, true},
    {"ToFoodBox", Phase::Phase7ToFoodBox, true},
    {"Queen", Phase::Phase8Queen, true},
    {"Egg", Phase::Phase9Egg, true},
    {"NewAnt", Phase::Phase10NewAnt, true},
    {"WaitForReview", Phase::Phase10_A_WaitForUnlock_Review, true},
    {"WaitForUpgrade", Phase::Phase10_A_WaitForUnlock_Upgrade, true},
    {"GemRoom", Phase::Phase2GemRoom, true},
    {"GetGem", Phase::Phase3GetGem, true},
    {"Upgrade", Phase::Phase11Upgrade, true},
    {"UpgradeStatePlayer", Phase::Phase12UpgradeStatePlayer, true},
};
INSTANTIATE_TEST_SUITE_P(EveryFlow, TutorialFlowCancelTest, ::testing::ValuesIn(kCancelRows),
                         [](const ::testing::TestParamInfo<CancelRow>& row) { return std::string(row.param.name); });

}  // namespace
}  // namespace tutorial_test
