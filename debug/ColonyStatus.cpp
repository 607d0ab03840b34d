/*
 * Gathers a snapshot of the colony from the managers of ants, queen, unlocks, enemies, waves, menu
 * and tutorial. Only the ants' manager is required; the part of another absent source stays empty
 * or at its initial value. Between calls just one thing is kept: a base per engine, taken on the
 * first snapshot, from which laid and hatched eggs are counted.
 */
#include "debug/ColonyStatus.h"

#include <fmt/format.h>

#include <algorithm>

#include "colony/AIAntPack.h"
#include "colony/AntsManager.h"
#include "colony/Queen.h"
#include "debug/RewardAdDebug.h"
#include "tutorial/TutorialManager.h"
#include "data/DataManager.h"
#include "data/LevelDesigner.h"
#include "enemies/EnemyManager.h"
#include "enemies/WaveManager.h"
#include "engine/core/Engine.h"
#include "engine/flow/Time.h"
#include "engine/math/Math.h"
#include "progression/LevelMenuB.h"
#include "progression/UnlocksManager.h"

namespace {

// The base of the laid and hatched counts, per engine.
struct StatusBase {
  bool taken = false;
  int queenLevelUps = 0;
  int hatched = 0;
};

// Adds one to hatched and one to exactly one of the four activities. The first match wins, so a
// collapsed ant that still has a work space counts only as collapsed.
void Count(const Worker& ant, ColonyStatus::AntCounts& counts) {
  ++counts.hatched;
  if (ant.IsDie()) ++counts.collapsed;
  else if (ant.IsAnyWorking()) ++counts.working;
  else if (ant.TargetWorkSpace()) ++counts.walking;
  else ++counts.idle;
}

// The order sets the priority when several conditions hold: a locked queen at her top level is
// reported as Locked, not Max.
ColonyStatus::QueenState StateOf(const Queen& queen) {
  using State = ColonyStatus::QueenState;
  if (queen._absoluteEatLock) return State::Locked;
  if (queen.CheckLevelLimit()) return State::NoFreeSlot;
  if (queen.IsLevelMax()) return State::Max;
  if (queen.StopperFlag()) return State::Full;
  return State::Eating;
}

std::optional<ColonyStatus::UnlockCounts> TakeUnlocks() {
  const UnlocksManager* manager = UnlocksManager::Main();
  if (!manager) return std::nullopt;
  ColonyStatus::UnlockCounts counts;
  for (const UnlocksManager::UnlockState& state : manager->unlocks) {
    const UnlockArea* area = state.unlockArea.Get();
    if (!area) continue;
    // Counted before the mode is looked at, so areas coming soon or in another mode still show
    // here, and completed plus ready can be less than the total.
    ++counts.total;
    if (area->IsCompletedMode()) {
      ++counts.completed;
    } else if (area->UnlockMode() == UnlockArea::Mode::Ready && !area->IsComingSoon()) {
      ++counts.ready;
      counts.sandLeft += area->StackSandCount();
    }
  }
  return counts;
}

std::optional<ColonyStatus::EnemyCounts> TakeEnemies() {
  const EnemyManager* manager = EnemyManager::Main();
  if (!manager) return std::nullopt;
  ColonyStatus::EnemyCounts counts;
  for (const engine::Handle<Enemy>& listed : manager->AllEnemies) {
    const Enemy* enemy = listed.Get();
    if (!enemy) continue;
    switch (enemy->BeginMode()) {
      case Enemy::Mode::Battle: ++counts.alive; break;
      case Enemy::Mode::Butcher: ++counts.dead; break;
      case Enemy::Mode::FoodBox: ++counts.carcass; break;
      case Enemy::Mode::Disable: ++counts.hidden; break;
    }
  }
  counts.carcassFood = manager->GetActiveFoodCount();
  return counts;
}

std::optional<ColonyStatus::WaveState> TakeWave() {
  const WaveManager* waves = WaveManager::Main();
  if (!waves) return std::nullopt;
  ColonyStatus::WaveState wave;
  const DataManager* data = DataManager::Main();
  if (const LevelValue* level = data ? data->currentWaveLevel.Get() : nullptr) wave.level = level->Value();
  // A dead enemy still to be butchered keeps the wave running; one that became a food box or is
  // disabled does not.
  wave.running = waves->IsBeginFocusAnimation() ||
                 std::any_of(waves->WaveEnemies.begin(), waves->WaveEnemies.end(), [](const engine::Handle<Enemy>& listed) {
                   const Enemy* enemy = listed.Get();
                   return enemy && (enemy->BeginMode() == Enemy::Mode::Battle || enemy->BeginMode() == Enemy::Mode::Butcher);
                 });
  return wave;
}

std::optional<ColonyStatus::MenuState> TakeMenu() {
  const LevelMenuB* menu = LevelMenuB::Main();
  if (!menu) return std::nullopt;
  return ColonyStatus::MenuState{menu->IsActive(), engine::Time::timeScale() == 0};
}

}  // namespace

std::optional<ColonyStatus> TakeColonyStatus() {
  AntsManager* manager = AntsManager::Main();
  if (!manager) return std::nullopt;
  ColonyStatus status;
  int hatched = 0;
  for (const engine::Handle<AIAntPack>& slotHandle : manager->AllAntPacks()) {
    const AIAntPack* slot = slotHandle.Get();
    const Worker* ant = slot ? slot->AntWorker() : nullptr;
    if (!ant) continue;
    ColonyStatus::AntCounts& counts = status.ants[static_cast<std::size_t>(ant->type)];
    ++counts.slots;
    // A slot at level 0 has not hatched yet: three slots at levels 0, 1 and 4 give 3 slots and 2
    // hatched.
    if (slot->Level() > 0) {
      Count(*ant, counts);
      ++hatched;
    }
  }
  if (const ItemBox* store = manager->FoodBox()) {
    status.foodShown = static_cast<int>(std::count_if(store->Items.begin(), store->Items.end(), [](const auto& item) {
      return item && item->Type() == ItemType::Food;
    }));
    status.foodOverflow = store->GetOverFlowItemCount(ItemType::Food);
  }
  int queenLevelUps = 0;
  if (const Queen* queen = Queen::Main()) {
    queenLevelUps = queen->Level();
    status.queenLevel = engine::Mathf::AddSaturated(queenLevelUps, 1);
    status.queenExp = queen->Exp();
    if (const LevelDesigner* design = LevelDesigner::Instance(); design && !design->GetQueenExpLine().empty()) {
      const std::vector<int>& line = design->GetQueenExpLine();
      // The level-ups so far index the next threshold, held within the table: with 10, 30, 60,
      // none give 10, two give 60 and five still give 60. The emptiness check above is needed
      // because size() - 1 would wrap around on an empty line.
      status.queenNextExp = line[std::min<std::size_t>(static_cast<std::size_t>(std::max(queenLevelUps, 0)), line.size() - 1)];
    }
    if (const ItemBox* eggs = queen->MyBox()) status.eggsWaiting = static_cast<int>(eggs->Items.size());
    status.queenState = StateOf(*queen);
  }
  status.unlocks = TakeUnlocks();
  status.enemies = TakeEnemies();
  status.wave = TakeWave();
  status.menu = TakeMenu();
  if (const TutorialManager* tutorial = TutorialManager::Main()) status.tutorialPhase = tutorial->TutorialValue();
  status.gemsGranted = RewardAdGemsGranted();
  StatusBase& base = engine::Engine::Current().Statics<StatusBase>();
  // Must precede the subtractions, so that the first snapshot reports 0 laid and 0 hatched. With a
  // base of 4 level-ups and 3 hatched, a later 6 and 5 give 2 and 2.
  if (!base.taken) base = StatusBase{true, queenLevelUps, hatched};
  status.eggsLaid = engine::Mathf::SubtractSaturated(queenLevelUps, base.queenLevelUps);
  status.eggsHatched = hatched - base.hatched;
  return status;
}
