// A fixed enemy killed and partly used up, the game stopped and started again on the same store:
// it comes back in its saved mode, where it stood, with the food it had, and its food reaches
// the store once.
#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>

#include "EnemyFixture.h"
#include "data/DataManager.h"
#include "engine/store/PrefsStore.h"
#include "engine/core/SceneManager.h"
#include "enemies/EnemyServices.h"

namespace enemies_test {
namespace {

using enemies_test::PrintTo;  // the rows print by name

constexpr float kDt = 0.125f;

// One run of the game: a scene with the colony registry, one fixed enemy of the first kind, its
// registry and an unlimited food store, all on `store`.
class World {
 public:
  explicit World(const std::shared_ptr<engine::PrefsStore>& store) : engine_(Options(store)) {
    colony_test::RegisterAll();
    RegisterEnemiesTypes();
    engine_.scenes().LoadSceneFrom(*engine::SceneFile::FromText(R"({"objects": []})", "scenes/Game.json"), "Game",
                                   engine::LoadSceneMode::Single);
    GameObject::Create("AntsManager")->AddComponent<AntsManager>();
    GameObject::Create("EatQueue")->AddComponent<EatQueue>();
    auto* data = GameObject::Create("DataManager")->AddComponent<DataManager>();
    data->currentWaveLevel = MakeSaved(*data->gameObject(), "currentWaveLevel", 14);  // every kind has appeared
    DataManager::SetMain(data);

    storeBox = GameObject::Create("Store")->AddComponent<ItemBox>();
    storeBox->myPath = "Store";
    storeBox->isNotLimit = true;
    storeBox->stockPoints.emplace_back(MakeChild(*storeBox->gameObject(), "Point0"));

    enemy = MakeFullEnemy("Fixed0");
    enemy->OnToButcher += [this] { ++toButcher; };
    EnemyServices::Current().updateWantedStates = [this] { ++deathsReported; };
    GameObject* object = GameObject::Create("EnemyManager");
    object->SetActive(false);
    registry = object->AddComponent<EnemyManager>();
    registry->constEnemies = {enemy};
    object->SetActive(true);
    Frames();  // the registry sets the enemy up; its hit points report their value
  }

  void Frames(int count = 1) {
    for (int i = 0; i < count; ++i) engine_.Step(kDt);
  }

  // Butchers the carcass and carries its food to the store, one item a frame, until it hides.
  void UseUp() {
    Worker* butcher = nullptr;
    for (int i = 0; i < 400 && enemy->BeginMode() != Mode::Disable; ++i) {
      if (enemy->BeginMode() == Mode::Butcher && !butcher) {
        butcher = MakeWorker("Butcher", {.agent = false, .type = WorkerType::Battle});
        Admit(*enemy->ButcherArea(), *butcher);
      }
      if (enemy->BeginMode() == Mode::FoodBox) TakeOneFood();
      Frames();
    }
    ASSERT_EQ(enemy->BeginMode(), Mode::Disable) << "never used up";
  }

  void TakeOneFood() {
    if (Item* item = enemy->MyBox()->DequeueItem(ItemType::Food)) storeBox->Enqueue(*item);
  }

  int FoodInStore() const {
    int shown = 0;
    for (const auto& item : storeBox->Items) shown += item ? 1 : 0;
    return shown + storeBox->GetOverFlowItemCount(ItemType::Food);
  }

  Enemy* enemy = nullptr;
  EnemyManager* registry = nullptr;
  ItemBox* storeBox = nullptr;
  int toButcher = 0;       // carcasses made since the scene was built
  int deathsReported = 0;  // deaths that made the wanted list recount

 private:
  static engine::EngineOptions Options(const std::shared_ptr<engine::PrefsStore>& store) {
    engine::EngineOptions options;
    options.contentRoot = colony_test::AntContentRoot();
    options.prefs = store;
    return options;
  }

  engine::Engine engine_;
};

// Where the first run stops.
struct StopRow {
  std::string name;
  int butcherFrames;  // frames an ant butchers before the stop (24 complete the 3 s)
  int foodTaken;      // items carried to the store before the stop
  Mode savedMode;
  int foodLeft;       // in the enemy's box at the stop
};

class EnemyRestartTest : public ::testing::TestWithParam<StopRow> {};

TEST_P(EnemyRestartTest, ADeadEnemyComesBackAsSavedAndItsFoodReachesTheStoreOnce) {
  const StopRow& row = GetParam();
  const std::shared_ptr<engine::PrefsStore> store = engine::PrefsStore::OpenInMemory();
  int savedX = 0;
  {
    World world(store);
    world.enemy->Spawn(5);
    world.Frames(4);  // it walks a little
    world.enemy->hp->TakeDamage(1000);
    ASSERT_EQ(world.enemy->BeginMode(), Mode::Butcher);
    Admit(*world.enemy->ButcherArea(), *MakeWorker("Butcher", {.agent = false, .type = WorkerType::Battle}));
    world.Frames(row.butcherFrames);
    world.Frames(5);  // emitted food lands in the box
    for (int i = 0; i < row.foodTaken; ++i) world.TakeOneFood();
    world.Frames();
    ASSERT_EQ(world.enemy->BeginMode(), row.savedMode);
    ASSERT_EQ(world.enemy->FoodBoxCount(), row.foodLeft);
    savedX = world.enemy->SpawnRange();
  }
  {
    World world(store);
    Enemy& enemy = *world.enemy;
    EXPECT_EQ(enemy.BeginMode(), row.savedMode);
    EXPECT_EQ(world.toButcher, row.savedMode == Mode::Butcher ? 1 : 0) << "its death ran again";
    EXPECT_EQ(world.deathsReported, 0);
    EXPECT_EQ(enemy.ButcherArea()->gameObject()->activeSelf(), row.savedMode == Mode::Butcher);
    EXPECT_EQ(enemy.SpawnRange(), savedX);
    EXPECT_NEAR(enemy.transform().position().x, static_cast<float>(savedX), 1.0f);
    EXPECT_EQ(enemy.FoodBoxCount(), row.foodLeft);
    EXPECT_EQ(world.FoodInStore(), row.foodTaken);
    world.UseUp();
    EXPECT_EQ(world.FoodInStore(), 4);  // the caterpillar's food, as in one unbroken run
  }
  {
    World world(store);
    EXPECT_EQ(world.enemy->BeginMode(), Mode::Disable);
    EXPECT_EQ(world.deathsReported, 0);
    EXPECT_EQ(world.FoodInStore(), 4);
  }
}

INSTANTIATE_TEST_SUITE_P(Stops, EnemyRestartTest,
                         ::testing::Values(StopRow{"WhileButchering", 8, 0, Mode::Butcher, 0},
                                           StopRow{"WithSomeFoodTaken", 24, 1, Mode::FoodBox, 3}),
                         RowName<StopRow>);

}  // namespace
}  // namespace enemies_test
