#include "enemies/EnemyManager.h"

#include <algorithm>
#include <cmath>

#include "colony/AntsManager.h"
#include "engine/Engine.h"
#include "engine/Find.h"
#include "engine/GameObject.h"
#include "engine/Log.h"
#include "engine/Random.h"
#include "engine/Scene.h"
#include "engine/SceneManager.h"

EnemyManager* EnemyManager::Main() { return engine::MainInstance<EnemyManager>(); }

void EnemyManager::Fields(engine::FieldVisitor& f) {
  f("constEnemies", constEnemies);
  f("foodBoxEnemy", foodBoxEnemy);
  f("isEmitActive", isEmitActive);
}

void EnemyManager::Awake() {
  const engine::Scene* scene = engine::Engine::Current().scenes().GetActiveScene();
  const std::string sceneName = scene ? scene->name() : std::string();
  for (const engine::Handle<Enemy>& fixed : constEnemies) {
    if (Enemy* enemy = fixed.Get()) enemy->AutoPathInit(sceneName);
  }
}

void EnemyManager::Start() {
  // The set-up's own draws repeat at every start and leave the game's sequence as it was.
  const engine::RandomGenerator::State saved = engine::Random::state();
  engine::Random::InitState(0);
  for (std::size_t k = 0; k < constEnemies.size(); ++k) {
    if (Enemy* enemy = constEnemies[k].Get()) {
      enemy->Init(nullptr, SpawnRange);
    } else {
      engine::Log::WarningF("EnemyManager '{}': fixed enemy {} is missing", gameObject()->Path(), k);
    }
  }
  if (Enemy* box = foodBoxEnemy.Get()) box->InitFoodBoxEnemy();
  engine::Random::SetState(saved);

  OnAnyEnemyToBattle.Add(&RequestBattleReplan, destroyToken());
  OnAnyEnemyToButcher.Add(&RequestBattleReplan, destroyToken());
  OnAnyEnemyFoodToBox.Add(&RequestBattleReplan, destroyToken());
  OnAnyEnemyToDisable.Add(&RequestBattleReplan, destroyToken());
}

void EnemyManager::RequestBattleReplan() {
  if (AntsManager* ants = AntsManager::Main()) ants->AIUpdateRequest(WorkerType::Battle);
}

// ---- the registry ------------------------------------------------------------------------------

bool EnemyManager::IsRegistered(const Enemy& enemy) const {
  return std::any_of(AllEnemies.begin(), AllEnemies.end(),
                     [&](const engine::Handle<Enemy>& listed) { return listed.Get() == &enemy; });
}

bool EnemyManager::Register(Enemy& enemy) {
  if (IsRegistered(enemy)) return false;
  AllEnemies.emplace_back(&enemy);
  SetCallbacks(enemy);
  return true;
}

void EnemyManager::SetCallbacks(Enemy& enemy) {
  const engine::Handle<EnemyManager> self(this);
  const auto forward = [self](engine::Event<> EnemyManager::*scene) {
    return [self, scene] {
      if (EnemyManager* manager = self.Get()) (manager->*scene)();
    };
  };
  enemy.OnToDisable.Add(forward(&EnemyManager::OnAnyEnemyToDisable), destroyToken());
  enemy.OnToBattle.Add(forward(&EnemyManager::OnAnyEnemyToBattle), destroyToken());
  enemy.OnToButcher.Add(forward(&EnemyManager::OnAnyEnemyToButcher), destroyToken());
  enemy.OnToFoodBox.Add(forward(&EnemyManager::OnAnyEnemyFoodToBox), destroyToken());
}

// ---- queries -----------------------------------------------------------------------------------

Enemy* EnemyManager::GetActiveEnemy() const {
  std::vector<Enemy*> candidates;
  for (const engine::Handle<Enemy>& listed : AllEnemies) {
    Enemy* enemy = listed.Get();
    if (enemy && enemy->BeginMode() != Enemy::Mode::Disable) candidates.push_back(enemy);
  }
  int top = 0;
  for (const Enemy* enemy : candidates) top = std::max(top, enemy->Priority());

  Enemy* nearest = nullptr;
  float nearestDistance = 0;
  for (Enemy* enemy : candidates) {
    if (enemy->Priority() != top) continue;
    const float distance = std::abs(enemy->transform().position().x);
    // Strictly nearer only: on equal distance the earlier registered one stays.
    if (!nearest || distance < nearestDistance) {
      nearest = enemy;
      nearestDistance = distance;
    }
  }
  return nearest;
}

Enemy* EnemyManager::GetTutorialEnemy() const { return constEnemies.empty() ? nullptr : constEnemies.front().Get(); }

Enemy* EnemyManager::FindAnyEnemy() const {
  for (const engine::Handle<Enemy>& fixed : constEnemies) {
    Enemy* enemy = fixed.Get();
    if (enemy && enemy->BeginMode() != Enemy::Mode::Disable) return enemy;
  }
  return nullptr;
}

void EnemyManager::DebugAllDestroy() {
  for (const engine::Handle<Enemy>& listed : AllEnemies) {
    if (Enemy* enemy = listed.Get()) enemy->SetBeginMode(Enemy::Mode::Disable);
  }
}
