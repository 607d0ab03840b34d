// A small colony scene: battle ants walk into a living enemy's battle zone, kill it, butcher the
// carcass, take all of its food to the food store, and the emptied enemy hides.
#include <gtest/gtest.h>

#include "EnemyFixture.h"
#include "colony/AiColonyFixture.h"
#include "colony/ItemSweeper.h"

namespace enemies_test {
namespace {

class EnemyFightSceneTest : public colony_test::AiColonyFixture {
 protected:
  EnemyFightSceneTest() {
    RegisterEnemiesTypes();
    ConnectEnemyServices();  // the fixture's first scene is loaded already
  }

  // The feeders' room holds the food store: its put point takes food from the ants that walk in,
  // each on its own timer while the others jostle it (two ants heading for one point never both
  // stand still).
  ItemBox* MakeFoodStore() {
    AntRoom* room = MakeRoom(WorkerType::Sheff, {});
    WorkSpace* put = room->FoodSweeper();
    put->isSpreadWork = true;
    put->isFastWork = true;
    AddTrigger(*put, Vector3(2, 3, 2));
    // Hidden while its fields are set: the sweeper attaches itself to its zone when it wakes.
    put->gameObject()->SetActive(false);
    auto* sweeper = put->gameObject()->AddComponent<ItemSweeper>();
    sweeper->box = room->FoodBox();
    sweeper->workSpace = put;
    sweeper->type = ItemType::Food;
    put->gameObject()->SetActive(true);
    return room->FoodBox();
  }

  static int FoodIn(const ItemBox& store) {
    int shown = 0;
    for (const auto& item : store.Items) shown += item ? 1 : 0;
    return shown + store.GetOverFlowItemCount(ItemType::Food);
  }
};

TEST_F(EnemyFightSceneTest, BattleAntsKillButcherEmptyTheEnemyAndStoreItsFood) {
  AntRoom* battle = MakeRoom(WorkerType::Battle, {{.level = 1, .position = Vector3(-2, 0, 6)}, {.level = 1, .position = Vector3(2, 0, 6)}});
  ItemBox* store = MakeFoodStore();
  StartColony();
  Enemy* enemy = MakeFullEnemy("Caterpillar", {.triggers = true});
  GameObject* object = GameObject::Create("EnemyManager");
  object->SetActive(false);
  auto* registry = object->AddComponent<EnemyManager>();
  registry->constEnemies = {enemy};
  object->SetActive(true);
  Frames();
  ASSERT_EQ(enemy->BeginMode(), Mode::Disable);
  enemy->Spawn(3);
  const int startFood = FoodIn(*store);

  EXPECT_GE(FramesUntil([&] { return enemy->BeginMode() == Mode::Butcher; }, 800), 0) << "never killed";
  EXPECT_GE(FramesUntil([&] { return enemy->BeginMode() == Mode::FoodBox; }, 800), 0) << "never butchered";
  EXPECT_GE(FramesUntil([&] { return enemy->BeginMode() == Mode::Disable; }, 1600), 0) << "never emptied";
  // All of its food left with the ants: carried, or already in the store.
  const int carried = FoodIn(*AntOf(SlotOf(*battle, 0)).MyBox()) + FoodIn(*AntOf(SlotOf(*battle, 1)).MyBox());
  EXPECT_EQ(carried + FoodIn(*store) - startFood, 4);
  EXPECT_FALSE(enemy->gameObject()->activeSelf());
  EXPECT_EQ(registry->GetActiveEnemy(), nullptr);
  EXPECT_GE(FramesUntil([&] { return FoodIn(*store) - startFood == 4; }, 800), 0) << "the food never reached the store";
}

}  // namespace
}  // namespace enemies_test
