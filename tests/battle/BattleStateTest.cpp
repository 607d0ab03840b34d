// Statistics records: from the balance data with the owned upgrade steps, copies at full health
// and records for things that only take damage.
#include <gtest/gtest.h>

#include "BattleFixture.h"
#include "data/LevelDesigner.h"

namespace battle_test {
namespace {

using UpgradeType = LevelDesigner::UpgradeType;

class BattleStateTest : public BattleFixture {
 protected:
  // Battle ants: 50 hp, attack 5, 1.5 attacks a second, speed 3; the track gives attack,
  // hit points, item stock, work speed, move speed, attack, in that order.
  BattleStateTest() {
    design.buffRates = {.hpRate = 5, .atkRate = 2, .itemStockRate = 1, .miningSpeedRate = 0.1f, .moveSpeedRate = 0.25f};
    for (int type = 0; type < kWorkerTypeCount; ++type) {
      LevelDesigner::States stats;
      stats.hp = 50;
      stats.attack = 5;
      stats.attackSpeed = 1.5f;
      stats.moveSpeed = 3;
      design.defaultAntInfos.push_back(stats);
      LevelDesigner::UpgradeInfo track;
      track.antName = "BattleStateTest" + std::to_string(type);
      track.levelUpQueue = {UpgradeType::Attack,    UpgradeType::HitPoint,  UpgradeType::ItemStock,
                            UpgradeType::WorkSpeed, UpgradeType::MoveSpeed, UpgradeType::Attack,
                            UpgradeType::Eof};
      design.upgradeInformation.push_back(track);
    }
  }

  LevelDesigner design;
};

struct RankRow {
  int rank;
  float hp, attack, moveSpeed;
};

TEST_F(BattleStateTest, BalanceDataGivesBaseStatisticsPlusTheOwnedStepsGains) {
  const RankRow rows[] = {
      {0, 50, 5, 3},
      {2, 55, 7, 3},      // attack, hit points
      {4, 55, 7, 3},      // item stock and work speed play no part
      {6, 55, 9, 3.25f},  // move speed, attack
  };
  for (const RankRow& row : rows) {
    SCOPED_TRACE(row.rank);
    design.GetUpgradeInfo(WorkerType::Battle)->SetBeginUpgradeLevel(row.rank);
    const BattleState state(WorkerType::Battle, design);
    EXPECT_FLOAT_EQ(state.Level, static_cast<float>(row.rank));
    EXPECT_FLOAT_EQ(state.MaxHitPoint, row.hp);
    EXPECT_FLOAT_EQ(state.HitPoint, row.hp);
    EXPECT_FLOAT_EQ(state.AttackDamage, row.attack);
    EXPECT_FLOAT_EQ(state.AttackSpeed, 1.5f);  // no upgrade applies
    EXPECT_FLOAT_EQ(state.MoveSpeed, row.moveSpeed);
  }
}

TEST_F(BattleStateTest, ACopyStartsAtFullHealthOfTheSourcesCurrentHitPoints) {
  BattleState source = MakeState(100, 7, 2, 4);
  source.Level = 3;
  source.HitPoint = 40;
  const BattleState copy(source);
  EXPECT_FLOAT_EQ(copy.MaxHitPoint, 40);
  EXPECT_FLOAT_EQ(copy.HitPoint, 40);
  EXPECT_FLOAT_EQ(copy.Level, 3);
  EXPECT_FLOAT_EQ(copy.AttackDamage, 7);
  EXPECT_FLOAT_EQ(copy.AttackSpeed, 2);
  EXPECT_FLOAT_EQ(copy.MoveSpeed, 4);

  const BattleState nest(250);
  EXPECT_FLOAT_EQ(nest.MaxHitPoint, 250);
  EXPECT_FLOAT_EQ(nest.HitPoint, 250);
  EXPECT_FLOAT_EQ(nest.Level, 0);
  EXPECT_FLOAT_EQ(nest.AttackDamage, 0);
  EXPECT_FLOAT_EQ(nest.AttackSpeed, 1);
  EXPECT_FLOAT_EQ(nest.MoveSpeed, 0);
}

TEST_F(BattleStateTest, ShippedBalanceDataGivesEveryAntTypeAUsableRecord) {
  for (int type = 0; type < kWorkerTypeCount; ++type) {
    SCOPED_TRACE(type);
    const BattleState state{static_cast<WorkerType>(type)};
    EXPECT_GT(state.HitPoint, 0);
    EXPECT_GT(state.AttackSpeed, 0);
  }
  EXPECT_EQ(Errors(), "");
}

}  // namespace
}  // namespace battle_test
