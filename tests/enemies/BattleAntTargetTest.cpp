// A battle ant of the colony goes for the enemy the registry chooses, and chooses again when an
// enemy changes mode.
#include <gtest/gtest.h>

#include "EnemyFixture.h"
#include "colony/AiColonyFixture.h"

namespace enemies_test {
namespace {

class BattleAntTargetTest : public colony_test::AiColonyFixture {
 protected:
  BattleAntTargetTest() {
    RegisterEnemiesTypes();
    ConnectEnemyServices();  // the fixture's first scene is loaded already
  }
};

TEST_F(BattleAntTargetTest, TheSlotIsSentToTheChosenEnemysWorkPointWhenAnEnemyChangesMode) {
  AntRoom* room = MakeRoom(WorkerType::Battle, {{.level = 1}});
  StartColony();
  Enemy* living = MakeEnemy("Living", Mode::Disable, Vector3(-6, 0, 8));
  Enemy* carcass = MakeEnemy("Carcass", Mode::Disable, Vector3(7, 0, 8));
  GameObject* object = GameObject::Create("EnemyManager");
  object->SetActive(false);
  auto* registry = object->AddComponent<EnemyManager>();
  registry->constEnemies = {living, carcass};
  object->SetActive(true);
  Frames(3);
  AIAntPack& slot = SlotOf(*room);
  ASSERT_EQ(registry->AllEnemies.size(), 2u);
  ASSERT_EQ(slot.TargetWorkingPoint(), nullptr);

  // The way a spawn and a death will change them.
  living->SetBeginMode(Mode::Battle);
  living->OnToBattle();
  Frames();
  EXPECT_EQ(slot.TargetWorkingPoint(), living->BattleArea());

  carcass->SetBeginMode(Mode::Butcher);
  carcass->OnToButcher();
  Frames();
  WorkSpace* butcher = carcass->ButcherArea();
  EXPECT_EQ(slot.TargetWorkingPoint(), butcher);
  Worker& ant = AntOf(slot);
  EXPECT_GE(FramesUntil([&] {
              return engine::Vec3::Distance(ant.transform().position(), butcher->transform().position()) < 0.5f;
            }),
            0);
}

}  // namespace
}  // namespace enemies_test
