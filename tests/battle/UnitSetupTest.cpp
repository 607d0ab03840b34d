// Setting units up: records refused for their attack speed, the ant spawner's copies, an
// enemy taking its model, and the avoidance priority a unit returns to.
#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include "BattleFixture.h"
#include "battle/BattleAntSpawner.h"
#include "engine/testing/MathAssertions.h"

namespace battle_test {
namespace {

// Covers how a unit gets its record, model and priority before any fight. InitState, the spawner
// and the enemy's Init each hand over a record, and the tests check what the unit then holds,
// whether it is active and what is refused. A refused setup leaves an error in the log, and the
// unit inactive or no ant at all.
class UnitSetupTest : public BattleFixture {};

TEST_F(UnitSetupTest, ARecordWithoutAPositiveAttackSpeedIsRefusedNamingTheUnit) {
  // NaN is listed because it compares false with everything, so a check for speed <= 0 alone would
  // let it through.
  for (const float speed : {0.0f, -1.0f, std::numeric_limits<float>::quiet_NaN()}) {
    SCOPED_TRACE(speed);
    BattleUnit* unit = MakeUnit("Arena/Refused", {.agent = false});
    // Errors pile up over the rows, so only the text added after this point belongs to the current
    // one.
    const std::size_t before = Errors().size();
    unit->InitState(MakeState(10, 1, speed, 1));
    const std::string error = Errors().substr(before);
    EXPECT_NE(error.find("'Arena/Refused'"), std::string::npos) << error;
    EXPECT_NE(error.find("attack speed"), std::string::npos) << error;
    EXPECT_FALSE(unit->IsActive());
    EXPECT_EQ(unit->DamageSystem(), nullptr);
  }
}

TEST_F(UnitSetupTest, TheSpawnerMakesShownCopiesAtItsPointEachWithItsOwnFullHealthRecord) {
  MakeFloor();
  GameObject* spawnerObject = GameObject::Create("Spawner");
  spawnerObject->transform().SetPosition(Vector3(3, 0, -2));
  auto* spawner = spawnerObject->AddComponent<BattleAntSpawner>();
  spawner->battleAntTemplate = engine::ResourceRef<GameObject>("Battle/Ant");
  BattleState state = MakeState(40, 2, 1, 2);
  // Below the maximum of 40 on purpose: each copy must take the current 30 as its own maximum.
  state.HitPoint = 30;

  BattleAnt* first = spawner->Spawn(state, true);
  BattleAnt* second = spawner->Spawn(state, false);
  ASSERT_NE(first, nullptr);
  ASSERT_NE(second, nullptr);
  EXPECT_NE(first, second);
  EXPECT_TRUE(first->IsPlayer());
  EXPECT_FALSE(second->IsPlayer());
  for (BattleAnt* ant : {first, second}) {
    EXPECT_TRUE(ant->gameObject()->activeInHierarchy());
    EXPECT_EQ(ant->transform().parent(), &spawnerObject->transform());
    EXPECT_TRUE(engine::testing::Near(ant->transform().position(), Vector3(3, 0, -2)));
    EXPECT_FLOAT_EQ(ant->State()->MaxHitPoint, 30);
    EXPECT_TRUE(ant->IsActive());
  }
  // Takes the first ant to 25; the second ant and the caller's record keep 30 only if no record is
  // shared.
  first->TakeDamage(5);
  EXPECT_FLOAT_EQ(second->State()->HitPoint, 30);
  EXPECT_FLOAT_EQ(state.HitPoint, 30);

  spawner->battleAntTemplate = engine::ResourceRef<GameObject>("SceneChanger");  // no BattleAnt on it
  EXPECT_EQ(spawner->Spawn(state, false), nullptr);
  EXPECT_NE(Errors().find("'SceneChanger' has no BattleAnt"), std::string::npos) << Errors();
}

TEST_F(UnitSetupTest, AnEnemyTakesItsModelAtItsOriginAndAnimatesWithIt) {
  BattleEnemy* enemy = MakeUnit<BattleEnemy>("Enemy", {.position = Vector3(4, 0, 4), .agent = false});
  GameObject* model = GameObject::Create("Beetle");
  // Inactive and far from the enemy, so that the checks below can pass only if Init shows the
  // model and resets its local position.
  model->SetActive(false);
  model->transform().SetPosition(Vector3(9, 9, 9));
  auto* animator = model->AddComponent<engine::Animator>();
  animator->controller = engine::ResourceRef<engine::AnimatorController>("Animators/Enemy");

  enemy->Init(*animator, MakeState(5, 1, 1, 1));
  EXPECT_EQ(model->transform().parent(), &enemy->transform());
  EXPECT_TRUE(engine::testing::Near(model->transform().localPosition(), Vector3(0.0f)));
  EXPECT_TRUE(model->activeSelf());
  EXPECT_EQ(enemy->animator.Get(), animator);
  // Kills it exactly, 5 - 5 = 0, to show that death reaches the animator that came with the model.
  enemy->TakeDamage(5);
  EXPECT_TRUE(animator->GetBool("IsDie"));
}

TEST_F(UnitSetupTest, AUnitReturnsToItsDesignedPriorityUntilGivenAnother) {
  // Keeps its agent, unlike the other units made with MakeUnit in these setup tests, because the
  // priority is read from it.
  BattleUnit* unit = MakeUnit("Ant");
  EXPECT_EQ(unit->DefaultNavPriority(), 40);
  // Changes both the stored default and the agent's present priority. The stored one matters
  // because an attack sets the agent to 0 and recovery has to restore it.
  unit->SetDefaultNavPriority(12);
  EXPECT_EQ(unit->DefaultNavPriority(), 12);
  EXPECT_EQ(unit->nav->avoidancePriority(), 12);
}

}  // namespace
}  // namespace battle_test
