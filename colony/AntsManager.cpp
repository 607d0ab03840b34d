/*
 * Keeps the ant slots registered by worker type and turns colony events into re-planning of whole
 * types. Awake registers the slots and connects the events; a request only raises a flag for its
 * type, and Update serves the raised flags, so several events before one Update cost one pass per
 * type. The registry also answers slot counts, books collapsed ants for feeders, finds the food
 * store and hands upgrade buffs to the ants. Callbacks that capture the registry hold a handle, so
 * one that comes after its end does nothing.
 */
#include "colony/AntsManager.h"

#include "colony/PlayerServices.h"
#include "colony/QueenServices.h"

#include <algorithm>
#include <limits>
#include <string>

#include "colony/AIAntPack.h"
#include "colony/AntRoom.h"
#include "colony/AntsManagerServices.h"
#include "colony/ItemBox.h"
#include "colony/ItemSweeper.h"
#include "colony/WorkSpace.h"
#include "colony/Worker.h"
#include "data/LevelDesigner.h"
#include "engine/core/Find.h"
#include "engine/core/Log.h"
#include "engine/math/Math.h"
#include "engine/store/PlayerPrefs.h"
#include "engine/flow/Time.h"
#include "engine/flow/TweenScheduler.h"

namespace {

constexpr int kDebugHitPoints = 999999;
constexpr int kDebugBoxSize = 100;
const engine::Vector3 kStockStep{0.0f, 0.25f, 0.0f};

// UpdateBuffStates walks this list, so a type left out of it gets no buffs there.
constexpr WorkerType kAllTypes[] = {WorkerType::Player, WorkerType::Work, WorkerType::Battle, WorkerType::Sheff};

// Null when the ant has no sweeper or the sweeper has no work space; the search for a new booking
// passes such ants over.
WorkSpace* FeedingSpotOf(const Worker& ant) {
  const ItemSweeper* spot = ant.foodSweeper.Get();
  return spot ? spot->workSpace.Get() : nullptr;
}

}  // namespace

AntsManager* AntsManager::Main() { return engine::MainInstance<AntsManager>(); }

void AntsManager::Fields(engine::FieldVisitor& f) { f("antRooms", antRooms); }

// ---- wiring ----------------------------------------------------------------------------------

void AntsManager::Awake() {
  const engine::Handle<AntsManager> self(this);
  const engine::CancellationToken lifetime = destroyToken();
  for (const engine::Handle<AntRoom>& roomHandle : antRooms) {
    AntRoom* room = roomHandle.Get();
    if (!room) continue;
    if (ItemBox* box = room->FoodBox()) {
      box->OnChangeValue.Add(
          [self](ItemBox&) {
            if (AntsManager* manager = self.Get()) manager->OnAnyChangeFoodBox();
          },
          lifetime);
    }
  }
  for (const engine::Handle<AntRoom>& roomHandle : antRooms) {
    AntRoom* room = roomHandle.Get();
    if (!room) continue;
    for (const engine::Handle<AIAntPack>& slotHandle : room->AntPacks()) {
      AIAntPack* slot = slotHandle.Get();
      if (!slot) continue;
      if (Worker* ant = slot->AntWorker()) {
        ant->OnBattleStart.Add(
            [self] {
              if (AntsManager* manager = self.Get()) manager->OnAnyAIAntToBattle();
            },
            lifetime);
      }
      // Also called for a slot without a worker, which AddWorker logs and leaves out.
      AddWorker(*slot);
    }
  }
  // Has to follow the loop above: the buffs of all types but the player's go to the slots
  // registered there.
  UpdateBuffStates();

  // Makes a handler that flags one type. The relays above end in the registry's own events, so a
  // change in any room's food box becomes a request for Sheff, and any ant's battle start one for
  // Battle.
  const auto request = [self](WorkerType type) {
    return [self, type] {
      if (AntsManager* manager = self.Get()) manager->AIUpdateRequest(type);
    };
  };
  OnAnyAIAntToBattle.Add(request(WorkerType::Battle), lifetime);
  OnAnyAntHungryChange.Add(request(WorkerType::Sheff), lifetime);
  OnAnyChangeFoodBox.Add(request(WorkerType::Sheff), lifetime);
  ConnectQueenAndPlayer();
}

// The queen's and the player's questions to the registry, answered by this registry while it
// lives; hooks a test set already are kept.
void AntsManager::ConnectQueenAndPlayer() {
  QueenServices& queen = QueenServices::Current();
  // The three hooks go in together or not at all: if even one is set already, none is replaced and
  // the installed flag is not raised here.
  if (!queen.anyFreeAntSlot && !queen.antSlotCount && !queen.addOverflowFood) {
    queen.anyFreeAntSlot = [] {
      AntsManager* manager = Main();
      // With no registry the answer is that a slot is free, while the count below answers 0. Main
      // is looked up at each call, so the hooks hold no pointer to this object.
      return !manager || manager->AnyDisableAnt();
    };
    queen.antSlotCount = [] {
      AntsManager* manager = Main();
      return manager ? manager->GetAllAntCount() : 0;
    };
    queen.addOverflowFood = [](int count) {
      if (AntsManager* manager = Main()) manager->AddOverFlowData(count);
    };
    installedQueenHooks_ = true;
  }
  PlayerServices& player = PlayerServices::Current();
  if (!player.requestReplan && !player.applyUpgradeBuffs) {
    player.requestReplan = [](WorkerType type) {
      if (AntsManager* manager = Main()) manager->AIUpdateRequest(type);
    };
    player.applyUpgradeBuffs = [](Worker& ant) { ApplyBuffStates(ant, WorkerType::Player); };
    installedPlayerHook_ = true;
  }
}

// Clears just the hooks this registry installed itself, as the two flags record; hooks it found in
// place at Awake stay.
void AntsManager::OnDestroy() {
  // A later scene without a registry must see none.
  if (installedQueenHooks_) {
    QueenServices& queen = QueenServices::Current();
    queen.anyFreeAntSlot = nullptr;
    queen.antSlotCount = nullptr;
    queen.addOverflowFood = nullptr;
  }
  if (installedPlayerHook_) {
    PlayerServices::Current().requestReplan = nullptr;
    PlayerServices::Current().applyUpgradeBuffs = nullptr;
  }
}

void AntsManager::Start() {
  const engine::Handle<AntsManager> self(this);
  // The queen is looked up now, not at creation: the scene may create her after the registry.
  // Her first state update comes at her start, after this one.
  if (const auto& subscribe = AntsManagerServices::Current().subscribeQueenStateUpdate) {
    subscribe(
        [self] {
          if (AntsManager* manager = self.Get()) manager->AIUpdateRequest(WorkerType::Sheff);
        },
        destroyToken());
  }
  engine::Tweens()
      .DelayedCall(FirstRequestDelay,
                   [self] {
                     if (AntsManager* manager = self.Get()) manager->AIUpdateRequestAll();
                   })
      .SetUpdate(true)
      .SetLink(gameObject()->destroyToken());
  MergeOldData();
}

// ---- re-planning ------------------------------------------------------------------------------

void AntsManager::AIUpdateRequest(WorkerType type) {
  // A type keeps one entry whose flag goes up and down, so asking again before the next Update
  // changes nothing.
  for (auto& [requested, flag] : AiUpdateRequestFlags) {
    if (requested == type) {
      flag = true;
      return;
    }
  }
  AiUpdateRequestFlags.emplace_back(type, true);
}

void AntsManager::AIUpdateRequestAll() {
  // Raises the flags of types that have an entry and adds none: with entries for Battle and Sheff
  // alone, Work is not requested by this.
  for (auto& entry : AiUpdateRequestFlags) entry.second = true;
}

bool AntsManager::IsAIUpdateRequested(WorkerType type) const {
  return std::any_of(AiUpdateRequestFlags.begin(), AiUpdateRequestFlags.end(),
                     [type](const auto& entry) { return entry.first == type && entry.second; });
}

void AntsManager::Update() {
  // Most frames request nothing: skip the copy.
  if (std::none_of(AiUpdateRequestFlags.begin(), AiUpdateRequestFlags.end(), [](const auto& entry) { return entry.second; })) {
    return;
  }
  // Requests raised while the batch re-plans are cleared with it; a type that got its first
  // entry meanwhile is not in the copy and keeps its flag for the next frame.
  const std::vector<std::pair<WorkerType, bool>> batch = AiUpdateRequestFlags;
  bool served = false;
  // Walks the copy because re-planning may call AIUpdateRequest, whose new entry can move the
  // list's storage and would break a loop over the list itself.
  for (const auto& [type, flag] : batch) {
    if (!flag) continue;
    UpdateAI(type);
    served = true;
  }
  if (!served) return;
  for (auto& entry : AiUpdateRequestFlags) {
    // Example: the copy holds Battle raised and Sheff lowered. If serving Battle requests Sheff
    // and, for the first time, Work, Sheff's flag is lowered here, while Work is not in the copy
    // and is served next frame.
    const bool inBatch = std::any_of(batch.begin(), batch.end(), [&](const auto& b) { return b.first == entry.first; });
    if (inBatch) entry.second = false;
  }
}

void AntsManager::UpdateAI(WorkerType type) {
  const auto it = aiPackTypes.find(type);
  if (it != aiPackTypes.end()) {
    // A copy, so a slot registered during the re-planning cannot invalidate the loop; that slot
    // waits for the next request. Handles are resolved one by one, since a slot may vanish on the
    // way.
    const std::vector<engine::Handle<AIAntPack>> slots = it->second;
    for (const engine::Handle<AIAntPack>& slot : slots) {
      if (AIAntPack* pack = slot.Get()) pack->FindAnyWorkingPoint();
    }
  }
  // Fires once per served type, even when that type has no registered slot.
  OnAnyAntAIUpdate();
}

// ---- slots -----------------------------------------------------------------------------------

void AntsManager::AddWorker(AIAntPack& slot) {
  const Worker* ant = slot.AntWorker();
  if (!ant) {
    engine::Log::WarningF("Ant slot '{}' has no worker and is not registered", slot.gameObject()->Path());
    return;
  }
  // The key is the ant's own type, not that of the room the slot belongs to.
  aiPackTypes[ant->type].emplace_back(&slot);
  // -1 means not known; a new slot can change both cached answers.
  disabledSlotCount_ = -1;
  anyDisabledSlot_ = -1;
  if (const LevelValue* level = ant->MyLevel()) {
    const engine::Handle<AntsManager> self(this);
    // A level change can hatch an ant in the middle of a frame, so it voids both cached answers at
    // once instead of leaving them until the next frame.
    level->Subscribe(
        [self](int) {
          if (AntsManager* manager = self.Get()) {
            manager->disabledSlotCount_ = -1;
            manager->anyDisabledSlot_ = -1;
          }
        },
        *gameObject());
  }
}

// Collected from the rooms at the first call and kept, so later changes to the rooms' lists do not
// show. Unlike the registry it includes slots without a worker, hence its users check for one.
const std::vector<engine::Handle<AIAntPack>>& AntsManager::AllAntPacks() {
  if (!allAntPacksBuilt_) {
    // A flag of its own, not the list being empty, marks the work as done, so a colony without
    // slots is not walked again at each call.
    allAntPacksBuilt_ = true;
    for (const engine::Handle<AntRoom>& room : antRooms) {
      if (!room) continue;
      for (const engine::Handle<AIAntPack>& slot : room->AntPacks()) {
        if (slot) _allAntPacks.push_back(slot);
      }
    }
  }
  return _allAntPacks;
}

template <class Fn>
void AntsManager::ForEachRegistered(Fn&& fn) const {
  for (const auto& [type, slots] : aiPackTypes) {
    for (const engine::Handle<AIAntPack>& slot : slots) {
      // A slot that is gone stays in the registry as an empty handle and is left out of every
      // count.
      if (const AIAntPack* pack = slot.Get()) fn(type, *pack);
    }
  }
}

int AntsManager::GetAllActiveAntCount() const {
  int count = 0;
  ForEachRegistered([&](WorkerType, const AIAntPack& slot) { count += slot.Level() > 0 ? 1 : 0; });
  return count;
}

int AntsManager::GetAllDisableAntCount() const {
  const int frame = engine::Time::frameCount();
  // A count of 3 taken in frame 120 is given again during that frame and counted anew in frame
  // 121, or sooner once a reset puts it to -1. The frame limit also catches slots that vanished
  // without a level change.
  if (disabledSlotCount_ >= 0 && disabledSlotCountFrame_ == frame) return disabledSlotCount_;
  int count = 0;
  ForEachRegistered([&](WorkerType, const AIAntPack& slot) { count += slot.Level() > 0 ? 0 : 1; });
  disabledSlotCount_ = count;
  disabledSlotCountFrame_ = frame;
  return count;
}

bool AntsManager::AnyDisableAnt() const {
  const int frame = engine::Time::frameCount();
  // Three states: -1 not known, 0 no unhatched slot, 1 at least one. Cached apart from the count
  // because this search may stop at the first hit.
  if (anyDisabledSlot_ >= 0 && anyDisabledSlotFrame_ == frame) return anyDisabledSlot_ > 0;
  // From the registry's end: the later rooms' slots fill last, so the walk meets an empty one
  // soonest there. Only whether there is one is asked, not which.
  bool any = false;
  for (auto type = aiPackTypes.rbegin(); type != aiPackTypes.rend() && !any; ++type) {
    for (auto slot = type->second.rbegin(); slot != type->second.rend(); ++slot) {
      const AIAntPack* pack = slot->Get();
      if (pack && pack->Level() <= 0) {
        any = true;
        break;
      }
    }
  }
  anyDisabledSlot_ = any ? 1 : 0;
  anyDisabledSlotFrame_ = frame;
  return any;
}

int AntsManager::GetAllAntCount() const {
  int count = 0;
  ForEachRegistered([&](WorkerType, const AIAntPack&) { ++count; });
  return count;
}

int AntsManager::GetAntCountFromType(WorkerType type) const {
  int count = 0;
  ForEachRegistered([&](WorkerType slotType, const AIAntPack& slot) {
    // Counts hatched ants only, whereas GetAllAntCount includes slots still at level 0 or below.
    if (slotType == type && slot.Level() > 0) ++count;
  });
  return count;
}

std::vector<AIAntPack*> AntsManager::GetAllAntsFromType(WorkerType type) {
  std::vector<AIAntPack*> found;
  // Goes by the rooms' slots in room order and includes ants not hatched yet; the type is read
  // from each ant at the time of the call.
  for (const engine::Handle<AIAntPack>& slot : AllAntPacks()) {
    AIAntPack* pack = slot.Get();
    const Worker* ant = pack ? pack->AntWorker() : nullptr;
    if (ant && ant->type == type) found.push_back(pack);
  }
  return found;
}

// ---- collapsed ants --------------------------------------------------------------------------

void AntsManager::AddHungry(Worker& ant) {
  const engine::Handle<Worker> hungry(&ant);
  // One entry per ant: with a second one, two feeders could book the same ant. A repeated report
  // also raises no event, so it causes no re-planning.
  const bool listed = std::any_of(hungryAnts.begin(), hungryAnts.end(), [&](const HungryAnt& h) { return h.ant == hungry; });
  if (listed) return;
  // The empty feeder handle marks the ant as not booked.
  hungryAnts.push_back({hungry, {}});
  OnAnyAntHungryChange();
}

void AntsManager::RemoveHungryAnt(Worker& ant) {
  const engine::Handle<Worker> hungry(&ant);
  const auto it = std::find_if(hungryAnts.begin(), hungryAnts.end(), [&](const HungryAnt& h) { return h.ant == hungry; });
  // An ant that was not listed ends here without an event. Erasing a listed one drops its feeder's
  // booking along with it.
  if (it == hungryAnts.end()) return;
  hungryAnts.erase(it);
  OnAnyAntHungryChange();
}

WorkSpace* AntsManager::GetHungryAnt(Worker& feeder) {
  if (hungryAnts.empty()) return nullptr;
  const engine::Handle<Worker> self(&feeder);
  // A feeder's own booking comes first, so asking again gives the same ant even if a nearer one
  // has collapsed since.
  for (const HungryAnt& hungry : hungryAnts) {
    if (hungry.feeder == self && hungry.ant) return FeedingSpotOf(*hungry.ant);
  }
  // A booking of a feeder that is gone no longer holds the ant back.
  HungryAnt* nearest = nullptr;
  float nearestLength = std::numeric_limits<float>::max();
  for (HungryAnt& hungry : hungryAnts) {
    if (hungry.feeder || !hungry.ant) continue;
    const WorkSpace* spot = FeedingSpotOf(*hungry.ant);
    if (!spot) continue;  // nowhere to hand food over
    const float length = feeder.NavMoveDistanceForTarget(spot->transform().position());
    // An unreachable spot has the largest float as its length and could never be less than the
    // start value, so the first candidate is taken without comparing. A reachable one at 12 then
    // replaces it; equal lengths keep the ant listed earlier.
    if (!nearest || length < nearestLength) {
      nearest = &hungry;
      nearestLength = length;
    }
  }
  if (!nearest) return nullptr;
  // From here other feeders pass this ant over, until it leaves the list or this feeder is gone.
  nearest->feeder = self;
  return FeedingSpotOf(*nearest->ant);
}

// ---- the food store --------------------------------------------------------------------------

AntRoom* AntsManager::FirstFeederRoom() const {
  for (const engine::Handle<AntRoom>& room : antRooms) {
    // The first feeder room in the designer's order is the store; further ones are not looked at.
    if (room && room->Type() == WorkerType::Sheff) return room.Get();
  }
  return nullptr;
}

ItemBox* AntsManager::GetFoodBox() const {
  const AntRoom* room = FirstFeederRoom();
  return room ? room->FoodBox() : nullptr;
}

WorkSpace* AntsManager::GetFoodBoxPoint(bool isGet) const {
  const AntRoom* room = FirstFeederRoom();
  if (!room) return nullptr;
  // The take point is null while the box holds nothing; the put point does not depend on the
  // contents.
  return isGet ? room->FoodGetPoint() : room->FoodSweepPoint();
}

void AntsManager::AddOverFlowData(int count) {
  ItemBox* store = GetFoodBox();
  // A negative count must stop here: cast to an unsigned size below, it would become a huge
  // length.
  if (!store || count <= 0) return;
  const char food = static_cast<char>('0' + static_cast<int>(ItemType::Food));
  // The saved text gets one character per item, so a count of 3 appends the food digit three
  // times. That character is a digit only while the item type's value lies from 0 to 9.
  store->SetItemSave(store->ItemSave() + std::string(static_cast<std::size_t>(count), food));
}

void AntsManager::MergeOldData() {
  const LevelDesigner* design = LevelDesigner::Instance();
  if (!design) return;
  // One path for both would read the count, clear it and write it back: nothing to merge.
  if (design->foodBoxPathOldWorld2 == design->foodBoxPath) return;
  const int old = ItemBox::GetOverFlowItemCount(design->foodBoxPathOldWorld2, ItemType::Food);
  // The old count is set to 0 once merged, so later starts end here and the food is added only
  // once. Example: 5 old and 12 current leave 0 and 17.
  if (old <= 0) return;
  ItemBox::SetOverFlowItemCount(design->foodBoxPathOldWorld2, ItemType::Food, 0);
  const int current = ItemBox::GetOverFlowItemCount(design->foodBoxPath, ItemType::Food);
  ItemBox::SetOverFlowItemCount(design->foodBoxPath, ItemType::Food, engine::Mathf::AddSaturated(current, old));
  engine::PlayerPrefs::Save();
}

// ---- statistics ------------------------------------------------------------------------------

void AntsManager::UpdateBuffStates() {
  for (const WorkerType type : kAllTypes) {
    if (type == WorkerType::Player) {
      // The player's ant is asked for through the services, not looked up in the registry; without
      // that hook, or without a player, the step is skipped.
      const auto& player = AntsManagerServices::Current().playerAnt;
      if (Worker* ant = player ? player() : nullptr) ApplyBuffStates(*ant, type);
      continue;
    }
    // Looking up with find keeps a type without slots from gaining an empty list in the registry.
    const auto it = aiPackTypes.find(type);
    if (it == aiPackTypes.end()) continue;
    for (const engine::Handle<AIAntPack>& slot : it->second) {
      if (Worker* ant = slot ? slot->AntWorker() : nullptr) ApplyBuffStates(*ant, type);
    }
  }
}

void AntsManager::ApplyBuffStates(Worker& ant, WorkerType type) {
  const LevelDesigner* design = LevelDesigner::Instance();
  const LevelDesigner::UpgradeInfo* track = design ? design->GetUpgradeInfo(type) : nullptr;
  // Without a design or a track for this type the ant keeps the buffs it has.
  if (!track) return;
  const LevelDesigner::BuffCounts counts = track->GetCurrentBuffStates();
  // Passes the full current counts, not the change since the last call, so callers need not
  // remember what an ant got before.
  ant.SetBuff(counts.hp, counts.attack, counts.itemStock, static_cast<float>(counts.workSpeed),
              static_cast<float>(counts.moveSpeed));
}

void AntsManager::DebugFullPower() {
  // Reaches the ants of the rooms' slots, hatched or not. Hit points and box are checked apart, so
  // an ant lacking one still gets the other.
  for (const engine::Handle<AIAntPack>& slot : AllAntPacks()) {
    Worker* ant = slot ? slot->AntWorker() : nullptr;
    if (!ant) continue;
    ant->SetDebugAttack(kDebugAttack);
    if (HitPoint* points = ant->hp.Get()) points->SetDefaultHPValue(kDebugHitPoints);
    if (ItemBox* box = ant->MyBox()) box->SetMaxItemCount(kDebugBoxSize, kStockStep);
  }
}
