/*
 * Plays through the reward-ad flow unattended: it taps a shown reward item, then the ad button of
 * the open dialog, and reports the gems the grant added. AfterFrame drives it, noting a pending
 * grant first, then trying the dialog and only after that the items. Two handles remember what was
 * tapped, so nothing is tapped again while it stays shown or open. The gem counts taken at the
 * dialog tap are the base for the grant note, whose sums also go into a tally kept per engine.
 */
#include "debug/RewardAdDebug.h"

#include <fmt/format.h>

#include "data/DataManager.h"
#include "debug/ColonyStatus.h"
#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"
#include "engine/ui/Button.h"
#include "engine/ui/EventSystem.h"
#include "engine/ui/RectTransform.h"
#include "rewards/AdsManager.h"
#include "rewards/RewardButton.h"
#include "rewards/RewardDialogMoney.h"
#include "rewards/RewardDialogSpeedUp.h"
#include "rewards/RewardItem.h"
#include "rewards/RewardItemManager.h"

namespace {

// Per engine, so the count goes on across scene changes.
struct GrantTally {
  bool on = false;
  int gems = 0;
};

GrantTally& Tally() { return engine::Engine::Current().Statics<GrantTally>(); }

constexpr int kTouchId = 0;

std::array<int, kGemTypeCount> SavedGems() {
  std::array<int, kGemTypeCount> gems{};
  const DataManager* data = DataManager::Main();
  if (!data) return gems;
  // The order has to follow GemType, because callers cast the array index to that type for the
  // label. A missing counter leaves its entry at 0.
  const engine::Handle<LevelValue>* counters[kGemTypeCount] = {&data->gemCount, &data->gemCountIron,
                                                               &data->gemCountDiamond, &data->gemCountEmerald,
                                                               &data->gemCountAmethyst};
  for (int kind = 0; kind < kGemTypeCount; ++kind) {
    if (const LevelValue* counter = counters[kind]->Get()) gems[static_cast<std::size_t>(kind)] = counter->Value();
  }
  return gems;
}

// Accepts null, so callers can pass on a button they failed to find.
bool Usable(const engine::ui::Button* button) {
  return button && button->gameObject()->activeInHierarchy() && button->IsActiveAndInteractable();
}

// What covers the button at its centre, empty when a finger there reaches it; the tap itself is
// dispatched with the next frame.
std::string Tap(engine::ui::Button& button) {
  const engine::ui::EventSystem* events = engine::ui::EventSystem::current();
  const auto* rect = button.gameObject()->GetComponent<engine::ui::RectTransform>();
  // Past the check below both pointers are set; the first one missing names the reason.
  std::string cover = !events ? "no event system" : !rect ? "no rect transform" : "";
  if (cover.empty()) {
    const engine::Vector2 centre = rect->screenPosition();
    const std::vector<engine::ui::RaycastResult> hits = events->RaycastAll(centre);
    const engine::GameObject* top = hits.empty() ? nullptr : hits.front().gameObject.Get();
    // The topmost hit may be a child of the button, such as its label, and still counts as
    // reaching it.
    if (top && top->transform().IsChildOf(button.transform())) {
      engine::ui::EventSystem::InjectPointerDown(kTouchId, centre);
      engine::ui::EventSystem::InjectPointerUp(kTouchId, centre);
      return {};
    }
    cover = top ? top->Path() : "nothing that takes a tap";
  }
  // A button that a finger cannot reach is clicked directly, so the run goes on. Its handlers run
  // inside this call, unlike those of an injected tap.
  button.onClick.Invoke();
  return cover;
}

std::string Pressed(const std::string& what, const std::string& cover) {
  return cover.empty() ? fmt::format("reward ad: tapped {}", what)
                       : fmt::format("reward ad: {} is covered by {}; pressed it directly", what, cover);
}

// Where a dialog's offer is said in its tap's note.
std::string OfferOf(RewardDialog* dialog) {
  const auto* money = dynamic_cast<RewardDialogMoney*>(dialog);
  if (!money) return "the speed-up";
  const RewardItem* item = money->BeginItem();
  // Without an item the index is set to the list's size, so the range check below fails and the
  // answer is "no gems".
  const auto kind = item ? static_cast<std::size_t>(item->MyType()) : money->GetGems().size();
  if (kind >= money->GetGems().size() || kind >= static_cast<std::size_t>(kGemTypeCount)) return "no gems";
  return fmt::format("{} {} gems", money->GetGems()[kind], GemTypeLabel(static_cast<GemType>(kind)));
}

}  // namespace

RewardAdDebug::RewardAdDebug() {
  Tally().on = true;
  // The handler only raises a flag; the counters are read in the next AfterFrame. It captures this
  // object, so the connection is kept in grants_.
  if (AdsManager* ads = AdsManager::Instance()) grants_ = ads->OnAnyGetReward.AddScoped([this] { granted_ = true; });
}

std::vector<std::string> RewardAdDebug::AfterFrame() {
  std::vector<std::string> notes;
  if (granted_) {
    // Several grants between two calls share one flag and so give one note with their sum.
    granted_ = false;
    notes.push_back(GrantNote());
  }
  // At most one tap is made per call: the items are tried only when the dialog gave no note.
  if (auto note = TapDialogButton()) notes.push_back(std::move(*note));
  else if (auto tapped = TapShownItem()) notes.push_back(std::move(*tapped));
  return notes;
}

std::optional<std::string> RewardAdDebug::TapShownItem() {
  RewardItem* last = tappedItem_.Get();
  if (last && last->IsShown()) return std::nullopt;  // its dialog opens with the next frame
  // Forgotten once it is no longer shown, so the same item can be tapped when it comes back.
  tappedItem_ = {};
  const RewardItemManager* manager = RewardItemManager::Main();
  if (!manager) return std::nullopt;
  for (const engine::Handle<RewardItem>& listed : manager->RewardItems()) {
    RewardItem* item = listed.Get();
    engine::ui::Button* button = item ? item->myButton.Get() : nullptr;
    if (!item || !item->IsShown() || !Usable(button)) continue;
    // Stored before the tap, because a direct press may run the click handlers at once.
    tappedItem_ = item;
    return Pressed(fmt::format("the reward item {}", item->gameObject()->name()), Tap(*button));
  }
  return std::nullopt;
}

std::optional<std::string> RewardAdDebug::TapDialogButton() {
  if (RewardDialog* last = tappedDialog_.Get(); last && last->IsOpen()) return std::nullopt;  // the ad runs
  tappedDialog_ = {};
  RewardDialogMoney* money = RewardDialogMoney::Main();
  RewardDialogSpeedUp* speedUp = RewardDialogSpeedUp::Main();
  RewardDialog* dialog = money && money->IsOpen()       ? static_cast<RewardDialog*>(money)
                         : speedUp && speedUp->IsOpen() ? static_cast<RewardDialog*>(speedUp)
                                                        : nullptr;
  if (!dialog) return std::nullopt;
  // The dialog is one of the two, so when it is not the gem dialog speedUp cannot be null.
  RewardButton* adButton = money == dialog ? money->rewardButton.Get() : speedUp->rewardButton.Get();
  engine::ui::Button* button = adButton ? adButton->button.Get() : nullptr;
  if (!Usable(button)) return std::nullopt;
  tappedDialog_ = dialog;
  // Taken before the tap for the same reason: gems granted during a direct press would otherwise
  // be part of the base and go unreported.
  gemsAtTap_ = SavedGems();
  return Pressed(fmt::format("the ad button of the {} dialog, for {}", money == dialog ? "gem" : "speed-up",
                             OfferOf(dialog)),
                 Tap(*button));
}

std::string RewardAdDebug::GrantNote() {
  const std::array<int, kGemTypeCount> now = SavedGems();
  std::string gems;
  for (int kind = 0; kind < kGemTypeCount; ++kind) {
    const auto index = static_cast<std::size_t>(kind);
    // From 10 to 15 is noted as 5 added with (10 -> 15). A counter that fell or stayed is left
    // out, so spending does not lower the tally.
    const int added = now[index] - gemsAtTap_[index];
    if (added <= 0) continue;
    Tally().gems += added;
    gems += fmt::format("{}{} {} ({} -> {})", gems.empty() ? "" : ", ", added, GemTypeLabel(static_cast<GemType>(kind)),
                        gemsAtTap_[index], now[index]);
  }
  // Moves the base forward, so a second grant without a new dialog tap does not count the same
  // gems twice.
  gemsAtTap_ = now;
  return gems.empty() ? "reward ad: granted, no gems added" : fmt::format("reward ad: granted gems: {}", gems);
}

// None until a RewardAdDebug has been made on this engine; 0 means one was made but no gems have
// been counted.
std::optional<int> RewardAdGemsGranted() {
  const GrantTally& tally = Tally();
  return tally.on ? std::optional<int>(tally.gems) : std::nullopt;
}
