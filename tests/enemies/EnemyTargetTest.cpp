// The battle ants' target: the enemy's work point by its saved mode, its priority, and the
// registry's choice among its enemies.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "EnemyFixture.h"
#include "engine/core/Engine.h"

namespace enemies_test {
namespace {

using enemies_test::PrintTo;  // the rows print by name

// ---- the work point ----------------------------------------------------------------------------

enum class Zone { None, BattleArea, ButcherArea, FoodBoxPoint };

// One saved mode and the zone the ants should be sent to for it. The row names the zone by a Zone
// value because the WorkSpace itself does not exist until the test has made its enemy.
struct WorkPointRow {
  std::string name;
  // A plain number and not a Mode, so that a row can hold 7, which is none of the modes.
  int savedMode;
  Zone expected;
};

class WorkPointTest : public EnemyFixture, public ::testing::WithParamInterface<WorkPointRow> {};

// The number is written straight into the saved value, without SetBeginMode or Init, so the work
// point has to be worked out from that value at the moment it is asked for.
TEST_P(WorkPointTest, FollowsTheSavedMode) {
  const WorkPointRow& row = GetParam();
  Enemy* enemy = MakeEnemy("Enemy", Mode::Disable, Vector3(0));
  enemy->beginMode->SetValue(row.savedMode);
  // Stays null for Zone::None, which is also the answer expected for an unknown saved number.
  const WorkSpace* expected = nullptr;
  switch (row.expected) {
    case Zone::None: break;
    case Zone::BattleArea: expected = enemy->BattleArea(); break;
    case Zone::ButcherArea: expected = enemy->ButcherArea(); break;
    case Zone::FoodBoxPoint: expected = enemy->FoodBox()->MyWorkSpace(); break;
  }
  EXPECT_EQ(enemy->GetWorkPoint(), expected);
}

INSTANTIATE_TEST_SUITE_P(Modes, WorkPointTest,
                         ::testing::Values(WorkPointRow{"Disable", 0, Zone::None},
                                           WorkPointRow{"Battle", 1, Zone::BattleArea},
                                           WorkPointRow{"Butcher", 2, Zone::ButcherArea},
                                           WorkPointRow{"FoodBox", 3, Zone::FoodBoxPoint},
                                           WorkPointRow{"UnknownSavedValue", 7, Zone::None}),
                         RowName<WorkPointRow>);

// A component with none of its references set must still answer. The missing saved mode reads as
// Disable, which gives no work point and priority 0, and writing a mode is ignored without an
// error.
TEST_F(EnemyFixture, AnEnemyWithoutZonesOrSavedModeHasNoWorkPointAndReadsAsDisabled) {
  auto* enemy = GameObject::Create("Bare")->AddComponent<Enemy>();
  EXPECT_EQ(enemy->BeginMode(), Mode::Disable);
  EXPECT_EQ(enemy->GetWorkPoint(), nullptr);
  EXPECT_EQ(enemy->Priority(), 0);
  enemy->SetBeginMode(Mode::Battle);  // nothing to write into
  EXPECT_EQ(enemy->BeginMode(), Mode::Disable);
}

// ---- the target choice -------------------------------------------------------------------------

// Who stands in an enemy's battle zone.
enum class Fight {
  None,
  // Adds 1000 to the enemy's priority, more than any other part of the sum.
  Player,                // the player ant, this zone its first work
  // Adds nothing: the player's presence counts where the zone is the first of its works.
  PlayerWorksElsewhere,  // the player ant, but its first work is another zone
  // Adds 100, enough to lift a living enemy above a food box or a carcass.
  StandingAnt,           // a battle ant standing still, headed here
  // Adds nothing, as the ant's target is not this enemy's zone.
  AntHeadedElsewhere,    // a battle ant admitted here but sent to another zone
};

struct EnemyCase {
  Mode mode;
  // Position along the walk. Its distance from 0 decides between enemies of equal priority, so -4
  // is nearer than 6.
  float x;
  Fight fight = Fight::None;
  // Destroys the object after it was registered, which leaves the registry with an entry whose
  // enemy is gone.
  bool destroyed = false;
};

struct TargetRow {
  std::string name;
  std::vector<EnemyCase> enemies;  // in registration order
  // Counts destroyed enemies too, as they keep their place in the list.
  int expected;                    // index into enemies; -1: no target
};

class TargetChoiceTest : public EnemyFixture, public ::testing::WithParamInterface<TargetRow> {
 protected:
  // Puts ants into the battle zone whatever the enemy's mode, so a disabled enemy can have a fight
  // as well.
  void PutFight(Enemy& enemy, Fight fight) {
    WorkSpace& zone = *enemy.BattleArea();
    switch (fight) {
      case Fight::None: break;
      case Fight::Player: Admit(zone, PlayerAnt()); break;
      case Fight::PlayerWorksElsewhere: {
        WorkSpace* other = AddZone(*GameObject::Create("Elsewhere"), "Zone", WorkType::General);
        // The works are ordered by this offset. At -1 the other zone becomes the player's first
        // work, although the player also stands in the battle zone.
        other->queueOffset = -1;  // sorts before the battle zone
        Admit(*other, PlayerAnt());
        Admit(zone, PlayerAnt());
        break;
      }
      case Fight::StandingAnt: Admit(zone, BattleAnt()); break;
      case Fight::AntHeadedElsewhere: {
        Worker& ant = BattleAnt();
        Admit(zone, ant);
        // Changed after the admission, so the ant stays in the battle zone while its target lies
        // elsewhere.
        ant.SetTargetWorkSpace(AddZone(*GameObject::Create("Target"), "Zone", WorkType::General));
        break;
      }
    }
  }
};

TEST_P(TargetChoiceTest, PicksByPriorityThenNearestTheCentreThenFirstRegistered) {
  const TargetRow& row = GetParam();
  // Must come before the loop, because Init enters each enemy in the registry and the order of
  // those calls is the order that settles ties.
  MakeRegistry();
  std::vector<Enemy*> enemies;
  bool anyDestroyed = false;
  for (std::size_t i = 0; i < row.enemies.size(); ++i) {
    const EnemyCase& enemyCase = row.enemies[i];
    Enemy* enemy = MakeEnemy("Enemy" + std::to_string(i), enemyCase.mode, Vector3(enemyCase.x, -1, 0));
    enemy->Init(nullptr, EnemyManager::SpawnRange);
    PutFight(*enemy, enemyCase.fight);
    // Kept even if the enemy is destroyed below, so that positions in this list match the row.
    // Such a pointer is compared and never followed.
    enemies.push_back(enemy);
    if (enemyCase.destroyed) {
      engine::Destroy(enemy->gameObject());
      anyDestroyed = true;
    }
  }
  if (anyDestroyed) Frames();  // destruction takes effect at the end of the frame

  const Enemy* expected = row.expected < 0 ? nullptr : enemies[static_cast<std::size_t>(row.expected)];
  EXPECT_EQ(registry->GetActiveEnemy(), expected);
}

// The priority is compared first and the distance second. In
// NearestOfTheTopPriorityWhateverComesBetween the food boxes at 6 and -4 outrank the nearer living
// enemy at 0 and carcass at 1, and 4 is less than 6, so index 2 wins. The two EqualDistance rows
// swap the sides, which shows that the order of registration decides and not the sign of x.
INSTANTIATE_TEST_SUITE_P(
    Cases, TargetChoiceTest,
    ::testing::Values(
        TargetRow{"NoEnemies", {}, -1},
        TargetRow{"OnlyDisabledEnemies", {{Mode::Disable, 0}, {Mode::Disable, 3}}, -1},
        TargetRow{"FoodBoxBeatsALivingEnemyNearerTheCentre", {{Mode::Battle, 0}, {Mode::FoodBox, 3}}, 1},
        TargetRow{"CarcassBeatsALivingEnemy", {{Mode::Battle, 0}, {Mode::Butcher, 4}}, 1},
        TargetRow{"FoodBoxBeatsACarcass", {{Mode::Butcher, 0}, {Mode::FoodBox, -6}}, 1},
        TargetRow{"PlayerFightBeatsAFoodBox", {{Mode::Battle, 7, Fight::Player}, {Mode::FoodBox, 0}}, 0},
        TargetRow{"StandingAntBeatsAFoodBox", {{Mode::Battle, -7, Fight::StandingAnt}, {Mode::FoodBox, 0}}, 0},
        TargetRow{"PlayerFightBeatsAnotherFight",
                  {{Mode::Battle, 1, Fight::StandingAnt}, {Mode::Battle, 6, Fight::Player}}, 1},
        TargetRow{"AntHeadedElsewhereAddsNothing", {{Mode::Battle, 0, Fight::AntHeadedElsewhere}, {Mode::Butcher, 5}}, 1},
        TargetRow{"PlayerWorkingElsewhereFirstAddsNothing",
                  {{Mode::Battle, 0, Fight::PlayerWorksElsewhere}, {Mode::Butcher, 5}}, 1},
        TargetRow{"DisabledEnemyIsNoCandidateEvenWithAFight", {{Mode::Disable, 0, Fight::Player}, {Mode::Battle, 5}}, 1},
        TargetRow{"EqualPriorityGoesToTheNearestTheCentre",
                  {{Mode::FoodBox, -5}, {Mode::FoodBox, 3}, {Mode::FoodBox, 4}}, 1},
        TargetRow{"NearestOfTheTopPriorityWhateverComesBetween",
                  {{Mode::Battle, 0}, {Mode::FoodBox, 6}, {Mode::FoodBox, -4}, {Mode::Butcher, 1}}, 2},
        TargetRow{"EqualDistanceGoesToTheFirstRegistered", {{Mode::FoodBox, -2}, {Mode::FoodBox, 2}}, 0},
        TargetRow{"EqualDistanceGoesToTheFirstRegisteredOnTheRightToo", {{Mode::FoodBox, 2}, {Mode::FoodBox, -2}}, 0},
        TargetRow{"DestroyedEnemyIsSkipped", {{Mode::FoodBox, 0, Fight::None, true}, {Mode::Battle, 5}}, 1},
        TargetRow{"OnlyDestroyedEnemies", {{Mode::FoodBox, 0, Fight::None, true}}, -1}),
    RowName<TargetRow>);

// The parts add up: 2 for Butcher, 100 for a standing ant and 1000 for the player, giving 1102.
// The steps are so far apart that a fight outweighs any mode and the player's fight outweighs an
// ant's. No Init or registry is needed to ask for it.
TEST_F(EnemyFixture, PriorityAddsThePlayersFightAStandingAntAndTheMode) {
  Enemy* enemy = MakeEnemy("Enemy", Mode::Butcher, Vector3(0));
  EXPECT_EQ(enemy->Priority(), 2);
  Admit(*enemy->BattleArea(), BattleAnt());
  EXPECT_EQ(enemy->Priority(), 102);
  Admit(*enemy->BattleArea(), PlayerAnt());
  EXPECT_EQ(enemy->Priority(), 1102);
}

// ---- registration ------------------------------------------------------------------------------

TEST_F(EnemyFixture, RepeatedSetUpRegistersAndForwardsOnceAndOnlyRenewsTheWalkWidth) {
  MakeRegistry();
  Enemy* enemy = MakeEnemy("Enemy", Mode::Battle, Vector3(0));
  // The sign of the width is dropped, so -8.5 is kept as 8.5.
  enemy->Init(nullptr, -8.5f);
  EXPECT_EQ(enemy->MapSize(), 8.5f);
  enemy->Init(nullptr, 3);
  EXPECT_EQ(enemy->MapSize(), 3.0f);

  Enemy* foodBox = MakeEnemy("FoodBoxEnemy", Mode::Disable, Vector3(2, 0, 0));
  foodBox->InitFoodBoxEnemy();
  // The second call must neither add a second entry nor change the mode again.
  foodBox->InitFoodBoxEnemy();
  EXPECT_EQ(foodBox->BeginMode(), Mode::FoodBox);

  ASSERT_EQ(registry->AllEnemies.size(), 2u);
  EXPECT_EQ(registry->AllEnemies[0].Get(), enemy);
  EXPECT_EQ(registry->AllEnemies[1].Get(), foodBox);
  int toBattle = 0;
  registry->OnAnyEnemyToBattle += [&] { ++toBattle; };
  // Raised by hand after two calls of Init. A second subscription by the registry would bring the
  // count to 2.
  enemy->OnToBattle();
  EXPECT_EQ(toBattle, 1);
}

// MakeRegistry is left out on purpose. Set-up reports the lack by the enemy's name and still
// stores the walk width.
TEST_F(EnemyFixture, AnEnemyWithoutARegistryIsReportedAndLeftOut) {
  Enemy* enemy = MakeEnemy("Lonely", Mode::Battle, Vector3(0));
  enemy->Init(nullptr, 8);
  EXPECT_EQ(enemy->MapSize(), 8.0f);
  EXPECT_TRUE(log().Contains("Enemy 'Lonely' found no enemy registry in the scene"));
}

// Each of an enemy's mode events, and the scene-wide event it becomes.
struct ModeEventRow {
  std::string name;
  // Pointers to members let one test body raise whichever event the row names, on any enemy.
  engine::Event<> Enemy::*enemyEvent;
  engine::Event<> EnemyManager::*sceneEvent;
};

class ModeEventTest : public EnemyFixture, public ::testing::WithParamInterface<ModeEventRow> {};

// Forwarding starts when an enemy is set up, while the request for a new plan waits for the
// registry's start. The wave enemy covers the time before the start and the fixed enemy the time
// after it.
TEST_P(ModeEventTest, IsForwardedAndReplansTheBattleAntsOnceTheRegistryStarted) {
  const ModeEventRow& row = GetParam();
  Enemy* fixed = MakeEnemy("Fixed", Mode::Disable, Vector3(0));
  Enemy* wave = MakeEnemy("Wave", Mode::Battle, Vector3(4, 0, 0));
  MakeRegistry({fixed});
  wave->Init(nullptr, 8.5f);  // registered before the registry's start, as saved wave enemies are
  int forwarded = 0;
  (registry->*row.sceneEvent) += [&] { ++forwarded; };

  (wave->*row.enemyEvent)();
  EXPECT_EQ(forwarded, 1);
  EXPECT_FALSE(manager->IsAIUpdateRequested(WorkerType::Battle));  // the set-up requests nothing

  Frames();  // the registry starts and sets up its fixed enemy
  ASSERT_EQ(registry->AllEnemies.size(), 2u);
  // The fixed enemy's set-up must not have asked for a plan either, or the check after the next
  // event would prove nothing.
  ASSERT_FALSE(manager->IsAIUpdateRequested(WorkerType::Battle));
  (fixed->*row.enemyEvent)();
  // One from each enemy: the set-up in between added none.
  EXPECT_EQ(forwarded, 2);
  EXPECT_TRUE(manager->IsAIUpdateRequested(WorkerType::Battle));
  EXPECT_FALSE(manager->IsAIUpdateRequested(WorkerType::Work));
}

// All these events have the same type, so a wrongly paired row would compile. OnToFoodBox goes
// with OnAnyEnemyFoodToBox, the one pair whose names differ in word order.
INSTANTIATE_TEST_SUITE_P(
    Events, ModeEventTest,
    ::testing::Values(ModeEventRow{"ToBattle", &Enemy::OnToBattle, &EnemyManager::OnAnyEnemyToBattle},
                      ModeEventRow{"ToButcher", &Enemy::OnToButcher, &EnemyManager::OnAnyEnemyToButcher},
                      ModeEventRow{"ToFoodBox", &Enemy::OnToFoodBox, &EnemyManager::OnAnyEnemyFoodToBox},
                      ModeEventRow{"ToDisable", &Enemy::OnToDisable, &EnemyManager::OnAnyEnemyToDisable}),
    RowName<ModeEventRow>);

TEST_F(EnemyFixture, AModeChangeWithoutAColonyRegistryRequestsNothing) {
  // Takes effect at the end of the frame run below, so the colony registry is gone before the
  // event is raised.
  engine::Destroy(manager->gameObject());
  Enemy* fixed = MakeEnemy("Fixed", Mode::Battle, Vector3(0));
  MakeRegistry({fixed});
  Frames();
  // Without this check the test could pass with the colony registry still present.
  ASSERT_EQ(AntsManager::Main(), nullptr);
  fixed->OnToButcher();  // must not reach for the missing registry
  EXPECT_EQ(registry->AllEnemies.size(), 1u);
}

}  // namespace
}  // namespace enemies_test
