// Item hand-over works: what a completion moves between an ant's box and the boxes of the
// colony, which zones stay open or close afterwards, and that no item is lost when a box
// refuses it. Real workers walk into or stand in real trigger zones.
#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <memory>
#include <ostream>
#include <string>
#include <vector>

#include "colony/FoodEmitter.h"
#include "colony/ItemCollector.h"
#include "colony/ItemDistributor.h"
#include "colony/ItemEmitter.h"
#include "colony/ItemSweeper.h"
#include "colony/WorkPresenterSand.h"
#include "data/LevelDesigner.h"
#include "engine/core/Log.h"
#include "engine/physics/Collider.h"
#include "shell/PoolManager.h"
#include "AntFixture.h"

namespace {

using colony_test::WorkerOptions;
using engine::GameObject;
using engine::Vector3;
using WorkType = WorkSpace::WorkType;

// An unlock area as far as digging needs it: the remaining sand.
class SandArea : public engine::Component, public ISandStack {
  ENGINE_COMPONENT(SandArea)
 public:
  // Tests set this directly and read it back after a completion. The setter stores whatever it is
  // given, without clamping, so a work that takes sand from an empty area would show up here as
  // -1.
  int count = 0;
  int StackSandCount() const override { return count; }
  void SetStackSandCount(int value) override { count = value; }
};

// GoogleTest builds the test's full name from this string, so every row of a suite needs its own
// name, made of letters and digits without spaces, such as "FullBox".
template <class Case>
std::string RowName(const ::testing::TestParamInfo<Case>& row) {
  return row.param.name;
}

// The usual order in these tests is: build zones, boxes and works, run one frame so that they
// start, load the boxes, run 4 frames of 0.125 s so that the items land, then place the ant.
// Loading earlier would clash with the boxes' restore, and placing the ant earlier would let it
// meet items that cannot be taken yet.
class HandOverTest : public colony_test::AntFixture {
 protected:
  const Vector3 kAway{-100, 0, 0};

  // A closed work space: a 4x2x4 trigger around `position`.
  WorkSpace* MakeZone(const std::string& name, WorkType type, const std::function<void(WorkSpace&)>& configure = {},
                      Vector3 position = Vector3(0), GameObject* parent = nullptr) {
    GameObject* object = GameObject::Create(name);
    object->SetActive(false);  // fields first, then Awake closes it
    if (parent) object->SetParent(parent, false);
    // Set after parenting, so the zone stands at `position` whatever the parent did to its
    // transform.
    object->transform().SetPosition(position);
    auto* trigger = object->AddComponent<engine::BoxCollider>();
    trigger->isTrigger = true;
    trigger->size = {4, 2, 4};
    auto* space = object->AddComponent<WorkSpace>();
    space->type = type;
    space->baseWorkTime = 0.5f;  // 4 frames at speed 1
    space->workCollider = trigger;
    // Runs after the defaults above, so a test can override any of them, and before activation, so
    // Awake already sees the result.
    if (configure) configure(*space);
    object->SetActive(true);
    return space;
  }

  // `points` is how many items the box can show. A limited box refuses items beyond that, while an
  // unlimited one goes on counting them: with 5 points and 30 food, 5 are shown and 25 are counted
  // as overflow.
  static ItemBox* MakeBox(const std::string& name, int points, bool unlimited = false, Vector3 position = Vector3(0)) {
    GameObject* object = GameObject::Create(name);
    object->transform().SetPosition(position);
    auto* box = object->AddComponent<ItemBox>();
    // The name doubles as the path under which the box is saved, the same string that the static
    // SetOverFlowItemCount takes. Boxes of one test therefore need different names. Setting the
    // fields on an active object is early enough, because the restore waits for the box's start.
    box->myPath = name;
    box->isNotLimit = unlimited;
    for (int i = 0; i < points; ++i) {
      GameObject* point = GameObject::Create("Point" + std::to_string(i));
      point->SetParent(object, false);
      // Stacks the points upwards from the box: point 0 at height 0, point 1 at 0.25, point 2 at
      // 0.5.
      point->transform().SetLocalPosition(Vector3(0, 0.25f * static_cast<float>(i), 0));
      box->stockPoints.emplace_back(point);
    }
    return box;
  }

  // A work component whose fields are set before its creation callback runs.
  template <class T>
  static T* MakeWork(const std::string& name, const std::function<void(T&)>& configure, GameObject* parent = nullptr) {
    GameObject* object = GameObject::Create(name);
    object->SetActive(false);
    if (parent) object->SetParent(parent, false);
    auto* work = object->AddComponent<T>();
    // Called without a check, unlike in MakeZone, so an empty function would throw here.
    configure(*work);
    object->SetActive(true);
    return work;
  }

  // A worker standing away from every zone, without navigation, set up like its slot would.
  static Worker* MakeAnt(const std::string& name, WorkerType type = WorkerType::Work, int boxPoints = 2) {
    // Without an agent nothing moves the ant by itself: it stays outside the 4 x 4 zones until
    // Place puts it into one. The two default stock points leave room for a second item, which
    // some tests rely on to show that a box was not the limit.
    WorkerOptions options;
    options.position = Vector3(-100, 0, 0);
    options.agent = false;
    options.type = type;
    options.boxPoints = boxPoints;
    return colony_test::MakeWorker(name, options);
  }

  // Uses the same template that ItemsOut counts by, so items made here are part of that count too.
  static Item* NewItem(ItemType type) {
    return ItemEmitter::TakeFromPool(LevelDesigner::Instance()->GetItemTemplate(type), Vector3(0));
  }

  // Boxes restore at their start, so load them after the first frame; items take 0.5 s to land
  // before they can be taken out again.
  static void Load(ItemBox& box, const std::vector<ItemType>& types) {
    // A failed ASSERT leaves just this function, not the calling test, which then runs on with a
    // box that is short of items.
    for (ItemType type : types) ASSERT_TRUE(box.Enqueue(*NewItem(type)));
  }

  // The jump itself triggers nothing: the zone takes the ant in during a following frame, so run
  // frames before expecting any effect.
  static void Place(Worker& worker, const WorkSpace& space) { worker.transform().SetPosition(space.transform().position()); }
  // One digit for each shown item, the number of its ItemType: sand is 0, food 1 and egg 2, so
  // "11" means two food items and "" an empty box. Overflow counts are not part of the string.
  static std::string Carried(const Worker& worker) { return worker.MyBox()->ItemSave(); }
  // Looks at the trigger itself. Whether a work is attached is a separate question, answered by
  // IsSetAnyWork, and several tests check both because the two have to change together.
  static bool IsOpen(const WorkSpace& space) { return space.workCollider->enabled(); }

  // Pooled items of a type that are handed out (shown in a box or in flight).
  static int ItemsOut(ItemType type) {
    // Counts across all boxes and flights of the test, so it reveals an item that was lost or
    // doubled even when every box's save string looks right.
    return PoolManager::GetActiveObjectCount(*LevelDesigner::Instance()->GetItemTemplate(type)->GetComponent<Item>());
  }

  // Counts the completions of a zone.
  static std::shared_ptr<int> CountCompletions(WorkSpace& space) {
    // The handler shares ownership of the counter, so the number stays valid for as long as the
    // zone holds the handler, even after the test body has returned.
    auto count = std::make_shared<int>(0);
    space.OnComplete += [count] { ++*count; };
    return count;
  }

  // Puts an object on the stock point of the item that the ant's box hands out next, while the
  // box announces that change (before the item has left its point): the box fills up meanwhile.
  static void BlockNextFreedPoint(ItemBox& box) {
    // Makes the handler work once. The box announces later changes as well, and a second blocker
    // is not wanted. Call this after loading the box, because the first change of any kind uses it
    // up.
    auto armed = std::make_shared<bool>(true);
    const engine::Handle<ItemBox> handle(&box);
    box.OnChangeValue += [armed, handle](ItemBox&) {
      if (!*armed || !handle) return;
      *armed = false;
      GameObject* blocker = GameObject::Create("Blocker");
      // A child under a stock point makes the point count as taken although Items knows nothing of
      // it. Point 0 is the one being freed just because the ant's box has a single point in the
      // test that uses this.
      blocker->SetParent(handle->stockPoints[0].Get(), false);
    };
  }
};

// ---- content -------------------------------------------------------------------------------

TEST_F(HandOverTest, WorksAreBuiltFromSceneFilesByName) {
  // Covers the kinds of reference a scene file can hold for these works: component ids ("box",
  // "zone"), an object id ("area"), an enum value by name ("Egg"), a plain number and resource
  // paths ("Items/Food").
  engine::Scene& scene = LoadSceneText(R"({"objects": [
    {"name": "Zone", "components": [{"type": "BoxCollider", "id": "trigger", "fields": {"isTrigger": true}},
                                    {"type": "WorkSpace", "id": "zone", "fields": {"workCollider": "trigger"}}]},
    {"name": "Box", "components": [{"type": "ItemBox", "id": "box", "fields": {"myPath": "SceneBox"}}]},
    {"name": "Area", "id": "area"},
    {"name": "Works", "components": [
      {"type": "ItemDistributor", "fields": {"myBox": "box", "workSpace": "zone"}},
      {"type": "ItemSweeper", "fields": {"box": "box", "workSpace": "zone", "isAllType": true, "type": "Egg",
                                         "sweepPointIfNullBox": "area"}},
      {"type": "FoodEmitter", "fields": {"foodCount": 12, "myBox": "box", "foodTemplate": "Items/Food"}},
      {"type": "ItemCollector", "fields": {"myBox": "box", "myWorkSpace": "zone"}},
      {"type": "WorkPresenterSand", "fields": {"myUnlockArea": "area", "myWorkSpace": "zone"}},
      {"type": "ItemEmitter", "fields": {"itemTemplate": "Items/Egg"}}]}]})",
                "Works");
  GameObject* works = nullptr;
  for (GameObject* root : scene.GetRootGameObjects()) {
    if (root->name() == "Works") works = root;
  }
  ASSERT_NE(works, nullptr);
  EXPECT_NE(works->GetComponent<ItemDistributor>()->MyBox(), nullptr);
  EXPECT_EQ(works->GetComponent<ItemSweeper>()->type, ItemType::Egg);
  // The default is 30, so 12 can only have come from the scene text.
  EXPECT_EQ(works->GetComponent<FoodEmitter>()->foodCount, 12);
  EXPECT_NE(works->GetComponent<ItemCollector>()->myWorkSpace.Get(), nullptr);
  EXPECT_NE(works->GetComponent<WorkPresenterSand>()->myUnlockArea.Get(), nullptr);
  EXPECT_EQ(works->GetComponent<ItemEmitter>()->itemTemplate.name(), "Items/Egg");
}

// ---- distributor -----------------------------------------------------------------------------

TEST_F(HandOverTest, DistributorOfTwoItemsClosesWhenEmptyAndReopensWithAFreshTimerWhenRefilled) {
  colony_test::MakeFloor();
  // With isDontAutoRemove the work stays attached after a completion, so the ant can take both
  // items in one visit. The zone closes when the distributor finds its box empty.
  WorkSpace* zone = MakeZone("FoodBoxZone", WorkType::GetFood, [](WorkSpace& s) { s.isDontAutoRemove = true; });
  ItemBox* box = MakeBox("EnemyFood", 3, false, Vector3(0, 0, 3));
  auto* distributor = MakeWork<ItemDistributor>("Distributor", [&](ItemDistributor& d) {
    d.myBox = box;
    d.workSpace = zone;
  });
  int announced = 0;
  distributor->OnCompleteOneShot += [&] { ++announced; };
  WorkerOptions options;
  options.position = Vector3(-6, 0, 0);
  Worker* ant = colony_test::MakeWorker("Ant", options);  // walks, two stock points
  Frames();
  EXPECT_FALSE(IsOpen(*zone));  // the empty box closed it at its start

  Load(*box, {ItemType::Food, ItemType::Food});
  EXPECT_TRUE(IsOpen(*zone));
  Frames(4);
  engine::Forget(ant->MoveToAsync(zone->transform().position(), ant->Ct), "walk in");
  // FramesUntil gives a negative number when the condition does not come true within its limit, so
  // the >= 0 is what makes this wait fail.
  ASSERT_GE(FramesUntil([&] { return Carried(*ant).size() == 1; }), 0);
  EXPECT_FLOAT_EQ(zone->BeginWorkTime, 0.0f);  // the box change restarted the timer
  EXPECT_TRUE(zone->FindWorker(*ant));
  EXPECT_EQ(announced, 1);

  ASSERT_GE(FramesUntil([&] { return Carried(*ant).size() == 2; }), 0);
  EXPECT_EQ(Carried(*ant), "11");
  EXPECT_EQ(box->ItemSave(), "");
  // Taking the second item empties the box and closes the zone. Both sides have to let go: the
  // zone lists no worker, and the ant's BeginWorks has no entry left that would hold it to a
  // closed zone.
  EXPECT_FALSE(IsOpen(*zone));
  EXPECT_FALSE(zone->IsSetAnyWorker());
  EXPECT_TRUE(ant->BeginWorks.empty());
  EXPECT_EQ(announced, 1);  // once only

  Frames(3);
  // An egg reopens even a GetFood zone: what counts for opening is that the box holds something,
  // not its type.
  Load(*box, {ItemType::Egg});
  EXPECT_TRUE(IsOpen(*zone));
  EXPECT_FLOAT_EQ(zone->BeginWorkTime, 0.0f);
  Frames();
  EXPECT_FALSE(zone->FindWorker(*ant));  // it stands inside, but its box is full
}

struct RefusingAntCase {
  const char* name;
  bool blockedPoint;  // the point is taken by something else: the box is not full, yet refuses
};

void PrintTo(const RefusingAntCase& row, std::ostream* out) { *out << row.name; }

// Both rows must end alike, whether the ant's box is full by count or just has its one point
// occupied.
class DistributorRefusedTest : public HandOverTest, public ::testing::WithParamInterface<RefusingAntCase> {};

TEST_P(DistributorRefusedTest, ItemStaysInTheDistributorsBoxAndNothingIsAnnounced) {
  const RefusingAntCase& row = GetParam();
  // A General zone takes the ant in even with a full box, which the GetFood zone of the previous
  // test does not. The work therefore completes, and the refusal happens during the hand-over
  // itself.
  WorkSpace* zone = MakeZone("FoodBoxZone", WorkType::General, [](WorkSpace& s) { s.isDontAutoRemove = true; });
  ItemBox* box = MakeBox("EnemyFood", 3);
  auto* distributor = MakeWork<ItemDistributor>("Distributor", [&](ItemDistributor& d) {
    d.myBox = box;
    d.workSpace = zone;
  });
  int announced = 0;
  distributor->OnCompleteOneShot += [&] { ++announced; };
  const auto completions = CountCompletions(*zone);
  Worker* ant = MakeAnt("Ant", WorkerType::Work, 1);
  Frames();
  Load(*box, {ItemType::Food, ItemType::Food});
  if (row.blockedPoint) {
    GameObject::Create("Blocker")->SetParent(ant->MyBox()->stockPoints[0].Get(), false);
  } else {
    // Sand rather than food, so the ant's own item ("0") cannot be mistaken for one handed over
    // ("1").
    Load(*ant->MyBox(), {ItemType::Sand});
  }
  Frames(4);
  Place(*ant, *zone);
  // 8 frames are 1 s, twice the work time of 0.5 s, so the first completion is followed by several
  // more attempts.
  Frames(8);
  EXPECT_GT(*completions, 1);  // a kept zone completes again every frame, and again changes nothing
  EXPECT_EQ(box->ItemSave(), "11");
  // The save string, the item list and the pool count below are checked separately, since an item
  // put back wrongly could leave one of them right and another wrong.
  EXPECT_EQ(box->Items.size(), 2u);
  EXPECT_EQ(Carried(*ant), row.blockedPoint ? "" : "0");
  EXPECT_EQ(announced, 0);
  EXPECT_EQ(ItemsOut(ItemType::Food), 2);
}

INSTANTIATE_TEST_SUITE_P(Ants, DistributorRefusedTest,
                         ::testing::Values(RefusingAntCase{"FullBox", false}, RefusingAntCase{"BlockedPoint", true}),
                         RowName<RefusingAntCase>);

TEST_F(HandOverTest, DistributorNoticesCountsWrittenWithoutAnEventAtItsThreeSecondCheck) {
  WorkSpace* zone = MakeZone("FoodStoreTake", WorkType::GetFood, [](WorkSpace& s) { s.isDontAutoRemove = true; });
  // Unlimited, because the count written below is overflow: food that exists as a number without
  // an item on a stock point.
  ItemBox* store = MakeBox("FoodStore", 2, true);
  MakeWork<ItemDistributor>("Distributor", [&](ItemDistributor& d) {
    d.myBox = store;
    d.workSpace = zone;
  });
  Frames();
  ASSERT_FALSE(IsOpen(*zone));
  // The static call gets a path and not the box, so no OnChangeValue is raised and the distributor
  // cannot react at once.
  ItemBox::SetOverFlowItemCount("FoodStore", ItemType::Food, 5);  // like a reward written straight to the save
  // Together with the first frame these are 20 frames of 0.125 s. The two expectations sit half a
  // second before and after the 3 s check, so a frame more or less does not matter.
  Frames(19);  // 2.5 s since the distributor started
  EXPECT_FALSE(IsOpen(*zone));
  Frames(8);  // 3.5 s
  EXPECT_TRUE(IsOpen(*zone));
}

// ---- sweeper ---------------------------------------------------------------------------------

TEST_F(HandOverTest, FoodSweeperTakesNothingFromASandCarrierAndReopens) {
  // This zone drops its work at completion, so the sweeper has to attach itself again even when it
  // took nothing. Otherwise one ant with the wrong item would shut the store for all later ones.
  WorkSpace* zone = MakeZone("FoodStorePut", WorkType::General);
  ItemBox* store = MakeBox("FoodStore", 3, true);
  auto* sweeper = MakeWork<ItemSweeper>("Sweeper", [&](ItemSweeper& s) {
    s.box = store;
    s.workSpace = zone;
    s.type = ItemType::Food;
  });
  int swept = 0;
  sweeper->OnComplete += [&] { ++swept; };
  const auto completions = CountCompletions(*zone);
  Worker* ant = MakeAnt("Ant");
  Frames();
  Load(*ant->MyBox(), {ItemType::Sand});
  Frames(4);
  Place(*ant, *zone);
  ASSERT_GE(FramesUntil([&] { return *completions == 2; }), 0);  // re-opened and took the ant in again
  EXPECT_EQ(Carried(*ant), "0");
  EXPECT_EQ(store->ItemSave(), "");
  EXPECT_EQ(swept, 0);
  EXPECT_TRUE(zone->IsSetAnyWork());
  EXPECT_TRUE(IsOpen(*zone));
}

TEST_F(HandOverTest, SweeperIntoAOnePointEggBoxFillsItWithTheFirstEggAndStaysClosed) {
  WorkSpace* zone = MakeZone("EggPlace", WorkType::SetEgg);
  ItemBox* eggBox = MakeBox("SlotEgg", 1);
  auto* sweeper = MakeWork<ItemSweeper>("Sweeper", [&](ItemSweeper& s) {
    s.box = eggBox;
    s.workSpace = zone;
    s.type = ItemType::Egg;
  });
  int swept = 0;
  sweeper->OnComplete += [&] { ++swept; };
  Worker* first = MakeAnt("First");
  Worker* second = MakeAnt("Second");
  Frames();
  Load(*first->MyBox(), {ItemType::Egg});
  Load(*second->MyBox(), {ItemType::Egg});
  Frames(4);
  Place(*first, *zone);
  // One frame of lead makes sure that the first ant is the one whose egg is taken.
  Frames();
  Place(*second, *zone);
  ASSERT_GE(FramesUntil([&] { return swept == 1; }), 0);
  EXPECT_EQ(Carried(*first), "");
  EXPECT_EQ(eggBox->ItemSave(), "2");
  // 20 frames are 2.5 s, five times the work time: plenty for the second egg to be taken if the
  // zone had reopened.
  Frames(20);
  EXPECT_EQ(swept, 1);
  EXPECT_EQ(Carried(*second), "2");
  EXPECT_FALSE(zone->IsSetAnyWork());
  EXPECT_FALSE(IsOpen(*zone));
}

TEST_F(HandOverTest, SweeperWithoutABoxRaisesOnCompleteOnlyWhenTheThrownItemHasLanded) {
  WorkSpace* zone = MakeZone("FeedingSpot", WorkType::FeedFood);
  GameObject* mouth = GameObject::Create("Mouth");
  mouth->transform().SetPosition(Vector3(0, 0, 5));
  auto* sweeper = MakeWork<ItemSweeper>("Sweeper", [&](ItemSweeper& s) {
    s.workSpace = zone;
    s.type = ItemType::Food;
    s.SetSweepPointIfNullBox(mouth);
  });
  int swept = 0;
  sweeper->OnComplete += [&] { ++swept; };
  Worker* feeder = MakeAnt("Feeder", WorkerType::Sheff);
  Frames();
  Load(*feeder->MyBox(), {ItemType::Food});
  Frames(4);
  // Fetched while the item is still in the box, because the box no longer lists it once it has
  // been thrown.
  const engine::Handle<Item> food(feeder->MyBox()->Items.front().Get());
  Place(*feeder, *zone);
  ASSERT_GE(FramesUntil([&] { return Carried(*feeder).empty(); }), 0);
  EXPECT_EQ(swept, 0);
  // The item belongs to the mouth from the moment it is thrown, while completion waits for the
  // landing.
  EXPECT_EQ(food->gameObject()->parent(), mouth);
  EXPECT_TRUE(zone->IsSetAnyWork());  // a sweeper without a box never closes
  // It is open whether the frame in which the throw began counts towards it. Two more frames thus
  // make 0.25 to 0.375 s, and four make 0.5 to 0.625 s, which puts the 0.5 s landing between the
  // two groups of checks.
  Frames(2);  // at most 0.375 s of the throw
  EXPECT_EQ(swept, 0);
  EXPECT_TRUE(food->gameObject()->activeSelf());
  Frames(2);  // at least 0.5 s
  EXPECT_EQ(swept, 1);
  EXPECT_FALSE(food->gameObject()->activeSelf());
  EXPECT_EQ(ItemsOut(ItemType::Food), 0);
}

// ---- dump ------------------------------------------------------------------------------------

struct DumpCase {
  const char* name;
  WorkerType type;
  // For both sand items together: 2 x 10 = 20 for an ant that pays, 0 for one that does not.
  int hpLost;
};

void PrintTo(const DumpCase& row, std::ostream* out) { *out << row.name; }

class DumpTest : public HandOverTest, public ::testing::WithParamInterface<DumpCase> {};

TEST_P(DumpTest, TwoSandItemsCostOnlyAWorkerAntTenHitPointsEach) {
  const DumpCase& row = GetParam();
  WorkSpace* zone = MakeZone("Dump", WorkType::TrashSand);
  // Without a box of its own the collector throws the sand onto the dump, so it has no capacity
  // that could close the zone.
  MakeWork<ItemCollector>("Collector", [&](ItemCollector& c) { c.myWorkSpace = zone; });
  Worker* ant = MakeAnt("Ant", row.type);
  Frames();
  // Enough for both items: 30 - 20 leaves 10, so the full cost is visible and the ant does not run
  // out of hit points.
  ant->hp->SetHPValue(30);
  Load(*ant->MyBox(), {ItemType::Sand, ItemType::Sand});
  Frames(4);
  Place(*ant, *zone);
  ASSERT_GE(FramesUntil([&] { return Carried(*ant).empty(); }), 0);
  EXPECT_EQ(ant->HPValue(), 30 - row.hpLost);
  EXPECT_TRUE(zone->IsSetAnyWork());  // a dump is always open
  Frames(4);
  EXPECT_EQ(ItemsOut(ItemType::Sand), 0);  // thrown onto the dump and back in the pool
  EXPECT_FALSE(zone->FindWorker(*ant));    // nothing left to dump
}

INSTANTIATE_TEST_SUITE_P(AntTypes, DumpTest,
                         ::testing::Values(DumpCase{"WorkerAnt", WorkerType::Work, 20},
                                           DumpCase{"PlayerAnt", WorkerType::Player, 0},
                                           DumpCase{"FeederAnt", WorkerType::Sheff, 0}),
                         RowName<DumpCase>);

TEST_F(HandOverTest, SandStillLandingOnTheAntIsNeitherTakenNorPaidForInHitPoints) {
  WorkSpace* zone = MakeZone("Dump", WorkType::TrashSand);
  auto* collector = MakeWork<ItemCollector>("Collector", [&](ItemCollector& c) { c.myWorkSpace = zone; });
  // A Work ant is the type that pays for dumping, so unchanged hit points really mean that nothing
  // was charged.
  Worker* ant = MakeAnt("Ant", WorkerType::Work);
  Frames();
  ant->hp->SetHPValue(30);
  Load(*ant->MyBox(), {ItemType::Sand});  // jumping onto the ant for half a second
  // Called directly in the frame of loading. Going through the zone would take 0.5 s of work, by
  // which time the sand would have landed.
  collector->CollectItem(*ant);
  EXPECT_EQ(ant->HPValue(), 30);
  EXPECT_EQ(Carried(*ant).size(), 1u);
}

TEST_F(HandOverTest, AThrowOntoTheDumpHopsAlongZAndASecondThrowLandsTheFirstAtOnce) {
  auto* collector = GameObject::Create("Collector")->AddComponent<ItemCollector>();
  Frames();
  Item* first = NewItem(ItemType::Sand);
  Item* second = NewItem(ItemType::Sand);
  first->transform().SetPosition(Vector3(2, 1, 0));
  collector->TrashItem(*first);
  Frames(2);
  // After 2 x 0.125 = 0.25 s the item is in mid-flight. It started at z = 0, so a z above 0.5
  // shows the hop, while x may stray up to 1 from its start at 2 and y keeps its start value of 1.
  const Vector3 midway = first->transform().position();
  EXPECT_GT(midway.z, 0.5f);
  EXPECT_LE(std::abs(midway.x - 2), 1.0f);
  EXPECT_FLOAT_EQ(midway.y, 1.0f);

  // The collector has a single jump, DoJump, for all throws. Starting the next one must finish the
  // running one first, or the first item would hang in the air and not return to the pool.
  collector->TrashItem(*second);
  EXPECT_FALSE(first->gameObject()->activeSelf());  // back in the pool
  EXPECT_TRUE(collector->DoJump().IsActive());
  // The second throw runs its full time from its own start: 4 frames are 0.5 s.
  Frames(4);
  EXPECT_FALSE(second->gameObject()->activeSelf());
  EXPECT_FALSE(collector->DoJump().IsActive());
}

// ---- digging spot ----------------------------------------------------------------------------

TEST_F(HandOverTest, PresenterWithOneSandLeftGivesItReopensAndThenStaysClosed) {
  WorkSpace* zone = MakeZone("DigSpot", WorkType::GetSand);
  auto* area = GameObject::Create("Area")->AddComponent<SandArea>();
  area->count = 1;
  auto* presenter = MakeWork<WorkPresenterSand>("Presenter", [&](WorkPresenterSand& p) {
    p.myUnlockArea = area->gameObject();
    p.myWorkSpace = zone;
  });
  const auto completions = CountCompletions(*zone);
  Worker* ant = MakeAnt("Ant");
  Frames();
  // The field holds a plain object; the presenter looks up the ISandStack on it by itself. Without
  // this check a failed lookup would show up only as a zone that gives no sand.
  ASSERT_EQ(presenter->MyUnlockArea(), area);
  Place(*ant, *zone);
  ASSERT_GE(FramesUntil([&] { return *completions == 1; }), 0);
  EXPECT_EQ(Carried(*ant), "0");
  EXPECT_EQ(area->count, 0);
  // The count is already 0 here, yet the presenter attaches itself once more. It closes for good
  // at the next completion, when it finds no sand to give.
  EXPECT_TRUE(zone->IsSetAnyWork());
  EXPECT_TRUE(IsOpen(*zone));

  // The ant has a second free stock point, so its unchanged "0" shows that the area ran out and
  // not that the box was full.
  ASSERT_GE(FramesUntil([&] { return *completions == 2; }), 0);
  EXPECT_EQ(Carried(*ant), "0");
  EXPECT_EQ(area->count, 0);
  EXPECT_FALSE(zone->IsSetAnyWork());
  EXPECT_FALSE(IsOpen(*zone));
}

TEST_F(HandOverTest, PresenterKeepsTheSandCountWhenTheAntCannotCarryTheSand) {
  WorkSpace* zone = MakeZone("DigSpot", WorkType::GetSand);
  auto* area = GameObject::Create("Area")->AddComponent<SandArea>();
  area->count = 5;
  MakeWork<WorkPresenterSand>("Presenter", [&](WorkPresenterSand& p) {
    p.myUnlockArea = area->gameObject();
    p.myWorkSpace = zone;
  });
  const auto completions = CountCompletions(*zone);
  Worker* ant = MakeAnt("Ant", WorkerType::Work, 1);
  Frames();
  Place(*ant, *zone);
  // One frame is enough to be taken in but is well short of the 4 frames of work, so the box can
  // still be filled before the completion.
  Frames();
  ASSERT_TRUE(zone->FindWorker(*ant));
  Load(*ant->MyBox(), {ItemType::Food});  // its box fills after it was taken in
  ASSERT_GE(FramesUntil([&] { return *completions == 1; }), 0);
  // The count may go down only for sand that the ant really received. Otherwise each failed dig
  // would remove sand from the area with no item to show for it.
  EXPECT_EQ(area->count, 5);
  EXPECT_EQ(Carried(*ant), "1");
  EXPECT_EQ(ItemsOut(ItemType::Sand), 0);
  EXPECT_TRUE(zone->IsSetAnyWork());  // open for the next digger
  EXPECT_TRUE(IsOpen(*zone));
}

// ---- food emitter ----------------------------------------------------------------------------

TEST_F(HandOverTest, ButcheringFillsAnUnlimitedEnemyBoxWithThirtyFoodAndShowsItsDistributor) {
  ItemBox* enemyBox = MakeBox("EnemyFood", 5, true, Vector3(0, 0, 3));
  // Stands for the hidden food stand of a living enemy: the zone is its child and the distributor
  // sits on it, so both come into play when the emitter activates this object. The zone is 20
  // units away so that the ant at the butcher's spot does not touch it.
  GameObject* distributorObject = GameObject::Create("ItemDistributor");
  distributorObject->SetActive(false);
  WorkSpace* foodZone = MakeZone("FoodBoxZone", WorkType::GetFood, [](WorkSpace& s) { s.isDontAutoRemove = true; },
                                 Vector3(20, 0, 0), distributorObject);
  auto* distributor = distributorObject->AddComponent<ItemDistributor>();
  distributor->myBox = enemyBox;
  distributor->workSpace = foodZone;
  auto* emitter = MakeWork<FoodEmitter>("FoodEmitter", [&](FoodEmitter& e) {
    e.myBox = enemyBox;
    e.foodTemplate = engine::ResourceRef<GameObject>("Items/Food");
    e.distributor = distributor;
  });
  // foodCount was not set above, so this checks the default that the expectations below divide up:
  // 5 shown + 25 counted = 30.
  EXPECT_EQ(emitter->foodCount, 30);
  WorkSpace* butcher = MakeZone("Butcher", WorkType::Butcher);
  Worker* ant = MakeAnt("Butcher", WorkerType::Battle);
  Frames();
  // The emitter has no zone field set; the work is attached from outside, and a single completion
  // uses it up.
  butcher->SetWork(*emitter, true);  // the enemy died
  Place(*ant, *butcher);
  ASSERT_GE(FramesUntil([&] { return distributorObject->activeSelf(); }), 0);
  EXPECT_EQ(enemyBox->Items.size(), 5u);
  EXPECT_EQ(enemyBox->ItemSave(), "11111");
  EXPECT_EQ(enemyBox->GetOverFlowItemCount(ItemType::Food), 25);
  EXPECT_TRUE(IsOpen(*foodZone));
  EXPECT_TRUE(foodZone->IsSetAnyWork());
  EXPECT_FALSE(butcher->IsSetAnyWork());  // the emitter does not attach itself again
  Frames(4);
  EXPECT_EQ(ItemsOut(ItemType::Food), 5);  // the counted ones went back to the pool after landing
}

// ---- refused deliveries ----------------------------------------------------------------------

struct RefusedDeliveryCase {
  const char* name;
  bool collector;      // else a sweeper
  bool antFillsToo;    // the ant's box fills up while the item is out
};

void PrintTo(const RefusedDeliveryCase& row, std::ostream* out) { *out << row.name; }

class RefusedDeliveryTest : public HandOverTest, public ::testing::WithParamInterface<RefusedDeliveryCase> {};

// Follows the item through both fallbacks. It leaves the ant, the full box refuses it, and it is
// offered back to the ant. If the ant's point has been taken meanwhile, the pool is the last
// resort, and a warning records the loss.
TEST_P(RefusedDeliveryTest, TheItemGoesBackToTheAntOrElseToThePoolWithAWarning) {
  const RefusedDeliveryCase& row = GetParam();
  const ItemType carried = row.collector ? ItemType::Sand : ItemType::Egg;
  // A kept zone into a full limited box: the only way a receiving box refuses.
  WorkSpace* zone = MakeZone("Zone", row.collector ? WorkType::TrashSand : WorkType::SetEgg,
                             [](WorkSpace& s) { s.isDontAutoRemove = true; });
  ItemBox* full = MakeBox("FullBox", 1);
  int swept = 0;
  if (row.collector) {
    MakeWork<ItemCollector>("Collector", [&](ItemCollector& c) {
      c.myBox = full;
      c.myWorkSpace = zone;
    });
  } else {
    auto* sweeper = MakeWork<ItemSweeper>("Sweeper", [&](ItemSweeper& s) {
      s.box = full;
      s.workSpace = zone;
      s.type = ItemType::Egg;
    });
    sweeper->OnComplete += [&] { ++swept; };
  }
  const auto completions = CountCompletions(*zone);
  Worker* ant = MakeAnt("Ant", WorkerType::Work, 1);
  Frames();
  ant->hp->SetHPValue(100);
  Load(*full, {carried});
  Load(*ant->MyBox(), {carried});
  Frames(4);
  // Armed after loading and landing, so the first change the handler sees is the item leaving for
  // the delivery.
  if (row.antFillsToo) BlockNextFreedPoint(*ant->MyBox());
  Place(*ant, *zone);
  ASSERT_GE(FramesUntil([&] { return *completions == 1; }), 0);

  const std::string digit(1, static_cast<char>('0' + static_cast<int>(carried)));
  EXPECT_EQ(full->ItemSave(), digit);
  EXPECT_EQ(swept, 0);
  EXPECT_EQ(Carried(*ant), row.antFillsToo ? "" : digit);
  // One item sits in the full box in either case. The second is back with the ant (2 out) or in
  // the pool (1 out).
  EXPECT_EQ(ItemsOut(carried), row.antFillsToo ? 1 : 2);
  EXPECT_EQ(log().Contains(engine::LogLevel::Warning, "went back to the pool"), row.antFillsToo);
}

INSTANTIATE_TEST_SUITE_P(Works, RefusedDeliveryTest,
                         ::testing::Values(RefusedDeliveryCase{"SweeperBackToAnt", false, false},
                                           RefusedDeliveryCase{"SweeperToPool", false, true},
                                           RefusedDeliveryCase{"CollectorBackToAnt", true, false},
                                           RefusedDeliveryCase{"CollectorToPool", true, true}),
                         RowName<RefusedDeliveryCase>);

// For each row preloaded + emitted has to exceed boxPoints, or nothing would be refused: 1 + 1
// into 1 point leaves one over, 0 + 5 into 3 points leaves two.
struct RefusingEmitterCase {
  const char* name;
  bool foodEmitter;  // else an item emitter
  int boxPoints;
  int preloaded;
  int emitted;
};

void PrintTo(const RefusingEmitterCase& row, std::ostream* out) { *out << row.name; }

class RefusingEmitterTest : public HandOverTest, public ::testing::WithParamInterface<RefusingEmitterCase> {};

TEST_P(RefusingEmitterTest, ItemsTheBoxRefusesGoBackToThePool) {
  const RefusingEmitterCase& row = GetParam();
  ItemBox* box = MakeBox("LimitedBox", row.boxPoints);
  Frames();
  for (int i = 0; i < row.preloaded; ++i) Load(*box, {ItemType::Food});
  const auto food = engine::ResourceRef<GameObject>("Items/Food");
  if (row.foodEmitter) {
    auto* emitter = MakeWork<FoodEmitter>("FoodEmitter", [&](FoodEmitter& e) {
      e.myBox = box;
      e.foodTemplate = food;
      e.foodCount = row.emitted;
    });
    emitter->EmitFoods();
  } else {
    auto* emitter = MakeWork<ItemEmitter>("ItemEmitter", [&](ItemEmitter& e) { e.itemTemplate = food; });
    for (int i = 0; i < row.emitted; ++i) emitter->EmitItem(*box);
  }
  // A full box of food reads as one '1' per point, such as "111" for three. No frame runs after
  // the emitting, so refused items must be back in the pool as soon as the call returns.
  EXPECT_EQ(box->ItemSave(), std::string(static_cast<std::size_t>(row.boxPoints), '1'));
  EXPECT_EQ(ItemsOut(ItemType::Food), row.boxPoints);
  EXPECT_TRUE(log().Contains(engine::LogLevel::Warning, "refused the Food item"));
}

INSTANTIATE_TEST_SUITE_P(Emitters, RefusingEmitterTest,
                         ::testing::Values(RefusingEmitterCase{"ItemEmitterIntoFullBox", false, 1, 1, 1},
                                           RefusingEmitterCase{"FoodEmitterOfFiveIntoThreePoints", true, 3, 0, 5}),
                         RowName<RefusingEmitterCase>);

}  // namespace
