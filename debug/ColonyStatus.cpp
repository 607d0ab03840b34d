#include "debug/ColonyStatus.h"

#include <fmt/format.h>

#include <algorithm>

#include "colony/AIAntPack.h"
#include "colony/AntsManager.h"
#include "colony/Queen.h"
#include "data/LevelDesigner.h"
#include "engine/Engine.h"
#include "engine/Math.h"

namespace {

// The base of the laid and hatched counts, per engine.
struct StatusBase {
  bool taken = false;
  int queenLevelUps = 0;
  int hatched = 0;
};

constexpr const char* kTypeLabels[kWorkerTypeCount] = {"player", "work", "battle", "feeders"};

void Count(const Worker& ant, ColonyStatus::AntCounts& counts) {
  ++counts.hatched;
  if (ant.IsDie()) ++counts.collapsed;
  else if (ant.IsAnyWorking()) ++counts.working;
  else if (ant.TargetWorkSpace) ++counts.walking;
  else ++counts.idle;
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
      status.queenNextExp = line[std::min<std::size_t>(static_cast<std::size_t>(std::max(queenLevelUps, 0)), line.size() - 1)];
    }
    if (const ItemBox* eggs = queen->MyBox()) status.eggsWaiting = static_cast<int>(eggs->Items.size());
  }
  StatusBase& base = engine::Engine::Current().Statics<StatusBase>();
  if (!base.taken) base = StatusBase{true, queenLevelUps, hatched};
  status.eggsLaid = engine::Mathf::SubtractSaturated(queenLevelUps, base.queenLevelUps);
  status.eggsHatched = hatched - base.hatched;
  return status;
}

std::string ColonyStatus::Line() const {
  std::string line;
  for (int type = 0; type < kWorkerTypeCount; ++type) {
    const AntCounts& c = ants[static_cast<std::size_t>(type)];
    if (c.slots == 0) continue;
    line += fmt::format("{} {}/{} (idle {}, walking {}, working {}, down {}) | ", kTypeLabels[type], c.hatched, c.slots,
                        c.idle, c.walking, c.working, c.collapsed);
  }
  line += fmt::format("food {}+{} | queen {} exp {}/{} eggs {} | laid {} hatched {}", foodShown, foodOverflow, queenLevel,
                      queenExp, queenNextExp, eggsWaiting, eggsLaid, eggsHatched);
  return line;
}
