/*
 * Drives the tutorial as a loop around the saved phase value. Init copies that value into
 * nextTutorial_ and subscribes UpdateTutorial to it; a call of UpdateTutorial sets the scene up,
 * begins the phase's coroutine flows and applies the tail settings. A flow that finishes changes
 * nextTutorial_, Update writes the difference back to the saved value, and the subscription brings
 * control round to UpdateTutorial again. While flows wait, watchers on an item box's change event
 * add and remove guide arrows. Scene objects are reached through handles or Main() lookups that
 * are tested before use, because flows and callbacks outlive the call that made them.
 */
#include "tutorial/TutorialManager.h"

#include <stdexcept>
#include <string>

#include "colony/AIAntPack.h"
#include "colony/AntsManager.h"
#include "colony/MapManager.h"
#include "colony/Player.h"
#include "colony/Queen.h"
#include "data/DataManager.h"
#include "enemies/EnemyManager.h"
#include "enemies/WaveManager.h"
#include "engine/core/Find.h"
#include "engine/core/Log.h"
#include "engine/flow/FrameWait.h"
#include "engine/flow/TweenScheduler.h"
#include "rewards/InterstitialTimer.h"
#include "tutorial/ArrowManager.h"

namespace {
using Phase = TutorialPhase;

// Passes null through, so a failed lookup can be handed straight to AddArrow or RemoveArrow, which
// ignore null targets.
engine::GameObject* ObjectOf(const engine::Component* component) {
  return component ? component->gameObject() : nullptr;
}

WorkSpace* FoodBoxPoint(bool isGet) {
  const AntsManager* colony = AntsManager::Main();
  return colony ? colony->GetFoodBoxPoint(isGet) : nullptr;
}

LevelValue* SavedPhase() {
  DataManager* data = DataManager::Main();
  return data ? data->tutorialLevel.Get() : nullptr;
}

// Without a data manager or a wave value the result is 0, which WaveStart and FirstWaveAsync read
// as no wave begun.
int CurrentWaveLevel() {
  const DataManager* data = DataManager::Main();
  const LevelValue* wave = data ? data->currentWaveLevel.Get() : nullptr;
  return wave ? wave->Value() : 0;
}

// Leaves completed areas alone, so successive phases can ask for the same rooms again without
// repeating the mode change.
void OpenIfNotCompleted(UnlockArea* area) {
  if (area && !area->IsCompletedMode()) area->UpdateMode(static_cast<int>(UnlockArea::Mode::Completed));
}
}  // namespace

void TutorialManager::Fields(engine::FieldVisitor& f) {
  f("tapToMove", tapToMove);
  f("antEggTutorialRoom", antEggTutorialRoom);
  f("firstLoadUnlock", firstLoadUnlock);
  f("firstRoomUnlock", firstRoomUnlock);
  f("foodRoomUnlock", foodRoomUnlock);
  f("lockedRoomUnlock", lockedRoomUnlock);
  f("firstEgg", firstEgg);
  f("lockedEggs", lockedEggs);
  f("battleTutorialCamera", battleTutorialCamera);
  f("firstGemRoom", firstGemRoom);
  f("upgradeRoom", upgradeRoom);
  f("tutorialGem", tutorialGem);
  f("reviewWaitUnlock", reviewWaitUnlock);
  f("upgradeWaitUnlock", upgradeWaitUnlock);
  f("levelMenuB", levelMenuB);
  f("gemRewardItemEmitter", gemRewardItemEmitter);
  f("speedRewardItemEmitter", speedRewardItemEmitter);
  f("swipeTutorial", swipeTutorial);
  f("swipeVectorObject", swipeVectorObject);
  f("reviewDialog", reviewDialog);
}

TutorialManager* TutorialManager::Main() { return engine::MainInstance<TutorialManager>(); }

void TutorialManager::Awake() {
  // The upgrade lesson needs the gems for the first rank; the tutorial's rock is where they come
  // from, so level data that cannot pay for it would end the tutorial in a menu nobody can use.
  const GemRock* rock = tutorialGem.Get();
  const LevelValue* stock = rock ? rock->GemCount() : nullptr;
  const LevelDesigner* balance = LevelDesigner::Instance();
  const LevelDesigner::UpgradeInfo* info = balance ? balance->GetUpgradeInfo(WorkerType::Player) : nullptr;
  // The empty test has to come before GetNeedExp(0), which asks for the first entry of the queue.
  if (!stock || !info || info->levelUpQueue.empty()) return;
  const std::vector<int>& cost = info->GetNeedExp(0).counts;
  // The rock pays in its own gem type alone, so other types count as 0. With a type 0 rock whose
  // defaultValue is 5, costs {5, 0} pass, while {5, 1} is reported for type 1. The first shortfall
  // ends the check.
  for (int type = 0; type < kGemTypeCount && type < static_cast<int>(cost.size()); ++type) {
    const int yields = type == static_cast<int>(rock->gemType) ? stock->defaultValue : 0;
    if (cost[static_cast<std::size_t>(type)] <= yields) continue;
    engine::Log::ErrorF(
        "TutorialManager on '{}': the tutorial gem rock '{}' yields {} {} gems, but the Player type's first rank "
        "(LevelDesigner upgradeInformation) costs {} of them; the upgrade lesson cannot be paid",
        gameObject()->Path(), rock->gameObject()->Path(), yields, engine::EnumNames<GemType>::names[type],
        cost[static_cast<std::size_t>(type)]);
    return;
  }
}

// ---- the machine -------------------------------------------------------------------------------

void TutorialManager::Init() {
  // Must precede the subscription and the first Update: with the default Phase0TutorialEntry still
  // in nextTutorial_, the frame step would write that over the player's saved progress.
  nextTutorial_ = static_cast<Phase>(TutorialValue());
  // Flows hand this token to their waits, so it is taken before the subscription that can start
  // them.
  _ct = gameObject()->destroyToken();
  if (ArrowManager* arrows = ArrowManager::Main()) arrows->gameObject()->SetActive(false);
  const LevelValue* saved = SavedPhase();
  if (!saved) {
    engine::Log::ErrorF("TutorialManager on '{}': the scene has no saved tutorial phase (DataManager.tutorialLevel)",
                        gameObject()->Path());
    return;
  }
  // The callback holds a handle instead of this, so a call that comes after the component has gone
  // finds null and does nothing.
  const engine::Handle<TutorialManager> self(this);
  saved->Subscribe(
      [self](int value) {
        if (TutorialManager* tutorial = self.Get()) tutorial->UpdateTutorial(static_cast<Phase>(value));
      },
      *gameObject());
  if (engine::GameObject* swipe = swipeTutorial.Get()) swipe->SetActive(false);
  if (engine::GameObject* tap = tapToMove.Get()) tap->SetActive(true);
  // The tap hint stays visible until the player's first move. With no player there is nothing to
  // hide it, and it stays on.
  if (Player* player = Player::Main()) {
    const engine::Handle<engine::GameObject> tap = tapToMove;
    player->OnMoveOneShot.Add(
        [tap] {
          if (engine::GameObject* hint = tap.Get()) hint->SetActive(false);
        },
        destroyToken());
  }
}

void TutorialManager::Update() {
  // If a flow sets phase B while A is saved, this writes B, and the change reaches UpdateTutorial
  // through the subscription. Should nextTutorial_ be set twice between two frames, the later
  // value alone is saved.
  if (TutorialValue() != static_cast<int>(nextTutorial_)) SetTutorialValue(nextTutorial_);
}

int TutorialManager::TutorialValue() const {
  const LevelValue* saved = SavedPhase();
  // Falling back to nextTutorial_ makes the comparison in Update equal when there is no saved
  // value, so the frame step then does nothing.
  return saved ? saved->Value() : static_cast<int>(nextTutorial_);
}

void TutorialManager::SetTutorialValue(Phase phase) {
  if (LevelValue* saved = SavedPhase()) saved->SetValue(static_cast<int>(phase));
}

void TutorialManager::UpdateTutorial(Phase phase) {
  // A phase written from outside (the debug tools) becomes the one the frame step keeps.
  nextTutorial_ = phase;
  // A fresh context per call keeps the emission lock of one phase from carrying over into the
  // next.
  PhaseContext context;
  if (IsPlayedPhase(static_cast<int>(phase))) {
    SetUp(phase, context);
    StartFlows(phase);
  }
  // The last phase still goes through CommonTail after being disabled, so emitters, room locks and
  // enemy emission get their final settings.
  if (phase == Phase::PhaseLast) SetEnabled(false);
  CommonTail(phase, context);
}

// A restart can enter at a later phase directly, so each case reopens the rooms that earlier
// phases would have opened: Phase0_A the first, Phase1 the first two, the remaining cases all
// three. It runs before StartFlows, so flows find the scene already repaired.
void TutorialManager::SetUp(Phase phase, PhaseContext& context) {
  switch (phase) {
    case Phase::Phase0TutorialEntry:
      FoodFix();
      Hold(context);
      break;
    case Phase::Phase0_A_SecondRoom:
      OpenIfNotCompleted(firstLoadUnlock.Get());
      FoodFix();
      Hold(context);
      break;
    case Phase::Phase1FoodRoom:
      OpenIfNotCompleted(firstLoadUnlock.Get());
      OpenIfNotCompleted(firstRoomUnlock.Get());
      FoodFix();
      Hold(context);
      break;
    case Phase::Phase4Wait10Seconds:
    case Phase::Phase6Butcher:
    case Phase::Phase7ToFoodBox:
      OpenFirstThree();
      Hold(context);
      break;
    case Phase::Phase8Queen:
      OpenFirstThree();
      SetEggsInteractive(false);
      context.lockedEnemyEmitFlag = true;
      if (engine::GameObject* egg = firstEgg.Get()) egg->SetActive(false);
      // Lifts the eating lock that Hold put on the queen in the preceding phases; no other case
      // here releases it.
      if (Queen* queen = Queen::Main()) queen->AbsoluteEatLock(false);
      if (const EnemyManager* enemies = EnemyManager::Main()) tutorialEnemy_ = engine::Handle<Enemy>(enemies->GetTutorialEnemy());
      break;
    case Phase::Phase9Egg:
      OpenFirstThree();
      // Passing false ignores an ant that has already hatched; an egg in the queen's or the
      // player's box is what prevents a new one.
      CreateEggUnlessHeld(false);
      SetEggsInteractive(false);
      context.lockedEnemyEmitFlag = true;
      if (engine::GameObject* egg = firstEgg.Get()) egg->SetActive(false);
      break;
    case Phase::Phase10NewAnt:
      OpenFirstThree();
      // Passing true also accepts an ant already hatched in the tutorial room, so resuming after
      // the hatching does not produce a second egg.
      CreateEggUnlessHeld(true);
      SetEggsInteractive(false);
      context.lockedEnemyEmitFlag = true;
      if (engine::GameObject* egg = firstEgg.Get()) egg->SetActive(true);
      break;
    // The emission flag stays false here, so CommonTail will switch enemy emission on for these
    // phases.
    default: OpenFirstThree(); break;  // 21, 20, 2, 3, 11, 12, 18
  }
}

void TutorialManager::StartFlows(Phase phase) {
  // Tests the handle before the flow is created, because the flow takes its area by reference. The
  // same name labels the task and the error.
  auto unlockRoom = [this](const engine::Handle<UnlockArea>& area, Phase next, const char* name) {
    if (UnlockArea* target = area.Get()) {
      Begin(UnlockRoomTutorialAsync(*target, next), name);
    } else {
      engine::Log::ErrorF("TutorialManager on '{}': {} has no unlock area; the phase cannot end", gameObject()->Path(), name);
    }
  };
  switch (phase) {
    case Phase::Phase0TutorialEntry: unlockRoom(firstLoadUnlock, Phase::Phase0_A_SecondRoom, "firstLoadUnlock"); break;
    case Phase::Phase0_A_SecondRoom: unlockRoom(firstRoomUnlock, Phase::Phase1FoodRoom, "firstRoomUnlock"); break;
    case Phase::Phase1FoodRoom: unlockRoom(foodRoomUnlock, Phase::Phase4Wait10Seconds, "foodRoomUnlock"); break;
    case Phase::Phase4Wait10Seconds: Begin(Wait10SecondsAsync(), "Tutorial.Phase4Wait10Seconds"); break;
    // Two flows run side by side in this phase; Begin does not wait for the first before starting
    // the second.
    case Phase::Phase6Butcher:
      Begin(EmptyBoxAsync(), "Tutorial.Phase6EmptyBox");
      Begin(ButcherAsync(), "Tutorial.Phase6Butcher");
      break;
    case Phase::Phase7ToFoodBox: Begin(ToFoodBoxAsync(), "Tutorial.Phase7ToFoodBox"); break;
    case Phase::Phase8Queen: Begin(QueenAsync(), "Tutorial.Phase8Queen"); break;
    case Phase::Phase9Egg: Begin(EggAsync(), "Tutorial.Phase9Egg"); break;
    case Phase::Phase10NewAnt: Begin(NewAntAsync(), "Tutorial.Phase10NewAnt"); break;
    case Phase::Phase10_A_WaitForUnlock_Review: Begin(WaitForReviewAsync(), "Tutorial.Phase10_A_WaitForUnlock_Review"); break;
    case Phase::Phase10_A_WaitForUnlock_Upgrade:
      Begin(WaitForUpgradeUnlockAsync(), "Tutorial.Phase10_A_WaitForUnlock_Upgrade");
      break;
    case Phase::Phase2GemRoom: unlockRoom(firstGemRoom, Phase::Phase3GetGem, "firstGemRoom"); break;
    case Phase::Phase3GetGem: Begin(GetGemAsync(), "Tutorial.Phase3GetGem"); break;
    case Phase::Phase11Upgrade: unlockRoom(upgradeRoom, Phase::Phase12UpgradeStatePlayer, "upgradeRoom"); break;
    case Phase::Phase12UpgradeStatePlayer: Begin(UpgradeStatePlayerAsync(), "Tutorial.Phase12UpgradeStatePlayer"); break;
    default: break;
  }
}

void TutorialManager::CommonTail(Phase phase, const PhaseContext& context) {
  const PhaseTail tail = TailOf(phase);
  if (RewardItemEmitter* gem = gemRewardItemEmitter.Get()) gem->SetEnabled(tail.emittersOn);
  if (RewardItemEmitter* speed = speedRewardItemEmitter.Get()) speed->SetEnabled(tail.emittersOn);
  if (InterstitialTimer* timer = InterstitialTimer::Main()) timer->gameObject()->SetActive(tail.timerShown);
  if (tail.startsWave) WaveStart(FirstWaveDelay);
  // Each phase applies its own switch when its time comes, also after quicker later phases.
  const bool emitActive = !context.lockedEnemyEmitFlag;
  // The flag is captured by value because the context is a local of UpdateTutorial and is gone
  // when the call fires. If a locked phase starts at 0 s and an unlocked one at 2 s, emission is
  // set off at 5 s and on at 7 s. SetUpdate(true) keeps the delay in real time, and the link ties
  // it to this object's life.
  engine::Tweens()
      .DelayedCall(EmitDelay,
                   [emitActive] {
                     if (EnemyManager* enemies = EnemyManager::Main()) enemies->isEmitActive = emitActive;
                   })
      .SetUpdate(true)
      .SetLink(gameObject()->destroyToken());
  if (UnlockArea* area = lockedRoomUnlock.Get()) area->SetIsAbsoluteLock(tail.lockedRoomLocked);
  if (UnlockArea* area = upgradeRoom.Get()) area->SetIsAbsoluteLock(tail.upgradeRoomLocked);
  if (UnlockArea* area = firstGemRoom.Get()) area->SetIsAbsoluteLock(tail.gemRoomLocked);
}

void TutorialManager::OpenFirstThree() {
  OpenIfNotCompleted(firstLoadUnlock.Get());
  OpenIfNotCompleted(firstRoomUnlock.Get());
  OpenIfNotCompleted(foodRoomUnlock.Get());
}

// Saved food in the player's box opens the food room early. In Phase1FoodRoom this happens before
// the flow starts, so its wait for that room is already satisfied and the tutorial moves on.
void TutorialManager::FoodFix() {
  const Player* player = Player::Main();
  const ItemBox* box = player ? player->MyBox() : nullptr;
  if (box && box->FindItemFromSave(ItemType::Food)) OpenIfNotCompleted(foodRoomUnlock.Get());
}

// The common restraint of the phases before the queen's: eggs off, enemy emission locked, eating
// forbidden. The queen's lock outlasts the phase, unlike the context flag, and has to be lifted
// explicitly.
void TutorialManager::Hold(PhaseContext& context) {
  SetEggsInteractive(false);
  context.lockedEnemyEmitFlag = true;
  if (engine::GameObject* egg = firstEgg.Get()) egg->SetActive(false);
  if (Queen* queen = Queen::Main()) queen->AbsoluteEatLock(true);
}

// Keeps the tutorial to one egg by looking in both places that can hold it, the queen's box and
// the player's, before asking for another.
void TutorialManager::CreateEggUnlessHeld(bool alsoHatched) {
  Queen* queen = Queen::Main();
  if (!queen) return;
  // At a scene start a box's items may still be on their way to it: its saved string counts too.
  auto holdsEgg = [](const ItemBox* box) {
    return box && (box->FindItem(ItemType::Egg) || box->FindItemFromSave(ItemType::Egg));
  };
  if (holdsEgg(queen->MyBox())) return;
  // The egg may already be on its way in the player ant's box.
  const Player* player = Player::Main();
  if (holdsEgg(player ? player->MyBox() : nullptr)) return;
  if (alsoHatched) {
    const AntRoom* room = antEggTutorialRoom.Get();
    const AIAntPack* slot = room && !room->AntPacks().empty() ? room->AntPacks().front().Get() : nullptr;
    // A level above 0 in the room's first slot counts as hatched. A missing room or an empty slot
    // list does not, and the egg is created.
    if (slot && slot->Level() > 0) return;
  }
  queen->CreateEgg();
}

void TutorialManager::SetEggsInteractive(bool activeFlag) {
  for (const engine::Handle<engine::GameObject>& egg : lockedEggs) {
    if (engine::GameObject* object = egg.Get()) object->SetActive(activeFlag);
  }
}

// The rooms open immediately; just the wave is delayed.
void TutorialManager::WaveStart(float firstWaveDelay) {
  OpenFirstThree();
  if (CurrentWaveLevel() <= 0) Begin(FirstWaveAsync(firstWaveDelay), "Tutorial.WaveStart");
}

engine::Task<> TutorialManager::FirstWaveAsync(float delay) {
  // Several phases may each have a wait running, so the level is read again afterwards. With
  // starts at 0 s and 4 s and a delay of 10, the second wakes at 14 s and leaves if the level is
  // above 0 by then.
  co_await engine::Delay(delay, _ct);
  // Another phase's wait may have started the wave meanwhile.
  if (CurrentWaveLevel() > 0) co_return;
  if (WaveManager* waves = WaveManager::Main()) waves->WaveLevelUp({}, false);
}

void TutorialManager::Begin(engine::Task<> flow, const char* name) { engine::Forget(std::move(flow), name); }

// ---- item-box watchers -------------------------------------------------------------------------

void TutorialManager::BoxTutorialSandTrash(ItemBox& box) {
  const MapManager* map = MapManager::Main();
  engine::GameObject* door = ObjectOf(map ? map->GetDoorPoint() : nullptr);
  engine::GameObject* put = ObjectOf(FoodBoxPoint(false));
  if (!box.IsMax()) {
    RemoveArrow(door);
    RemoveArrow(put);
    return;
  }
  if (box.FindItem(ItemType::Sand)) AddArrow(door, -300);
  if (box.FindItem(ItemType::Food)) AddArrow(put, 400);
}

void TutorialManager::BoxTutorialFoodStock(ItemBox& box) {
  engine::GameObject* put = ObjectOf(FoodBoxPoint(false));
  if (box.FindItem(ItemType::Food)) {
    AddArrow(put, 300);
  } else {
    RemoveArrow(put);
  }
}

// The reverse of BoxTutorialFoodStock: the arrow shows while the box has no food. takePoint_
// remembers which object received it.
void TutorialManager::BoxTutorialDequeueStock(ItemBox& box) {
  WorkSpace* take = FoodBoxPoint(true);
  if (!take) return;
  if (box.FindItem(ItemType::Food)) {
    RemoveArrow(take->gameObject());
  } else {
    takePoint_ = engine::Handle<WorkSpace>(take);
    AddArrow(take->gameObject(), 100);
  }
}

// The arrow marks the tutorial enemy's food while the given box contains Food. Without an enemy
// the target is null and neither branch has an effect.
void TutorialManager::BoxTutorialGetToEnemyFood(ItemBox& box) {
  const EnemyManager* enemies = EnemyManager::Main();
  const Enemy* enemy = enemies ? enemies->GetTutorialEnemy() : nullptr;
  engine::GameObject* food = ObjectOf(enemy ? enemy->FoodBox() : nullptr);
  if (box.FindItem(ItemType::Food)) {
    AddArrow(food, 300);
  } else {
    RemoveArrow(food);
  }
}

void TutorialManager::BoxTutorialQueen(ItemBox& box) {
  const Queen* queen = Queen::Main();
  if (!queen) return;
  engine::GameObject* feeding = ObjectOf(queen->FoodSweeper());
  // An egg already present outweighs carried food: the arrow shows for food and no egg, and is
  // removed in the other combinations.
  if (!box.FindItem(ItemType::Food) || queen->HaveEgg()) {
    RemoveArrow(feeding);
  } else {
    AddArrow(feeding, 500);
  }
}

// Subscribing does not evaluate the box's present contents, so a caller that needs the right
// arrows at once calls the watcher itself first. The returned connection is what StopWatching
// needs.
engine::Connection TutorialManager::Watch(ItemBox& box, Watcher watcher) {
  const engine::Handle<TutorialManager> self(this);
  return box.OnChangeValue.Add(
      [self, watcher](ItemBox& changed) {
        if (TutorialManager* tutorial = self.Get()) (tutorial->*watcher)(changed);
      },
      destroyToken());
}

void TutorialManager::StopWatching(ItemBox& box, engine::Connection& connection) {
  box.OnChangeValue.Remove(connection);
  // Clears the caller's copy so it no longer refers to the removed subscription.
  connection = {};
}

void TutorialManager::AddArrow(engine::GameObject* target, int priority, float distance) const {
  ArrowManager* arrows = ArrowManager::Main();
  if (arrows && target) arrows->AddTarget(engine::Handle<engine::GameObject>(target), priority, distance);
}

void TutorialManager::RemoveArrow(engine::GameObject* target) const {
  ArrowManager* arrows = ArrowManager::Main();
  if (arrows && target) arrows->RemoveTarget(engine::Handle<engine::GameObject>(target));
}

// ---- the shared unlock-room flow ---------------------------------------------------------------

engine::Task<> TutorialManager::UnlockRoomTutorialAsync(UnlockArea& unlockArea) {
  // The area and the box may be destroyed while the flow is suspended, so handles are taken now
  // and the references are not used after the wait.
  const engine::Handle<UnlockArea> area(&unlockArea);
  const engine::Handle<engine::GameObject> point(ObjectOf(unlockArea.UnlockPoint()));
  AddArrow(point.Get(), 50);
  Player* player = Player::Main();
  ItemBox* box = player ? player->MyBox() : nullptr;
  // The exception leaves this flow unfinished, so the overload that awaits it never reaches
  // SetNextTutorial and the phase stays as it is.
  if (!box) throw std::runtime_error("the scene has no player ant with a box (Player.Main.MyBox)");
  const engine::Handle<ItemBox> boxHandle(box);
  // Covers a box that is already full when the phase starts, for which no change event would come.
  BoxTutorialSandTrash(*box);
  engine::Connection watch = Watch(*box, &TutorialManager::BoxTutorialSandTrash);
  // A destroyed area ends the wait as well; testing the handle first also protects the
  // IsCompletedMode call.
  co_await engine::WaitUntil([area] { return !area.Get() || area->IsCompletedMode(); }, _ct);
  // Watching stops before the arrows are removed, otherwise a later box change could put them
  // back.
  if (ItemBox* watched = boxHandle.Get()) StopWatching(*watched, watch);
  RemoveArrow(point.Get());
  const MapManager* map = MapManager::Main();
  RemoveArrow(ObjectOf(map ? map->GetDoorPoint() : nullptr));
  RemoveArrow(ObjectOf(FoodBoxPoint(false)));
}

engine::Task<> TutorialManager::UnlockRoomTutorialAsync(UnlockArea& unlockArea, Phase nextPhase) {
  co_await UnlockRoomTutorialAsync(unlockArea);
  // Reached also when the area has gone, since the inner wait ends then too. This sets
  // nextTutorial_ alone; saving and starting the phase is left to Update.
  SetNextTutorial(nextPhase);
}
