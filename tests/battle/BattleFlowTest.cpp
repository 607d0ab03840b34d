// The battle scene's manager: the ant stock, target searches and their ties, the first living
// ant drawing the enemies, the counts, the column shift and the wave report.
#include <gtest/gtest.h>

#include <vector>

#include "BattleFixture.h"
#include "battle/BattleAntSpawner.h"
#include "battle/BattleGameManager.h"
#include "engine/services/ServiceLog.h"
#include "engine/testing/MathAssertions.h"
#include "services/ByteBrewProvider.h"
#include "services/GameAnalyticsVS.h"
#include "services/ServicesTypes.h"

namespace battle_test {
namespace {

using engine::services::ProgressionStatus;
using engine::services::ServiceLog;

// Drives the battle manager directly in a small arena and checks what it does to units, the stock
// label and the service log. Units reach its lists in two ways: Spawn goes through the manager and
// uses up stock, while AddEnemy and AddAnt append to the lists themselves, so a test can choose
// positions and list order. Most tests step no frames, so the targets they read come straight from
// the calls they make. Units have 10 hit points, and TakeDamage(10) is the way tests kill one.
class BattleFlowTest : public BattleFixture {
 protected:
  BattleFlowTest() {
    RegisterServicesTypes();
    MakeFloor();
    GameObject* spawnerObject = GameObject::Create("Ant Spawner");
    spawnerObject->transform().SetPosition(Vector3(0, 0, -6));
    auto* spawner = spawnerObject->AddComponent<BattleAntSpawner>();
    spawner->battleAntTemplate = engine::ResourceRef<GameObject>("Battle/Ant");
    GameObject* counter = GameObject::Create("Counter");
    label = counter->AddComponent<engine::ui::Text>();
    nest = MakeNest(Vector3(0, 0, -8));
    GameObject* managerObject = GameObject::Create("Battle Manager");
    // The manager's object stays inactive until its references are filled in, so its activation
    // code finds the spawner, nest and label already set.
    managerObject->SetActive(false);
    manager = managerObject->AddComponent<BattleGameManager>();
    manager->antSpawner = spawner;
    manager->antNest = nest;
    manager->tmpAntsCounter = label;
    managerObject->SetActive(true);
  }

  // With active false the enemy is listed but never gets its state, which leaves it inactive for
  // the searches. A move speed of 0 keeps the others in place.
  BattleEnemy* AddEnemy(const std::string& name, Vector3 position, bool active = true) {
    BattleEnemy* enemy = MakeUnit<BattleEnemy>(name, {.position = position, .bar = false});
    if (active) enemy->InitState(MakeState(10, 1, 1, 0));
    manager->SpawnedEnemies().emplace_back(enemy);
    return enemy;
  }

  // Bypasses AntSpawn, so the stock, the label and the enemies' targets stay as they were.
  BattleAnt* AddAnt(const std::string& name, Vector3 position, bool player = false) {
    BattleAnt* ant = MakeUnit<BattleAnt>(name, {.position = position, .bar = false});
    ant->Init(MakeState(10, 1, 1, 0), player);
    manager->SpawnedAnts().emplace_back(ant);
    return ant;
  }

  // The priority is passed by reference because the manager advances it on success. The callback
  // keeps the pointer to told, so that vector must outlive every call of it.
  BattleAnt* Spawn(int& priority, std::vector<bool>* told = nullptr) {
    std::function<void(bool)> check;
    if (told) check = [told](bool active) { told->push_back(active); };
    return manager->AntSpawn(MakeState(10, 1, 1, 2), check, false, priority);
  }

  engine::ui::Text* label = nullptr;
  AntNest* nest = nullptr;
  BattleGameManager* manager = nullptr;
};

TEST_F(BattleFlowTest, TheDefaultStockSendsOneAntAndThenNothing) {
  EXPECT_EQ(manager->AntsStockCount(), 1);
  int priority = 20;
  std::vector<bool> told;
  BattleAnt* ant = Spawn(priority, &told);
  ASSERT_NE(ant, nullptr);
  EXPECT_EQ(manager->AntsStockCount(), 0);
  // The label follows the stock down from 1 to 0.
  EXPECT_EQ(label->text, "0");
  EXPECT_EQ(priority, 21);
  // The ant takes the value from before the increment: it gets 20 and the caller is left with 21.
  EXPECT_EQ(ant->DefaultNavPriority(), 20);
  EXPECT_EQ(manager->SpawnedAnts().size(), 1u);

  // A marker text shows that a refused spawn does not even rewrite the label.
  label->text = "untouched";
  EXPECT_EQ(Spawn(priority), nullptr);
  EXPECT_EQ(manager->AntsStockCount(), 0);
  EXPECT_EQ(label->text, "untouched");
  EXPECT_EQ(priority, 21);
  EXPECT_EQ(manager->SpawnedAnts().size(), 1u);

  ant->TakeDamage(10);
  // The callback hears true when the ant is spawned and false when it dies.
  EXPECT_EQ(told, (std::vector<bool>{true, false}));
}

TEST_F(BattleFlowTest, EachSpawnedAntGetsTheNextPriorityAndTheFirstLivingAntDrawsEveryEnemy) {
  manager->SetAntsStockCount(3);
  BattleEnemy* alive = AddEnemy("Alive", Vector3(4, 0, 0));
  BattleEnemy* dead = AddEnemy("Dead", Vector3(-4, 0, 0));
  // Killed before the spawn, to show that drawing the enemies does not depend on their being
  // alive.
  dead->TakeDamage(10);
  int priority = 30;
  BattleAnt* first = Spawn(priority);
  EXPECT_EQ(alive->Target(), first);
  EXPECT_EQ(dead->Target(), first);  // alive or dead
  EXPECT_EQ(first->Target(), alive);
  BattleAnt* second = Spawn(priority);
  EXPECT_EQ(alive->Target(), first);  // only the first living ant draws them
  EXPECT_EQ(second->DefaultNavPriority(), 31);
  // Two spawns out of a stock of 3 leave 1.
  EXPECT_EQ(manager->AntsStockCount(), 1);
}

TEST_F(BattleFlowTest, AnAntTakesTheNearestActiveEnemyTheEarliestAmongEquals) {
  BattleAnt* ant = AddAnt("Ant", Vector3(0, 0, 0));
  AddEnemy("Sleeping", Vector3(0.5f, 0, 0), false);  // never initialised: not active
  BattleEnemy* east = AddEnemy("East", Vector3(3, 0, 0));
  // East and West are both 3 away, so the tie goes to East, which was listed first. Sleeping is
  // nearer at 0.5 but is skipped.
  BattleEnemy* west = AddEnemy("West", Vector3(-3, 0, 0));
  EXPECT_TRUE(manager->SearchNearEnemy(*ant));
  EXPECT_EQ(ant->Target(), east);

  // At 2.9 it beats the pair at 3 although it was listed last, so list order only decides between
  // equals.
  BattleEnemy* near = AddEnemy("Near", Vector3(0, 0, 2.9f));
  manager->SearchNearEnemy(*ant);
  EXPECT_EQ(ant->Target(), near);

  near->TakeDamage(10);
  east->TakeDamage(10);
  manager->SearchNearEnemy(*ant);
  EXPECT_EQ(ant->Target(), west);
  west->TakeDamage(10);
  manager->SearchNearEnemy(*ant);
  EXPECT_EQ(ant->Target(), nullptr);  // nothing left: it stands still
}

TEST_F(BattleFlowTest, AnEnemyTakesTheNearestActiveAntElseTheNest) {
  BattleEnemy* enemy = AddEnemy("Enemy", Vector3(0, 0, 0));
  BattleAnt* first = AddAnt("First", Vector3(0, 0, 2));
  // Both ants are 2 away from the enemy, so the one listed first wins.
  AddAnt("Second", Vector3(2, 0, 0));
  EXPECT_TRUE(manager->SearchNearAnt(*enemy));
  EXPECT_EQ(enemy->Target(), first);
  for (const auto& ant : manager->SpawnedAnts()) ant->TakeDamage(10);
  manager->SearchNearAnt(*enemy);
  EXPECT_EQ(enemy->Target(), nest);
}

// An inactive searcher gets false and keeps its old target. That differs from an active ant that
// finds no enemy, whose target is cleared.
TEST_F(BattleFlowTest, ASearchForAnInactiveUnitChangesNothing) {
  BattleAnt* ant = AddAnt("Ant", Vector3(0, 0, 0));
  BattleEnemy* enemy = AddEnemy("Enemy", Vector3(2, 0, 0));
  ant->SetTarget(nest);
  enemy->SetTarget(nest);
  ant->TakeDamage(10);
  enemy->TakeDamage(10);
  EXPECT_FALSE(manager->SearchNearEnemy(*ant));
  EXPECT_FALSE(manager->SearchNearAnt(*enemy));
  EXPECT_EQ(ant->Target(), nest);
  EXPECT_EQ(enemy->Target(), nest);
}

TEST_F(BattleFlowTest, CountsTellTheLivingFromTheDeadAndNeverCountThePlayersAnt) {
  BattleAnt* player = AddAnt("Player", Vector3(0, 0, 0), true);
  BattleAnt* worker = AddAnt("Worker", Vector3(1, 0, 0));
  AddAnt("Fighter", Vector3(2, 0, 0));
  BattleEnemy* enemy = AddEnemy("Enemy", Vector3(5, 0, 0));
  AddEnemy("Other", Vector3(6, 0, 0));
  // The player's ant is included in this count of 3; it is only the count of the dead that leaves
  // it out.
  EXPECT_EQ(manager->ActiveAntsCount(), 3);
  EXPECT_EQ(manager->DiedAntsCount(), 0);
  EXPECT_EQ(manager->ActiveEnemiesCount(), 2);
  player->TakeDamage(10);
  EXPECT_EQ(manager->DiedAntsCount(), 0);
  worker->TakeDamage(10);
  enemy->TakeDamage(10);
  // Of the three ants only the fighter still lives, yet the dead count below is 1 because the
  // player's death is not counted.
  EXPECT_EQ(manager->ActiveAntsCount(), 1);
  EXPECT_EQ(manager->DiedAntsCount(), 1);
  EXPECT_EQ(manager->ActiveEnemiesCount(), 1);
}

TEST_F(BattleFlowTest, AColumnIsCentredOnItsFirstEnemyAndFacesOneWay) {
  struct Row {
    int count;
    float shift;
  };
  // The shift is minus half the column's length, (count - 1) * 3 / 2. Three enemies at x = 2, 5
  // and 8 move by -3 to -1, 2 and 5, which centres them on the first one's old place; four move by
  // -4.5 and a single one stays.
  for (const Row row : {Row{3, -3}, Row{1, 0}, Row{4, -4.5f}}) {
    SCOPED_TRACE(row.count);
    std::vector<BattleEnemy*> column;
    for (int i = 0; i < row.count; ++i) {
      column.push_back(AddEnemy("Column" + std::to_string(i), Vector3(2 + 3.0f * static_cast<float>(i), 0.5f, 4)));
    }
    manager->FinishingColumn(column, 3);
    for (int i = 0; i < row.count; ++i) {
      const engine::Transform& placed = column[static_cast<std::size_t>(i)]->transform();
      EXPECT_TRUE(engine::testing::Near(placed.position(), Vector3(2 + 3.0f * static_cast<float>(i) + row.shift, 0.5f, 4)));
      // Each enemy ends up facing along negative z, whatever its place in the column.
      EXPECT_TRUE(engine::testing::Near(placed.forward(), Vector3(0, 0, -1)));
    }
    for (BattleEnemy* enemy : column) engine::Destroy(enemy->gameObject());
    // One frame lets the destruction take effect before the next row builds its own column in the
    // same places.
    Frames(1);
  }
}

TEST_F(BattleFlowTest, TheWaveReportCarriesTheStatusItIsGiven) {
  GameAnalyticsVS::Service().Initialize("game-key-0003", "secret-key-0004");
  ByteBrewProvider::Service().Initialize("bytebrew-key-0001", "bytebrew-secret-0002");
  struct Row {
    ProgressionStatus status;
    const char* sent;
  };
  for (const Row row : {Row{ProgressionStatus::Start, "Start"}, Row{ProgressionStatus::Complete, "Complete"},
                        Row{ProgressionStatus::Fail, "Fail"}}) {
    SCOPED_TRACE(row.sent);
    // Clearing in each pass drops the records of the initialisation and of the previous row, so
    // the count below covers one report only.
    ServiceLog::Current().Clear();
    manager->SendWaveAnalytics(row.status, 4);
    int progressions = 0;
    for (const auto& record : ServiceLog::Current().Records()) {
      // Other kinds of service calls may be logged too; only progression records are checked, and
      // there must be exactly one.
      if (record.value("call", "") != "TrackProgression") continue;
      ++progressions;
      EXPECT_EQ(record.value("status", ""), row.sent);
      EXPECT_EQ(record.value("progression1", ""), "WaveLevel");
      // The wave index passed in is zero-based and the report is one-based, so 4 is sent as 5.
      EXPECT_EQ(record.value("progression2", ""), "5");
    }
    EXPECT_EQ(progressions, 1);
  }
  ServiceLog::Current().Clear();
  // A status with no counterpart sends nothing to the services and leaves an error in the log
  // instead, which also names the wave as 5.
  manager->SendWaveAnalytics(ProgressionStatus::Undefined, 4);
  EXPECT_TRUE(ServiceLog::Current().Records().empty());
  EXPECT_NE(Errors().find("wave 5 has no progression status"), std::string::npos) << Errors();
}

}  // namespace
}  // namespace battle_test
