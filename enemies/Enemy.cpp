#include "enemies/Enemy.h"

#include <cmath>

#include "colony/Player.h"
#include "colony/Worker.h"
#include "enemies/EnemyManager.h"
#include "engine/GameObject.h"
#include "engine/Log.h"

void Enemy::Fields(engine::FieldVisitor& f) {
  f("battleArea", battleArea);
  f("butcherArea", butcherArea);
  f("distributor", distributor);
  f("hp", hp);
  f("beginMode", beginMode);
  f("spawnRange", spawnRange);
}

// ---- set-up ------------------------------------------------------------------------------------

void Enemy::Init(std::function<void()> onDieAction, float mapSize) {
  SetMapSize(mapSize);
  EnemyManager* manager = EnemyManager::Main();
  if (!manager) {
    engine::Log::WarningF("Enemy '{}' found no enemy registry in the scene", gameObject()->Path());
    return;
  }
  if (!manager->Register(*this)) return;
  onDieAction_ = std::move(onDieAction);
}

void Enemy::InitFoodBoxEnemy() {
  SetBeginMode(Mode::FoodBox);
  EnemyManager* manager = EnemyManager::Main();
  if (!manager) {
    engine::Log::WarningF("Enemy '{}' found no enemy registry in the scene", gameObject()->Path());
    return;
  }
  manager->Register(*this);
}

void Enemy::AutoPathInit(const std::string& exPath) {
  if (HitPoint* points = hp.Get()) {
    if (LevelValue* saved = points->HP()) saved->SetConstIDFromPath(exPath);
  }
  if (LevelValue* saved = beginMode.Get()) saved->SetConstIDFromPath(exPath);
  if (LevelValue* saved = spawnRange.Get()) saved->SetConstIDFromPath(exPath);
}

// ---- queries -----------------------------------------------------------------------------------

Enemy::Mode Enemy::BeginMode() const {
  const LevelValue* saved = beginMode.Get();
  return saved ? static_cast<Mode>(saved->Value()) : Mode::Disable;
}

void Enemy::SetBeginMode(Mode mode) {
  if (LevelValue* saved = beginMode.Get()) saved->SetValue(static_cast<int>(mode));
}

int Enemy::SpawnRange() const {
  const LevelValue* saved = spawnRange.Get();
  return saved ? saved->Value() : 0;
}

void Enemy::SetMapSize(float value) { _mapSize = std::abs(value); }

int Enemy::Priority() const {
  int priority = 0;
  if (const WorkSpace* zone = battleArea.Get()) {
    const Player* player = Player::Main();
    if (const Worker* ant = player ? player->Ant() : nullptr) {
      // The first live entry: a destroyed work space is no longer one the ant works at.
      for (const engine::Handle<WorkSpace>& work : ant->BeginWorks) {
        if (const WorkSpace* first = work.Get()) {
          if (first == zone) priority += PlayerFightPriority;
          break;
        }
      }
    }
    if (zone->IsAnyStopActiveWorker()) priority += StandingFightPriority;
  }
  return priority + static_cast<int>(BeginMode());
}

WorkSpace* Enemy::GetWorkPoint() const {
  switch (BeginMode()) {
    case Mode::Battle: return battleArea.Get();
    case Mode::Butcher: return butcherArea.Get();
    case Mode::FoodBox: {
      const ItemDistributor* box = distributor.Get();
      return box ? box->MyWorkSpace() : nullptr;
    }
    case Mode::Disable: break;
  }
  return nullptr;
}
