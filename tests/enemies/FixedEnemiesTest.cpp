// The registry's fixed enemies: the restore at its start, the respawn at the edge of the map once
// all of them are hidden, the tutorial's enemy and the debug resets.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "EnemyFixture.h"
#include "data/DataManager.h"
#include "engine/store/PlayerPrefs.h"

namespace enemies_test {
namespace {

using enemies_test::PrintTo;  // the rows print by name

// The game's wave table: the first wave brings kind 0, the third brings kind 1 as well.
class FixedEnemiesTest : public EnemyFixture {
 protected:
  void SetWaveLevel(int level) {
    if (!data_) {
      data_ = GameObject::Create("DataManager")->AddComponent<DataManager>();
      data_->currentWaveLevel = MakeSaved(*data_->gameObject(), "currentWaveLevel", 0);
      DataManager::SetMain(data_);
    }
    data_->currentWaveLevel->SetValue(level);
  }

  // Fixed enemies of kinds 0 and 1 with their saved modes, and the registry over them.
  std::vector<Enemy*> MakeFixed(std::vector<Mode> modes, bool emit = false) {
    std::vector<Enemy*> fixed;
    for (std::size_t k = 0; k < modes.size(); ++k) {
      Enemy* enemy = MakeFullEnemy("Fixed" + std::to_string(k), {.key = k == 0 ? "Caterpillar" : "Beetle"});
      fixed.push_back(enemy);
    }
    MakeRegistry(fixed);  // keys their saved values by the scene's name
    for (std::size_t k = 0; k < modes.size(); ++k) fixed[k]->SetBeginMode(modes[k]);
    registry->isEmitActive = emit;
    return fixed;
  }

  static int Alive(const std::vector<Enemy*>& fixed) {
    int alive = 0;
    for (const Enemy* enemy : fixed) alive += enemy->BeginMode() != Mode::Disable ? 1 : 0;
    return alive;
  }

 private:
  DataManager* data_ = nullptr;
};

TEST_F(FixedEnemiesTest, NothingRespawnsUntilEmittingIsSwitchedOn) {
  SetWaveLevel(1);
  std::vector<Enemy*> fixed = MakeFixed({Mode::Disable, Mode::Disable});
  Frames(20);
  EXPECT_EQ(Alive(fixed), 0);
  int toBattle = 0;
  registry->OnAnyEnemyToBattle += [&] { ++toBattle; };
  registry->SetEmitActive(true);
  // At wave level 1 only kind 0 has appeared: draws of kind 1 spawn nothing.
  ASSERT_GE(FramesUntil([&] { return Alive(fixed) > 0; }), 0);
  EXPECT_EQ(fixed[0]->BeginMode(), Mode::Battle);
  EXPECT_EQ(fixed[1]->BeginMode(), Mode::Disable);
  EXPECT_EQ(toBattle, 1);
  Frames(20);
  EXPECT_EQ(Alive(fixed), 1);  // one at a time
}

// Where a respawned fixed enemy appears, by the current wave level.
struct RespawnSideRow {
  std::string name;
  int waveLevel;
  float centre;
};

class RespawnSideTest : public FixedEnemiesTest, public ::testing::WithParamInterface<RespawnSideRow> {};

TEST_P(RespawnSideTest, AtTheEdgeTheWaveLevelGives) {
  const RespawnSideRow& row = GetParam();
  SetWaveLevel(row.waveLevel);
  std::vector<Enemy*> fixed = MakeFixed({Mode::Disable, Mode::Disable}, true);
  ASSERT_GE(FramesUntil([&] { return Alive(fixed) > 0; }), 0);
  for (Enemy* enemy : fixed) {
    if (enemy->BeginMode() == Mode::Disable) continue;
    // Placed in the frame it was spawned, before it took a walking step.
    EXPECT_EQ(enemy->SpawnRange(), static_cast<int>(row.centre));
    EXPECT_NEAR(enemy->transform().position().x, row.centre, 1.0f + enemy->baseWalkSpeed * kDt);
    EXPECT_EQ(enemy->MapSize(), EnemyManager::SpawnRange);
  }
}

INSTANTIATE_TEST_SUITE_P(Levels, RespawnSideTest,
                         ::testing::Values(RespawnSideRow{"EvenLevelRight", 4, 8}, RespawnSideRow{"OddLevelLeft", 3, -8}),
                         RowName<RespawnSideRow>);

TEST_F(FixedEnemiesTest, TheStartRestoresTheLivingFixedEnemyAtItsSavedPosition) {
  // Every kind has appeared: no draw ends the search early. (At level 4 two of the four kinds
  // have not, and a first draw of one of them would leave the enemy where it stands.)
  SetWaveLevel(14);
  std::vector<Enemy*> fixed = MakeFixed({Mode::Disable, Mode::Battle});
  ASSERT_EQ(fixed[1]->spawnRange->Key(), "Fixed1/SpawnRangeGame");  // keyed by the scene's name
  fixed[1]->spawnRange->SetValue(-5);
  Frames();
  EXPECT_NEAR(fixed[1]->transform().position().x, -5.0f, 1.0f + fixed[1]->baseWalkSpeed * kDt);
  EXPECT_EQ(fixed[1]->transform().right().x > 0, true);  // left of the centre it faces +x
}

TEST_F(FixedEnemiesTest, AStartWithEveryFixedEnemyHiddenRestoresNothingAndEnds) {
  SetWaveLevel(8);
  std::vector<Enemy*> fixed = MakeFixed({Mode::Disable, Mode::Disable});
  Frames();
  EXPECT_EQ(Alive(fixed), 0);
  EXPECT_EQ(registry->AllEnemies.size(), 2u);
}

TEST_F(FixedEnemiesTest, TheTutorialEnemyIsSpawnedOnlyWhenHidden) {
  SetWaveLevel(0);
  std::vector<Enemy*> fixed = MakeFixed({Mode::Disable, Mode::Disable});
  Frames();
  EXPECT_EQ(registry->EmitTutorialEnemy(-8), fixed[0]);
  EXPECT_EQ(fixed[0]->BeginMode(), Mode::Battle);
  EXPECT_NEAR(fixed[0]->transform().position().x, -8.0f, 1.0f);
  EXPECT_EQ(fixed[0]->SpawnRange(), -8);

  fixed[0]->hp->TakeDamage(5);
  const Vector3 where = fixed[0]->transform().position();
  EXPECT_EQ(registry->EmitTutorialEnemy(-8), fixed[0]);
  EXPECT_EQ(fixed[0]->transform().position(), where);
  EXPECT_EQ(fixed[0]->hp->HPValue(), 25);
}

TEST_F(FixedEnemiesTest, WithoutFixedEnemiesTheTutorialGetsNone) {
  MakeRegistry();
  Frames();
  EXPECT_EQ(registry->EmitTutorialEnemy(-8), nullptr);
  EXPECT_EQ(registry->GetTutorialEnemy(), nullptr);
}

TEST_F(FixedEnemiesTest, DebugAllDeleteSaveClearsEveryRegisteredEnemy) {
  SetWaveLevel(4);
  std::vector<Enemy*> fixed = MakeFixed({Mode::Butcher, Mode::Battle});
  Frames();
  registry->DebugAllDeleteSave();
  for (const Enemy* enemy : fixed) {
    EXPECT_FALSE(engine::PlayerPrefs::HasKey(enemy->beginMode->Key())) << enemy->name();
    EXPECT_FALSE(engine::PlayerPrefs::HasKey(enemy->spawnRange->Key())) << enemy->name();
    EXPECT_EQ(enemy->BeginMode(), Mode::Disable);
  }
}

}  // namespace
}  // namespace enemies_test
