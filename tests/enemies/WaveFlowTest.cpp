// The waves of a world scene from a new game: the first wave started from outside, the next one
// started by the dead enemies' food running low, the save of the wave and its restoring.
#include "WaveFixture.h"

namespace enemies_test {
namespace {

class WaveFlowTest : public WaveFixture {};

TEST_F(WaveFlowTest, ANextWaveStartsWhenTheFoodRunsLowAndTheWaveComesBackAfterARestart) {
  WaveManager& waves = LoadWorld();
  EXPECT_EQ(bannerHides, 1);
  EXPECT_EQ(completeHides, 1);
  EXPECT_EQ(wanted, (std::vector<Wanted>{{0, false}}));
  Frames();

  // The first wave: entry 1's delay (1.5 s), then the 3 s banner; one caterpillar on the right.
  waves.WaveLevelUp({}, false);
  EXPECT_TRUE(waves.IsBeginFocusAnimation());
  waves.WaveLevelUp({}, false);  // dropped while the start runs
  Frames(11);
  EXPECT_TRUE(banners.empty());
  Frames(1);
  EXPECT_EQ(banners, std::vector<bool>{false});
  Frames(23);
  EXPECT_TRUE(waves.WaveEnemies.empty());
  Frames(1);
  ASSERT_EQ(WaveNames(waves), std::vector<std::string>{"0_Wave_0_Enemy_0"});
  Enemy& first = *Wave(waves, 0);
  EXPECT_EQ(first.BeginMode(), Mode::Battle);
  EXPECT_EQ(first.hp->HPValue(), 30);
  EXPECT_NEAR(first.transform().position().x, 10, 1);
  EXPECT_EQ(first.MapSize(), 17);
  EXPECT_EQ(WaveLevel().Value(), 1);
  EXPECT_EQ(WaveManager::WaveEnemiesSaveData(), "0_Wave_0_Enemy_0\n");
  EXPECT_EQ(engine::PlayerPrefs::GetInt("0_Wave_0_Enemy_0/BeginMode", -1), 1);
  // The right edge's cut-in goes live half a second later.
  EXPECT_GE(FramesUntil([&] { return waves.rightCamera->VCam()->gameObject()->activeSelf(); }, 8), 0);
  EXPECT_FALSE(waves.leftCamera->VCam()->gameObject()->activeSelf());
  ASSERT_GE(FramesUntil([&] { return !waves.IsBeginFocusAnimation(); }, 40), 0);
  EXPECT_EQ(bannerHides, 2);  // the cut-in's focus hid the banner
  EXPECT_EQ(wanted.back(), (Wanted{1, true}));

  // Its death shows the complete banner; its 4 food items are at most the border of 5, so the
  // next wave is asked for a second after the food is put into the box.
  first.hp->TakeDamage(100);
  EXPECT_EQ(completes, std::vector<int>{1});
  Butchered(first);
  EXPECT_EQ(EnemyManager::Main()->GetActiveFoodCount(), 4);
  ASSERT_GE(FramesUntil([&] { return waves.IsBeginFocusAnimation(); }, 12), 0);
  // Entry 2's delay (2 s) and the banner: one caterpillar of entry 1 on the left.
  ASSERT_GE(FramesUntil([&] { return WaveLevel().Value() == 2; }, 45), 0);
  ASSERT_EQ(WaveNames(waves), std::vector<std::string>{"0_Wave_1_Enemy_0"});
  EXPECT_NEAR(Wave(waves, 0)->transform().position().x, -10, 1);
  EXPECT_EQ(first.BeginMode(), Mode::FoodBox);  // the old carcass stays, no longer of the wave
  EXPECT_EQ(WaveManager::WaveEnemiesSaveData(), "0_Wave_1_Enemy_0\n");
  ASSERT_GE(FramesUntil([&] { return !waves.IsBeginFocusAnimation(); }, 40), 0);
  Wave(waves, 0)->hp->SetHPValue(12);
  const float x = Wave(waves, 0)->transform().position().x;
  Wave(waves, 0)->UpdateSpawnRange();

  // A restart re-creates the wave enemy where it stood, with its hit points.
  LoadSceneText(R"({"objects": []})", "Empty");
  WaveManager& again = LoadWorld();
  ASSERT_EQ(WaveNames(again), std::vector<std::string>{"0_Wave_1_Enemy_0"});
  Enemy& restored = *Wave(again, 0);
  EXPECT_EQ(restored.BeginMode(), Mode::Battle);
  EXPECT_EQ(restored.hp->HPValue(), 12);
  EXPECT_NEAR(restored.transform().position().x, static_cast<float>(static_cast<int>(x)), 1);
  EXPECT_TRUE(restored.gameObject()->activeSelf());
  EXPECT_TRUE(EnemyManager::Main()->IsRegistered(restored));
  EXPECT_EQ(wanted.back(), (Wanted{1, false}));
  Frames();
  // Its death action came back with it.
  restored.hp->TakeDamage(100);
  EXPECT_EQ(completes, (std::vector<int>{1, 2}));
  EXPECT_EQ(log().Count(engine::LogLevel::Error), 0);
}

}  // namespace
}  // namespace enemies_test
