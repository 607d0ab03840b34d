// The colony registry: the per-type re-plan batch, the colony events that raise it, slot
// counts, upgrade buffs, the food store's saved data and the map's tidying.
#include <gtest/gtest.h>

#include <functional>
#include <ostream>
#include <string>
#include <vector>

#include "AiColonyFixture.h"
#include "colony/QueenServices.h"
#include "engine/store/PlayerPrefs.h"
#include "engine/flow/Time.h"

namespace colony_test {
namespace {

using WorkType = WorkSpace::WorkType;

// Steps a small ant colony frame by frame and checks what its registry answers, signals and saves.
// A re-plan request for a worker type only raises a flag; the next frame serves the raised flags
// as one batch, clears them and fires OnAnyAntAIUpdate. Slot counts work differently and follow a
// level change within the same frame. Rooms are built before StartColony, and frames are then
// stepped so that start-up work settles before a case acts and compares. The parameterised suites
// add row structs on top of this fixture and reuse its manager and services.
class RegistryTest : public AiColonyFixture {
 protected:
  // Counts the worker ants' re-plans: each asks the gem rooms for a dig point once.
  void CountWorkerReplans() {
    // Replaces the gem room service with a counter. The null answer means no dig point is on
    // offer, so counting re-plans does not send the ants off to dig.
    Services().gemRoomDigPoint = [this]() -> WorkSpace* {
      ++replans;
      return nullptr;
    };
  }
  int replans = 0;
};

// ---- the batch -------------------------------------------------------------------------------

TEST_F(RegistryTest, ManyRequestsInOneFrameReplanEachSlotOnce) {
  // Two slots, so that re-plans and batches give different numbers: one batch must show up as 2
  // re-plans but only 1 OnAnyAntAIUpdate.
  MakeRoom(WorkerType::Work, {{.position = Vector3(-2, 0, 0)}, {.position = Vector3(2, 0, 0)}});
  StartColony();
  CountWorkerReplans();
  Frames(8);  // on the mesh, well before any periodic check
  // Start-up may already have made the ants choose, so the counter restarts here and the expected
  // values below count only the requests made by this test.
  replans = 0;
  int batches = 0;
  manager->OnAnyAntAIUpdate += [&] { ++batches; };

  // Five requests fold into one flag. Serving them one by one would give 5 x 2 = 10 re-plans
  // instead of 2.
  for (int i = 0; i < 5; ++i) manager->AIUpdateRequest(WorkerType::Work);
  EXPECT_TRUE(manager->IsAIUpdateRequested(WorkerType::Work));
  EXPECT_EQ(replans, 0);  // served by the next frame, not at once
  Frames();
  EXPECT_EQ(replans, 2);
  EXPECT_EQ(batches, 1);
  EXPECT_FALSE(manager->IsAIUpdateRequested(WorkerType::Work));
  // A further frame without a new request must leave the count at 2, which shows that the batch
  // took the flag down.
  Frames();
  EXPECT_EQ(replans, 2);
}

TEST_F(RegistryTest, RequestsRaisedDuringTheBatchAreDroppedUnlessTheTypeIsNew) {
  // No room is built here: a batch runs and fires its event even when the requested type has no
  // ants, so only the flags matter in this case.
  StartColony();
  Frames();
  // Sheff has to be known but not requested when the batch below runs. This also fixes the entry
  // order: Sheff is 0, Work becomes 1 and Battle, added during the batch, becomes 2.
  manager->AIUpdateRequest(WorkerType::Sheff);  // an entry, served and cleared
  Frames();
  ASSERT_FALSE(manager->IsAIUpdateRequested(WorkerType::Sheff));

  int batches = 0;
  manager->OnAnyAntAIUpdate += [&] {
    // The handler also runs for the second batch, the one that serves Battle. Returning early
    // keeps that batch from raising requests of its own, so the total stays at 2.
    if (++batches > 1) return;
    manager->AIUpdateRequest(WorkerType::Work);    // being served: dropped
    manager->AIUpdateRequest(WorkerType::Sheff);   // known, not requested: dropped too
    manager->AIUpdateRequest(WorkerType::Battle);  // first request ever: kept for the next frame
  };
  manager->AIUpdateRequest(WorkerType::Work);
  Frames();
  EXPECT_EQ(batches, 1);
  EXPECT_FALSE(manager->IsAIUpdateRequested(WorkerType::Work));
  EXPECT_FALSE(manager->IsAIUpdateRequested(WorkerType::Sheff));
  EXPECT_TRUE(manager->IsAIUpdateRequested(WorkerType::Battle));
  Frames();
  EXPECT_EQ(batches, 2);  // Battle
  Frames();
  EXPECT_EQ(batches, 2);
  // Entries in the order of their first request.
  ASSERT_EQ(manager->AiUpdateRequestFlags.size(), 3u);
  EXPECT_EQ(manager->AiUpdateRequestFlags[0].first, WorkerType::Sheff);
  EXPECT_EQ(manager->AiUpdateRequestFlags[2].first, WorkerType::Battle);
}

TEST_F(RegistryTest, ThreeRealSecondsAfterStartEveryKnownTypeReplansOnce) {
  StartColony();
  // The start-up timer raises only types that already have an entry, so Work is requested and
  // served once to create one. Battle gets none and must stay down.
  manager->AIUpdateRequest(WorkerType::Work);
  Frames();  // served
  engine::Time::SetTimeScale(0);  // real time still counts
  // A frame is 0.125 s, so these 20 frames end short of the three seconds and the flag must still
  // be down.
  Frames(20);                     // 2.5 s
  EXPECT_FALSE(manager->IsAIUpdateRequested(WorkerType::Work));
  // Looks for the flag in the short time between the frame that raises it and the frame that
  // serves it. Eight frames add one second, enough to cross the three-second mark; a negative
  // result would mean it was never seen.
  const int frames = FramesUntil([&] { return manager->IsAIUpdateRequested(WorkerType::Work); }, 8);
  EXPECT_GE(frames, 0);
  EXPECT_FALSE(manager->IsAIUpdateRequested(WorkerType::Battle));  // never requested: no entry
  // Also shows that asking about Battle on the line above did not create an entry for it.
  EXPECT_EQ(manager->AiUpdateRequestFlags.size(), 1u);
  Frames(40);
  EXPECT_FALSE(manager->IsAIUpdateRequested(WorkerType::Work));  // once only
}

// ---- colony events ---------------------------------------------------------------------------

// What an event row may reach.
struct EventScene {
  AntsManager& manager;
  AntRoom& feeders;
  AntRoom& fighters;
  // Stands in for the queen: the test body connects the subscribeQueenStateUpdate service to this
  // event, so a row can fire it by hand.
  engine::Event<>& queenState;
};

// One colony event and the single worker type whose flag it must raise; the flags of the other
// types must stay down.
struct EventRow {
  std::string name;
  std::function<void(EventScene&)> raise;
  WorkerType type;
};

// GoogleTest finds this overload through the namespace of the row type and prints the name in its
// messages instead of the raw bytes of the struct.
void PrintTo(const EventRow& row, std::ostream* out) { *out << row.name; }

class RegistryEventTest : public RegistryTest, public ::testing::WithParamInterface<EventRow> {};

TEST_P(RegistryEventTest, RaisesTheFlagOfOneType) {
  const EventRow& row = GetParam();
  engine::Event<> queenState;
  // Installed ahead of StartColony, so that a subscription made while the colony starts already
  // reaches queenState.
  Services().subscribeQueenStateUpdate = [&](std::function<void()> onUpdate, engine::CancellationToken lifetime) {
    queenState.Add(std::move(onUpdate), lifetime);
  };
  AntRoom* feeders = MakeRoom(WorkerType::Sheff, {{}});
  AntRoom* fighters = MakeRoom(WorkerType::Battle, {{}}, Vector3(8, 0, 0));
  StartColony();
  Frames(2);  // start-up box changes served
  const WorkerType types[] = {WorkerType::Player, WorkerType::Work, WorkerType::Battle, WorkerType::Sheff};
  // With every flag proven down, a flag that is up after the event can only come from the row.
  for (const WorkerType type : types) ASSERT_FALSE(manager->IsAIUpdateRequested(type));

  EventScene scene{*manager, *feeders, *fighters, queenState};
  // No frame may be stepped between the event and the checks, because the next batch would clear
  // the flag again.
  row.raise(scene);
  for (const WorkerType type : types) {
    EXPECT_EQ(manager->IsAIUpdateRequested(type), type == row.type) << static_cast<int>(type);
  }
}

// The flag follows the kind of event, not the room it came from: a box change in the fighters'
// room still calls Sheff, and a feeder that enters a fight calls Battle.
INSTANTIATE_TEST_SUITE_P(
    Events, RegistryEventTest,
    ::testing::Values(
        EventRow{"FoodStoreChange", [](EventScene& s) { s.feeders.FoodBox()->OnChange(); }, WorkerType::Sheff},
        EventRow{"OtherRoomBoxChange", [](EventScene& s) { s.fighters.FoodBox()->OnChange(); }, WorkerType::Sheff},
        EventRow{"AntCollapsedHome", [](EventScene& s) { s.manager.AddHungry(*s.fighters.antPacks[0]->AntWorker()); },
                 WorkerType::Sheff},
        EventRow{"SlotAntEntersAFight", [](EventScene& s) { s.feeders.antPacks[0]->AntWorker()->OnBattleStart(); },
                 WorkerType::Battle},
        EventRow{"QueenStateUpdate", [](EventScene& s) { s.queenState(); }, WorkerType::Sheff}),
    RowName<EventRow>);

TEST_F(RegistryTest, CollapsedAntsAreListedOnceAndLeaveWithTheirBooking) {
  StartColony();
  Worker* ant = MakeWorker("Ant");
  int changes = 0;
  manager->OnAnyAntHungryChange += [&] { ++changes; };
  manager->AddHungry(*ant);
  // The ant is already listed, so the second call must not signal a change.
  manager->AddHungry(*ant);
  EXPECT_EQ(changes, 1);
  manager->RemoveHungryAnt(*ant);
  // Removing an ant that is no longer listed is silent too: one signal for the add and one for the
  // first removal make 2.
  manager->RemoveHungryAnt(*ant);
  EXPECT_EQ(changes, 2);
  EXPECT_TRUE(manager->hungryAnts.empty());
}

// ---- slots and counts ------------------------------------------------------------------------

TEST_F(RegistryTest, CountsHatchedAndEmptySlotsByType) {
  AntRoom* workers = MakeRoom(WorkerType::Work, {{.level = 1}, {.level = 0}, {.level = 1}});
  AntRoom* fighters = MakeRoom(WorkerType::Battle, {{.level = 0}}, Vector3(8, 0, 0));
  AntRoom* feeders = MakeRoom(WorkerType::Sheff, {{.level = 1}}, Vector3(-8, 0, 0));
  // A slot without an ant is listed with its room but not registered.
  feeders->antPacks.emplace_back(GameObject::Create("EmptySlot")->AddComponent<AIAntPack>());
  StartColony();
  Frames();

  // Hatched slots are 2 workers, 0 fighters and 1 feeder, which gives 3; empty ones are 1 worker
  // and 1 fighter, which gives 2. The slot without an ant is in neither number.
  EXPECT_EQ(manager->GetAllAntCount(), 5);
  EXPECT_EQ(manager->GetAllActiveAntCount(), 3);
  EXPECT_EQ(manager->GetAllDisableAntCount(), 2);
  EXPECT_EQ(manager->GetAntCountFromType(WorkerType::Work), 2);
  EXPECT_EQ(manager->GetAntCountFromType(WorkerType::Battle), 0);
  // The list holds hatched and empty slots alike, hence 3 here against the count of 2 above.
  EXPECT_EQ(manager->GetAllAntsFromType(WorkerType::Work).size(), 3u);
  EXPECT_TRUE(manager->GetAllAntsFromType(WorkerType::Player).empty());

  const std::vector<engine::Handle<AIAntPack>>& all = manager->AllAntPacks();
  // The five registered slots plus the one without an ant: workers take 0 to 2, the fighter 3 and
  // the feeders 4 and 5, the last being EmptySlot.
  ASSERT_EQ(all.size(), 6u);  // rooms in list order, slots in room order
  EXPECT_EQ(all[0], workers->antPacks[0]);
  EXPECT_EQ(all[2], workers->antPacks[2]);
  EXPECT_EQ(all[3], fighters->antPacks[0]);
  EXPECT_EQ(all[5], feeders->antPacks[1]);
  EXPECT_TRUE(log().Contains("Ant slot 'EmptySlot' has no worker"));
}

// The queen asks for free slots on every feeder re-plan; the answer must follow a hatch at once.
TEST_F(RegistryTest, FreeSlotCountFollowsAHatchAtOnceAndADestroyedSlotFromTheNextFrame) {
  AntRoom* workers = MakeRoom(WorkerType::Work, {{.level = 0}, {.level = 0}, {.level = 0}});
  StartColony();
  Frames();
  ASSERT_EQ(manager->GetAllDisableAntCount(), 3);

  workers->antPacks[0]->AntWorker()->MyLevel()->SetValue(1);
  EXPECT_EQ(manager->GetAllDisableAntCount(), 2);  // in the same frame
  // Going back to level 0 frees the slot again, so the count has to follow changes in both
  // directions without a frame in between.
  workers->antPacks[0]->AntWorker()->MyLevel()->SetValue(0);
  EXPECT_EQ(manager->GetAllDisableAntCount(), 3);

  // Destruction takes effect at the end of the frame, so one frame is stepped before asking; 3
  // empty slots less the destroyed one leave 2.
  engine::Destroy(workers->antPacks[1]->gameObject());
  Frames();
  EXPECT_EQ(manager->GetAllDisableAntCount(), 2);
}

// Whether a slot waits for an ant, as the queen asks it: the registry's answer is the count's
// (above 0) wherever in the registry the empty slot stands, and follows hatches in the same frame.
struct AnyFreeRow {
  std::string name;
  std::vector<int> workLevels;    // first type registered
  std::vector<int> battleLevels;
  std::vector<int> sheffLevels;   // last type registered
  // The expected first answer. A level of 0 or below counts as free, so a battle level of -1 alone
  // makes it true.
  bool anyFree;
};

void PrintTo(const AnyFreeRow& row, std::ostream* out) { *out << row.name; }

class AnyFreeSlotTest : public RegistryTest, public ::testing::WithParamInterface<AnyFreeRow> {};

TEST_P(AnyFreeSlotTest, AnswersAsTheCountAndFollowsHatchesAtOnce) {
  const AnyFreeRow& row = GetParam();
  // Filled in the order the rooms are made, so front() is the first Work slot. The raw pointers
  // stay valid because this test destroys no slot.
  std::vector<AIAntPack*> slots;
  const auto room = [&](WorkerType type, const std::vector<int>& levels, Vector3 origin) {
    std::vector<SlotOptions> options;
    for (int level : levels) options.push_back({.level = level});
    for (const auto& slot : MakeRoom(type, options, origin)->antPacks) slots.push_back(slot.Get());
  };
  room(WorkerType::Work, row.workLevels, Vector3(0, 0, 0));
  room(WorkerType::Battle, row.battleLevels, Vector3(8, 0, 0));
  room(WorkerType::Sheff, row.sheffLevels, Vector3(-8, 0, 0));
  StartColony();
  Frames();
  const std::function<bool()>& anyFree = QueenServices::Current().anyFreeAntSlot;
  // Tests that the service is installed, not what it answers; the calls follow below.
  ASSERT_TRUE(anyFree);
  EXPECT_EQ(anyFree(), row.anyFree);
  EXPECT_EQ(anyFree(), manager->GetAllDisableAntCount() > 0);

  // Every slot hatched, then the first one emptied again, all in one frame.
  for (AIAntPack* slot : slots) slot->AntWorker()->MyLevel()->SetValue(1);
  EXPECT_FALSE(anyFree());
  // One emptied slot must turn the answer from false to true at once, which a result remembered
  // from the call just before would miss.
  slots.front()->AntWorker()->MyLevel()->SetValue(0);
  EXPECT_TRUE(anyFree());
  Frames();
  EXPECT_TRUE(anyFree());
}

INSTANTIATE_TEST_SUITE_P(
    Layouts, AnyFreeSlotTest,
    ::testing::Values(AnyFreeRow{"NoneEmpty", {1, 1}, {1}, {1}, false},
                      AnyFreeRow{"OnlyTheFirstRegisteredEmpty", {0, 1}, {1}, {1}, true},
                      AnyFreeRow{"OnlyTheLastRegisteredEmpty", {1, 1}, {1}, {0}, true},
                      AnyFreeRow{"OnlyOneInTheMiddleBelowZero", {1, 1}, {-1}, {1}, true},
                      AnyFreeRow{"AllEmpty", {0, 0}, {0}, {0}, true}),
    RowName<AnyFreeRow>);

// A destroyed slot leaves at its frame's end: the next frame's answer no longer counts it.
TEST_F(RegistryTest, AnyFreeSlotForgetsADestroyedEmptySlotFromTheNextFrame) {
  AntRoom* workers = MakeRoom(WorkerType::Work, {{.level = 1}, {.level = 0}});
  StartColony();
  Frames();
  const std::function<bool()>& anyFree = QueenServices::Current().anyFreeAntSlot;
  ASSERT_TRUE(anyFree());
  engine::Destroy(workers->antPacks[1]->gameObject());
  Frames();
  EXPECT_FALSE(anyFree());
}

TEST_F(RegistryTest, UpgradeRanksBecomeBuffsOfEverySlotAntAndThePlayerAnt) {
  LevelDesigner& design = *LevelDesigner::Instance();
  // Ranks are set before StartColony because the buffs are first applied when the colony is
  // created.
  design.GetUpgradeInfo(WorkerType::Battle)->SetBeginUpgradeLevel(2);  // hit points, then attack
  design.GetUpgradeInfo(WorkerType::Player)->SetBeginUpgradeLevel(1);  // hit points
  Worker* player = MakeWorker("Player", {.type = WorkerType::Player});
  // The player ant belongs to no slot, so the registry reaches it through this service when it
  // hands out buffs.
  Services().playerAnt = [player] { return player; };
  AntRoom* fighters = MakeRoom(WorkerType::Battle, {{}, {}});
  AntRoom* workers = MakeRoom(WorkerType::Work, {{}}, Vector3(8, 0, 0));
  StartColony();  // applies them at creation
  const LevelDesigner::BuffRates& rates = design.GetBuffRates();

  const LevelDesigner::BuffCounts battle = design.GetUpgradeInfo(WorkerType::Battle)->GetCurrentBuffStates();
  // If both counts were zero, the loop would compare zero with zero and prove nothing.
  ASSERT_GT(battle.hp + battle.attack, 0);
  for (const auto& slot : fighters->antPacks) {
    EXPECT_EQ(slot->AntWorker()->MyBuffState.hp, battle.hp * rates.hpRate);
    EXPECT_EQ(slot->AntWorker()->MyBuffState.attack, battle.attack * rates.atkRate);
  }
  EXPECT_EQ(player->MyBuffState.hp, rates.hpRate);
  EXPECT_EQ(SlotOf(*workers).AntWorker()->MyBuffState.hp, 0);

  design.GetUpgradeInfo(WorkerType::Work)->SetBeginUpgradeLevel(4);  // ..., hit points
  // Applies a rank changed while the colony runs. Rank 4 of Work contains one hit point buff, so
  // the worker goes from 0 to exactly one hpRate.
  manager->UpdateBuffStates();
  EXPECT_EQ(SlotOf(*workers).AntWorker()->MyBuffState.hp, rates.hpRate);
}

TEST_F(RegistryTest, FullPowerGivesEverySlotAntHugeStatistics) {
  // The second slot is not hatched, yet it must receive the same statistics as the first.
  AntRoom* fighters = MakeRoom(WorkerType::Battle, {{}, {.level = 0}});
  StartColony();
  Frames();
  manager->DebugFullPower();
  for (const auto& slot : fighters->antPacks) {
    Worker& ant = *slot->AntWorker();
    EXPECT_GE(ant.GetAttackDamage(), 99999);
    // The buff comes on top of the fixed value, so it is added to the expected maximum.
    EXPECT_EQ(ant.hp->MaxValue(), 999999 + ant.hp->hpBuff);
    EXPECT_EQ(ant.MyBox()->stockPoints.size(), 100u);
  }
}

// ---- the food store ----------------------------------------------------------------------------

struct OverflowRow {
  std::string name;
  std::string saved;
  int count;
  std::string expected;
};

void PrintTo(const OverflowRow& row, std::ostream* out) { *out << row.name; }

class AddOverFlowDataTest : public RegistryTest, public ::testing::WithParamInterface<OverflowRow> {};

TEST_P(AddOverFlowDataTest, AppendsFoodDigitsToTheStoresItemString) {
  const OverflowRow& row = GetParam();
  AntRoom* store = MakeRoom(WorkerType::Sheff, {});
  StartColony();
  Frames();
  ItemBox& box = *store->FoodBox();
  box.SetItemSave(row.saved);
  manager->AddOverFlowData(row.count);
  EXPECT_EQ(box.ItemSave(), row.expected);
  // The new string must already be in the preferences under the store's path, not only in the box.
  EXPECT_EQ(engine::PlayerPrefs::GetString(ItemBox::ToSavePath(box.myPath), ""), row.expected);
  EXPECT_EQ(box.GetOverFlowItemCount(ItemType::Food), 0);  // not the overflow count
}

INSTANTIATE_TEST_SUITE_P(Rows, AddOverFlowDataTest,
                         ::testing::Values(OverflowRow{"IntoAnEmptyStore", "", 3, "111"},
                                           OverflowRow{"AfterWhatIsSaved", "02", 2, "0211"},
                                           OverflowRow{"BeyondTheStockPoints", "1", 4, "11111"},
                                           OverflowRow{"NothingForZero", "0", 0, "0"}),
                         RowName<OverflowRow>);

TEST_F(RegistryTest, AddOverFlowDataWithoutAFoodStoreDoesNothing) {
  // Only the box of a Sheff room serves as the food store, so this worker room's box must stay
  // untouched.
  AntRoom* workers = MakeRoom(WorkerType::Work, {});
  StartColony();
  manager->AddOverFlowData(3);
  EXPECT_EQ(engine::PlayerPrefs::GetString(ItemBox::ToSavePath(workers->FoodBox()->myPath), ""), "");
}

// Overflow food counts under the old and current store paths, before and after the start. With 5
// old and 2 current, the result is 0 and 7; emptying the old count keeps a later start from adding
// it again.
struct MergeRow {
  std::string name;
  std::string oldPath;
  std::string path;
  int oldCount;
  int count;
  int expectedOld;
  int expected;
};

void PrintTo(const MergeRow& row, std::ostream* out) { *out << row.name; }

class MergeOldDataTest : public RegistryTest, public ::testing::WithParamInterface<MergeRow> {};

TEST_P(MergeOldDataTest, RunsAtStart) {
  const MergeRow& row = GetParam();
  LevelDesigner& design = *LevelDesigner::Instance();
  // Paths and counts must be in place before StartColony, since the merge runs during the start.
  design.foodBoxPathOldWorld2 = row.oldPath;
  design.foodBoxPath = row.path;
  ItemBox::SetOverFlowItemCount(row.path, ItemType::Food, row.count);
  ItemBox::SetOverFlowItemCount(row.oldPath, ItemType::Food, row.oldCount);
  StartColony();
  Frames();
  EXPECT_EQ(ItemBox::GetOverFlowItemCount(row.oldPath, ItemType::Food), row.expectedOld);
  EXPECT_EQ(ItemBox::GetOverFlowItemCount(row.path, ItemType::Food), row.expected);
}

// In the equal-path row both counts share one entry, so moving food would double or wipe it; it
// has to stay at 5.
INSTANTIATE_TEST_SUITE_P(Rows, MergeOldDataTest,
                         ::testing::Values(MergeRow{"MovesOldFoodIntoTheCurrentStore", "Old/Box", "New/Box", 5, 2, 0, 7},
                                           MergeRow{"NothingSavedUnderTheOldPath", "Old/Box", "New/Box", 0, 2, 0, 2},
                                           MergeRow{"EqualPathsAreLeftAlone", "Same/Box", "Same/Box", 5, 5, 5, 5}),
                         RowName<MergeRow>);

// ---- the map ---------------------------------------------------------------------------------

TEST_F(RegistryTest, MapHidesEditorObjectsAtCreationAndTheOuterGroundAtStart) {
  GameObject* marker = GameObject::Create("Marker");
  GameObject* ground = GameObject::Create("OuterGround");
  GameObject* object = GameObject::Create("Map");
  // The object is inactive while the component is added, which delays its creation step until the
  // fields below are filled in and SetActive(true) runs it.
  object->SetActive(false);
  auto* mapManager = object->AddComponent<MapManager>();
  mapManager->disableRenderers.emplace_back(marker);
  mapManager->outerGround = ground;
  object->SetActive(true);
  EXPECT_FALSE(marker->activeSelf());
  // The outer ground goes through a later step than the marker: it is still shown after creation
  // and hidden only once a frame has run the component's start.
  EXPECT_TRUE(ground->activeSelf());
  Frames();
  EXPECT_FALSE(ground->activeSelf());
  EXPECT_EQ(MapManager::Main(), mapManager);
}

}  // namespace
}  // namespace colony_test
