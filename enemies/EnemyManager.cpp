/*
 * Keeps the list of enemies that the target and food queries read, and runs the life cycle of the
 * fixed ones. Awake gives them their save keys before Start reads the saved modes; Start sets them
 * up and places a living one, and Update brings up the next when all are disabled. An enemy's mode
 * events pass through SetCallbacks to the scene-wide events, whose handlers ask the battle ants to
 * plan again.
 */
#include "enemies/EnemyManager.h"

#include <algorithm>
#include <cmath>
#include <utility>
#include <vector>

#include "colony/AntsManager.h"
#include "data/DataManager.h"
#include "data/LevelDesigner.h"
#include "engine/core/Engine.h"
#include "engine/core/Find.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/math/Math.h"
#include "engine/math/Random.h"
#include "engine/core/Scene.h"
#include "engine/core/SceneManager.h"

EnemyManager* EnemyManager::Main() { return engine::MainInstance<EnemyManager>(); }

void EnemyManager::Fields(engine::FieldVisitor& f) {
  f("constEnemies", constEnemies);
  f("foodBoxEnemy", foodBoxEnemy);
  f("isEmitActive", isEmitActive);
}

void EnemyManager::Awake() {
  const engine::Scene* scene = engine::Engine::Current().scenes().GetActiveScene();
  // The name becomes part of the save keys, so equal object paths in two scenes keep separate
  // values; without an active scene the suffix is empty.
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
      // Kept, so that Load places the living one where it stood.
      enemy->InitKeepingSavedX(nullptr, SpawnRange);
    } else {
      engine::Log::WarningF("EnemyManager '{}': fixed enemy {} is missing", gameObject()->Path(), k);
    }
  }
  if (Enemy* box = foodBoxEnemy.Get()) box->InitFoodBoxEnemy();
  Load();
  // Must come after Load, whose draws belong to the seeded part as well.
  engine::Random::SetState(saved);

  // OnAnyFoodGet gets no such handler: a changed box alone asks for no new plan here.
  OnAnyEnemyToBattle.Add(&RequestBattleReplan, destroyToken());
  OnAnyEnemyToButcher.Add(&RequestBattleReplan, destroyToken());
  OnAnyEnemyFoodToBox.Add(&RequestBattleReplan, destroyToken());
  OnAnyEnemyToDisable.Add(&RequestBattleReplan, destroyToken());
}

void EnemyManager::Update() {
  // Every mode except Disable counts as alive, so a carcass or an unemptied food box still holds
  // back the next spawn.
  if (!isEmitActive || IsAnyFixedEnemyAlive()) return;
  const std::vector<int> history = SpawnHistory();
  if (history.empty()) return;
  const int k = engine::Random::Range(0, static_cast<int>(history.size()));
  // A kind that has not appeared yet spawns nothing; a later frame draws again.
  if (history[static_cast<std::size_t>(k)] <= 0) return;
  // The history is sized by enemy kinds and the designer list by hand, so k can lie past the end
  // of the list.
  Enemy* enemy = static_cast<std::size_t>(k) < constEnemies.size() ? constEnemies[static_cast<std::size_t>(k)].Get() : nullptr;
  if (!enemy) {
    engine::Log::WarningF("EnemyManager '{}': no fixed enemy for enemy kind {}", gameObject()->Path(), k);
    return;
  }
  // With SpawnRange 8 the enemy starts around x = 8 or x = -8, the side chosen by the balance data
  // for the current wave.
  const int range = static_cast<int>(SpawnRange);
  enemy->Spawn(LevelDesigner::GetSpawnLR(CurrentWaveLevel()) ? range : -range);
}

void EnemyManager::Load() {
  const std::vector<int> history = SpawnHistory();
  // Checks both sizes before indexing, so any k is allowed; null stands for a kind that is out of
  // range, has not appeared, has no enemy or has a disabled one.
  const auto aliveOfAppearedKind = [&](std::size_t k) -> Enemy* {
    if (k >= history.size() || history[k] <= 0 || k >= constEnemies.size()) return nullptr;
    Enemy* enemy = constEnemies[k].Get();
    return enemy && enemy->BeginMode() != Enemy::Mode::Disable ? enemy : nullptr;
  };
  bool anyToFind = false;
  for (std::size_t k = 0; k < history.size(); ++k) anyToFind = anyToFind || aliveOfAppearedKind(k);
  // Without one, only a draw of a kind that has not appeared would end the search.
  if (!anyToFind) return;
  // At least one kind can end the loop with a placement. With history {2, 0, 1} and only kind 2
  // alive, drawing 0 repeats, drawing 2 places the enemy, and drawing 1 returns and leaves it
  // where the set-up put it.
  for (;;) {
    const auto k = static_cast<std::size_t>(engine::Random::Range(0, static_cast<int>(history.size())));
    if (history[k] <= 0) return;
    if (Enemy* enemy = aliveOfAppearedKind(k)) {
      enemy->LoadPoint();
      return;
    }
  }
}

bool EnemyManager::IsAnyFixedEnemyAlive() const {
  return std::any_of(constEnemies.begin(), constEnemies.end(), [](const engine::Handle<Enemy>& fixed) {
    const Enemy* enemy = fixed.Get();
    return enemy && enemy->BeginMode() != Enemy::Mode::Disable;
  });
}

int EnemyManager::CurrentWaveLevel() {
  const DataManager* data = DataManager::Main();
  const LevelValue* level = data ? data->currentWaveLevel.Get() : nullptr;
  return level ? level->Value() : 0;
}

std::vector<int> EnemyManager::SpawnHistory() {
  const LevelDesigner* design = LevelDesigner::Instance();
  // Callers stop on an empty result, which also keeps them from drawing an index out of zero
  // kinds.
  if (!design || design->MaxWave() == 0) return {};
  // At wave level 5 this asks for the history up to 4; the saturated subtraction cannot wrap
  // around at the lowest int.
  return design->GetAllEnemySpawnHistory(engine::Mathf::SubtractSaturated(CurrentWaveLevel(), 1));
}

void EnemyManager::RequestBattleReplan() {
  if (AntsManager* ants = AntsManager::Main()) ants->AIUpdateRequest(WorkerType::Battle);
}

// ---- the registry ------------------------------------------------------------------------------

bool EnemyManager::IsRegistered(const Enemy& enemy) const {
  // The handle of a destroyed enemy reads null and so never equals the address of a living one.
  return std::any_of(AllEnemies.begin(), AllEnemies.end(),
                     [&](const engine::Handle<Enemy>& listed) { return listed.Get() == &enemy; });
}

bool EnemyManager::Register(Enemy& enemy) {
  // Without this check a second registration would subscribe again, and each mode change would be
  // forwarded twice.
  if (IsRegistered(enemy)) return false;
  AllEnemies.emplace_back(&enemy);
  SetCallbacks(enemy);
  return true;
}

void EnemyManager::SetCallbacks(Enemy& enemy) {
  // The forwarders look the registry up when an event is raised, and the token ends their
  // subscriptions with the registry, which an enemy may outlive.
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
  // One pass, each priority once: a higher priority starts the choice afresh.
  const Worker* playerAnt = Enemy::PlayerAnt();
  Enemy* nearest = nullptr;
  // Modes that pass the filter are worth at least 1, so the first candidate always beats this
  // start value.
  int top = 0;
  float nearestDistance = 0;
  for (const engine::Handle<Enemy>& listed : AllEnemies) {
    Enemy* enemy = listed.Get();
    const Enemy::Mode mode = enemy ? enemy->BeginMode() : Enemy::Mode::Disable;
    if (mode == Enemy::Mode::Disable) continue;
    // The mode breaks ties between enemies with equal fight parts: with no fight on, a food box
    // (3) goes before a carcass (2) and a living enemy (1). A living one that the player ant
    // fights, with another ant standing in its zone, gets 1000 + 100 + 1 = 1101.
    const int priority = enemy->FightPriority(playerAnt) + static_cast<int>(mode);
    if (priority < top) continue;
    const float distance = std::abs(enemy->transform().position().x);
    // Strictly nearer only: on equal distance the earlier registered one stays.
    if (priority > top || !nearest || distance < nearestDistance) {
      nearest = enemy;
      top = priority;
      nearestDistance = distance;
    }
  }
  return nearest;
}

int EnemyManager::GetActiveFoodCount() const {
  int count = 0;
  for (const engine::Handle<Enemy>& listed : AllEnemies) {
    const Enemy* enemy = listed.Get();
    if (enemy && enemy->BeginMode() == Enemy::Mode::FoodBox) count += enemy->FoodBoxCount();
  }
  return count;
}

Enemy* EnemyManager::EmitTutorialEnemy(int spawnPoint) {
  Enemy* enemy = GetTutorialEnemy();
  // An enemy in any other mode is returned where it stands, and the spawn point is ignored.
  if (enemy && enemy->BeginMode() == Enemy::Mode::Disable) {
    enemy->Spawn(spawnPoint);
    enemy->SetPoint(spawnPoint);
  }
  return enemy;
}

Enemy* EnemyManager::GetTutorialEnemy() const { return constEnemies.empty() ? nullptr : constEnemies.front().Get(); }

Enemy* EnemyManager::FindAnyEnemy() const {
  for (const engine::Handle<Enemy>& fixed : constEnemies) {
    Enemy* enemy = fixed.Get();
    if (enemy && enemy->BeginMode() != Enemy::Mode::Disable) return enemy;
  }
  return nullptr;
}

void EnemyManager::DebugAllDeleteSave() {
  for (const engine::Handle<Enemy>& listed : AllEnemies) {
    if (Enemy* enemy = listed.Get()) enemy->ClearSaveData();
  }
}

void EnemyManager::DebugAllDestroy() {
  for (const engine::Handle<Enemy>& listed : AllEnemies) {
    // Writing the mode raises no event, so no new plan is requested; Update counts fixed enemies
    // as gone from here on.
    if (Enemy* enemy = listed.Get()) enemy->SetBeginMode(Enemy::Mode::Disable);
  }
}
