// The flows of the tutorial's phases, each guiding the player to one goal, and the upgrade-menu
// lesson. Every wait ends with the tutorial's object; a flow names its next phase last.

#include <stdexcept>

#include "colony/AIAntPack.h"
#include "colony/AntsManager.h"
#include "colony/ItemDistributor.h"
#include "colony/ItemSweeper.h"
#include "colony/MapManager.h"
#include "colony/Player.h"
#include "colony/Queen.h"
#include "data/DataManager.h"
#include "enemies/CompleteManager.h"
#include "enemies/EmergencyManager.h"
#include "enemies/EnemyListRef.h"
#include "enemies/EnemyManager.h"
#include "enemies/WantedManager.h"
#include "engine/core/Log.h"
#include "engine/flow/FrameWait.h"
#include "progression/LevelMenuEntryService.h"
#include "shell/InputManager.h"
#include "tutorial/ArrowManager.h"
#include "tutorial/TutorialManager.h"

namespace {
using Phase = TutorialPhase;
using engine::Handle;
using engine::Vector3;

// Throws instead of returning null, so a flow stops at its start when the scene is incomplete. The
// reference is good only until the flow's next co_await; across a wait the flows carry a Handle
// and test it again, as the box may be destroyed meanwhile.
ItemBox& PlayerBox() {
  Player* player = Player::Main();
  ItemBox* box = player ? player->MyBox() : nullptr;
  if (!box) throw std::runtime_error("the scene has no player ant with a box (Player.Main.MyBox)");
  return *box;
}

engine::GameObject* ObjectOf(const engine::Component* component) {
  return component ? component->gameObject() : nullptr;
}

// ToFoodBoxAsync passes false for the point where food is put into the store; QueenAsync passes
// true for the point whose arrow it clears. Null without a colony, which ObjectOf turns into a
// null object.
WorkSpace* FoodBoxPoint(bool isGet) {
  const AntsManager* colony = AntsManager::Main();
  return colony ? colony->GetFoodBoxPoint(isGet) : nullptr;
}

Queen& TheQueen() {
  Queen* queen = Queen::Main();
  if (!queen || !queen->MyBox()) throw std::runtime_error("the scene has no queen with a box (Queen.Main)");
  return *queen;
}

Enemy& TutorialEnemy() {
  EnemyManager* enemies = EnemyManager::Main();
  Enemy* enemy = enemies ? enemies->GetTutorialEnemy() : nullptr;
  if (!enemy) throw std::runtime_error("the scene has no tutorial enemy (EnemyManager.Main.constEnemies[0])");
  return *enemy;
}

// A missing room, a room without slots and a first slot that is gone all end in the same
// exception, so callers can use the result without a check.
AIAntPack& TutorialAnt(const Handle<AntRoom>& room) {
  AntRoom* tutorialRoom = room.Get();
  AIAntPack* slot = tutorialRoom && !tutorialRoom->AntPacks().empty() ? tutorialRoom->AntPacks().front().Get() : nullptr;
  if (!slot) throw std::runtime_error("antEggTutorialRoom has no first ant slot (antPacks[0])");
  return *slot;
}

engine::GameObject* DoorObject() {
  const MapManager* map = MapManager::Main();
  return ObjectOf(map ? map->GetDoorPoint() : nullptr);
}

ArrowManager& Arrows() {
  ArrowManager* arrows = ArrowManager::Main();
  if (!arrows) throw std::runtime_error("the scene has no ArrowManager");
  return *arrows;
}

Handle<engine::ui::RectTransform> UiElementOf(const engine::Component* component) {
  engine::GameObject* object = ObjectOf(component);
  return Handle<engine::ui::RectTransform>(object ? object->GetComponent<engine::ui::RectTransform>() : nullptr);
}

// An enemy that is gone reads as FoodBox, one of the two modes ButcherAsync takes as already
// beaten. The waits there compare modes with >, so they rest on the order of the enumerators in
// Enemy::Mode.
Enemy::Mode ModeOf(const Handle<Enemy>& enemy) {
  const Enemy* target = enemy.Get();
  return target ? target->BeginMode() : Enemy::Mode::FoodBox;
}

// UpgradeTutorialB switches off the upgrade buttons of these types and UpgradeStatePlayerAsync
// switches them on again. Both must walk the same list, or a button could stay locked after the
// lesson.
constexpr WorkerType kAllTypes[] = {WorkerType::Player, WorkerType::Work, WorkerType::Battle, WorkerType::Sheff};
}  // namespace

// ---- phase 4: the sand and food arrows for a while -----------------------------------------------

engine::Task<> TutorialManager::Wait10SecondsAsync() {
  ItemBox& box = PlayerBox();
  const Handle<ItemBox> watched(&box);
  // Called once directly for what the box already holds; the watch below hands the same step the
  // later changes.
  BoxTutorialSandTrash(box);
  engine::Connection watch = Watch(box, &TutorialManager::BoxTutorialSandTrash);
  // This phase ends by time alone, whatever the player has done by then.
  co_await engine::Delay(WaitPhaseSeconds, _ct);
  if (ItemBox* still = watched.Get()) StopWatching(*still, watch);
  SetNextTutorial(Phase::Phase6Butcher);
}

// ---- phase 6: the first battle --------------------------------------------------------------------

engine::Task<> TutorialManager::EmptyBoxAsync() {
  // A step and not a phase: it names no next phase, so awaiting it leaves the tutorial where it
  // is. The wait ends when the box holds nothing, or when the box itself is gone.
  ItemBox& box = PlayerBox();
  const Handle<ItemBox> watched(&box);
  engine::Connection watch = Watch(box, &TutorialManager::BoxTutorialSandTrash);
  co_await engine::WaitUntil([watched] { return !watched.Get() || !watched->FindAnyItem(); }, _ct);
  if (ItemBox* still = watched.Get()) StopWatching(*still, watch);
}

engine::Task<> TutorialManager::ButcherAsync() {
  EnemyManager* enemies = EnemyManager::Main();
  Enemy* spawned = enemies ? enemies->EmitTutorialEnemy(TutorialEnemySpawn) : nullptr;
  if (!spawned) throw std::runtime_error("the scene has no tutorial enemy (EnemyManager.Main.constEnemies[0])");
  // One constant serves as the argument of the spawn, the map size and the point, so changing it
  // changes all three.
  spawned->SetMapSize(static_cast<float>(TutorialEnemySpawn));
  spawned->SetPoint(TutorialEnemySpawn);
  const Handle<Enemy> target(spawned);
  // Kept in a member and not in a local, because showWanted builds its EnemyListRef from this list
  // together with the manager that owns it.
  tutorialEnemies_ = {target};
  const Handle<engine::GameObject> point(spawned->TutorialPoint());

  ItemBox& box = PlayerBox();
  const Handle<ItemBox> watched(&box);
  BoxTutorialSandTrash(box);
  engine::Connection watch = Watch(box, &TutorialManager::BoxTutorialSandTrash);

  const Enemy::Mode mode = spawned->BeginMode();
  if (mode == Enemy::Mode::Butcher || mode == Enemy::Mode::FoodBox) {
    // Beaten before a restart: no banner and no cut-in again.
    AddArrow(point.Get(), 100, 2);
  } else {
    // Without an emergency manager both the banner and its delay are left out, and the flow goes
    // straight on to the camera.
    EmergencyManager* emergency = EmergencyManager::Main();
    if (emergency) {
      emergency->Show(false);
      co_await engine::Delay(emergency->EmergencyDuration(), _ct);
    }
    const Handle<TutorialManager> self(this);
    // The callbacks are handed to the camera and may run after this point, so they hold handles
    // instead of `this` and do nothing for an object that has gone by then.
    auto pointAtEnemy = [self, point] {
      if (TutorialManager* tutorial = self.Get()) tutorial->AddArrow(point.Get(), 100, 2);
    };
    auto hideBanner = [] {
      if (EmergencyManager* banner = EmergencyManager::Main()) banner->Hide();
    };
    auto showWanted = [self] {
      TutorialManager* tutorial = self.Get();
      WantedManager* wanted = WantedManager::Main();
      if (tutorial && wanted) wanted->Show(EnemyListRef(*tutorial, tutorial->tutorialEnemies_), true);
    };
    if (FocusCamera* camera = battleTutorialCamera.Get()) {
      // Focus is not awaited: the wait for the end of the battle starts at once, while the camera
      // still has its callbacks. Without a camera the three steps run right here, in the same
      // order.
      camera->Focus(pointAtEnemy, hideBanner, showWanted);
    } else {
      pointAtEnemy();
      hideBanner();
      showWanted();
    }
  }

  // The battle ends in two stages. Leaving Battle brings the completion banner and ends the watch
  // on the box; the arrow on the enemy stays until the mode has passed Butcher too.
  co_await engine::WaitUntil([target] { return ModeOf(target) > Enemy::Mode::Battle; }, _ct);
  if (CompleteManager* complete = CompleteManager::Main()) complete->Show(0);
  if (ItemBox* still = watched.Get()) StopWatching(*still, watch);
  co_await engine::WaitUntil([target] { return ModeOf(target) > Enemy::Mode::Butcher; }, _ct);
  RemoveArrow(point.Get());
  SetNextTutorial(Phase::Phase7ToFoodBox);
}

// ---- phase 7: the enemy's food to the store -------------------------------------------------------

engine::Task<> TutorialManager::ToFoodBoxAsync() {
  const Handle<engine::GameObject> put(ObjectOf(FoodBoxPoint(false)));
  const Handle<engine::GameObject> food(ObjectOf(TutorialEnemy().FoodBox()));
  AddArrow(food.Get(), 100);
  ItemBox& box = PlayerBox();
  const Handle<ItemBox> watched(&box);
  engine::Connection watch = Watch(box, &TutorialManager::BoxTutorialFoodStock);
  // A box that is gone ends this wait and the next one, so the phase cannot hang on a lost ant.
  co_await engine::WaitUntil([watched] { return !watched.Get() || watched->FindAnyItem(); }, _ct);
  if (ItemBox* still = watched.Get()) StopWatching(*still, watch);
  RemoveArrow(food.Get());
  AddArrow(put.Get(), 100);
  // Only Food counts here, so another item left in the box does not hold the phase up.
  co_await engine::WaitUntil([watched] { return !watched.Get() || !watched->FindItem(ItemType::Food); }, _ct);
  RemoveArrow(put.Get());
  SetNextTutorial(Phase::Phase8Queen);
}

// ---- phase 8: feed the queen ----------------------------------------------------------------------

engine::Task<> TutorialManager::QueenAsync() {
  // Prefers the enemy the manager already holds and falls back on the scene's tutorial enemy,
  // which throws when there is none.
  Enemy* enemy = tutorialEnemy_.Get();
  if (!enemy) enemy = &TutorialEnemy();
  ItemDistributor* distributor = enemy->FoodBox();
  ItemBox* enemyBox = distributor ? distributor->MyBox() : nullptr;
  if (!enemyBox) throw std::runtime_error("the tutorial enemy has no food box (Enemy.distributor.myBox)");
  Queen& queen = TheQueen();
  ItemBox& box = PlayerBox();

  // Each step runs once for the present state before it is watched. Two of them watch the player's
  // box and one the enemy's, so there are three connections, and each must later be stopped on the
  // box it was made for.
  BoxTutorialGetToEnemyFood(*enemyBox);
  BoxTutorialDequeueStock(box);
  BoxTutorialQueen(box);
  engine::Connection dequeue = Watch(box, &TutorialManager::BoxTutorialDequeueStock);
  engine::Connection feeding = Watch(box, &TutorialManager::BoxTutorialQueen);
  engine::Connection enemyFood = Watch(*enemyBox, &TutorialManager::BoxTutorialGetToEnemyFood);

  const Handle<ItemBox> watched(&box);
  const Handle<ItemBox> watchedEnemy(enemyBox);
  const Handle<ItemBox> queenBox(queen.MyBox());
  const Handle<engine::GameObject> food(ObjectOf(distributor));
  const Handle<engine::GameObject> queenZone(ObjectOf(queen.FoodSweeper()));
  // Either sign of success will do: something has reached the queen's box, or the player already
  // carries an egg. The second lets the phase end even if the queen's box is empty again.
  co_await engine::WaitUntil(
      [queenBox, watched] {
        return (queenBox.Get() && queenBox->FindAnyItem()) || (watched.Get() && watched->FindItem(ItemType::Egg));
      },
      _ct);
  if (ItemBox* still = watched.Get()) {
    StopWatching(*still, dequeue);
    StopWatching(*still, feeding);
  }
  if (ItemBox* still = watchedEnemy.Get()) StopWatching(*still, enemyFood);
  // Which arrows stand depends on how far the player got when the wait ended, so all the
  // candidates are removed. ArrowManager ignores a target that is not registered.
  RemoveArrow(ObjectOf(FoodBoxPoint(true)));
  RemoveArrow(ObjectOf(takePoint_.Get()));
  RemoveArrow(food.Get());
  RemoveArrow(queenZone.Get());
  SetNextTutorial(Phase::Phase9Egg);
}

// ---- phases 9 and 10: the new ant -----------------------------------------------------------------

engine::Task<> TutorialManager::EggAsync() {
  const Handle<engine::GameObject> eggs(TheQueen().EggDistributor());
  AddArrow(eggs.Get(), 100);
  const Handle<AIAntPack> ant(&TutorialAnt(antEggTutorialRoom));
  ItemBox& box = PlayerBox();
  const Handle<ItemBox> watched(&box);
  // A box filled on the way (sand, food) cannot take the egg: the door and the store are shown
  // while it is full, or the phase could not end.
  BoxTutorialSandTrash(box);
  engine::Connection watch = Watch(box, &TutorialManager::BoxTutorialSandTrash);
  // A level above 0 means that the slot already has its ant, so no egg is needed any more and the
  // phase ends without one in the box.
  co_await engine::WaitUntil(
      [watched, ant] {
        return (watched.Get() && watched->FindItem(ItemType::Egg)) || (ant.Get() && ant->Level() > 0);
      },
      _ct);
  if (ItemBox* still = watched.Get()) StopWatching(*still, watch);
  // The door and the store may still be marked if the box was full just before the end, so their
  // arrows go together with the one on the eggs.
  RemoveArrow(DoorObject());
  RemoveArrow(ObjectOf(FoodBoxPoint(false)));
  RemoveArrow(eggs.Get());
  SetNextTutorial(Phase::Phase10NewAnt);
}

engine::Task<> TutorialManager::NewAntAsync() {
  AIAntPack& slot = TutorialAnt(antEggTutorialRoom);
  const ItemSweeper* sweeper = slot.EggSweeper();
  const Handle<engine::GameObject> eggPoint(ObjectOf(sweeper ? sweeper->WorkSpace() : nullptr));
  if (!eggPoint) throw std::runtime_error("the tutorial's ant slot has no egg point (eggSweeper.workSpace)");
  AddArrow(eggPoint.Get(), 100);
  const Handle<AIAntPack> ant(&slot);
  // The slot's level rising above 0 is the sign that the egg was delivered. Only after that are
  // the eggs made interactive and the next phase named.
  co_await engine::WaitUntil([ant] { return !ant.Get() || ant->Level() > 0; }, _ct);
  RemoveArrow(eggPoint.Get());
  SetEggsInteractive(true);
  SetNextTutorial(Phase::Phase10_A_WaitForUnlock_Review);
}

// ---- phases 21 and 20: the next rooms, the rating ---------------------------------------------------

engine::Task<> TutorialManager::WaitForReviewAsync() {
  const Handle<UnlockArea> area = reviewWaitUnlock;
  // A handle that is empty at the start is a set-up error and throws. An area that disappears
  // later counts as unlocked in the wait below, so the tutorial goes on.
  if (!area) throw std::runtime_error("reviewWaitUnlock is not set");
  co_await engine::WaitUntil([area] { return !area.Get() || area->IsCompletedMode(); }, _ct);
  co_await engine::Delay(WaitPhaseSeconds, _ct);
  // The dialog is optional, but when present it is awaited, so the next phase starts only after
  // ShowDialog has finished.
  if (ReviewDialog* dialog = reviewDialog.Get()) co_await dialog->ShowDialog(_ct);
  SetNextTutorial(Phase::Phase10_A_WaitForUnlock_Upgrade);
}

engine::Task<> TutorialManager::WaitForUpgradeUnlockAsync() {
  const Handle<UnlockArea> area = upgradeWaitUnlock;
  if (!area) throw std::runtime_error("upgradeWaitUnlock is not set");
  co_await engine::WaitUntil([area] { return !area.Get() || area->IsCompletedMode(); }, _ct);
  // The phase numbers do not give the order of play; each flow names its successor. From here it
  // goes to Phase2GemRoom, and GetGemAsync later leads on to Phase11Upgrade.
  SetNextTutorial(Phase::Phase2GemRoom);
}

// ---- phase 3: the first gems ----------------------------------------------------------------------

engine::Task<> TutorialManager::GetGemAsync() {
  const Handle<GemRock> rock = tutorialGem;
  if (!rock || !rock->GemCount() || !rock->MyWorkSpace()) {
    throw std::runtime_error("tutorialGem is not a gem rock with gems and a work space");
  }
  const Handle<engine::GameObject> zone(rock->MyWorkSpace()->gameObject());
  AddArrow(zone.Get(), 50);
  // A rock or counter that is gone reads as 0 gems, which satisfies all three waits below.
  auto gemsLeft = [rock] {
    const GemRock* gems = rock.Get();
    return gems && gems->GemCount() ? gems->GemCount()->Value() : 0;
  };
  // The player ant still mines: it works in the rock's open zone.
  auto playerMines = [rock] {
    const GemRock* gems = rock.Get();
    const Player* player = Player::Main();
    const Worker* ant = player ? player->Ant() : nullptr;
    return gems && ant && gems->IsActive() && gems->MyWorkSpace() && gems->MyWorkSpace()->FindWorker(*ant);
  };
  // Strictly below the limit: if LastGemsWithStick were 5, the stick would go off at 4 gems left,
  // not at 5.
  co_await engine::WaitUntil([gemsLeft] { return gemsLeft() < LastGemsWithStick; }, _ct);
  InputManager* input = InputManager::Main();
  if (input) input->SetActive(false);
  // The stick comes back when the rock is empty, and also when nothing mines it any more
  // (the ant was elsewhere, or collapsed): off for good it would end the tutorial here.
  co_await engine::WaitUntil([gemsLeft, playerMines] { return gemsLeft() <= 0 || !playerMines(); }, _ct);
  if (InputManager* again = InputManager::Main()) again->SetActive(true);
  // Passes at once when the rock is already empty. If the ant collapsed with 3 gems left, the
  // stick is back by now and this wait holds the phase until those 3 are mined too.
  co_await engine::WaitUntil([gemsLeft] { return gemsLeft() <= 0; }, _ct);
  RemoveArrow(zone.Get());
  SetNextTutorial(Phase::Phase11Upgrade);
}

// ---- phase 12: the upgrade menu -------------------------------------------------------------------

engine::Task<> TutorialManager::UpgradeStatePlayerAsync() {
  LevelMenuEntryService* entry = LevelMenuEntryService::Main();
  LevelMenuB* menu = levelMenuB.Get();
  if (!entry || !menu || !menu->BtnBack() || !menu->TabManager()) {
    throw std::runtime_error("the scene has no upgrade menu entry or levelMenuB with btnBack and rotationTabManager");
  }
  const Handle<engine::GameObject> entryPoint(entry->TutorialPoint());
  const Handle<LevelMenuB> theMenu(menu);
  const Handle<RotationTabManager> tabs(menu->TabManager());
  const Handle<engine::ui::Button> back(menu->BtnBack());
  AddArrow(entryPoint.Get(), 1);
  co_await engine::WaitUntil([theMenu] { return theMenu.Get() && theMenu->IsActive(); }, _ct);
  // The back button stays off during the lesson, so it cannot be used to leave the menu halfway.
  // It is switched on again below also when UpgradeTutorialB returns early without teaching
  // anything.
  back->interactable = false;
  co_await UpgradeTutorialB(WorkerType::Player, *tabs);

  // Saved as finished before the last step, so a scene change now does not replay the lesson.
  SetNextTutorial(Phase::PhaseLast);
  RemoveArrow(entryPoint.Get());
  if (!back) co_return;
  back->interactable = true;
  const Handle<engine::ui::RectTransform> backElement = UiElementOf(back.Get());
  // The x scale of -1 mirrors the arrow. The entry is removed by the same handle once the menu is
  // closed.
  Arrows().AddTarget2D(backElement, 1, Vector3(-35, -60, 0), Vector3(0.0f), Vector3(-1, 1, 1));
  // The back button's click closes the menu.
  co_await engine::WaitUntil([theMenu] { return !theMenu.Get() || !theMenu->IsActive(); }, _ct);
  if (ArrowManager* arrows = ArrowManager::Main()) arrows->RemoveTarget2D(backElement);
  // Undoes what UpgradeTutorialB leaves locked: the buttons of all types, the ring's rotation and
  // its forced selection. Menu and ring are tested separately, as either may be gone after the
  // wait.
  if (LevelMenuB* open = theMenu.Get()) {
    for (WorkerType type : kAllTypes) open->SetUpgradeButtonActive(type, true);
  }
  if (RotationTabManager* ring = tabs.Get()) {
    ring->SetRotateLock(RotationTabManager::RotateLock::Free);
    ring->ResetForceSelect();
  }
}

// Compares the gems held with the cost of the first rank, type by type. With costs of 5 and 2 and
// holdings of 5 and 1, the first type passes, as 5 is not below 5, and the second fails. A missing
// counter counts as 0 gems, and a track without ranks cannot be afforded.
bool TutorialManager::CanAfford(const LevelDesigner::UpgradeInfo& info) {
  const DataManager* data = DataManager::Main();
  if (!data || info.levelUpQueue.empty()) return false;
  const std::vector<int>& cost = info.GetNeedExp(0).counts;
  for (int type = 0; type < kGemTypeCount && type < static_cast<int>(cost.size()); ++type) {
    const LevelValue* held = GemRock::CounterOf(*data, static_cast<GemType>(type));
    if ((held ? held->Value() : 0) < cost[static_cast<std::size_t>(type)]) return false;
  }
  return true;
}

engine::Task<> TutorialManager::UpgradeTutorialB(WorkerType workerType, RotationTabManager& tabManager) {
  LevelDesigner* balance = LevelDesigner::Instance();
  LevelDesigner::UpgradeInfo* targetInfo = balance ? balance->GetUpgradeInfo(workerType) : nullptr;
  if (!targetInfo) throw std::runtime_error("the balance data has no upgrade track for the taught ant type");
  // This exit and the one for a player who cannot pay come before anything is locked, so a skipped
  // lesson leaves buttons and ring as they were.
  if (targetInfo->BeginUpgradeLevel() > 0) co_return;
  if (!CanAfford(*targetInfo)) {
    // A locked menu nobody can pay for would end the game here; the lesson is left out instead.
    engine::Log::WarningF("TutorialManager on '{}': the player cannot pay the {} type's first rank; the upgrade "
                          "lesson is skipped",
                          gameObject()->Path(), engine::EnumNames<WorkerType>::names[static_cast<int>(workerType)]);
    co_return;
  }
  LevelMenuB* menu = levelMenuB.Get();
  if (!menu) throw std::runtime_error("levelMenuB is not set");
  const Handle<LevelMenuB> theMenu(menu);
  const Handle<RotationTabManager> tabs(&tabManager);
  for (WorkerType type : kAllTypes) menu->SetUpgradeButtonActive(type, false);

  if (engine::GameObject* swipe = swipeTutorial.Get()) swipe->SetActive(true);
  if (engine::GameObject* vector = swipeVectorObject.Get()) vector->transform().SetLocalScale(Vector3(1, 1, 1));
  tabManager.SetRotateLock(RotationTabManager::RotateLock::Left);
  // The first swipe has to bring another type to the front. Otherwise the wait for the taught type
  // further down could be met without any swipe.
  co_await menu->WaitForNonTargetSelectedAsync(workerType, _ct);

  if (engine::GameObject* swipe = swipeTutorial.Get()) swipe->SetActive(true);
  // The x scale changes from 1 to -1, which mirrors the hint for the swipe back, and the ring's
  // lock changes with it.
  if (engine::GameObject* vector = swipeVectorObject.Get()) vector->transform().SetLocalScale(Vector3(-1, 1, 1));
  if (RotationTabManager* ring = tabs.Get()) ring->SetRotateLock(RotationTabManager::RotateLock::Right);
  if (LevelMenuB* open = theMenu.Get()) co_await open->WaitForTargetSelectedAsync(workerType, _ct);

  if (engine::GameObject* swipe = swipeTutorial.Get()) swipe->SetActive(false);
  if (RotationTabManager* ring = tabs.Get()) {
    // The selection is forced and the ring locked both ways, so the taught type stays in front
    // while its button waits for the click.
    ring->SetForceSelect(workerType);
    ring->SetRotateLock(RotationTabManager::RotateLock::Both);
  }
  LevelMenuB* open = theMenu.Get();
  if (!open) co_return;
  const Handle<engine::ui::RectTransform> button = UiElementOf(open->GetUpgradeButton(workerType));
  Arrows().AddTarget2D(button, 2, Vector3(50, 10, 0), Vector3(0.0f), Vector3(1, 1, 1));
  // Only the taught type's button comes on; the other types were switched off above and stay off
  // until the menu closes.
  open->SetUpgradeButtonActive(workerType, true);
  co_await engine::WaitUntil([targetInfo] { return targetInfo->BeginUpgradeLevel() > 0; }, _ct);
  // Off again after the first rank, so a further click cannot buy a second one before
  // UpgradeStatePlayerAsync releases all the buttons.
  if (LevelMenuB* still = theMenu.Get()) still->SetUpgradeButtonActive(workerType, false);
  if (ArrowManager* arrows = ArrowManager::Main()) arrows->RemoveTarget2D(button);
}
