/*
 * Keeps the stock of ants still to send and the lists of spawned units, and chooses targets from
 * those lists. AntSpawn gets an ant from the spawner, lists it, aims it through SearchNearEnemy
 * and may turn the enemies on it. No method here takes a unit off a list: the dead stay and are
 * told apart by IsActive, which is what DiedAntsCount relies on. Enemies enter their list only
 * through SpawnedEnemies().
 */
#include "battle/BattleGameManager.h"

#include <limits>

#include "engine/core/Log.h"
#include "engine/math/Math.h"
#include "services/AnalyticsHub.h"

namespace {

// The active unit of `units` nearest to `from`; the earlier one among equals. Null when none.
template <class Unit>
Unit* Nearest(const std::vector<engine::Handle<Unit>>& units, engine::Vector3 from) {
  Unit* best = nullptr;
  float bestDistance = std::numeric_limits<float>::infinity();
  for (const engine::Handle<Unit>& handle : units) {
    Unit* unit = handle.Get();
    if (!unit || !unit->IsActive()) continue;
    const float distance = engine::Vec3::SqrMagnitude(unit->transform().position() - from);
    // Squared distances sort like real ones and need no root: 3 and 4 away compare as 9 and 16.
    // The strict `<` keeps the earlier unit on a tie, and `!best` accepts the first active unit
    // whatever its distance.
    if (!best || distance < bestDistance) {
      best = unit;
      bestDistance = distance;
    }
  }
  return best;
}

// A handle that no longer resolves is skipped before `counts` is asked, so a destroyed unit counts
// neither as active nor as died.
template <class Unit>
int CountIf(const std::vector<engine::Handle<Unit>>& units, const std::function<bool(const Unit&)>& counts) {
  int count = 0;
  for (const engine::Handle<Unit>& handle : units) {
    if (const Unit* unit = handle.Get(); unit && counts(*unit)) ++count;
  }
  return count;
}

}  // namespace

void BattleGameManager::Fields(engine::FieldVisitor& f) {
  f("inputManager", inputManager);
  f("levelViewer", levelViewer);
  f("antsCounter", antsCounter);
  f("tmpAntsCounter", tmpAntsCounter);
  f("btnGameStart", btnGameStart);
  f("btnBack", btnBack);
  f("btnUpgrade", btnUpgrade);
  f("levelMenu", levelMenu);
  f("gemCountManager", gemCountManager);
  f("completeBoard", completeBoard);
  f("btnComplete", btnComplete);
  f("completeObjectFood", completeObjectFood);
  f("completeValueFood", completeValueFood);
  f("completeObjectBronze", completeObjectBronze);
  f("completeValueBronze", completeValueBronze);
  f("completeObjectIron", completeObjectIron);
  f("completeValueIron", completeValueIron);
  f("failedBoard", failedBoard);
  f("btnFailed", btnFailed);
  f("failObjectFood", failObjectFood);
  f("failValueFood", failValueFood);
  f("antSpawner", antSpawner);
  f("antNest", antNest);
  f("playerMaterials", playerMaterials);
  f("enemySpawner", enemySpawner);
  f("widthSize", widthSize);
  f("depthSize", depthSize);
  f("maxColumn", maxColumn);
  f("cameraTargetLeft", cameraTargetLeft);
  f("cameraTargetRight", cameraTargetRight);
  f("cameraTargetBack", cameraTargetBack);
}

void BattleGameManager::Awake() { engine::Forget(Main(), "BattleGameManager.Main"); }

// co_return is what makes this a coroutine; without it the body would return no Task.
engine::Task<> BattleGameManager::Main() { co_return; }

// The count is stored even without a label, and it is not clamped; AntSpawn treats zero and below
// as empty.
void BattleGameManager::SetAntsStockCount(int count) {
  _antsStockCount = count;
  if (engine::ui::Text* label = tmpAntsCounter.Get()) label->text = std::to_string(count);
}

int BattleGameManager::ActiveAntsCount() const {
  // The unit type is spelled out because the compiler cannot deduce it from a lambda passed as a
  // std::function.
  return CountIf<BattleAnt>(spawnedAnts_, [](const BattleAnt& ant) { return ant.IsActive(); });
}

int BattleGameManager::DiedAntsCount() const {
  return CountIf<BattleAnt>(spawnedAnts_, [](const BattleAnt& ant) { return !ant.IsPlayer() && !ant.IsActive(); });
}

int BattleGameManager::ActiveEnemiesCount() const {
  return CountIf<BattleEnemy>(spawnedEnemies_, [](const BattleEnemy& enemy) { return enemy.IsActive(); });
}

BattleAnt* BattleGameManager::AntSpawn(const BattleState& aiState, std::function<void(bool)> checkAllAntsDead,
                                       bool playerFlag, int& antPriority) {
  if (AntsStockCount() <= 0) return nullptr;
  BattleAntSpawner* spawner = antSpawner.Get();
  BattleAnt* ant = spawner ? spawner->Spawn(aiState, playerFlag) : nullptr;
  if (!spawner) engine::Log::ErrorF("BattleGameManager on '{}': no antSpawner; no ant spawned", gameObject()->Path());
  if (ant) {
    // Only a successful spawn uses up a priority: starting at 10, a success, a failure and a
    // success give 10 and 11 and leave 12.
    ant->SetDefaultNavPriority(antPriority);
    antPriority += 1;
    if (DamageManager* damage = ant->DamageSystem(); damage && checkAllAntsDead) {
      // The lambda holds its own copy of the callback, since the parameter is gone once AntSpawn
      // returns.
      damage->IsActive().Subscribe([checkAllAntsDead](const bool& active) { checkAllAntsDead(active); },
                                   destroyToken());
    }
    spawnedAnts_.emplace_back(ant);
    SearchNearEnemy(*ant);
    // The new ant is already listed and counts itself, so when it is active, 1 means that no other
    // ant is.
    if (ActiveAntsCount() == 1) {
      // Looping over a copy keeps the iteration valid even if SetTarget leads to a change of the
      // list.
      const std::vector<engine::Handle<BattleEnemy>> enemies = spawnedEnemies_;
      for (const engine::Handle<BattleEnemy>& enemy : enemies) {
        if (BattleEnemy* drawn = enemy.Get()) drawn->SetTarget(ant);
      }
    }
  }
  // Going through the setter keeps the counter label in step with the stock.
  SetAntsStockCount(AntsStockCount() - 1);
  return ant;
}

bool BattleGameManager::SearchNearEnemy(BattleAnt& ant) {
  if (!ant.IsActive()) return false;
  ant.SetTarget(Nearest(spawnedEnemies_, ant.transform().position()));
  // True says that the ant was active, not that an enemy was found.
  return true;
}

bool BattleGameManager::SearchNearAnt(BattleEnemy& enemy) {
  if (!enemy.IsActive()) return false;
  IDamageable* target = Nearest(spawnedAnts_, enemy.transform().position());
  // The nest is taken without asking whether it is active; if there is no nest either, the target
  // is null.
  if (!target) target = antNest.Get();
  enemy.SetTarget(target);
  return true;
}

void BattleGameManager::FinishingColumn(const std::vector<BattleEnemy*>& columnEnemies, float columnWidth) {
  // Four enemies 3 apart shift by -(4 - 1) * 3 * 0.5 = -4.5, so x = 0, 3, 6, 9 becomes -4.5, -1.5,
  // 1.5, 4.5. Null entries are not moved but still count towards the width. The shift adds to the
  // current positions, so a second call would move the row again.
  const float shift = -static_cast<float>(static_cast<int>(columnEnemies.size()) - 1) * columnWidth * 0.5f;
  for (BattleEnemy* enemy : columnEnemies) {
    if (!enemy) continue;
    enemy->SetPosition(enemy->transform().position() + engine::Vector3(shift, 0, 0));
    enemy->transform().SetEulerAngles(engine::Vector3(0, ColumnYaw, 0));
  }
}

void BattleGameManager::SendWaveAnalytics(engine::services::ProgressionStatus state, int level) {
  using engine::services::ProgressionStatus;
  AnalyticsHub::ProgressType progress = AnalyticsHub::ProgressType::Complete;
  // Without a default case the compiler can warn when a status is added but not handled here.
  switch (state) {
    case ProgressionStatus::Start: progress = AnalyticsHub::ProgressType::Start; break;
    case ProgressionStatus::Complete: progress = AnalyticsHub::ProgressType::Complete; break;
    case ProgressionStatus::Fail: progress = AnalyticsHub::ProgressType::Fail; break;
    case ProgressionStatus::Undefined:
      engine::Log::ErrorF("BattleGameManager on '{}': wave {} has no progression status (Undefined); not reported",
                          gameObject()->Path(), level + 1);
      return;
  }
  // Levels count from 0 and reported waves from 1, so level 4 goes out as wave 5.
  AnalyticsHub::ProgressionEvent(progress, AnalyticsHub::SendType::WaveLevel, level + 1);
}
