#pragma once
// Enemies for the enemy tests: an enemy with its three zones (battle, butcher, and the work space
// of its food distributor) and its saved values keyed by its path, the scene's enemy registry,
// a player ant and battle ants to stand in the zones. Built on the colony's ant fixture, so the
// colony registry that receives re-plan requests is there.

#include <gtest/gtest.h>

#include <ostream>
#include <string>
#include <vector>

#include "colony/AntFixture.h"
#include "colony/ItemDistributor.h"
#include "colony/Player.h"
#include "colony/WorkSpace.h"
#include "enemies/EnemiesTypes.h"
#include "enemies/Enemy.h"
#include "enemies/EnemyConnections.h"
#include "enemies/EnemyManager.h"
#include "engine/GameObject.h"

namespace enemies_test {

using colony_test::MakeSaved;
using colony_test::MakeWorker;
using colony_test::WorkerOptions;
using engine::GameObject;
using engine::Vector3;
using Mode = Enemy::Mode;
using WorkType = WorkSpace::WorkType;

// Table rows are named by their `name` in test listings.
template <class Row>
std::string RowName(const ::testing::TestParamInfo<Row>& row) {
  return row.param.name;
}
template <class Row>
  requires requires(const Row& row) { row.name; }
void PrintTo(const Row& row, std::ostream* out) {
  *out << row.name;
}

inline GameObject* MakeChild(GameObject& parent, const std::string& name) {
  GameObject* child = GameObject::Create(name);
  child->SetParent(&parent, false);
  return child;
}

inline WorkSpace* AddZone(GameObject& parent, const std::string& name, WorkType type) {
  auto* zone = MakeChild(parent, name)->AddComponent<WorkSpace>();
  zone->type = type;
  return zone;
}

inline LevelValue* AddSaved(GameObject& parent, const std::string& name, int defaultValue) {
  auto* saved = MakeChild(parent, name)->AddComponent<LevelValue>();
  saved->defaultValue = defaultValue;
  return saved;
}

// An enemy at `position` whose saved mode is `mode`, its saved values keyed by path + "Test".
inline Enemy* MakeEnemy(const std::string& name, Mode mode, Vector3 position) {
  GameObject* object = GameObject::Create(name);
  object->transform().SetPosition(position);
  auto* enemy = object->AddComponent<Enemy>();
  enemy->battleArea = AddZone(*object, "BattleArea", WorkType::Battle);
  enemy->butcherArea = AddZone(*object, "ButcherArea", WorkType::Butcher);
  auto* distributor = MakeChild(*object, "Distributor")->AddComponent<ItemDistributor>();
  distributor->workSpace = AddZone(*distributor->gameObject(), "FoodBoxPoint", WorkType::GetFood);
  enemy->distributor = distributor;
  auto* hitPoint = MakeChild(*object, "HitPoint")->AddComponent<HitPoint>();
  hitPoint->hp = AddSaved(*hitPoint->gameObject(), "HP", 100);
  enemy->hp = hitPoint;
  enemy->beginMode = AddSaved(*object, "BeginMode", 0);
  enemy->spawnRange = AddSaved(*object, "SpawnRange", 0);
  enemy->AutoPathInit("Test");
  enemy->SetBeginMode(mode);
  return enemy;
}

// A worker ant standing in `zone` as its trigger would admit it.
inline void Admit(WorkSpace& zone, Worker& ant) { zone.OnTriggerEnter(*ant.myCollider.Get()); }

class EnemyFixture : public colony_test::AntFixture {
 protected:
  EnemyFixture() {
    RegisterEnemiesTypes();
    ConnectEnemyServices();  // the first scene is loaded already
  }

  // The registry with the given fixed enemies and food-box enemy; it starts at the next frame.
  EnemyManager* MakeRegistry(const std::vector<Enemy*>& fixed = {}, Enemy* foodBox = nullptr) {
    GameObject* object = GameObject::Create("EnemyManager");
    object->SetActive(false);
    registry = object->AddComponent<EnemyManager>();
    for (Enemy* enemy : fixed) registry->constEnemies.emplace_back(enemy);
    registry->foodBoxEnemy = foodBox;
    object->SetActive(true);
    return registry;
  }

  // The player controller and its ant, made on first use.
  Worker& PlayerAnt() {
    if (!player_) {
      Worker* ant = MakeWorker("PlayerAnt", {.agent = false, .player = true, .type = WorkerType::Player});
      player_ = GameObject::Create("Player")->AddComponent<Player>();
      player_->ant = ant;
    }
    return *player_->Ant();
  }

  Worker& BattleAnt() {
    const std::string name = "BattleAnt" + std::to_string(battleAnts_++);
    return *MakeWorker(name, {.agent = false, .type = WorkerType::Battle});
  }

  EnemyManager* registry = nullptr;

 private:
  Player* player_ = nullptr;
  int battleAnts_ = 0;
};

}  // namespace enemies_test
