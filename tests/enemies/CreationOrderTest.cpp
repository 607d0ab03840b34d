// The links between the colony's managers hold whatever order the scene creates them in: the
// colony registry hears the queen and the enemy registry and gives the player ant its buffs, the
// wave manager hears the enemies' boxes, the feeding queue reaches the registry.
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "EnemyFixture.h"
#include "colony/Queen.h"
#include "enemies/WaveManager.h"

namespace enemies_test {
namespace {

using enemies_test::PrintTo;  // the rows print by name

enum class Part { Registry, EatQueue, Enemies, Waves, Player, Queen };

struct OrderRow {
  std::string name;
  std::vector<Part> order;
};

class CreationOrderTest : public engine::testing::EngineFixture, public ::testing::WithParamInterface<OrderRow> {
 protected:
  static constexpr float kDt = 0.125f;

  CreationOrderTest() : EngineFixture(colony_test::AntContentRoot()) {
    colony_test::RegisterAll();
    RegisterEnemiesTypes();
    LoadSceneText(R"({"objects": []})", "Game");
  }

  // Each part as the scene builds it: fields set before the object wakes.
  void Create(Part part) {
    switch (part) {
      case Part::Registry: registry = GameObject::Create("AntsManager")->AddComponent<AntsManager>(); break;
      case Part::EatQueue: queue = GameObject::Create("EatQueue")->AddComponent<EatQueue>(); break;
      case Part::Enemies: enemies = GameObject::Create("EnemyManager")->AddComponent<EnemyManager>(); break;
      case Part::Waves:
        waves = GameObject::Create("WaveManager")->AddComponent<WaveManager>();
        waves->Init();  // the scene's initialiser sets it up at creation
        break;
      case Part::Player: {
        playerAnt = MakeWorker("PlayerAnt", {.agent = false, .player = true, .type = WorkerType::Player, .init = false});
        GameObject* object = GameObject::Create("Player");
        object->SetActive(false);
        object->AddComponent<Player>()->ant = playerAnt;
        object->SetActive(true);
        break;
      }
      case Part::Queen: {
        GameObject* object = GameObject::Create("Queen");
        object->SetActive(false);
        queen = object->AddComponent<Queen>();
        queen->level = MakeSaved(*object, "QueenLevel", 0);
        queen->exp = MakeSaved(*object, "QueenExp", 0);
        object->SetActive(true);
        break;
      }
    }
  }

  void Frames(int count = 1) { Step(count, kDt); }

  AntsManager* registry = nullptr;
  EatQueue* queue = nullptr;
  EnemyManager* enemies = nullptr;
  WaveManager* waves = nullptr;
  Worker* playerAnt = nullptr;
  Queen* queen = nullptr;
};

TEST_P(CreationOrderTest, TheManagersFindEachOther) {
  LevelDesigner& design = *LevelDesigner::Instance();
  design.GetUpgradeInfo(WorkerType::Player)->SetBeginUpgradeLevel(1);  // one hit point step
  for (const Part part : GetParam().order) Create(part);
  Frames(4);  // started; the start-up requests are served
  ASSERT_TRUE(registry && queue && enemies && waves && playerAnt && queen);

  EXPECT_EQ(playerAnt->MyBuffState.hp, design.GetBuffRates().hpRate) << "the player ant got no buffs";

  ASSERT_FALSE(registry->IsAIUpdateRequested(WorkerType::Sheff));
  queen->OnUpdateQueenState();
  EXPECT_TRUE(registry->IsAIUpdateRequested(WorkerType::Sheff)) << "the registry does not hear the queen";

  ASSERT_FALSE(registry->IsAIUpdateRequested(WorkerType::Battle));
  enemies->OnAnyEnemyToBattle();
  EXPECT_TRUE(registry->IsAIUpdateRequested(WorkerType::Battle)) << "the registry does not hear the enemies";

  enemies->AnyFoodGetAction();
  EXPECT_TRUE(waves->DoNextWave.IsActive()) << "the wave manager does not hear the enemies' boxes";

  Worker* hungry = MakeWorker("Hungry", {.agent = false});
  queue->Add(*hungry);
  ASSERT_EQ(registry->hungryAnts.size(), 1u) << "the feeding queue does not reach the registry";
  EXPECT_EQ(registry->hungryAnts[0].ant.Get(), hungry);
}

INSTANTIATE_TEST_SUITE_P(
    Orders, CreationOrderTest,
    ::testing::Values(
        OrderRow{"RegistriesFirst", {Part::Registry, Part::EatQueue, Part::Waves, Part::Enemies, Part::Player, Part::Queen}},
        OrderRow{"RegistriesLast", {Part::Queen, Part::Player, Part::Enemies, Part::Waves, Part::EatQueue, Part::Registry}},
        OrderRow{"Mixed", {Part::Player, Part::Registry, Part::Queen, Part::Waves, Part::EatQueue, Part::Enemies}}),
    RowName<OrderRow>);

}  // namespace
}  // namespace enemies_test
