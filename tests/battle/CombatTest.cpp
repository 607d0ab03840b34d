// The fight on the navigation mesh: when a unit strikes (reach), the cadence of its swings and
// hits by attack speed, pauses, and hits on targets that died meanwhile.
#include <gtest/gtest.h>

#include <vector>

#include "BattleFixture.h"

namespace battle_test {
namespace {

struct ReachRow {
  float stoppingDistance, attackRange, left;
  bool strikes;
};
void PrintTo(const ReachRow& row, std::ostream* os) {
  *os << "stop " << row.stoppingDistance << " range " << row.attackRange << " left " << row.left;
}

TEST(BattleReach, IsTheLargerOfStoppingDistancePlusRangeAndOne) {
  const ReachRow rows[] = {
      {0.5f, 0.1f, 1.0f, true},   {0.5f, 0.1f, 1.01f, false}, {1.5f, 0.1f, 1.6f, true},
      {1.5f, 0.1f, 1.61f, false}, {0.0f, 0.0f, 0.0f, true},
  };
  for (const ReachRow& row : rows) {
    SCOPED_TRACE(::testing::PrintToString(row));
    EXPECT_EQ(row.left <= BattleUnit::Reach(row.stoppingDistance, row.attackRange), row.strikes);
  }
}

class CombatTest : public BattleFixture {
 protected:
  CombatTest() { MakeFloor(); }

  // A nest of `hp` at the origin and a unit at (distance, 0, 0) sent to it.
  BattleUnit* UnitAtNest(float distance, BattleState state, float stoppingDistance = 0.5f, float nestHp = 1000) {
    nest = MakeNest();
    nestState = std::make_shared<BattleState>(static_cast<int>(nestHp));
    nest->Init(nestState);
    BattleUnit* unit = MakeUnit("Ant", {.position = Vector3(distance, 0, 0), .stoppingDistance = stoppingDistance});
    Frames(1);  // the agent joins the crowd
    unit->InitState(state);
    unit->SetTarget(nest);
    return unit;
  }

  AntNest* nest = nullptr;
  std::shared_ptr<BattleState> nestState;
};

// Standing still (move speed 0), a unit strikes exactly when the path to its target is in reach.
TEST_F(CombatTest, AStandingUnitStrikesOnlyATargetWithinReach) {
  const ReachRow rows[] = {{0.5f, 0.1f, 0.95f, true}, {0.5f, 0.1f, 1.1f, false}, {1.5f, 0.1f, 1.55f, true},
                           {1.5f, 0.1f, 1.7f, false}};
  for (const ReachRow& row : rows) {
    SCOPED_TRACE(::testing::PrintToString(row));
    BattleUnit* unit = UnitAtNest(row.left, MakeState(10, 1, 1, 0), row.stoppingDistance);
    Frames(4);
    EXPECT_FLOAT_EQ(nestState->HitPoint, row.strikes ? 999 : 1000);
    engine::Destroy(unit->gameObject());
    engine::Destroy(nest->gameObject());
    Frames(1);
  }
}

TEST_F(CombatTest, AWalkingUnitStopsToStrikeOnceInReachAndYieldsToNoOne) {
  BattleUnit* unit = UnitAtNest(6, MakeState(10, 1, 1, 3));
  for (int i = 0; i < 40 && !unit->IsAttacking(); ++i) Frames(1);
  ASSERT_TRUE(unit->IsAttacking());
  const float distance = glm::length(unit->transform().position());
  EXPECT_LE(distance, BattleUnit::Reach(0.5f, 0.1f) + 0.05f);
  EXPECT_GT(distance, 0.6f);  // struck from where the reach began, not at the nest
  EXPECT_EQ(unit->nav->avoidancePriority(), 0);  // the most important there is
  EXPECT_TRUE(unit->nav->isStopped());
  for (int i = 0; i < 12 && unit->IsAttacking(); ++i) Frames(1);
  ASSERT_FALSE(unit->IsAttacking());  // recovered: back to its own priority and speed
  EXPECT_EQ(unit->nav->avoidancePriority(), 40);
  EXPECT_FALSE(unit->nav->isStopped());
  EXPECT_FLOAT_EQ(unit->nav->speed(), 3);
  EXPECT_EQ(Errors(), "");
}

struct CadenceRow {
  float attackSpeed;
};
void PrintTo(const CadenceRow& row, std::ostream* os) { *os << "attack speed " << row.attackSpeed; }

class CadenceTest : public CombatTest, public ::testing::WithParamInterface<CadenceRow> {};

// The swing starts, recovery comes 1 / attack speed later and the hit half a second after the
// swing, each within one frame (the per-frame check starts the next swing).
TEST_P(CadenceTest, RecoveryAfterOneOverAttackSpeedAndTheHitHalfASecondIntoTheSwing) {
  const float speed = GetParam().attackSpeed;
  BattleUnit* unit = UnitAtNest(0.8f, MakeState(10, 1, speed, 0));
  std::vector<float> swings, recoveries, hits;
  bool wasAttacking = false;
  float hitPoints = nestState->HitPoint;
  for (int i = 0; i < 24; ++i) {
    Frames(1);
    const float now = engine::Time::time();
    if (unit->IsAttacking() && !wasAttacking) swings.push_back(now);
    if (!unit->IsAttacking() && wasAttacking) recoveries.push_back(now);
    if (nestState->HitPoint < hitPoints) hits.push_back(now);
    wasAttacking = unit->IsAttacking();
    hitPoints = nestState->HitPoint;
  }
  ASSERT_GE(swings.size(), 2u);
  ASSERT_GE(recoveries.size(), 1u);
  ASSERT_GE(hits.size(), 1u);
  EXPECT_NEAR(recoveries[0] - swings[0], 1.0f / speed, kDt + 1e-4f);
  EXPECT_NEAR(hits[0] - swings[0], BattleUnit::HitDelay, kDt + 1e-4f);
  EXPECT_NEAR(swings[1] - swings[0], 1.0f / speed + kDt, kDt + 1e-4f);
  if (speed > 2) {
    EXPECT_LT(swings[1], hits[0]);  // the next swing starts before the hit lands
  }
}

INSTANTIATE_TEST_SUITE_P(Speeds, CadenceTest, ::testing::Values(CadenceRow{1}, CadenceRow{2}, CadenceRow{4}));

TEST_F(CombatTest, APauseFreezesTheSwingAndItsHit) {
  BattleUnit* unit = UnitAtNest(0.8f, MakeState(10, 1, 1, 0));
  Frames(2);
  ASSERT_TRUE(unit->IsAttacking());
  engine::Time::SetTimeScale(0);
  Seconds(3);
  EXPECT_TRUE(unit->IsAttacking());
  EXPECT_FLOAT_EQ(nestState->HitPoint, 1000);
  engine::Time::SetTimeScale(1);
  Seconds(0.5f);
  EXPECT_FLOAT_EQ(nestState->HitPoint, 999);
}

TEST_F(CombatTest, AHitOnATargetThatDiedMeanwhileIsDroppedAndTheUnitStops) {
  BattleUnit* unit = UnitAtNest(0.8f, MakeState(10, 1, 1, 0));
  Frames(2);
  ASSERT_TRUE(unit->IsAttacking());
  nest->TakeDamage(1000);  // killed by someone else
  ASSERT_FALSE(nest->IsActive());
  nestState->HitPoint = 5;  // a hit would show
  Seconds(2);
  EXPECT_FLOAT_EQ(nestState->HitPoint, 5);
  EXPECT_FALSE(unit->IsAttacking());
  EXPECT_EQ(unit->Target(), nest);  // kept until the flow gives a new one
}

TEST_F(CombatTest, NoTargetStopsTheAgentAndSendsTheWalkAnimationTowardZeroAtOnce) {
  BattleUnit* unit = UnitAtNest(8, MakeState(10, 1, 1, 3));
  unit->moveAnimationSpeedOffset = 0.25f;
  Frames(6);
  ASSERT_GT(glm::length(unit->nav->velocity()), 1.0f);
  ASSERT_GT(unit->CurrentMoveAnimationSpeed(), 1.0f);
  unit->SetTarget(nullptr);
  EXPECT_TRUE(unit->nav->isStopped());
  EXPECT_FLOAT_EQ(unit->CurrentMoveAnimationSpeed(), 0.25f);  // a frame of 1/8 s is longer than 1/30 s
  EXPECT_FLOAT_EQ(unit->animator->GetFloat("Speed"), 0.25f);
  const Vector3 stoppedAt = unit->transform().position();
  Frames(4);
  EXPECT_LT(glm::length(unit->transform().position() - stoppedAt), 0.01f);
}

TEST_F(CombatTest, TheWalkAnimationCatchesUpInOneFrameAtThirtyFramesASecondAndHalfwayAtSixty) {
  struct Row {
    float dt, expected;
  };
  for (const Row row : {Row{1.0f / 30, 2.0f}, Row{1.0f / 60, 1.0f}, Row{0.0f, 0.0f}}) {
    SCOPED_TRACE(row.dt);
    BattleUnit* unit = MakeUnit("Walker", {.agent = false});
    Step(1, row.dt);
    unit->moveAnimationSpeedRate = 2;
    unit->UpdateMoveAnimationSpeed(1);  // wanted: 2
    EXPECT_NEAR(unit->CurrentMoveAnimationSpeed(), row.expected, 1e-4f);
  }
}

}  // namespace
}  // namespace battle_test
