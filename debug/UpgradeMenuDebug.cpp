/*
 * Plays the upgrade menu once per call of AfterFrame, through the same button events the UI
 * raises. An open menu takes two calls: the first tries to buy, the second presses back; without a
 * type to buy, the first already presses back. While the menu is closed and has not yet been
 * visited for a purchase, the player ant is sent towards the entry zone.
 */
#include "debug/UpgradeMenuDebug.h"

#include <fmt/format.h>

#include <vector>

#include "colony/Player.h"
#include "debug/ColonyStatus.h"
#include "progression/LevelMenuB.h"
#include "progression/LevelMenuEntryService.h"

namespace {

// "4 bronze, 2 diamond": the kinds of a cost that are part of it.
std::string CostText(const std::vector<int>& cost) {
  std::string text;
  for (std::size_t kind = 0; kind < cost.size() && kind < kGemTypeCount; ++kind) {
    if (cost[kind] <= 0) continue;
    text += fmt::format("{}{} {}", text.empty() ? "" : ", ", cost[kind], GemTypeLabel(static_cast<GemType>(kind)));
  }
  return text.empty() ? "nothing" : text;
}

// Lists just the kinds the cost asks for, so the text lines up with CostText in the same message.
// A missing counter reads as 0.
std::string HaveText(const BuffStatesBoard& board) {
  std::string text;
  const std::vector<int>& cost = board.CurrentNeedGems();
  const HaveGemCountManager* manager = board.haveGemCountManager.Get();
  if (!manager) return "no gem counters";
  for (std::size_t kind = 0; kind < cost.size() && kind < manager->HaveGemCounters().size(); ++kind) {
    if (cost[kind] <= 0) continue;
    const HaveGemCounter* counter = manager->HaveGemCounters()[kind].Get();
    text += fmt::format("{}{} {}", text.empty() ? "" : ", ", counter ? counter->GemCountValue() : 0, GemTypeLabel(static_cast<GemType>(kind)));
  }
  return text;
}

}  // namespace

std::string UpgradeMenuDebug::AfterFrame() {
  LevelMenuB* menu = LevelMenuB::Main();
  if (!menu) return {};
  if (menu->IsActive()) {
    if (buyType_ && !triedThisOpening_) {
      triedThisOpening_ = true;
      visited_ = true;
      return Buy();
    }
    // Cleared before the back press, so the next opening gets a purchase attempt of its own.
    triedThisOpening_ = false;
    engine::ui::Button* back = menu->BtnBack();
    if (!back) return "upgrade menu: open, but it has no back button to close it";
    back->onClick.Invoke();
    return "upgrade menu: back, the game resumes";
  }
  triedThisOpening_ = false;
  // The move order is repeated each call until the menu has been seen open, and is held back while
  // the entry is inactive.
  if (buyType_ && !visited_) {
    const LevelMenuEntryService* entry = LevelMenuEntryService::Main();
    Player* player = Player::Main();
    if (entry && player && entry->gameObject()->activeInHierarchy()) player->NavMove(entry->transform().position());
  }
  return {};
}

// Needs buyType_ set and a menu in the scene; AfterFrame checks both first.
std::string UpgradeMenuDebug::Buy() {
  const LevelMenuB* menu = LevelMenuB::Main();
  const char* type = WorkerTypeLabel(*buyType_);
  BuffStatesBoard* board = menu->GetInfo(*buyType_);
  LevelDesigner::UpgradeInfo* track = board ? board->CurrentInfo() : nullptr;
  if (!track) return fmt::format("upgrade menu: open, but it has no upgrade board for {}", type);
  // Ranks count from 0 here and from 1 in the messages: at rank 0 the ant is shown as rank 1 and
  // the purchase as rank 2, hence rank + 2.
  const int rank = track->BeginUpgradeLevel();
  if (rank >= track->MaxLevel()) {
    return fmt::format("upgrade menu: {} is at its highest rank ({}), nothing bought", type, rank + 1);
  }
  // The button's own state decides whether the gems suffice; no sum is done here.
  engine::ui::Button* upgrade = board->btnUpgradeApply.button.Get();
  if (!upgrade || !upgrade->IsActiveAndInteractable()) {
    return fmt::format("upgrade menu: not enough gems for {} rank {} (costs {}, has {}), nothing bought", type,
                       rank + 2, CostText(board->CurrentNeedGems()), HaveText(*board));
  }
  upgrade->onClick.Invoke();
  bought_ = true;
  return fmt::format("upgrade menu: bought {} rank {} for {}", type, rank + 2, CostText(board->CurrentNeedGems()));
}
