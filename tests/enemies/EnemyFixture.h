#pragma once
// Enemies for the enemy tests: an enemy with its three zones (battle, butcher, and the work space
// of its food distributor) and its saved values keyed by its path, the scene's enemy registry,
// a player ant and battle ants to stand in the zones. Built on the colony's ant fixture, so the
// colony registry that receives re-plan requests is there.

#include <gtest/gtest.h>

#include <ostream>
#include <string>
#include <vector>

#include "colony/AiColonyFixture.h"
#include "colony/AntFixture.h"
#include "colony/FoodEmitter.h"
#include "colony/ItemBox.h"
#include "colony/ItemDistributor.h"
#include "colony/Player.h"
#include "colony/WorkSpace.h"
#include "enemies/EnemiesTypes.h"
#include "enemies/Enemy.h"
#include "enemies/EnemyConnections.h"
#include "enemies/EnemyManager.h"
#include "engine/core/GameObject.h"
#include "engine/animation/Animator.h"
#include "engine/physics/Collider.h"

namespace enemies_test {

using colony_test::MakeSaved;
using colony_test::MakeWorker;
using colony_test::WorkerOptions;
using engine::GameObject;
using engine::Vector3;
using Mode = Enemy::Mode;
using WorkType = WorkSpace::WorkType;

// Table rows are named by their `name` in test listings.
using colony_test::PrintTo;
using colony_test::RowName;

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

// What MakeFullEnemy builds beyond the parts every enemy has.
struct FullEnemyOptions {
  std::string key = "Caterpillar";  // 30 hit points, attack 1 at 0.5/s, 4 food, 3 s butchering, 0.8 u/s
  int boxPoints = 6;
  bool triggers = false;  // trigger colliders on the zones, for ants that walk in
};

inline engine::BoxCollider* AddTrigger(WorkSpace& zone, Vector3 size) {
  auto* trigger = zone.gameObject()->AddComponent<engine::BoxCollider>();
  trigger->isTrigger = true;
  trigger->size = size;
  zone.workCollider = trigger;
  return trigger;
}

// An enemy as a level designer puts one in a scene: model, the three zones (the battle zone times
// each ant on its own, the distributor's keeps its work), hit points, food emitter, box,
// distributor, the two saved values, floating marks and tutorial point. Its saved values are
// keyed by path + "Test" and its box by name + "Box". Built hidden and shown at the end, as a
// scene load would; its saved mode is the default, Disable, until set.
inline Enemy* MakeFullEnemy(const std::string& name, const FullEnemyOptions& options = {}) {
  GameObject* object = GameObject::Create(name);
  object->SetActive(false);
  object->transform().SetPosition(Vector3(0, Enemy::SurfaceY, 0));
  auto* enemy = object->AddComponent<Enemy>();
  enemy->key = options.key;

  auto* model = MakeChild(*object, "Avatar")->AddComponent<engine::Animator>();
  model->controller = engine::ResourceRef<engine::AnimatorController>("Animators/Enemy");
  enemy->avatar = model;

  WorkSpace* battle = AddZone(*object, "BattleArea", WorkType::Battle);
  battle->isSpreadWork = true;
  battle->baseWorkTime = 1;
  battle->workMotion = Ant::Motion::Battle;
  battle->transform().SetLocalPosition(Vector3(0, 1, 0));
  enemy->battleArea = battle;
  WorkSpace* butcher = AddZone(*object, "ButcherArea", WorkType::Butcher);
  butcher->transform().SetLocalPosition(Vector3(0, 1, 0));
  enemy->butcherArea = butcher;

  auto* hitPoint = MakeChild(*object, "HitPoint")->AddComponent<HitPoint>();
  hitPoint->hp = AddSaved(*hitPoint->gameObject(), "HP", 100);
  enemy->hp = hitPoint;

  auto* box = MakeChild(*object, "FoodBox")->AddComponent<ItemBox>();
  box->myPath = name + "Box";
  for (int i = 0; i < options.boxPoints; ++i) {
    box->stockPoints.emplace_back(MakeChild(*box->gameObject(), "Point" + std::to_string(i)));
  }
  enemy->myBox = box;

  auto* distributor = MakeChild(*object, "ItemDistributor")->AddComponent<ItemDistributor>();
  WorkSpace* take = AddZone(*distributor->gameObject(), "FoodBoxPoint", WorkType::GetFood);
  take->isDontAutoRemove = true;
  take->baseWorkTime = 0.5f;
  take->transform().SetLocalPosition(Vector3(0, 1, 0));
  distributor->workSpace = take;
  distributor->myBox = box;
  enemy->distributor = distributor;

  auto* emitter = MakeChild(*butcher->gameObject(), "FoodEmitter")->AddComponent<FoodEmitter>();
  emitter->myBox = box;
  emitter->distributor = distributor;
  emitter->foodTemplate = engine::ResourceRef<engine::GameObject>("Items/Food");
  enemy->foodEmitter = emitter;

  enemy->beginMode = AddSaved(*object, "BeginMode", 0);
  enemy->spawnRange = AddSaved(*object, "SpawnRange", 0);
  enemy->floatingObject = MakeChild(*object, "Floating");
  enemy->tutorialPoint = MakeChild(*object, "TutorialPoint");
  if (options.triggers) {
    for (WorkSpace* zone : {battle, butcher, take}) AddTrigger(*zone, Vector3(2.5f, 3, 2.5f));
  }
  enemy->AutoPathInit("Test");
  object->SetActive(true);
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
