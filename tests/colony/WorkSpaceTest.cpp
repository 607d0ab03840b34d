// Work spaces: who is admitted, who counts as working, how progress grows and completes, and
// what a completion closes, keeps and hands to the attached work.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <functional>
#include <memory>
#include <ostream>
#include <string>
#include <utility>
#include <vector>

#include "colony/ColonyRegistration.h"
#include "colony/Indicator.h"
#include "colony/ItemBox.h"
#include "colony/WorkSpace.h"
#include "colony/Worker.h"
#include "data/DataTypes.h"
#include "data/LevelDesigner.h"
#include "engine/core/Engine.h"
#include "engine/core/Find.h"
#include "engine/flow/Time.h"
#include "engine/navigation/NavFloor.h"
#include "engine/navigation/NavMeshAgent.h"
#include "engine/physics/Collider.h"
#include "engine/testing/EngineFixture.h"
#include "engine/testing/MathAssertions.h"
#include "engine/ui/Image.h"
#include "shell/PoolManager.h"
#include "shell/ShellTypes.h"

namespace {

using engine::GameObject;
using engine::Vector3;
using WorkType = WorkSpace::WorkType;

// A work that records who completed it and, when told, attaches itself again like most works.
class TestWork : public engine::Component, public IWork {
  ENGINE_COMPONENT(TestWork)
 public:
  // Must point at the zone before a completion arrives with `reattach` on, because ICompleteAction
  // goes through this handle without checking it. Attach() fills it in before it hands the work
  // over.
  engine::Handle<WorkSpace> space;
  bool reattach = false;
  std::function<void(Worker&)> onComplete;
  std::vector<std::string> completedBy;

  // The name is recorded first, so a callback already finds its own completion in `completedBy`.
  // Reattaching comes last because it opens the zone again: a callback run after it could no
  // longer observe the closed and detached state that the auto-remove test checks.
  void ICompleteAction(Worker& beginWorker) override {
    completedBy.push_back(beginWorker.name());
    if (onComplete) onComplete(beginWorker);
    if (reattach) space->SetWork(*this, true);
  }
};

using Names = std::vector<std::string>;

// What an ant carries before it meets a zone. FoodOverflowOnly is kept apart from Food because
// that item goes in through the box's overflow call and takes no stock point, and the stash and
// feed rules treat the two differently.
enum class Carry { Nothing, Sand, Food, Egg, FoodOverflowOnly };

// Builds the test name from the row. GoogleTest accepts only letters, digits and underscores here
// and wants the names unique within a suite, so a new row needs a `name` that keeps to this.
template <class Case>
std::string RowName(const ::testing::TestParamInfo<Case>& row) {
  return row.param.name;
}

class WorkSpaceTest : public engine::testing::EngineFixture {
 protected:
  // Exact in binary, so progress sums land on the base times without rounding.
  static constexpr float kDt = 0.25f;
  // Far from the places where the tests put their zones, which lie between x = -50 and x = 40, so
  // a new ant touches no trigger until a test moves it.
  const Vector3 kAway{100, 0, 0};

  // The types are registered before any scene is read, since scene text names its components by
  // type, as the first test does with WorkSpace. The scene loaded here is empty, so each test
  // starts without objects of its own.
  WorkSpaceTest() : EngineFixture(ANTCOLONY_TEST_CONTENT_DIR) {
    RegisterDataTypes();
    RegisterShellTypes();
    RegisterColonyTypes();
    LoadSceneText(R"({"objects": []})", "Game");
  }

  // Time passes only through here, in steps of 0.25 s, which is why the tests count in frames: 2 s
  // of work at speed 1 is 8 frames, 0.5 s is 2.
  void Frames(int count = 1) { Step(count, kDt); }

  // A closed work space around `position`: a 4x2x4 trigger, a gauge object and a gauge image.
  WorkSpace* MakeZone(WorkType type, const std::function<void(WorkSpace&)>& configure = {},
                      Vector3 position = Vector3(0)) {
    GameObject* object = GameObject::Create("Zone" + std::to_string(++zones_));
    object->SetActive(false);  // fields first, then Awake closes it
    object->transform().SetPosition(position);
    auto* trigger = object->AddComponent<engine::BoxCollider>();
    trigger->isTrigger = true;
    trigger->size = {4, 2, 4};
    auto* space = object->AddComponent<WorkSpace>();
    space->type = type;
    space->workCollider = trigger;
    GameObject* gauge = GameObject::Create("Gauge");
    gauge->SetParent(object);
    // One object serves as both the thing shown and hidden and the carrier of the image, so
    // `gaugeObjects[0]` tells whether the gauge is visible and Gauge() how full it is.
    space->gaugeObjects.emplace_back(gauge);
    space->gaugeImage = gauge->AddComponent<engine::ui::Image>();
    // Runs after the defaults above, so it can override any of them, including the trigger's size,
    // and before activation, so the zone wakes with the final values.
    if (configure) configure(*space);
    object->SetActive(true);
    return space;
  }

  // Attaches a recording work, which opens the work space.
  static TestWork* Attach(WorkSpace& space, bool reattach = false) {
    // The work lives on an object of its own, so closing, disabling or destroying the zone does
    // not take the recorded completions with it. The zone must have no work yet: SetWork ignores a
    // second one, as the progress reset test shows.
    auto* work = GameObject::Create("Work")->AddComponent<TestWork>();
    work->space = &space;
    work->reattach = reattach;
    space.SetWork(*work, true);
    return work;
  }

  // A worker away from every zone, with a box of `boxPoints` stock points and `hp` hit points.
  Worker* MakeWorker(const std::string& name, int hp = 10, int boxPoints = 1, bool unlimitedBox = false) {
    GameObject* object = GameObject::Create(name);
    object->SetActive(false);
    // The counter spaces the ants 10 apart along x, at 100, 110, 120 and so on, so that their
    // bodies do not overlap before a test places them.
    object->transform().SetPosition(kAway + Vector3(static_cast<float>(workers_++) * 10, 0, 0));
    auto* body = object->AddComponent<engine::SphereCollider>();
    body->radius = 0.3f;
    auto* worker = object->AddComponent<Worker>();
    worker->myCollider = body;

    GameObject* hpObject = GameObject::Create(name + "HP");
    // Parented under the still inactive ant before its components are added, so the hit points
    // wake together with the ant, after `defaultValue` and `hp` are set. The box below follows the
    // same order.
    hpObject->SetParent(object, false);
    auto* saved = hpObject->AddComponent<LevelValue>();
    saved->defaultValue = hp;
    auto* hitPoint = hpObject->AddComponent<HitPoint>();
    hitPoint->hp = saved;
    worker->hp = hitPoint;

    GameObject* boxObject = GameObject::Create(name + "Box");
    boxObject->SetParent(object, false);
    auto* box = boxObject->AddComponent<ItemBox>();
    box->myPath = name + "Box";
    box->isSave = false;
    box->isNotLimit = unlimitedBox;
    // The number of points is the room in the box: with the default of one, a single item fills
    // it, which is how the admission rows get a full box. Zero points leave no place for a shown
    // item.
    for (int i = 0; i < boxPoints; ++i) {
      GameObject* point = GameObject::Create("Point" + std::to_string(i));
      point->SetParent(boxObject, false);
      box->stockPoints.emplace_back(point);
    }
    worker->myBox = box;
    // Last on purpose: hit points, box and collider are linked by now, so nothing on the ant wakes
    // with a missing reference.
    object->SetActive(true);
    return worker;
  }

  // An own-progress gauge for spread work spaces.
  static Indicator* GiveIndicator(Worker& worker) {
    GameObject* object = GameObject::Create(worker.name() + "Indicator");
    object->SetActive(false);
    object->SetParent(worker.gameObject(), false);
    auto* indicator = object->AddComponent<Indicator>();
    indicator->gauge = object->AddComponent<engine::ui::Image>();
    object->SetActive(true);
    worker.spreadIndicator = indicator;
    return indicator;
  }

  // Boxes restore at their start, so load them after the first frame.
  static void Load(Worker& worker, Carry carry) {
    ItemBox& box = *worker.MyBox();
    // There is no default branch, so a new Carry value needs its own case or the box stays empty
    // without a word. Food and FoodOverflowOnly load the same item type and differ only in the
    // call that takes it in.
    switch (carry) {
      case Carry::Nothing: return;
      case Carry::FoodOverflowOnly: box.AddOverFlowItem(ItemType::Food); return;
      case Carry::Sand: box.Enqueue(*NewItem(ItemType::Sand)); return;
      case Carry::Food: box.Enqueue(*NewItem(ItemType::Food)); return;
      case Carry::Egg: box.Enqueue(*NewItem(ItemType::Egg)); return;
    }
  }

  // Copies the level designer's template for the type through the pool. Both the template and its
  // Item component must exist, since the results are used unchecked. The copy is activated here,
  // before it goes into a box.
  static Item* NewItem(ItemType type) {
    auto* templateItem = LevelDesigner::Instance()->GetItemTemplate(type)->GetComponent<Item>();
    Item* item = PoolManager::InstantiateObject(*templateItem, true);
    item->gameObject()->SetActive(true);
    return item;
  }

  // Only moves the ant; the zone notices during the next frame. That frame already counts as work:
  // three frames after placing an ant at speed 1, the progress is 3 * 0.25 = 0.75.
  static void Place(Worker& worker, const WorkSpace& space) { worker.transform().SetPosition(space.transform().position()); }
  // Puts the ant 50 off the line on which new ants start. The exit is noticed in the next frame,
  // and that frame adds no progress. Ants sent away share one spot, so use it for one at a time.
  void SendAway(Worker& worker) const { worker.transform().SetPosition(kAway + Vector3(0, 0, 50)); }

  // The ant's side of an admission. The zone keeps its own list, read through FindWorker, and the
  // admission test checks both because they have to agree.
  static bool Lists(const Worker& worker, const WorkSpace& space) {
    return std::any_of(worker.BeginWorks.begin(), worker.BeginWorks.end(),
                       [&](const engine::Handle<WorkSpace>& w) { return w.Get() == &space; });
  }
  // The filled share of the shared progress, progress over base time: 0.75 s of 2 s reads 0.375.
  static float Gauge(const WorkSpace& space) { return space.gaugeImage->fillAmount; }

  // A floor for walking ants, 60 by 60 around the origin.
  static void MakeWalkFloor() {
    // The box is 1 high and centred at y = -0.5, so its top lies at y = 0, the height at which the
    // ants are placed.
    GameObject* floor = GameObject::Create("Floor");
    floor->transform().SetPosition(Vector3(0, -0.5f, 0));
    floor->AddComponent<engine::NavFloor>()->size = {60, 1, 60};
  }
  // A battle zone 40 wide that takes long to work, attached to the queen.
  WorkSpace* MakeLongBattleZone(int queueOffset) {
    // A base time of 100 s keeps the zone from completing within the few frames a test runs, so no
    // completion clears the list midway. The trigger covers x from -20 to 20 but z only from -2 to
    // 2, which leaves ants at z = 10 or 18 outside it.
    WorkSpace* zone = MakeZone(WorkType::Battle, [&](WorkSpace& s) {
      s.baseWorkTime = 100;
      s.queueOffset = queueOffset;
      s.workCollider->GetComponent<engine::BoxCollider>()->size = {40, 2, 4};
    });
    Attach(*zone);
    return zone;
  }
  // A worker with a navigation agent of speed 1 at `position`.
  Worker* MakeWalkingWorker(const std::string& name, const Vector3& position) {
    Worker* ant = MakeWorker(name);
    // Speed 1 keeps the walks long. A trip from x = -15 to x = 15 takes about 30 s, or 120 frames,
    // so an ant sent off is still under way when a test asks about it.
    auto* agent = ant->gameObject()->AddComponent<engine::NavMeshAgent>();
    agent->SetSpeed(1);
    ant->nav = agent;
    ant->transform().SetPosition(position);
    return ant;
  }
  // Three battle zones (one ahead of `space` in an ant's list, one only a target) and four ants
  // off the triggers and apart: three admitted to `space` and headed for `goal`, the walker on its
  // way past the standing ones, `late` not yet admitted anywhere.
  struct KeptAnswerScene {
    // Both kept-answer tests unpack this struct by position with structured bindings. The members
    // share two pointer types, so a changed order would still compile and quietly swap zones or
    // ants.
    WorkSpace* space;
    WorkSpace* before;
    WorkSpace* goal;
    Worker* first;
    Worker* second;
    Worker* late;
    Worker* walker;
  };
  // Leaves both kept answers at "no": three ants are admitted to `space`, but their target is
  // `goal`. The steps that follow can then turn one ant at a time towards `space`.
  KeptAnswerScene MakeKeptAnswerScene() {
    MakeWalkFloor();
    KeptAnswerScene scene{};
    scene.space = MakeLongBattleZone(0);
    scene.before = MakeLongBattleZone(-1);
    scene.goal = MakeLongBattleZone(0);  // never admits: only a target
    scene.goal->gameObject()->transform().SetPosition(Vector3(0, 0, -20));
    scene.first = MakeWalkingWorker("First", Vector3(-10, 0, 10));
    scene.second = MakeWalkingWorker("Second", Vector3(0, 0, 10));
    scene.late = MakeWalkingWorker("Late", Vector3(10, 0, 10));
    scene.walker = MakeWalkingWorker("Walker", Vector3(-15, 0, 18));
    // Lets the agents settle on the floor before one of them is given a destination.
    Frames(2);
    for (Worker* ant : {scene.first, scene.second, scene.walker}) {
      // Called directly because the ants stand outside the trigger. No physics contact then adds
      // or removes them behind the test's back, and a list changes only when a step says so.
      scene.space->OnTriggerEnter(*ant->myCollider);
      ant->SetTargetWorkSpace(scene.goal);
    }
    // The walker's path runs along z = 18, 8 away from the ants standing at z = 10, so it does not
    // push them into motion. EXPECT is used because ASSERT cannot stand in a function that returns
    // a value; callers check HasFailure() instead.
    EXPECT_TRUE(scene.walker->nav->SetDestination(Vector3(15, 0, 18)));
    Frames(4);
    EXPECT_GT(scene.walker->MoveSpeed(), WorkSpace::StillSpeed);
    return scene;
  }

 private:
  // Numbers the zones so that their object names differ.
  int zones_ = 0;
  int workers_ = 0;
};

// Reads a zone from scene text rather than building it in code, so the names of fields and enum
// values, and links by id, are covered here. No work is attached, which is why the collider and
// the gauge are expected to be off.
TEST_F(WorkSpaceTest, SceneDataSetsTheFieldsAndTheZoneStartsClosed) {
  LoadSceneText(R"({"objects": [
    {"name": "Gauge", "id": "gauge"},
    {"name": "Dig", "components": [
      {"type": "BoxCollider", "id": "trigger", "fields": {"isTrigger": true}},
      {"type": "WorkSpace", "fields": {"type": "GetSand", "baseWorkTime": 3, "workCollider": "trigger",
        "gaugeObjects": ["gauge"], "workMotion": "AnyWork", "isSpreadWork": true, "queueOffset": 2}}]}]})");
  auto* space = engine::FindObjectOfType<WorkSpace>();
  ASSERT_NE(space, nullptr);
  EXPECT_EQ(space->Type(), WorkType::GetSand);
  EXPECT_FLOAT_EQ(space->BaseWorkTime(), 3.0f);
  EXPECT_EQ(space->workMotion, Ant::Motion::AnyWork);
  EXPECT_EQ(space->QueueOffset(), 2);
  // Nothing in the scene sets `isDontAutoRemove`. Spread work alone is enough to turn auto-removal
  // off, because its ants stay and go on with their own timers.
  EXPECT_FALSE(space->IsAutoRemove());
  EXPECT_FALSE(space->Active());
  EXPECT_FALSE(space->workCollider->enabled());
  EXPECT_FALSE(space->gaugeObjects[0]->activeSelf());
  EXPECT_FALSE(space->IsSetAnyWork());
}

// ---- admission -----------------------------------------------------------------------------

struct AdmissionCase {
  const char* name;
  WorkType type;
  int hp;
  Carry carry;
  bool admitted;
};

// GoogleTest finds this by argument type and prints the row's name in a failure instead of the raw
// bytes of the struct. The other case types have one for the same reason.
void PrintTo(const AdmissionCase& row, std::ostream* out) { *out << row.name; }

class WorkSpaceAdmissionTest : public WorkSpaceTest, public ::testing::WithParamInterface<AdmissionCase> {};

// Takes one row through a fixed order: the first frame starts the box, then the load goes in, then
// the ant is placed, and one more frame lets the trigger admit or refuse it. Loading after the
// placing would test the rule against an empty box.
TEST_P(WorkSpaceAdmissionTest, AdmitsByTheRuleOfItsType) {
  const AdmissionCase& row = GetParam();
  WorkSpace* space = MakeZone(row.type);
  Attach(*space);
  const bool overflowOnly = row.carry == Carry::FoodOverflowOnly;
  // For the overflow row the box gets no stock points and no limit, so the food has no point to be
  // shown on. Other rows get one point, so one item makes the box full.
  Worker* worker = MakeWorker("Ant", row.hp, overflowOnly ? 0 : 1, overflowOnly);
  Frames();
  Load(*worker, row.carry);
  Place(*worker, *space);
  Frames();
  EXPECT_EQ(space->FindWorker(*worker), row.admitted);
  EXPECT_EQ(Lists(*worker, *space), row.admitted);
}

// Battle, butcher and gem work turn away an ant with 0 hit points, while a full box does not
// matter for gems. Collecting food, eggs or sand needs room, and sand takes even a downed ant that
// has it. Stashing, feeding, setting eggs and trashing need the matching item on a stock point:
// overflow food is not enough, nor is sand for feeding. General work admits an ant that is both
// down and full.
INSTANTIATE_TEST_SUITE_P(
    Types, WorkSpaceAdmissionTest,
    ::testing::Values(AdmissionCase{"BattleAlive", WorkType::Battle, 10, Carry::Nothing, true},
                      AdmissionCase{"BattleDown", WorkType::Battle, 0, Carry::Nothing, false},
                      AdmissionCase{"ButcherDown", WorkType::Butcher, 0, Carry::Nothing, false},
                      AdmissionCase{"GemAliveWithFullBox", WorkType::GetGem, 10, Carry::Food, true},
                      AdmissionCase{"GemDown", WorkType::GetGem, 0, Carry::Nothing, false},
                      AdmissionCase{"GetFoodWithRoom", WorkType::GetFood, 10, Carry::Nothing, true},
                      AdmissionCase{"GetFoodFull", WorkType::GetFood, 10, Carry::Sand, false},
                      AdmissionCase{"GetEggFull", WorkType::GetEgg, 10, Carry::Food, false},
                      AdmissionCase{"GetSandFull", WorkType::GetSand, 10, Carry::Sand, false},
                      AdmissionCase{"GetSandDownWithRoom", WorkType::GetSand, 0, Carry::Nothing, true},
                      AdmissionCase{"StashFoodShown", WorkType::StashFood, 10, Carry::Food, true},
                      AdmissionCase{"StashFoodOverflowOnly", WorkType::StashFood, 10, Carry::FoodOverflowOnly, false},
                      AdmissionCase{"FeedFoodOverflowOnly", WorkType::FeedFood, 10, Carry::FoodOverflowOnly, false},
                      AdmissionCase{"FeedFoodWithSand", WorkType::FeedFood, 10, Carry::Sand, false},
                      AdmissionCase{"SetEggWithEgg", WorkType::SetEgg, 10, Carry::Egg, true},
                      AdmissionCase{"SetEggWithFood", WorkType::SetEgg, 10, Carry::Food, false},
                      AdmissionCase{"TrashSandWithSand", WorkType::TrashSand, 10, Carry::Sand, true},
                      AdmissionCase{"TrashSandEmpty", WorkType::TrashSand, 10, Carry::Nothing, false},
                      AdmissionCase{"GeneralDownAndFull", WorkType::General, 0, Carry::Sand, true}),
    RowName<AdmissionCase>);

// An ant with two colliders enters the trigger twice. The lists must hold it once, or it would be
// counted twice as a worker, yet the battle start is raised for both entries, hence 1, 1 and 2.
TEST_F(WorkSpaceTest, EnteringTwiceAdmitsOnceButAnnouncesEveryBattleEntry) {
  WorkSpace* space = MakeZone(WorkType::Battle, [](WorkSpace& s) { s.workMotion = Ant::Motion::Battle; });
  Attach(*space);
  Worker* worker = MakeWorker("Ant");
  worker->gameObject()->AddComponent<engine::SphereCollider>()->radius = 0.2f;  // a second body part
  int battleStarts = 0;
  worker->OnBattleStart += [&] { ++battleStarts; };
  Frames();
  Place(*worker, *space);
  Frames();
  EXPECT_EQ(space->BeginWorkers.size(), 1u);
  EXPECT_EQ(worker->BeginWorks.size(), 1u);
  EXPECT_EQ(battleStarts, 2);
}

TEST_F(WorkSpaceTest, PlayerOnlyZoneIgnoresOtherAntsAndCollidersWithoutWorker) {
  WorkSpace* space = MakeZone(WorkType::General, [](WorkSpace& s) { s.isPlayerOnly = true; });
  Attach(*space);
  Worker* ant = MakeWorker("Ant");
  Worker* player = MakeWorker("PlayerAnt");
  // The tag decides, not the name: this is the ant that gets in, while the untagged one in the
  // same place does not.
  player->gameObject()->SetTag("Player");
  GameObject* rock = GameObject::Create("Rock");
  // Left at the origin, inside the trigger. Its collider has no Worker behind it, so the zone has
  // to skip it; the final count of one shows that it did.
  rock->AddComponent<engine::SphereCollider>();
  Frames();
  Place(*ant, *space);
  Place(*player, *space);
  Frames();
  EXPECT_FALSE(space->FindWorker(*ant));
  EXPECT_TRUE(space->FindWorker(*player));
  EXPECT_EQ(space->BeginWorkers.size(), 1u);
}

// ---- who counts as working -----------------------------------------------------------------

struct ContributorCase {
  const char* name;
  bool moving;
  // The two First values mean that the ant has no target, in which case the first entry in its own
  // list of zones decides where it is headed. FirstElsewhere needs no setup in the test, because
  // `other` sorts ahead by default.
  enum Heading { TargetHere, FirstHere, TargetElsewhere, FirstElsewhere } heading;
  bool fast;
  bool multi;
  bool counts;
};

void PrintTo(const ContributorCase& row, std::ostream* out) { *out << row.name; }

class WorkSpaceContributorTest : public WorkSpaceTest, public ::testing::WithParamInterface<ContributorCase> {};

// Measures what one ant adds in four frames after it has settled, for a given heading, speed and
// kind of zone. Plain work wants the ant headed here and standing, fast work drops the standing,
// and multi work drops both conditions.
TEST_P(WorkSpaceContributorTest, CountsAntsHeadedHereThatStandStillUnlessFastOrMultiWork) {
  const ContributorCase& row = GetParam();
  GameObject* floor = GameObject::Create("Floor");
  floor->transform().SetPosition(Vector3(0, -0.5f, 0));
  floor->AddComponent<engine::NavFloor>()->size = {60, 1, 60};
  // A long zone the walking ant stays in for the whole test.
  WorkSpace* space = MakeZone(WorkType::General, [&](WorkSpace& s) {
    s.baseWorkTime = 100;
    s.isFastWork = row.fast;
    s.canMultiWork = row.multi;
    s.workCollider->GetComponent<engine::BoxCollider>()->size = {40, 2, 4};
  });
  Attach(*space);
  // Another work space over the same ground, first in the ant's list.
  WorkSpace* other = MakeZone(WorkType::General, [](WorkSpace& s) {
    s.baseWorkTime = 100;
    // Sorts this zone ahead of `space`, whose offset stays higher, in the ant's list. Without it
    // an ant with no target would be headed for whichever zone admitted it first, and the
    // FirstElsewhere row would rest on chance.
    s.queueOffset = -1;
    s.workCollider->GetComponent<engine::BoxCollider>()->size = {40, 2, 4};
  });
  Attach(*other);

  Worker* worker = MakeWorker("Ant");
  auto* agent = worker->gameObject()->AddComponent<engine::NavMeshAgent>();
  agent->SetSpeed(1);
  worker->nav = agent;
  worker->transform().SetPosition(Vector3(-15, 0, 0));  // the agent joins the crowd here
  if (row.heading == ContributorCase::TargetHere) worker->SetTargetWorkSpace(space);
  if (row.heading == ContributorCase::TargetElsewhere) worker->SetTargetWorkSpace(other);
  // The ant carries no Player tag, so `other` refuses it and `space` becomes the first and only
  // entry in its list.
  if (row.heading == ContributorCase::FirstHere) other->isPlayerOnly = true;  // keeps it out of the list
  Frames();
  if (row.moving) {
    ASSERT_TRUE(agent->SetDestination(Vector3(15, 0, 0)));
  }
  Frames(4);  // admitted, and up to speed when walking
  ASSERT_TRUE(space->FindWorker(*worker));
  // Makes sure the row really tests what it says: a walker that never got going, or a still ant
  // that was pushed, would otherwise pass or fail for the wrong reason. The same check follows the
  // measured frames.
  ASSERT_EQ(worker->MoveSpeed() > WorkSpace::StillSpeed, row.moving);

  // A counted ant has already added progress during the settling frames, so only the difference
  // from here on is compared.
  const float before = space->BeginWorkTime;
  Frames(4);
  ASSERT_EQ(worker->MoveSpeed() > WorkSpace::StillSpeed, row.moving);
  // General work runs at speed 1 per ant, so four frames give 4 * 0.25 = 1.0. The base time of 100
  // keeps a completion from resetting the value in between.
  EXPECT_FLOAT_EQ(space->BeginWorkTime - before, row.counts ? 4 * kDt : 0.0f);
  // This answer ignores the fast and multi settings: it asks only for an ant that is headed here
  // and still. StillTargetElsewhereMulti therefore counts as work and yet expects false.
  EXPECT_EQ(space->IsAnyStopActiveWorker(), !row.moving && (row.heading == ContributorCase::TargetHere ||
                                                                row.heading == ContributorCase::FirstHere));
}

// Rows that differ in one setting belong together. A still ant with its target elsewhere counts
// only under multi work, and a walking ant headed here only under fast work. Fast work never makes
// up for a wrong heading, as both of its TargetElsewhere rows show.
INSTANTIATE_TEST_SUITE_P(
    Headings, WorkSpaceContributorTest,
    ::testing::Values(ContributorCase{"StillTargetHere", false, ContributorCase::TargetHere, false, false, true},
                      ContributorCase{"StillNoTargetFirstHere", false, ContributorCase::FirstHere, false, false, true},
                      ContributorCase{"StillNoTargetFirstElsewhere", false, ContributorCase::FirstElsewhere, false, false, false},
                      ContributorCase{"StillTargetElsewhere", false, ContributorCase::TargetElsewhere, false, false, false},
                      ContributorCase{"StillTargetElsewhereFast", false, ContributorCase::TargetElsewhere, true, false, false},
                      ContributorCase{"StillTargetElsewhereMulti", false, ContributorCase::TargetElsewhere, false, true, true},
                      ContributorCase{"MovingTargetHere", true, ContributorCase::TargetHere, false, false, false},
                      ContributorCase{"MovingTargetHereFast", true, ContributorCase::TargetHere, true, false, true},
                      ContributorCase{"MovingFirstHereFast", true, ContributorCase::FirstHere, true, false, true},
                      ContributorCase{"MovingTargetElsewhereFast", true, ContributorCase::TargetElsewhere, true, false, false},
                      ContributorCase{"MovingTargetElsewhereMulti", true, ContributorCase::TargetElsewhere, false, true, true}),
    RowName<ContributorCase>);

// ---- the kept answer about standing ants ----------------------------------------------------

// Asks a work space for its kept answer and for the walk over its ants at its late update and
// again when destroyed: the destroy flush of the frame runs between the two.
class StandingProbe : public engine::Component {
  ENGINE_COMPONENT(StandingProbe)
 public:
  engine::Handle<WorkSpace> space;
  std::vector<std::pair<bool, bool>>* answers = nullptr;  // kept, walked; outlives the probe

  void LateUpdate() override { Ask(); }
  // The second question, asked while the frame's destroyed objects are being cleared. By then a
  // victim destroyed ahead of the probe is gone from the handles, which no late update of that
  // frame can see.
  void OnDestroy() override { Ask(); }

 private:
  void Ask() {
    // The zone is looked up again for each question, and nothing is recorded if it is gone. A
    // missing pair then shows up as a shorter list in the test's comparison.
    if (WorkSpace* zone = space.Get()) answers->emplace_back(zone->IsAnyStopActiveWorker(), !zone->StopBeginActiveWorkers().empty());
  }
};

// One change the game makes between two questions in the same frame, and the walk's answer after it.
struct StandingStep {
  const char* name;
  std::function<void()> change;
  bool standing;
};

// Compares the kept answer with a fresh walk after each change, including those that reach the
// zone only indirectly, through the ant's agent, its target, its activation or another zone's
// list. A change that fails to update or drop the kept answer leaves it stale, and the two differ.
TEST_F(WorkSpaceTest, KeptStandingAnswerFollowsEveryChangeTheGameMakesWithinAFrame) {
  MakeWalkFloor();
  WorkSpace* space = MakeLongBattleZone(0);
  WorkSpace* before = MakeLongBattleZone(-1);  // ahead of `space` in an ant's list
  WorkSpace* goal = MakeLongBattleZone(0);     // never admits: only a target
  goal->gameObject()->transform().SetPosition(Vector3(0, 0, -20));
  // Off the triggers: ants join and leave the lists only by the calls below.
  const auto makeAnt = [&](const std::string& name, float x) { return MakeWalkingWorker(name, Vector3(x, 0, 10)); };
  Worker* ant = makeAnt("Ant", -15);
  Worker* other = makeAnt("Other", 15);
  Frames(2);
  engine::NavMeshAgent& agent = *ant->nav;
  engine::Collider& body = *ant->myCollider;
  // An ASSERT in here leaves only this lambda, not the test. The destination is where `other`
  // stands, but at speed 1 the few walks of this test cover about 3 of the 30 units, so the ants
  // stay well apart.
  const auto walk = [&] {
    ASSERT_TRUE(agent.SetDestination(Vector3(15, 0, 10)));
    Frames(4);
    ASSERT_GT(ant->MoveSpeed(), WorkSpace::StillSpeed);
  };

  // The steps build on each other, so none can be moved or removed alone. A hidden ant stays in
  // the list and has no speed, hence still stands. With no target the ant follows its list, where
  // `before` sorts first while it admits the ant. Closing and disabling empty the list, and as the
  // ant is outside the trigger, the steps that undo them have to admit it again by hand.
  const std::vector<StandingStep> steps = {
      {"NobodyAdmitted", [] {}, false},
      {"AdmittedStanding", [&] { space->OnTriggerEnter(body); }, true},
      {"TargetElsewhere", [&] { ant->SetTargetWorkSpace(goal); }, false},
      {"TargetBack", [&] { ant->SetTargetWorkSpace(space); }, true},
      {"Walking", walk, false},
      {"StoppedInPlace", [&] { agent.SetIsStopped(true); }, true},
      {"WalkingOn", [&] { agent.SetIsStopped(false); Frames(4); }, false},
      {"Warped", [&] { ant->WarpTo(ant->transform().position()); }, true},
      {"WalkingAgain", walk, false},
      {"Hidden", [&] { ant->gameObject()->SetActive(false); }, true},
      {"Shown", [&] { ant->gameObject()->SetActive(true); Frames(); }, true},
      {"TargetCleared", [&] { ant->SetTargetWorkSpace(nullptr); }, true},
      {"AdmittedAheadElsewhere", [&] { before->OnTriggerEnter(body); }, false},
      {"LeftAheadElsewhere", [&] { before->OnTriggerExit(body); }, true},
      {"ListCleared", [&] { space->RemoveAllWorker(); }, false},
      {"AdmittedAgain", [&] { space->OnTriggerEnter(body); }, true},
      {"Closed", [&] { space->SetActive(false); }, false},
      {"Reopened", [&] { space->SetActive(true); space->OnTriggerEnter(body); }, true},
      {"Disabled", [&] { space->SetEnabled(false); }, false},
      {"Enabled", [&] { space->SetEnabled(true); space->OnTriggerEnter(body); }, true},
      {"SecondAntStanding", [&] { space->OnTriggerEnter(*other->myCollider); ant->SetTargetWorkSpace(goal); }, true},
      {"SecondAntCollapsed", [&] { other->ToDie(); }, false},
      {"StandingAgain", [&] { ant->SetTargetWorkSpace(space); }, true},
  };
  for (const StandingStep& step : steps) {
    SCOPED_TRACE(step.name);
    (void)space->IsAnyStopActiveWorker();  // asked before: kept across the change
    step.change();
    const bool walked = !space->StopBeginActiveWorkers().empty();
    // The first check catches a stale kept answer, the second catches the case where both answers
    // are wrong in the same way.
    EXPECT_EQ(space->IsAnyStopActiveWorker(), walked);
    EXPECT_EQ(walked, step.standing);
  }

  // Destruction empties handles in the frame's destroy flush, after the late updates asked.
  const auto destroyBeforeProbe = [&](engine::GameObject* victim) {
    std::vector<std::pair<bool, bool>> answers;
    auto* probe = GameObject::Create("Probe")->AddComponent<StandingProbe>();
    probe->space = space;
    probe->answers = &answers;
    // The victim is handed over before the probe, so that the probe's last question falls after
    // the victim has gone. The frame that follows runs both, and the probe no longer exists when
    // `answers` is returned.
    engine::Destroy(victim);
    engine::Destroy(probe->gameObject());
    Frames();
    return answers;
  };
  {
    SCOPED_TRACE("TargetDestroyed");
    // Standing but headed for `goal`, the ant gives false at the late update. Once `goal` is gone
    // its target is empty, its list starts with `space`, and the answer becomes true although
    // nobody called the ant or the zone.
    ant->SetTargetWorkSpace(goal);
    const auto answers = destroyBeforeProbe(goal->gameObject());  // the ant falls back to its list
    EXPECT_EQ(answers, (std::vector<std::pair<bool, bool>>{{false, false}, {true, true}}));
  }
  {
    SCOPED_TRACE("StandingAntDestroyed");
    // Relies on the block above, which left this ant standing and headed here through its list.
    // The other ant collapsed earlier, so nobody is left to stand once this one goes.
    const auto answers = destroyBeforeProbe(ant->gameObject());
    EXPECT_EQ(answers, (std::vector<std::pair<bool, bool>>{{true, true}, {false, false}}));
  }
}

// One ant's change between two questions, the answer after it, and whether that answer had to
// walk the admitted ants rather than come from the kept one brought up to date.
struct StandingUpdate {
  const char* name;
  std::function<void()> change;
  bool standing;
  // Told from the zone's own count of walks. A walk where none is expected still gives a correct
  // answer, but loses the saving that the kept answer is there for.
  bool walks;
};

TEST_F(WorkSpaceTest, KeptStandingAnswerIsBroughtUpToDateByOneAntsChangeRatherThanWorkedOutAgain) {
  // Off the triggers and apart: the standing ants are never pushed, the walker passes behind them.
  const auto [space, before, goal, first, second, late, walker] = MakeKeptAnswerScene();
  ASSERT_FALSE(HasFailure());
  // The ant and the target are captured by value because the returned function is called long
  // after these parameters are gone.
  const auto headFor = [](Worker* ant, WorkSpace* target) { return [ant, target] { ant->SetTargetWorkSpace(target); }; };

  // The kept answer remembers the ant that gave it, and a walk is needed only when that ant is
  // lost. While `first` gives it, `second` and the walker may come and go unnoticed. When `first`
  // leaves, a walk finds `second`; when `second` leaves, a walk finds nobody. From "no", one ant
  // that now stands here is enough to turn it to "yes" without a walk. The steps run on from one
  // another.
  const std::vector<StandingUpdate> steps = {
      {"NobodyHeadedHere", [] {}, false, false},
      {"MovingAntHeadedHere", headFor(walker, space), false, false},
      {"StandingAntHeadedHere", headFor(first, space), true, false},
      {"SecondStandingAntHeadedHere", headFor(second, space), true, false},
      {"StandingAntThatGaveNoAnswerLeaves", headFor(second, goal), true, false},
      {"MovingAntLeaves", headFor(walker, goal), true, false},
      {"AntThatGaveTheAnswerLeavesAnotherStands", [&] { second->SetTargetWorkSpace(space); first->SetTargetWorkSpace(goal); }, true, true},
      {"AntThatGaveTheAnswerLeavesNoneStands", headFor(second, goal), false, true},
      {"StandingAntAdmittedWithoutTarget", [&] { space->OnTriggerEnter(*late->myCollider); }, true, false},
      {"AntThatGaveTheAnswerLeftTheList", [&] { space->OnTriggerExit(*late->myCollider); }, false, true},
      {"StandingAntAdmittedAheadElsewhere", [&] { before->OnTriggerEnter(*late->myCollider); space->OnTriggerEnter(*late->myCollider); }, false, false},
      {"StandingAntLeftTheListAhead", [&] { before->OnTriggerExit(*late->myCollider); }, true, false},
      {"AntThatGaveTheAnswerHeadedElsewhere", headFor(late, goal), false, true},
      {"MovingAntHeadedHereAgain", headFor(walker, space), false, false},
      {"MovingAntStopped", [&] { walker->nav->SetIsStopped(true); }, true, false},
  };
  for (const StandingUpdate& step : steps) {
    SCOPED_TRACE(step.name);
    (void)space->IsAnyStopActiveWorker();  // asked before: kept across the change
    step.change();
    // Read after the change, so only the question on the next line can raise the count. The plain
    // walk used for the comparison does not raise it, or the rows expecting no walk would fail.
    const std::uint64_t walksBefore = space->StandingAnswerWalks();
    const bool kept = space->IsAnyStopActiveWorker();
    EXPECT_EQ(kept, !space->StopBeginActiveWorkers().empty());
    EXPECT_EQ(kept, step.standing);
    EXPECT_EQ(space->StandingAnswerWalks() != walksBefore, step.walks);
  }
}

// The two answers a work space keeps: whether an admitted ant headed here stands, and whether
// one is headed here at all.
enum class AskedAnswer { Standing, Headed };

// At its update, after the work spaces' updates of the frame: asks, makes one change, asks again.
class AfterWorkProbe : public engine::Component {
  ENGINE_COMPONENT(AfterWorkProbe)
 public:
  engine::Handle<WorkSpace> space;
  AskedAnswer asks = AskedAnswer::Standing;
  std::function<void()> change;
  // Lets the test tell that the probe ran. The results below start as false, which is just what
  // some rows expect, so a probe that never asked could pass unseen.
  bool asked = false;
  bool firstWalked = false;
  bool answer = false;
  bool walkedAnswer = false;

  void Update() override {
    WorkSpace* zone = space.Get();
    // Works once, so the change is not made again in later frames. If the zone is gone `asked`
    // stays false and the test stops on it.
    if (asked || !zone) return;
    asked = true;
    const std::uint64_t walks = Walks(*zone);
    (void)Kept(*zone);
    // Compares the count around the first question. If it did not move, the zone's update earlier
    // in this frame had already left a usable answer.
    firstWalked = Walks(*zone) != walks;
    change();
    answer = Kept(*zone);
    // The walk must match the question: StopBeginActiveWorkers lists ants that stand here,
    // BeginFastWorkers those headed here at any speed.
    walkedAnswer = asks == AskedAnswer::Standing ? !zone->StopBeginActiveWorkers().empty()
                                                 : !zone->BeginFastWorkers().empty();
  }

 private:
  bool Kept(WorkSpace& zone) const {
    return asks == AskedAnswer::Standing ? zone.IsAnyStopActiveWorker() : zone.IsAnyFastWorker();
  }
  // Each question has its own counter, so a walk made for one does not show up as a walk for the
  // other.
  std::uint64_t Walks(const WorkSpace& zone) const {
    return asks == AskedAnswer::Standing ? zone.StandingAnswerWalks() : zone.HeadedAnswerWalks();
  }
};

// A zone holding a walking ant admitted first and, optionally, a standing one after it, both
// headed here; one change after its update, and the standing answer after that change.
struct WorkAnswerCase {
  const char* name;
  bool fast;
  bool withStander;
  // Which ant turns to `goal` between the two questions. StanderLeaves is meant for rows with
  // `withStander`; without it the stander was never admitted and the change would mean nothing.
  enum Change { Nothing, StanderLeaves, WalkerLeaves } change;
  bool standing;
  bool firstWalks;  // the first question had to walk the ants: the update left no answer
};

void PrintTo(const WorkAnswerCase& row, std::ostream* out) { *out << row.name; }

class WorkSpaceAnswerTest : public WorkSpaceTest, public ::testing::WithParamInterface<WorkAnswerCase> {};

// Checks that the zone's update, which walks its ants anyway to count work, keeps the standing
// answer it comes across, and that this answer then follows a change made later in the same frame.
TEST_P(WorkSpaceAnswerTest, TheFramesWorkLeavesTheStandingAnswerOfItsOwnWalk) {
  const WorkAnswerCase& row = GetParam();
  MakeWalkFloor();
  WorkSpace* space = MakeLongBattleZone(0);
  space->isFastWork = row.fast;
  WorkSpace* goal = MakeLongBattleZone(0);  // never admits: only a target
  goal->gameObject()->transform().SetPosition(Vector3(0, 0, -20));
  Worker* walker = MakeWalkingWorker("Walker", Vector3(-15, 0, 18));
  Worker* stander = MakeWalkingWorker("Stander", Vector3(0, 0, 10));
  Frames(2);
  // The walker is admitted first, so the walk over the ants has to pass one that moves before it
  // reaches the one that stands.
  space->OnTriggerEnter(*walker->myCollider);
  walker->SetTargetWorkSpace(space);
  if (row.withStander) {
    space->OnTriggerEnter(*stander->myCollider);
    stander->SetTargetWorkSpace(space);
  }
  ASSERT_TRUE(walker->nav->SetDestination(Vector3(15, 0, 18)));
  Frames(4);
  ASSERT_GT(walker->MoveSpeed(), WorkSpace::StillSpeed);

  auto* probe = GameObject::Create("Probe")->AddComponent<AfterWorkProbe>();
  probe->space = space;
  // Captures locals by reference, which holds because the probe asks during the Frames() call
  // below, while they are still alive.
  probe->change = [&] {
    if (row.change == WorkAnswerCase::StanderLeaves) stander->SetTargetWorkSpace(goal);
    if (row.change == WorkAnswerCase::WalkerLeaves) walker->SetTargetWorkSpace(goal);
  };
  Frames();
  ASSERT_TRUE(probe->asked);
  // Had the walker stopped, it would count as standing itself and hide what the row is after.
  ASSERT_GT(walker->MoveSpeed(), WorkSpace::StillSpeed);
  EXPECT_EQ(probe->answer, probe->walkedAnswer);
  EXPECT_EQ(probe->answer, row.standing);
  EXPECT_EQ(probe->firstWalked, row.firstWalks);
}

// In plain work the update looks for standing ants, so its answer is ready and the first question
// walks nothing. Fast work counts ants at any speed, so its walk says nothing about standing and
// the first question has to find out. WalkerLeaves stays true because the stander gave the answer.
INSTANTIATE_TEST_SUITE_P(
    Changes, WorkSpaceAnswerTest,
    ::testing::Values(WorkAnswerCase{"StanderStays", false, true, WorkAnswerCase::Nothing, true, false},
                      WorkAnswerCase{"StanderLeaves", false, true, WorkAnswerCase::StanderLeaves, false, false},
                      WorkAnswerCase{"WalkerLeaves", false, true, WorkAnswerCase::WalkerLeaves, true, false},
                      WorkAnswerCase{"OnlyTheWalker", false, false, WorkAnswerCase::Nothing, false, false},
                      WorkAnswerCase{"FastWorkOnlyTheWalker", true, false, WorkAnswerCase::Nothing, false, true},
                      WorkAnswerCase{"FastWorkStanderLeaves", true, true, WorkAnswerCase::StanderLeaves, false, true}),
    RowName<WorkAnswerCase>);

// ---- the kept answer about ants headed here -------------------------------------------------

// One ant's change between two questions whether an admitted ant is headed here, whatever its
// speed; the answer after it, and whether that answer had to walk the admitted ants.
struct HeadedUpdate {
  const char* name;
  std::function<void()> change;
  bool headed;
  bool walks;
};

// The counterpart of the standing test with speed left out: here the moving walker can give the
// answer too, so the same kinds of change need a walk at different steps.
TEST_F(WorkSpaceTest, KeptHeadedAnswerIsBroughtUpToDateByOneAntsChangeRatherThanWorkedOutAgain) {
  const auto [space, before, goal, first, second, late, walker] = MakeKeptAnswerScene();
  ASSERT_FALSE(HasFailure());
  const auto headFor = [](Worker* ant, WorkSpace* target) { return [ant, target] { ant->SetTargetWorkSpace(target); }; };

  // The walker gives the first "yes", so `first` joining and leaving changes nothing. When the
  // walker leaves after `second` has joined, a walk finds `second`. The last step stops an ant
  // headed for `goal`: a change of speed must not turn this answer, while in the standing test
  // stopping an ant headed here does.
  const std::vector<HeadedUpdate> steps = {
      {"NobodyHeadedHere", [] {}, false, false},
      {"MovingAntHeadedHere", headFor(walker, space), true, false},
      {"StandingAntHeadedHere", headFor(first, space), true, false},
      {"AntThatGaveNoAnswerLeaves", headFor(first, goal), true, false},
      {"AntThatGaveTheAnswerLeavesAnotherIsHeaded", [&] { second->SetTargetWorkSpace(space); walker->SetTargetWorkSpace(goal); }, true, true},
      {"AntThatGaveTheAnswerLeavesNoneIsHeaded", headFor(second, goal), false, true},
      {"AntAdmittedWithoutTarget", [&] { space->OnTriggerEnter(*late->myCollider); }, true, false},
      {"AntThatGaveTheAnswerLeftTheList", [&] { space->OnTriggerExit(*late->myCollider); }, false, true},
      {"AntAdmittedAheadElsewhere", [&] { before->OnTriggerEnter(*late->myCollider); space->OnTriggerEnter(*late->myCollider); }, false, false},
      {"AntLeftTheListAhead", [&] { before->OnTriggerExit(*late->myCollider); }, true, false},
      {"AntThatGaveTheAnswerHeadedElsewhere", headFor(late, goal), false, true},
      {"AntHeadedElsewhereStops", [&] { walker->nav->SetIsStopped(true); }, false, false},
  };
  for (const HeadedUpdate& step : steps) {
    SCOPED_TRACE(step.name);
    (void)space->IsAnyFastWorker();  // asked before: kept across the change
    step.change();
    const std::uint64_t walksBefore = space->HeadedAnswerWalks();
    const bool kept = space->IsAnyFastWorker();
    EXPECT_EQ(kept, !space->BeginFastWorkers().empty());
    EXPECT_EQ(kept, step.headed);
    EXPECT_EQ(space->HeadedAnswerWalks() != walksBefore, step.walks);
  }
}

// A zone holding a walking ant headed here, of each way of counting work; one change after its
// update, and the headed answer after that change.
struct HeadedWorkCase {
  const char* name;
  bool fast;
  bool multi;
  bool walkerLeaves;
  bool headed;
  bool firstWalks;  // the first question had to walk the ants: the update left no answer
};

void PrintTo(const HeadedWorkCase& row, std::ostream* out) { *out << row.name; }

class WorkSpaceHeadedAnswerTest : public WorkSpaceTest, public ::testing::WithParamInterface<HeadedWorkCase> {};

// The same question as for standing, asked about heading. With a single walking ant, the row's way
// of counting work decides whether the update learned where that ant is headed.
TEST_P(WorkSpaceHeadedAnswerTest, TheFramesWorkLeavesTheHeadedAnswerOfItsOwnWalk) {
  const HeadedWorkCase& row = GetParam();
  MakeWalkFloor();
  WorkSpace* space = MakeLongBattleZone(0);
  space->isFastWork = row.fast;
  space->canMultiWork = row.multi;
  WorkSpace* goal = MakeLongBattleZone(0);  // never admits: only a target
  goal->gameObject()->transform().SetPosition(Vector3(0, 0, -20));
  Worker* walker = MakeWalkingWorker("Walker", Vector3(-15, 0, 18));
  Frames(2);
  space->OnTriggerEnter(*walker->myCollider);
  walker->SetTargetWorkSpace(space);
  ASSERT_TRUE(walker->nav->SetDestination(Vector3(15, 0, 18)));
  Frames(4);
  ASSERT_GT(walker->MoveSpeed(), WorkSpace::StillSpeed);

  auto* probe = GameObject::Create("Probe")->AddComponent<AfterWorkProbe>();
  probe->space = space;
  probe->asks = AskedAnswer::Headed;
  // When the walker leaves, nobody headed here remains. The rows expect the kept answer to turn to
  // false at once, not at the next frame's update.
  probe->change = [&] {
    if (row.walkerLeaves) walker->SetTargetWorkSpace(goal);
  };
  Frames();
  ASSERT_TRUE(probe->asked);
  EXPECT_EQ(probe->answer, probe->walkedAnswer);
  EXPECT_EQ(probe->answer, row.headed);
  EXPECT_EQ(probe->firstWalked, row.firstWalks);
}

// Plain and fast work both look at the heading while counting, so the update leaves this answer
// behind. Multi work counts an ant wherever it is headed, so its update leaves none and the first
// question walks.
INSTANTIATE_TEST_SUITE_P(
    Works, WorkSpaceHeadedAnswerTest,
    ::testing::Values(HeadedWorkCase{"StandingWork", false, false, false, true, false},
                      HeadedWorkCase{"StandingWorkWalkerLeaves", false, false, true, false, false},
                      HeadedWorkCase{"FastWork", true, false, false, true, false},
                      HeadedWorkCase{"FastWorkWalkerLeaves", true, false, true, false, false},
                      HeadedWorkCase{"MultiWork", false, true, false, true, true}),
    RowName<HeadedWorkCase>);

// ---- shared progress -----------------------------------------------------------------------

struct SpeedCase {
  const char* name;
  int ants;
  bool constTime;
  int frames;  // of kDt until the completion
};

void PrintTo(const SpeedCase& row, std::ostream* out) { *out << row.name; }

class WorkSpaceSpeedTest : public WorkSpaceTest, public ::testing::WithParamInterface<SpeedCase> {};

// Stops one frame short to see that nothing has completed yet, then runs the last one. With 8
// frames the gauge must read 7/8 before it. Only one completion is recorded however many ants dig,
// and it goes to the first admitted.
TEST_P(WorkSpaceSpeedTest, SharedProgressGrowsByTheSumOfWorkSpeeds) {
  const SpeedCase& row = GetParam();
  // Digging: work speed 0.5 per ant.
  WorkSpace* space = MakeZone(WorkType::GetSand, [&](WorkSpace& s) { s.isConstTime = row.constTime; });
  TestWork* work = Attach(*space);
  std::vector<Worker*> ants;
  for (int i = 0; i < row.ants; ++i) ants.push_back(MakeWorker("Ant" + std::to_string(i), 10, 2));
  Frames();
  for (Worker* ant : ants) Place(*ant, *space);
  Frames(row.frames - 1);
  EXPECT_TRUE(work->completedBy.empty());
  EXPECT_FLOAT_EQ(Gauge(*space), static_cast<float>(row.frames - 1) / static_cast<float>(row.frames));
  Frames();
  EXPECT_EQ(work->completedBy, Names{"Ant0"});
}

// With a base time of 2 s, two diggers add 2 * 0.5 = 1 per second and need 2 s, 8 frames. One
// digger needs 4 s, 16 frames. At constant time an ant counts as 1 instead of 0.5, so two need 1
// s, 4 frames.
INSTANTIATE_TEST_SUITE_P(Speeds, WorkSpaceSpeedTest,
                         ::testing::Values(SpeedCase{"TwoDiggers", 2, false, 8}, SpeedCase{"OneDigger", 1, false, 16},
                                           SpeedCase{"TwoAtConstantTime", 2, true, 4}),
                         RowName<SpeedCase>);

TEST_F(WorkSpaceTest, SharedProgressSurvivesWhenAllLeaveAndResumesOnReturn) {
  WorkSpace* space = MakeZone(WorkType::General);  // 2 s at speed 1: 8 frames
  TestWork* work = Attach(*space);
  Worker* ant = MakeWorker("Ant");
  int empties = 0;
  // Counts how often the zone reports that its last ant has left. It must be once for the leaving,
  // not once for every empty frame, of which several follow.
  space->OnEmptyWorker += [&] { ++empties; };
  Frames();
  Place(*ant, *space);
  Frames(3);
  EXPECT_FLOAT_EQ(space->BeginWorkTime, 0.75f);
  SendAway(*ant);
  Frames(5);
  EXPECT_FALSE(space->FindWorker(*ant));
  EXPECT_EQ(empties, 1);
  EXPECT_FLOAT_EQ(space->BeginWorkTime, 0.75f);
  EXPECT_FLOAT_EQ(Gauge(*space), 0.375f);
  Place(*ant, *space);
  // Progress resumes from 0.75: four frames bring it to 1.75, just short of 2, and the fifth
  // reaches it. Had leaving reset it, the completion would not come within these five.
  Frames(4);
  EXPECT_TRUE(work->completedBy.empty());
  Frames();
  EXPECT_EQ(work->completedBy, Names{"Ant"});
}

// Puts three calls side by side. A second SetWork leaves the 0.5 s reached so far, ResetWorkTimer
// clears it, and opening clears it as well, even when the zone is already open.
TEST_F(WorkSpaceTest, ProgressIsResetByTheTimerResetAndByOpeningButNotByASecondWork) {
  WorkSpace* space = MakeZone(WorkType::General);
  Attach(*space);
  Worker* ant = MakeWorker("Ant");
  Frames();
  Place(*ant, *space);
  Frames(2);
  auto* second = GameObject::Create("Second")->AddComponent<TestWork>();
  space->SetWork(*second, true);  // one is attached already: nothing happens
  EXPECT_FLOAT_EQ(space->BeginWorkTime, 0.5f);
  space->ResetWorkTimer();
  EXPECT_FLOAT_EQ(space->BeginWorkTime, 0.0f);
  EXPECT_FLOAT_EQ(Gauge(*space), 0.0f);
  Frames(2);
  space->SetActive(true);
  EXPECT_FLOAT_EQ(space->BeginWorkTime, 0.0f);
  EXPECT_TRUE(space->FindWorker(*ant));  // opening keeps the ants
}

// Credit goes by the order of admission, not by who contributed. The passer adds nothing, as it is
// headed elsewhere, so the digger alone brings in 4 * 0.25 = 1 s, and still the passer is handed
// to the work.
TEST_F(WorkSpaceTest, SharedCompletionGoesToTheFirstAdmittedAntEvenWhenAnotherDidTheWork) {
  WorkSpace* space = MakeZone(WorkType::General, [](WorkSpace& s) { s.baseWorkTime = 1; });
  WorkSpace* elsewhere = MakeZone(WorkType::General, {}, Vector3(-50, 0, 0));
  TestWork* work = Attach(*space);
  Worker* passer = MakeWorker("Passer");
  Worker* digger = MakeWorker("Digger");
  Frames();
  passer->SetTargetWorkSpace(elsewhere);  // admitted here, but headed elsewhere
  Place(*passer, *space);
  // A frame of its own for the passer, so that it is admitted ahead of the digger.
  Frames();
  Place(*digger, *space);
  Frames(4);
  EXPECT_EQ(work->completedBy, Names{"Passer"});
}

// Progress over a base time of 0 has no value, so the gauge is expected to stay at 0 rather than
// show a full bar or something that is not a number. The completion itself does not wait.
TEST_F(WorkSpaceTest, ZeroBaseTimeCompletesOnTheFirstWorkingFrameWithAnEmptyGauge) {
  WorkSpace* space = MakeZone(WorkType::General, [](WorkSpace& s) {
    s.baseWorkTime = 0;
    s.isDontAutoRemove = true;  // nothing resets the gauge afterwards
  });
  TestWork* work = Attach(*space);
  Worker* ant = MakeWorker("Ant");
  Frames();
  Place(*ant, *space);
  Frames();
  EXPECT_EQ(work->completedBy, Names{"Ant"});
  EXPECT_FLOAT_EQ(Gauge(*space), 0.0f);
}

// ---- completion ----------------------------------------------------------------------------

TEST_F(WorkSpaceTest, AutoRemoveCompletionClosesFiresEventsAndReopensThroughItsWork) {
  WorkSpace* space = MakeZone(WorkType::General, [](WorkSpace& s) { s.baseWorkTime = 0.5f; });
  TestWork* work = Attach(*space, true);
  Worker* ant = MakeWorker("Ant");
  Names calls;
  space->constCompleteAction += [&] { calls.push_back("const"); };
  space->OnComplete += [&] { calls.push_back("complete"); };
  space->OnCompleteOneShot += [&] {
    calls.push_back("oneShot");
    // Adds a handler to the list that is being fired. It must run neither in this round nor in the
    // next, so the list is emptied together with what was added meanwhile.
    space->OnCompleteOneShot += [&] { calls.push_back("addedWhileFiring"); };
  };
  int removals = 0;
  ant->OnRemoveWork += [&] { ++removals; };
  work->onComplete = [&](Worker&) {
    // Closed, emptied and detached before the work runs.
    calls.push_back("work");
    EXPECT_FALSE(space->Active());
    EXPECT_FALSE(space->IsSetAnyWork());
    EXPECT_FALSE(space->IsSetAnyWorker());
    EXPECT_FALSE(space->workCollider->enabled());
    EXPECT_FALSE(space->gaugeObjects[0]->activeSelf());
    EXPECT_TRUE(ant->BeginWorks.empty());
  };
  Frames();
  Place(*ant, *space);
  Frames(2);
  EXPECT_EQ(calls, (Names{"const", "complete", "oneShot", "work"}));
  EXPECT_EQ(removals, 1);
  // The work attached itself again: open, progress at 0, and the ant standing in it comes back.
  EXPECT_TRUE(space->Active());
  EXPECT_TRUE(space->workCollider->enabled());
  EXPECT_TRUE(space->gaugeObjects[0]->activeSelf());
  EXPECT_FLOAT_EQ(space->BeginWorkTime, 0.0f);
  // The ant never moved, so it is the reopened collider that admits it again. The first of these
  // two frames already counts, and the second completes the 0.5 s.
  Frames(2);
  EXPECT_EQ(work->completedBy, (Names{"Ant", "Ant"}));
  EXPECT_EQ(calls, (Names{"const", "complete", "oneShot", "work", "const", "complete", "work"}));
}

TEST_F(WorkSpaceTest, AutoRemoveCompletionWithoutReattachingLeavesTheZoneClosedWithoutWork) {
  WorkSpace* space = MakeZone(WorkType::General, [](WorkSpace& s) { s.baseWorkTime = 0.5f; });
  TestWork* work = Attach(*space);
  Worker* ant = MakeWorker("Ant");
  Frames();
  Place(*ant, *space);
  // The work is done on the second frame. The other four show that the ant, still standing in the
  // place, is not admitted again and brings no second completion.
  Frames(6);
  EXPECT_EQ(work->completedBy, Names{"Ant"});
  EXPECT_FALSE(space->IsSetAnyWork());
  EXPECT_FALSE(space->IsSetAnyWorker());
  EXPECT_FALSE(space->workCollider->enabled());
  EXPECT_FALSE(space->gaugeObjects[0]->activeSelf());
}

// Without auto-removal nothing clears the progress, so once it is full each further working frame
// completes again. A work kept this way has to reset the timer itself if it wants a pause between
// completions.
TEST_F(WorkSpaceTest, KeptSharedWorkCompletesEveryFrameUntilItsWorkResetsTheTimer) {
  WorkSpace* space = MakeZone(WorkType::General, [](WorkSpace& s) {
    s.baseWorkTime = 0.5f;
    s.isDontAutoRemove = true;
  });
  TestWork* work = Attach(*space);
  Worker* ant = MakeWorker("Ant");
  Frames();
  Place(*ant, *space);
  Frames(4);
  EXPECT_EQ(work->completedBy.size(), 3u);  // frames 2, 3 and 4
  // Frame 5 completes and resets to 0, frame 6 brings 0.25, frame 7 reaches 0.5 and completes,
  // frame 8 starts over at 0.25. That makes 3 + 2 = 5.
  work->onComplete = [&](Worker&) { space->ResetWorkTimer(); };
  Frames(4);
  EXPECT_EQ(work->completedBy.size(), 5u);  // frame 5, then again two frames later
  EXPECT_TRUE(space->FindWorker(*ant));
}

// ---- spread work ---------------------------------------------------------------------------

TEST_F(WorkSpaceTest, SpreadWorkTimesEachAntOnItsOwnAndShowsItsGauge) {
  WorkSpace* space = MakeZone(WorkType::General, [](WorkSpace& s) {
    s.baseWorkTime = 1;
    s.isSpreadWork = true;
    s.isDisplayGauge = true;
  });
  TestWork* work = Attach(*space);
  Worker* first = MakeWorker("First");
  Worker* second = MakeWorker("Second");
  GiveIndicator(*first);
  Frames();
  Place(*first, *space);
  Frames(2);
  EXPECT_FLOAT_EQ(first->BeginPrimalWorkTime, 0.5f);
  EXPECT_FLOAT_EQ(first->SpreadWorkGauge(), 0.5f);
  Place(*second, *space);
  Frames(2);  // the first completes on its 4th frame and starts over
  EXPECT_EQ(work->completedBy, Names{"First"});
  EXPECT_FLOAT_EQ(first->BeginPrimalWorkTime, 0.0f);
  EXPECT_FLOAT_EQ(space->BeginWorkTime, 0.0f);  // no shared progress
  Frames(2);
  EXPECT_EQ(work->completedBy, (Names{"First", "Second"}));
  Frames(2);
  EXPECT_EQ(work->completedBy, (Names{"First", "Second", "First"}));
  EXPECT_TRUE(space->FindWorker(*first));  // spread work keeps its ants
}

// Only the first round is skipped. After the completion on the first frame the ant's timer runs
// from 0, so three frames reach 0.75 and the fourth completes at 1.
TEST_F(WorkSpaceTest, FirstTimeIsZeroCompletesOnTheFirstWorkingFrameThenTakesTheFullTime) {
  WorkSpace* space = MakeZone(WorkType::General, [](WorkSpace& s) {
    s.baseWorkTime = 1;
    s.isSpreadWork = true;
    s.firstTimeIsZero = true;
  });
  TestWork* work = Attach(*space);
  Worker* ant = MakeWorker("Ant");
  Frames();
  Place(*ant, *space);
  Frames();
  EXPECT_EQ(work->completedBy, Names{"Ant"});
  Frames(3);
  EXPECT_EQ(work->completedBy.size(), 1u);
  Frames();
  EXPECT_EQ(work->completedBy.size(), 2u);
}

// Both ants are due in the same frame, and the first one's completion may empty the list the zone
// is working through. The second must then get no completion, while in the row that stays open it
// must still get one.
TEST_F(WorkSpaceTest, SpreadCompletionThatClosesTheZoneCompletesForNoAntThatLeft) {
  struct Row {
    const char* name;
    bool closes;
    Names completions;
  };
  for (const Row& row : {Row{"stays open", false, {"First", "Second"}}, Row{"closes", true, {"First"}}}) {
    SCOPED_TRACE(row.name);
    WorkSpace* space = MakeZone(WorkType::General, [](WorkSpace& s) {
      s.isSpreadWork = true;
      s.firstTimeIsZero = true;  // both are due on their first frame
    });
    TestWork* work = Attach(*space);
    // Like a gem rock that runs out: the work closes its zone.
    if (row.closes) work->onComplete = [&](Worker&) { space->SetActive(false); };
    Worker* first = MakeWorker("First");
    Worker* second = MakeWorker("Second");
    Frames();
    Place(*first, *space);
    Place(*second, *space);
    Frames();
    EXPECT_EQ(work->completedBy, row.completions);
    EXPECT_EQ(space->IsSetAnyWorker(), !row.closes);
    // Clears the row's objects away, since the next row puts its zone and ants in the same place.
    // The extra frame lets the destruction take effect.
    engine::Destroy(first->gameObject());
    engine::Destroy(second->gameObject());
    engine::Destroy(space->gameObject());
    Frames();
  }
}

TEST_F(WorkSpaceTest, SpreadGaugesLineUpOverTheZoneInAdmissionOrder) {
  WorkSpace* space = MakeZone(WorkType::General, [](WorkSpace& s) { s.isSpreadWork = true; }, Vector3(3, 0, 1));
  Attach(*space);
  Worker* first = MakeWorker("First");
  Worker* plain = MakeWorker("Plain");
  Worker* third = MakeWorker("Third");
  Indicator* firstGauge = GiveIndicator(*first);
  Indicator* thirdGauge = GiveIndicator(*third);
  Frames();
  // One frame per ant fixes the order of admission, which the places of the gauges depend on.
  for (Worker* ant : {first, plain, third}) {
    Place(*ant, *space);
    Frames();
  }
  using engine::testing::Near;
  // The row starts 2 above the zone's position and goes on in steps of 0.5 along x. The first
  // gauge is at x = 3 and the next at 3.5; when the first ant leaves, the remaining gauge moves up
  // to x = 3.
  EXPECT_TRUE(Near(firstGauge->transform().position(), Vector3(3, 2, 1)));
  EXPECT_TRUE(Near(thirdGauge->transform().position(), Vector3(3.5f, 2, 1)));  // the ant without one takes no place
  SendAway(*first);
  Frames();
  EXPECT_TRUE(Near(thirdGauge->transform().position(), Vector3(3, 2, 1)));
}

// The carrier completes on its fourth frame, when the other ant has only 0.75 of its 1 s. The
// clearing after a completion thus reaches ants that did not complete themselves. The carrier
// stays, because TestWork takes no sand from it.
TEST_F(WorkSpaceTest, TrashSandSpreadCompletionDropsAntsWithNoSandLeft) {
  WorkSpace* space = MakeZone(WorkType::TrashSand, [](WorkSpace& s) {
    s.baseWorkTime = 1;
    s.isSpreadWork = true;
  });
  TestWork* work = Attach(*space);
  Worker* carrier = MakeWorker("Carrier");
  Worker* emptied = MakeWorker("Emptied");
  Frames();
  Load(*carrier, Carry::Sand);
  Load(*emptied, Carry::Sand);
  Frames(2);  // the items land
  Place(*carrier, *space);
  Frames();
  Place(*emptied, *space);
  Frames();
  // Without this the last check could pass for an ant that had never been admitted.
  ASSERT_TRUE(space->FindWorker(*emptied));
  ASSERT_NE(emptied->MyBox()->DequeueItem(ItemType::Sand), nullptr);
  Frames(2);  // the carrier completes
  EXPECT_EQ(work->completedBy, Names{"Carrier"});
  EXPECT_TRUE(space->FindWorker(*carrier));
  EXPECT_FALSE(space->FindWorker(*emptied));
}

// ---- motion, pause, closing and disabling ----------------------------------------------------

TEST_F(WorkSpaceTest, WorkingAntsFaceTheLookTargetWithTheWorkMotion) {
  GameObject* lookAt = GameObject::Create("LookAt");
  WorkSpace* space = MakeZone(WorkType::General, [&](WorkSpace& s) {
    s.baseWorkTime = 100;
    s.workerLookTarget = lookAt;
    s.workMotion = Ant::Motion::AnyWork;
  });
  WorkSpace* elsewhere = MakeZone(WorkType::General, {}, Vector3(-50, 0, 0));
  Attach(*space);
  Worker* worker = MakeWorker("Worker");
  Worker* passer = MakeWorker("Passer");
  Frames();
  passer->SetTargetWorkSpace(elsewhere);
  Place(*worker, *space);
  Place(*passer, *space);
  Frames();
  EXPECT_EQ(worker->_beginMotion, Ant::Motion::AnyWork);
  EXPECT_EQ(worker->LookTarget.Get(), lookAt);
  EXPECT_EQ(passer->_beginMotion, Ant::Motion::Move);
  EXPECT_EQ(passer->LookTarget.Get(), nullptr);
}

TEST_F(WorkSpaceTest, PausedGameStandsStill) {
  WorkSpace* shared = MakeZone(WorkType::General);
  WorkSpace* spread = MakeZone(WorkType::General, [](WorkSpace& s) { s.isSpreadWork = true; }, Vector3(20, 0, 0));
  WorkSpace* kept = MakeZone(WorkType::General, [](WorkSpace& s) {
    s.baseWorkTime = 0.5f;
    s.isDontAutoRemove = true;  // full from its 2nd frame on: completes every running frame
  }, Vector3(40, 0, 0));
  TestWork* sharedWork = Attach(*shared);
  TestWork* spreadWork = Attach(*spread);
  TestWork* keptWork = Attach(*kept);
  Worker* sharer = MakeWorker("Sharer");
  Worker* spreader = MakeWorker("Spreader");
  Worker* keeper = MakeWorker("Keeper");
  Frames();
  Place(*sharer, *shared);
  Place(*spreader, *spread);
  Place(*keeper, *kept);
  Frames(2);
  ASSERT_EQ(keptWork->completedBy.size(), 1u);
  // With no time passing, the timers cannot grow. The kept zone is the harder case: it is already
  // full, so it would complete on each of these 40 frames if a completion did not also need
  // running time.
  engine::Time::SetTimeScale(0);
  Frames(40);
  EXPECT_FLOAT_EQ(shared->BeginWorkTime, 0.5f);
  EXPECT_FLOAT_EQ(spreader->BeginPrimalWorkTime, 0.5f);
  EXPECT_TRUE(sharedWork->completedBy.empty());
  EXPECT_TRUE(spreadWork->completedBy.empty());
  EXPECT_EQ(keptWork->completedBy.size(), 1u);
  engine::Time::SetTimeScale(1);
  // Six frames add 1.5 s to the 0.5 s already reached, so the shared and the spread work complete
  // on the last of them. The kept work completes on all six, 1 + 6 = 7.
  Frames(6);
  EXPECT_EQ(sharedWork->completedBy, Names{"Sharer"});
  EXPECT_EQ(spreadWork->completedBy, Names{"Spreader"});
  EXPECT_EQ(keptWork->completedBy.size(), 7u);
}

TEST_F(WorkSpaceTest, DisablingRemovesEveryAntAndKeepsTheWork) {
  WorkSpace* space = MakeZone(WorkType::General);
  TestWork* work = Attach(*space);
  Worker* first = MakeWorker("First");
  Worker* second = MakeWorker("Second");
  // Shared: the scene's unload after the test disables the space again and counts once more.
  auto empties = std::make_shared<int>(0);
  space->OnEmptyWorker += [empties] { ++*empties; };
  Frames();
  Place(*first, *space);
  Place(*second, *space);
  Frames(2);
  space->gameObject()->SetActive(false);
  EXPECT_FALSE(space->IsSetAnyWorker());
  EXPECT_TRUE(first->BeginWorks.empty());
  EXPECT_TRUE(second->BeginWorks.empty());
  // Both ants go at once, and the zone reports being empty a single time, not once per ant.
  EXPECT_EQ(*empties, 1);
  EXPECT_EQ(space->BeginWork(), work);
  space->gameObject()->SetActive(true);
  // The ants never left the place, so the trigger admits them again in the next frame without
  // being moved.
  Frames();
  EXPECT_TRUE(space->FindWorker(*first));
  EXPECT_TRUE(space->FindWorker(*second));
}

TEST_F(WorkSpaceTest, ClosingDropsTheAntsAndOpeningWaitsForPreliminaryTasks) {
  WorkSpace* before = MakeZone(WorkType::General, {}, Vector3(-50, 0, 0));
  Attach(*before);
  // `before` has its work attached and unfinished, which is what holds this zone shut when it gets
  // its own.
  WorkSpace* space = MakeZone(WorkType::General, [&](WorkSpace& s) { s.preliminaryTasks.emplace_back(before); });
  bool lastChange = false;
  // Starts at the opposite of the expected value, so the check below also proves that the handler
  // ran.
  bool storedWhenRaised = true;
  space->OnChangeActive += [&](bool value) {
    lastChange = value;
    storedWhenRaised = space->Active();
  };
  Attach(*space);  // opening is refused: the earlier task still has its work
  // The zone counts as active even though its opening was refused: the flag tells what was asked
  // for, the collider and the gauge tell whether ants can work. Code that wants to know the latter
  // cannot go by Active() alone.
  EXPECT_TRUE(space->Active());
  EXPECT_TRUE(lastChange);
  EXPECT_FALSE(storedWhenRaised);  // raised before the new value is stored
  EXPECT_FALSE(space->workCollider->enabled());
  EXPECT_FALSE(space->gaugeObjects[0]->activeSelf());

  space->preliminaryTasks.clear();
  // Asked for again once the earlier task is out of the way; this call checks the tasks anew and
  // opens the collider, so that the ant can be admitted.
  space->SetActive(true);
  Worker* ant = MakeWorker("Ant");
  Frames();
  Place(*ant, *space);
  Frames();
  ASSERT_TRUE(space->FindWorker(*ant));
  space->SetActive(false);
  EXPECT_FALSE(space->Active());
  EXPECT_FALSE(lastChange);
  EXPECT_FALSE(space->FindWorker(*ant));
  EXPECT_TRUE(ant->BeginWorks.empty());
  EXPECT_TRUE(space->IsSetAnyWork());  // closing keeps the work
}

TEST_F(WorkSpaceTest, ADestroyedAntIsForgottenAndTheWorkGoesToTheNextOne) {
  WorkSpace* space = MakeZone(WorkType::General);
  TestWork* work = Attach(*space);
  Worker* first = MakeWorker("First");
  Worker* second = MakeWorker("Second");
  Frames();
  Place(*first, *space);
  Frames();
  Place(*second, *space);
  Frames();
  engine::Destroy(first->gameObject());  // goes at the end of the next frame, with no trigger exit
  // Progress so far is 0.25 from the first ant and 0.5 from both. Here both add another 0.5 in the
  // first frame, then the second alone adds 0.25 twice, which gives 1.75 of 2 s. The next frame
  // completes, and with the first ant forgotten the second heads the list and gets the credit.
  Frames(3);
  EXPECT_EQ(space->BeginWorkers.size(), 1u);
  EXPECT_TRUE(work->completedBy.empty());
  Frames();
  EXPECT_EQ(work->completedBy, Names{"Second"});
}

}  // namespace
