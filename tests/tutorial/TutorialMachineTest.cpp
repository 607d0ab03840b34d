// The phase machine on the shipped first world: a new game's set-up, resumes whose set-up must
// not repeat what a half-played phase left, a phase written from outside, and the stick of the
// gem phase.

#include <gtest/gtest.h>

#include "TutorialGame.h"
#include "colony/Queen.h"
#include "enemies/EnemyManager.h"
#include "rewards/RewardItemEmitter.h"
#include "shell/InputManager.h"

namespace tutorial_test {
namespace {

constexpr const char* kFirstThree[] = {"WestTunnel", "EastTunnel", "OldChamber"};

class TutorialMachineTest : public TutorialGameTest {
 protected:
  void SavePhase(Phase phase) { store->SetInt(kTutorialLevelKey, static_cast<int>(phase)); }
  void SaveFirstThreeDug() {
    for (const char* area : kFirstThree) store->SetInt(ModeKey(area), static_cast<int>(Mode::Completed));
  }
  static bool Locked(TutorialGame& game, const std::string& area) { return game.Get<UnlockArea>(area).IsAbsoluteLock(); }
  static bool EmittersOn(TutorialGame& game) {
    return game.Get<RewardItemEmitter>("Rewards/Gem Reward Emitter").enabled() &&
           game.Get<RewardItemEmitter>("Rewards/Speed Reward Emitter").enabled();
  }
};

TEST_F(TutorialMachineTest, ANewGameHoldsTheColonyBackAndPointsAtTheFirstArea) {
  TutorialGame& run = Start();
  run.Frames(2);
  EXPECT_EQ(TutorialGame::SavedPhase(), 0);
  EXPECT_EQ(TutorialGame::ArrowTarget(), "Colony/Unlocks/West Tunnel/Area/Dig");
  EXPECT_EQ(TutorialGame::PriorityOf("Colony/Unlocks/West Tunnel/Area/Dig"), 50);
  EXPECT_FALSE(EmittersOn(run));
  EXPECT_TRUE(Locked(run, "Tutorial/Side Gallery/Area"));
  EXPECT_TRUE(Locked(run, "Tutorial/Upgrade Seal/Area"));
  EXPECT_TRUE(Locked(run, "Tutorial/Gem Room/Seal/Area"));
  EXPECT_TRUE(Queen::Main()->_absoluteEatLock);
  EXPECT_TRUE(run.Object("Tutorial/Hints/Tap To Move")->activeSelf());
  EnemyManager::Main()->isEmitActive = true;
  run.Seconds(TutorialManager::EmitDelay + 0.5f);
  EXPECT_FALSE(EnemyManager::Main()->isEmitActive);
  EXPECT_EQ(Problems(), "");
}

// The debug tools skip the tutorial by writing 100 while a phase runs: the frame step keeps it,
// and the finished tutorial's tail applies (it was written back to the running phase before).
TEST_F(TutorialMachineTest, APhaseWrittenFromOutsideIsKeptAndPlaysAsTheFinishedTutorial) {
  SaveFirstThreeDug();
  SavePhase(Phase::Phase4Wait10Seconds);
  TutorialGame& run = Start();
  run.Frames(2);
  ASSERT_EQ(TutorialGame::SavedPhase(), 4);
  DataManager::Main()->tutorialLevel->SetValue(kTutorialSkipped);
  run.Seconds(TutorialManager::EmitDelay + 0.5f);
  EXPECT_EQ(TutorialGame::SavedPhase(), kTutorialSkipped);
  EXPECT_EQ(store->GetInt(kTutorialLevelKey, -1), kTutorialSkipped);
  EXPECT_TRUE(TutorialGame::Tutorial().enabled());
  EXPECT_TRUE(EmittersOn(run));
  EXPECT_FALSE(Locked(run, "Tutorial/Side Gallery/Area"));
  EXPECT_FALSE(Locked(run, "Tutorial/Upgrade Seal/Area"));
  EXPECT_FALSE(Locked(run, "Tutorial/Gem Room/Seal/Area"));
  EXPECT_TRUE(EnemyManager::Main()->isEmitActive);
  // The phase 4 flow still names phase 6 when its wait ends; that is a flow of its own.
}

// Resumed at the egg phase while the player ant carries the egg: no second egg is laid.
TEST_F(TutorialMachineTest, ResumingTheEggPhaseWithTheEggCarriedLaysNoSecondEgg) {
  SaveFirstThreeDug();
  SavePhase(Phase::Phase9Egg);
  store->SetString(kPlayerBoxItems, "2");
  TutorialGame& run = Start();
  run.Frames(2);
  EXPECT_TRUE(TutorialGame::PlayerAnt().MyBox()->FindItem(ItemType::Egg));
  EXPECT_FALSE(Queen::Main()->MyBox()->FindAnyItem());
  EXPECT_EQ(TutorialGame::SavedPhase(), 10) << "the carried egg ends the phase";
}

// Below 3 gems the stick goes off; a player ant that is not at the rock gets it back, so the
// phase cannot end with the stick off for good.
TEST_F(TutorialMachineTest, TheStickComesBackWhenNothingMinesTheTutorialRock) {
  SaveFirstThreeDug();
  store->SetInt("Game/GemRoom/Mode", static_cast<int>(Mode::Completed));
  store->SetInt("Game/GemRoom/Rock1/GemCount", 2);
  SavePhase(Phase::Phase3GetGem);
  TutorialGame& run = Start();
  run.Frames(2);
  ASSERT_EQ(TutorialGame::ArrowTarget(), "Tutorial/Gem Room/Room/Rock 1/Zone");
  run.Frames(5);
  EXPECT_TRUE(InputManager::Main()->IsActive());
  EXPECT_EQ(TutorialGame::SavedPhase(), 3) << "the rock still has gems";
}

}  // namespace
}  // namespace tutorial_test
