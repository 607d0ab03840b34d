// Workers: statistics and upgrade buffs, the work list, damage, and the life cycle of
// collapse, walk home, feeding queue and revival, also across a restart of the game.
#include <gtest/gtest.h>

#include <limits>
#include <memory>
#include <ostream>
#include <string>
#include <vector>

#include "AntFixture.h"
#include "colony/RefreshSystem.h"
#include "colony/WorkSpace.h"
#include "colony/WorkerServices.h"
#include "data/LevelDesigner.h"
#include "engine/store/PlayerPrefs.h"
#include "engine/store/PrefsStore.h"
#include "engine/camera/Camera.h"
#include "shell/PoolManager.h"
#include "engine/testing/MathAssertions.h"

namespace colony_test {
namespace {

using engine::testing::Near;
using WorkType = WorkSpace::WorkType;

// Drives worker ants through a stepped game in which time passes only when a test asks for frames.
// Tests start a worker on a floor, change it through damage, buffs, work spaces or food, then
// compare its hit points, lists, signs and layers. A collapsed ant walks home, joins the feeding
// queue on arrival and is revived by one food, while the player ant revives on arrival without
// queueing. The restart tests at the end build whole games one after another on a shared
// preference store, so that only saved values pass between them.
class WorkerTest : public AntFixture {
 protected:
  explicit WorkerTest(std::shared_ptr<engine::PrefsStore> prefs = nullptr) : AntFixture(std::move(prefs)) {}

  // A worker on a floor, started (its hit points have reported).
  Worker* StartedWorker(const std::string& name = "Ant", WorkerOptions options = {}) {
    // A second worker in the same test shares the floor made for the first.
    if (!floor_) floor_ = MakeFloor();
    // A position of exactly zero counts as "not given", so a test cannot start an ant at the
    // origin this way. The default lies ten units from home at (5, 0, 0), which leaves frames to
    // observe the walk.
    if (options.position == Vector3(0)) options.position = Vector3(-5, 0, 0);
    Worker* worker = MakeWorker(name, options);
    // Without these frames the hit points would not have reported yet, and a test would act on an
    // ant that is only half started.
    Frames();
    return worker;
  }

  // Collapses the worker and walks it home; true once it is there and waiting.
  bool CollapseAndWalkHome(Worker& worker) {
    worker.AbsoluteDie();
    // A negative result means the ant never reached the queue, so callers wrap this helper in
    // ASSERT_TRUE before they go on to feed the ant.
    return FramesUntil([&] { return queue->Contains(worker); }) >= 0;
  }

  static bool Shown(const engine::Handle<GameObject>& object) { return object->activeSelf(); }
  // Completes the feeding sweep directly, so a test needs no feeding ant and no food item. One
  // call counts as one food.
  static void Feed(Worker& worker) { worker.foodSweeper->OnComplete(); }

 private:
  engine::NavFloor* floor_ = nullptr;
};

// ---- statistics and buffs --------------------------------------------------------------------

struct StatsCase {
  WorkerType type;
  // Expected both as the current and as the maximum hit points, since a new ant starts full.
  int hp;
  // The base move speed, which is not the agent's speed after the start: a work ant has 2.5 here
  // while its agent still runs at 4.
  float speed;
};

// GoogleTest finds this function through the row's namespace and uses it to show the parameter in
// its output. The type's number serves as an index into the name table.
void PrintTo(const StatsCase& row, std::ostream* out) {
  *out << engine::EnumNames<WorkerType>::names[static_cast<int>(row.type)];
}

class WorkerStatsTest : public WorkerTest, public ::testing::WithParamInterface<StatsCase> {};

// Hit points and base speed are checked against literal numbers, the other statistics against the
// level data itself, so rebalancing attack, stock or work speeds does not break this test.
TEST_P(WorkerStatsTest, InitLoadsTheDefaultStatisticsOfTheType) {
  const StatsCase& row = GetParam();
  Worker* worker = StartedWorker("Ant", {.type = row.type});
  const LevelDesigner::States& info = *LevelDesigner::Instance()->GetDefaultAntInfo(row.type);
  EXPECT_EQ(worker->HPValue(), row.hp);  // never saved: the default maximum
  EXPECT_EQ(worker->hp->MaxValue(), row.hp);
  // The cast drops any fraction of the balance value, just as it does for the item stock below.
  EXPECT_EQ(worker->GetAttackDamage(), static_cast<int>(info.attack));
  EXPECT_EQ(worker->_defaultItemStock, static_cast<int>(info.itemStock));
  EXPECT_FLOAT_EQ(worker->_baseMoveSpeed, row.speed);
  EXPECT_FLOAT_EQ(worker->GetWorkSpeed(WorkType::Battle), info.attackSpeed);
  EXPECT_FLOAT_EQ(worker->GetWorkSpeed(WorkType::Butcher), info.butcherSpeed);
  EXPECT_FLOAT_EQ(worker->GetWorkSpeed(WorkType::GetSand), info.workSpeed);
  EXPECT_FLOAT_EQ(worker->GetWorkSpeed(WorkType::FeedFood), 1.0f);
  EXPECT_FLOAT_EQ(worker->nav->speed(), 4.0f);  // the ant slot sets the agent's speed, not Init
}

INSTANTIATE_TEST_SUITE_P(Types, WorkerStatsTest,
                         ::testing::Values(StatsCase{WorkerType::Player, 100, 4}, StatsCase{WorkerType::Work, 10, 2.5f},
                                           StatsCase{WorkerType::Battle, 50, 3}, StatsCase{WorkerType::Sheff, 30, 3}),
                         [](const ::testing::TestParamInfo<StatsCase>& param) {
                           // The name becomes part of the test's name, so it has to be unique in
                           // the suite and made of letters, digits or underscores.
                           return std::string(engine::EnumNames<WorkerType>::names[static_cast<int>(param.param.type)]);
                         });

// SetBuff takes numbers of upgrade steps, not amounts, and multiplies each by its rate. One hit
// point step lifts the maximum from 10 to 15, and two stock steps add two box points.
TEST_F(WorkerTest, UpgradeRanksBecomeBuffsThatRaiseTheMaximumButDoNotHeal) {
  // Rank 5 of the worker ant's track: item stock twice, work speed, move speed, hit points.
  LevelDesigner::UpgradeInfo& track = *LevelDesigner::Instance()->GetUpgradeInfo(WorkerType::Work);
  track.SetBeginUpgradeLevel(5);
  const LevelDesigner::BuffCounts counts = track.GetCurrentBuffStates();
  Worker* worker = StartedWorker("Ant", {.boxPoints = 2});
  // Wounding the ant first makes a wrong heal visible: 10 - 4 leaves 6, and 6 must remain after
  // the maximum has risen to 15.
  worker->TakeDamage(4, false);
  worker->SetBuff(counts.hp, counts.attack, counts.itemStock, static_cast<float>(counts.workSpeed),
                  static_cast<float>(counts.moveSpeed));

  // Rates of the balance data: 5 hit points, 2 attack, 1 stock, 0.1 mining, 0.2 speed a step.
  EXPECT_EQ(worker->MyBuffState.hp, 5);
  EXPECT_EQ(worker->MyBuffState.attack, 0);
  EXPECT_EQ(worker->MyBuffState.itemStock, 2);
  EXPECT_FLOAT_EQ(worker->MyBuffState.miningSpeed, 0.1f);
  EXPECT_FLOAT_EQ(worker->MyBuffState.moveSpeed, 0.2f);
  EXPECT_EQ(worker->hp->MaxValue(), 15);
  EXPECT_EQ(worker->HPValue(), 6);
  // SetBuff also writes the agent's speed, as base plus buff: 2.5 + 0.2 = 2.7 replaces the 4 that
  // the agent had since the start.
  EXPECT_FLOAT_EQ(worker->nav->speed(), 2.7f);
  EXPECT_FLOAT_EQ(worker->GetWorkSpeed(WorkType::GetSand), 1.1f);

  // The box grows to default stock + buff, each new point 0.25 above the last.
  ItemBox& box = *worker->MyBox();
  // Two points from the start plus a buff of two give four. This is an ASSERT because the next
  // check indexes points 2 and 3.
  ASSERT_EQ(box.stockPoints.size(), 4u);
  EXPECT_TRUE(Near(box.stockPoints[3]->transform().localPosition() - box.stockPoints[2]->transform().localPosition(),
                   Vector3(0, 0.25f, 0)));
  // Each call replaces the earlier buffs instead of adding to them, so zero steps bring the
  // maximum back from 15 to 10.
  worker->SetBuff(0, 0, 0, 0, 0);
  EXPECT_EQ(box.stockPoints.size(), 4u);  // never removed
  EXPECT_EQ(worker->hp->MaxValue(), 10);

  // Two steps of 5 on the default 10 make a maximum of 20. The ant is then revived directly,
  // without the walk home or the queue.
  worker->SetBuff(2, 0, 0, 0, 0);
  worker->AbsoluteDie();
  worker->ToRefresh();
  EXPECT_EQ(worker->HPValue(), 20);  // a revival fills up to the new maximum
}

// ---- the work list ---------------------------------------------------------------------------

class WorkerWorkListTest : public WorkerTest {
 protected:
  // A closed, workless work space away from the ants.
  static WorkSpace* MakeSpace(const std::string& name, int queueOffset, bool spread = false) {
    GameObject* object = GameObject::Create(name);
    // The object stays inactive while the component is added and configured, so whatever runs on
    // activation sees the final offset and spread flag.
    object->SetActive(false);
    object->transform().SetPosition(Vector3(0, 0, -50));
    auto* space = object->AddComponent<WorkSpace>();
    // Work spaces with a lower offset come earlier in a worker's list, and negative values are
    // allowed.
    space->queueOffset = queueOffset;
    space->isSpreadWork = spread;
    object->SetActive(true);
    return space;
  }

  static std::vector<std::string> Names(const Worker& worker) {
    std::vector<std::string> names;
    for (const auto& work : worker.BeginWorks) names.push_back(work->name());
    return names;
  }
};

// Arrival order differs from queue order on purpose: Late (5) comes first and Early (-2) last, yet
// Early must lead. TieA and TieB share offset 1 and keep the order in which they came.
TEST_F(WorkerWorkListTest, KeepsWorkSpacesOnceInQueueOrderWithTiesInArrivalOrder) {
  Worker* worker = StartedWorker();
  WorkSpace* late = MakeSpace("Late", 5);
  WorkSpace* tieA = MakeSpace("TieA", 1);
  WorkSpace* tieB = MakeSpace("TieB", 1);
  WorkSpace* early = MakeSpace("Early", -2);
  EXPECT_TRUE(worker->SetWork(*late));
  EXPECT_TRUE(worker->SetWork(*tieA));
  EXPECT_TRUE(worker->SetWork(*tieB));
  EXPECT_TRUE(worker->SetWork(*early));
  // A work space that is already listed is refused with false, and the list stays as it was.
  EXPECT_FALSE(worker->SetWork(*tieA));
  EXPECT_EQ(Names(*worker), (std::vector<std::string>{"Early", "TieA", "TieB", "Late"}));
  EXPECT_TRUE(worker->IsAnyWorking());
  // MakeSpace sets no work type, and such spaces are found as General.
  EXPECT_TRUE(worker->FindBeginWork(WorkType::General));
  EXPECT_FALSE(worker->FindBeginWork(WorkType::Battle));
}

TEST_F(WorkerWorkListTest, ASpreadWorkSpaceResetsTheAntsOwnTimerAndGauge) {
  Worker* worker = StartedWorker();
  GameObject* gauge = GameObject::Create("Gauge");
  auto* indicator = gauge->AddComponent<Indicator>();
  // The image sits on the same object as the indicator, so the object's active flag tells whether
  // the gauge is shown.
  indicator->gauge = gauge->AddComponent<engine::ui::Image>();
  worker->spreadIndicator = indicator;
  // The gauge and the timer get values other than zero, so that a reset can be told from a value
  // that was never touched.
  worker->SetSpreadWorkGauge(0.6f);
  worker->BeginPrimalWorkTime = 1.5f;
  // A work space without the spread flag must leave the ant's own timer running at 1.5.
  worker->SetWork(*MakeSpace("Shared", 0));
  EXPECT_FLOAT_EQ(worker->BeginPrimalWorkTime, 1.5f);
  worker->SetWork(*MakeSpace("Spread", 0, true));
  EXPECT_FLOAT_EQ(worker->BeginPrimalWorkTime, 0.0f);
  EXPECT_FLOAT_EQ(worker->SpreadWorkGauge(), 0.0f);
  EXPECT_FALSE(gauge->activeSelf());
}

TEST_F(WorkerWorkListTest, LeavingAWorkSpaceClearsTheLookTargetHidesTheGaugeAndTells) {
  Worker* worker = StartedWorker();
  GameObject* gauge = GameObject::Create("Gauge");
  auto* indicator = gauge->AddComponent<Indicator>();
  indicator->gauge = gauge->AddComponent<engine::ui::Image>();
  worker->spreadIndicator = indicator;
  WorkSpace* first = MakeSpace("First", 0);
  WorkSpace* second = MakeSpace("Second", 1);
  worker->SetWork(*first);
  worker->SetWork(*second);
  // The ant looks at the very work space it is about to leave, which is the case in which the
  // target has to be cleared.
  worker->SetLookTarget(first->gameObject());
  worker->SetSpreadWorkGauge(0.5f);
  int removals = 0;
  worker->OnRemoveWork += [&] { ++removals; };
  worker->RemoveWork(*first);
  EXPECT_EQ(Names(*worker), (std::vector<std::string>{"Second"}));
  EXPECT_EQ(worker->LookTarget.Get(), nullptr);
  EXPECT_FALSE(gauge->activeSelf());
  // Removing a work space that is not listed does nothing and raises no event, so the count stays
  // at 1.
  worker->RemoveWork(*first);  // not listed any more
  EXPECT_EQ(removals, 1);
  // Only Second is left, so clearing the list raises the event once more, from 1 to 2.
  worker->RemoveAllWork();
  EXPECT_FALSE(worker->IsAnyWorking());
  EXPECT_EQ(removals, 2);
}

// Admission comes from the ant's collider meeting the zone's trigger, with no SetWork call in the
// test. The trigger spans x from 5 to 7 and the ant starts at -6, so the first frames must leave
// its list empty.
TEST_F(WorkerWorkListTest, AnAntWalksIntoAWorkSpaceOnTheFloorAndIsAdmitted) {
  Worker* worker = StartedWorker("Ant", {.position = {-6, 0, 0}});
  GameObject* zone = GameObject::Create("Zone");
  zone->SetActive(false);
  zone->transform().SetPosition(Vector3(6, 0, 0));
  auto* trigger = zone->AddComponent<engine::BoxCollider>();
  trigger->isTrigger = true;
  trigger->size = {2, 2, 2};
  auto* space = zone->AddComponent<WorkSpace>();
  space->workCollider = trigger;
  zone->SetActive(true);
  // Activating the object and opening the work space are separate calls, and this one opens the
  // work space.
  space->SetActive(true);
  bool arrived = false;
  // The walk runs detached and advances only while frames are stepped. Its callback writes to a
  // local variable, which therefore has to live as long as the walk may run.
  engine::Forget(worker->MoveToActionAsync(Vector3(6, 0, 0), [&] { arrived = true; }, worker->Ct));
  Frames();
  EXPECT_TRUE(worker->BeginWorks.empty());
  FramesUntil([&] { return arrived; });
  ASSERT_TRUE(arrived);
  // Admission is recorded twice, in the work space and in the worker's own list, and both have to
  // agree.
  EXPECT_TRUE(space->FindWorker(*worker));
  EXPECT_EQ(Names(*worker), (std::vector<std::string>{"Zone"}));
  // Collapsing drops the work space on both sides.
  worker->AbsoluteDie();
  EXPECT_FALSE(space->FindWorker(*worker));
  EXPECT_TRUE(worker->BeginWorks.empty());
}

// ---- damage ----------------------------------------------------------------------------------

struct DamageCase {
  const char* name;
  int start;
  int damage;
  int after;
  // How often OnDie is raised by the damage alone, not by setting the starting value.
  int collapses;
};

void PrintTo(const DamageCase& row, std::ostream* out) { *out << row.name; }

class WorkerDamageTest : public WorkerTest, public ::testing::WithParamInterface<DamageCase> {};

// Covers the limits of damage: the result never falls below zero, negative damage changes nothing,
// and OnDie is raised only when hit points go from above zero to zero.
TEST_P(WorkerDamageTest, DamageEmptiesHitPointsDownToZeroAndNeverHeals) {
  const DamageCase& row = GetParam();
  Worker* worker = StartedWorker();
  worker->hp->SetHPValue(row.start);
  int collapses = 0;
  // Listening begins after the starting value is set. Rows that start at 0 would otherwise count
  // the collapse caused by SetHPValue.
  worker->hp->OnDie += [&] { ++collapses; };
  worker->TakeDamage(row.damage, false);
  EXPECT_EQ(worker->HPValue(), row.after);
  EXPECT_EQ(collapses, row.collapses);
  EXPECT_EQ(worker->IsDie(), row.after <= 0);
}

// In MoreThanLeft, 4 - 25 would be -21 but ends at 0 with one collapse. In NegativeAboveMaximum,
// 10 - (-5) would be 15 but stays 10.
INSTANTIATE_TEST_SUITE_P(Hits, WorkerDamageTest,
                         ::testing::Values(DamageCase{"Some", 10, 3, 7, 0}, DamageCase{"Exact", 10, 10, 0, 1},
                                           DamageCase{"MoreThanLeft", 4, 25, 0, 1}, DamageCase{"Negative", 6, -5, 6, 0},
                                           DamageCase{"NegativeAboveMaximum", 10, -5, 10, 0},
                                           DamageCase{"ZeroWhenDown", 0, 0, 0, 0},
                                           DamageCase{"MoreWhenDown", 0, 5, 0, 0}),
                         [](const ::testing::TestParamInfo<DamageCase>& param) { return std::string(param.param.name); });

TEST_F(WorkerTest, OneSandDeliveryCollapsesAWorkAntOfTenHitPoints) {
  Worker* worker = StartedWorker();
  worker->TakeDamageWork();
  EXPECT_TRUE(worker->IsDie());
  EXPECT_FALSE(worker->myCollider->enabled());
}

TEST_F(WorkerTest, AHitWithEffectPlaysTheHitEffectFacingTheCameraAndTheHitSound) {
  GameObject* cameraObject = GameObject::Create("Camera");
  cameraObject->SetTag("MainCamera");
  cameraObject->AddComponent<engine::Camera>();
  // Turned 90 degrees about x, the camera's forward is (0, -1, 0), so an effect that faces it must
  // point along (0, 1, 0).
  cameraObject->transform().SetRotation(engine::Quat::Euler(90, 0, 0));  // looking down
  Worker* worker = StartedWorker();
  std::vector<std::string> played;
  Vector3 effectAt{0};
  Vector3 effectFacing{0};
  // The service is replaced by a recorder. Multiplying the rotation by the forward axis turns it
  // into a direction that can be compared without caring about roll.
  WorkerServices::Current().playEffect = [&](int number, const Vector3& position, const engine::Quaternion& rotation) {
    played.push_back("effect " + std::to_string(number));
    effectAt = position;
    effectFacing = rotation * engine::Vec3::Forward;
  };
  WorkerServices::Current().playSound3D = [&](int clip, const Vector3&) { played.push_back("sound " + std::to_string(clip)); };
  worker->TakeDamage(1, false);
  EXPECT_TRUE(played.empty());
  worker->TakeDamage(1, true);
  EXPECT_EQ(played, (std::vector<std::string>{"effect 0", "sound 0"}));
  EXPECT_TRUE(Near(effectAt, worker->transform().position() + Vector3(0, 0, 0.1f)));
  EXPECT_TRUE(Near(effectFacing, Vector3(0, 1, 0)));
  // Both hits cost a point, 10 - 1 - 1 = 8, because the flag only governs effect and sound.
  EXPECT_EQ(worker->HPValue(), 8);
}

// ---- collapse, feeding queue and revival -----------------------------------------------------

TEST_F(WorkerTest, ACollapsedAntWalksHomeWaitsInTheQueueAndOneFoodRevivesIt) {
  Worker* worker = StartedWorker();
  int revivals = 0;
  // OnMaxFood is raised when the ant has eaten enough, so the counter shows that one food revives
  // it exactly once.
  worker->OnMaxFood += [&] { ++revivals; };
  EXPECT_FALSE(Shown(worker->meatRequestObject));
  EXPECT_FALSE(worker->foodSweeper->gameObject()->activeSelf());

  worker->AbsoluteDie();
  EXPECT_TRUE(Shown(worker->meatRequestObject));
  EXPECT_FALSE(worker->myCollider->enabled());
  Frames();
  // The ant joins the queue on arrival, not at the moment it collapses.
  EXPECT_FALSE(queue->Contains(*worker));  // still on its way
  ASSERT_GE(FramesUntil([&] { return queue->Contains(*worker); }), 0);
  EXPECT_TRUE(Near(worker->transform().position(), Vector3(5, 0, 0), 0.2f));
  // The manager keeps its own list of hungry ants beside the queue. Both gain the ant on arrival
  // and lose it on revival.
  EXPECT_EQ(manager->hungryAnts.size(), 1u);
  EXPECT_TRUE(worker->foodSweeper->gameObject()->activeSelf());
  // While the ant waits, the sweeper hangs under the manager and not under the ant.
  EXPECT_EQ(worker->foodSweeper->gameObject()->parent(), manager->gameObject());
  Frames(5);  // the sign's fill animation
  EXPECT_FLOAT_EQ(worker->meatRequestGauge->fillAmount, 1.0f);

  Feed(*worker);
  EXPECT_EQ(revivals, 1);
  EXPECT_EQ(worker->HPValue(), 10);
  // The food that was eaten is used up by the revival, so the next collapse needs a new one.
  EXPECT_EQ(worker->Food(), 0);
  EXPECT_TRUE(worker->myCollider->enabled());
  EXPECT_FALSE(Shown(worker->meatRequestObject));
  EXPECT_FALSE(worker->foodSweeper->gameObject()->activeSelf());
  EXPECT_TRUE(queue->Hungriness.empty());
  EXPECT_TRUE(manager->hungryAnts.empty());
}

// Hit points already at 0 when the ant is made collapse it like any other 0, whether its set-up
// (Init) comes before or after its hit points started reporting.
struct ZeroAtCreationRow {
  std::string name;
  bool savedZero;         // else damage empties them in the ant's first frame
  bool setUpAfterStart;   // Init runs after the hit points have reported
  bool damageAfterStart;  // the damage comes after their start, still before the set-up
};

void PrintTo(const ZeroAtCreationRow& row, std::ostream* out) { *out << row.name; }

class ZeroAtCreationTest : public WorkerTest, public ::testing::WithParamInterface<ZeroAtCreationRow> {};

// Whichever way the zero came about, the ant must end in the same state and then pass through the
// usual walk, queue and feeding.
TEST_P(ZeroAtCreationTest, TheAntCollapsesWalksHomeAndIsFedBackToLife) {
  const ZeroAtCreationRow& row = GetParam();
  MakeFloor();
  // The saved value has to be in place before the worker named "Ant" is made, because its hit
  // points load it when they start.
  if (row.savedZero) engine::PlayerPrefs::SetInt("AntHP", 0);
  Worker* worker = MakeWorker("Ant", {.position = {-5, 0, 0}, .init = !row.setUpAfterStart});
  // Ten damage empties a new work ant completely, here before its first frame has run.
  if (!row.savedZero && !row.damageAfterStart) worker->TakeDamage(10, false);
  Frames();
  if (!row.savedZero && row.damageAfterStart) worker->TakeDamage(10, false);
  // Init is the late step in these rows: by now the zero has already been reported, so Init itself
  // has to notice that the ant is down.
  if (row.setUpAfterStart) worker->Init(nullptr);

  EXPECT_TRUE(worker->IsDie());
  EXPECT_FALSE(worker->myCollider->enabled());
  EXPECT_TRUE(Shown(worker->meatRequestObject));
  ASSERT_GE(FramesUntil([&] { return queue->Contains(*worker); }), 0);
  EXPECT_TRUE(Near(worker->transform().position(), Vector3(5, 0, 0), 0.2f));
  Feed(*worker);
  EXPECT_EQ(worker->HPValue(), 10);
  EXPECT_TRUE(worker->myCollider->enabled());
  EXPECT_TRUE(queue->Hungriness.empty());
}

// The damageAfterStart flag matters only in rows without a saved zero, and there it is combined
// with a late set-up.
INSTANTIATE_TEST_SUITE_P(
    Creations, ZeroAtCreationTest,
    ::testing::Values(ZeroAtCreationRow{"SavedZeroSetUpFirst", true, false, false},
                      ZeroAtCreationRow{"SavedZeroSetUpAfterTheStart", true, true, false},
                      ZeroAtCreationRow{"DamagedBeforeTheStartSetUpFirst", false, false, false},
                      ZeroAtCreationRow{"DamagedBeforeTheStartSetUpAfter", false, true, false},
                      ZeroAtCreationRow{"DamagedAfterTheStartBeforeTheSetUp", false, true, true}),
    [](const ::testing::TestParamInfo<ZeroAtCreationRow>& param) { return param.param.name; });

TEST_F(WorkerTest, FoodThatLeavesNothingEatenKeepsTheAntWaiting) {
  Worker* worker = StartedWorker();
  ASSERT_TRUE(CollapseAndWalkHome(*worker));
  // With -1 stored, one food brings the count to 0, which is not enough to revive the ant. It has
  // to stay queued with its sweeper still active.
  worker->food->SetValue(-1);
  Feed(*worker);
  EXPECT_TRUE(worker->IsDie());
  EXPECT_TRUE(queue->Contains(*worker));
  EXPECT_TRUE(worker->foodSweeper->gameObject()->activeSelf());
}

TEST_F(WorkerTest, FoodSavedAtTheEndOfIntRevivesLikeAnyOther) {
  Worker* worker = StartedWorker();
  ASSERT_TRUE(CollapseAndWalkHome(*worker));
  // One more food on top of the largest int does not fit into an int, yet the ant has to revive as
  // usual.
  worker->food->SetValue(std::numeric_limits<int>::max());
  Feed(*worker);
  EXPECT_FALSE(worker->IsDie());
  EXPECT_EQ(worker->Food(), 0);  // revived: eating starts over
}

TEST_F(WorkerTest, AnAntThatCollapsesAgainIsQueuedOnceAtATimeWithOneQueueListener) {
  Worker* worker = StartedWorker();
  // Counted before the first collapse, so the listener that the queue adds is not yet included.
  const std::size_t listenersBefore = worker->OnMaxFood.Count();
  for (int round = 0; round < 3; ++round) {
    ASSERT_TRUE(CollapseAndWalkHome(*worker)) << "round " << round;
    EXPECT_EQ(queue->Hungriness.size(), 1u);
    Feed(*worker);
    EXPECT_TRUE(queue->Hungriness.empty());
    EXPECT_TRUE(manager->hungryAnts.empty());
  }
  // The queue listens from the first round on and must not subscribe again. Three listeners would
  // mean that one meal is handled three times.
  EXPECT_EQ(worker->OnMaxFood.Count(), listenersBefore + 1);
}

// Revival does not stop the walk: the ant still arrives at home, but only an ant that is down on
// arrival may join the queue.
TEST_F(WorkerTest, AnAntRevivedOnItsWayHomeDoesNotJoinTheQueueWhenItArrives) {
  Worker* worker = StartedWorker();
  worker->AbsoluteDie();
  Frames(3);
  worker->ToRefresh();
  EXPECT_EQ(worker->HPValue(), 10);
  Frames(60);  // long enough to reach home
  EXPECT_TRUE(Near(worker->transform().position(), Vector3(5, 0, 0), 0.2f));
  EXPECT_TRUE(queue->Hungriness.empty());
  EXPECT_FALSE(worker->foodSweeper->gameObject()->activeSelf());
  EXPECT_FALSE(Shown(worker->meatRequestObject));
}

TEST_F(WorkerTest, ARefreshTriggerRevivesItsAntWhenAnyColliderEnters) {
  Worker* worker = StartedWorker();
  ASSERT_TRUE(CollapseAndWalkHome(*worker));
  GameObject* zone = GameObject::Create("Refresh");
  // The zone lies away from the ant waiting at (5, 0, 0), so it is the visitor that sets off the
  // trigger. The visitor has a plain collider and no worker of its own.
  zone->transform().SetPosition(Vector3(0, 0, 8));
  auto* trigger = zone->AddComponent<engine::SphereCollider>();
  trigger->isTrigger = true;
  zone->AddComponent<RefreshSystem>()->ant = worker;
  GameObject* visitor = GameObject::Create("Visitor");
  visitor->transform().SetPosition(Vector3(0, 0, 8));
  visitor->AddComponent<engine::SphereCollider>();
  Frames();
  EXPECT_EQ(worker->HPValue(), 10);
  EXPECT_TRUE(queue->Hungriness.empty());
}

// The player ant takes a different path from the others: input goes off at the collapse and touch
// input returns on arrival, where it revives at once without food or queue.
TEST_F(WorkerTest, ThePlayerAntRevivesWhenItReachesHome) {
  std::vector<std::string> calls;
  WorkerServices::Current().disablePlayerInput = [&] { calls.push_back("input off"); };
  WorkerServices::Current().setTouchInputActive = [&](bool active) { calls.push_back(active ? "touch on" : "touch off"); };
  Worker* player = StartedWorker("Player", {.player = true, .type = WorkerType::Player});
  // A speed other than 1 beforehand makes the change to 1 after the revival visible.
  player->SetNavSpeed(4);
  // A default other than zero shows that the revival restores the food's default value instead of
  // simply writing 0.
  player->food->defaultValue = 2;
  player->AbsoluteDie();
  EXPECT_EQ(calls, (std::vector<std::string>{"input off"}));
  ASSERT_GE(FramesUntil([&] { return !player->IsDie(); }), 0);
  EXPECT_EQ(calls, (std::vector<std::string>{"input off", "touch on"}));
  EXPECT_EQ(player->HPValue(), 100);
  EXPECT_FLOAT_EQ(player->nav->speed(), 1.0f);
  EXPECT_EQ(player->Food(), 2);  // written back to its default
  EXPECT_TRUE(player->myCollider->enabled());
  EXPECT_TRUE(queue->Hungriness.empty());
  EXPECT_FALSE(Shown(player->meatRequestObject));
}

TEST_F(WorkerTest, AFullBoxPutsTheBodyOnTheWorkerFullLayer) {
  // With a single box point, one item already fills the box.
  Worker* worker = StartedWorker("Ant", {.boxPoints = 1});
  const engine::Layers& layers = engine().layers();
  auto* item = LevelDesigner::Instance()->GetItemTemplate(ItemType::Sand)->GetComponent<Item>();
  // Takes an instance from the pool, so the shared item template itself is never put into a box.
  Item* sand = PoolManager::InstantiateObject(*item, true);
  sand->gameObject()->SetActive(true);
  ASSERT_TRUE(worker->MyBox()->Enqueue(*sand));
  // The layer changes as soon as the item is accepted, before it has landed in the box.
  EXPECT_EQ(worker->gameObject()->layer(), layers.NameToLayer("WorkerFull"));
  EXPECT_TRUE(worker->HaveAnyItems());
  Frames(5);  // the item lands
  ASSERT_NE(worker->MyBox()->DequeueItem(ItemType::Sand), nullptr);
  EXPECT_EQ(worker->gameObject()->layer(), layers.NameToLayer("Worker"));
}

// StartedWorker has already run Init, so a second call must not subscribe again, or each collapse
// would be handled twice.
TEST_F(WorkerTest, InitRunsOnce) {
  Worker* worker = StartedWorker();
  const std::size_t listeners = worker->hp->OnDie.Count();
  worker->Init(nullptr);
  EXPECT_EQ(worker->hp->OnDie.Count(), listeners);
}

// ---- saved across a restart ------------------------------------------------------------------

// One start of the game on `store`: an empty colony scene with its ants manager, feeding queue
// and floor, for restart tests to add their ants to.
class ColonyStart {
 public:
  explicit ColonyStart(std::shared_ptr<engine::PrefsStore> store) : game_(Options(std::move(store))) {
    RegisterAll();
    game_.scenes().LoadSceneFrom(*engine::SceneFile::FromText(R"({"objects": []})", "scenes/Game.json"), "Game",
                                 engine::LoadSceneMode::Single);
    // The manager, the queue and the floor exist before a test adds its ants, which need them to
    // walk home and be fed.
    GameObject::Create("AntsManager")->AddComponent<AntsManager>();
    queue_ = GameObject::Create("EatQueue")->AddComponent<EatQueue>();
    MakeFloor();
  }
  engine::Engine& game() { return game_; }
  EatQueue& queue() { return *queue_; }

 private:
  // Static because it runs in the constructor's initializer list, before the engine member exists.
  static engine::EngineOptions Options(std::shared_ptr<engine::PrefsStore> store) {
    engine::EngineOptions options;
    options.contentRoot = AntContentRoot();
    options.prefs = std::move(store);
    return options;
  }
  // The engine ends with this object, while the store lives on through the caller's shared
  // pointer. That is what makes the next instance a restart.
  engine::Engine game_;
  EatQueue* queue_ = nullptr;
};

TEST(WorkerRestart, HitPointsAreSavedAndACollapsedAntCollapsesAgainAtTheNextStart) {
  const std::shared_ptr<engine::PrefsStore> store = engine::PrefsStore::OpenInMemory();
  // Each call builds a new game on the same store, makes ants with the same names, runs one frame
  // so that saved hit points load, and tears everything down after the body.
  auto run = [&](const std::function<void(Worker& hurt, Worker& down, EatQueue& queue)>& body) {
    ColonyStart start(store);
    Worker* hurt = MakeWorker("Hurt", {.position = {-5, 0, 2}});
    Worker* down = MakeWorker("Down", {.position = {-5, 0, -2}});
    start.game().Step(0.125f);
    body(*hurt, *down, start.queue());
  };
  run([](Worker& hurt, Worker& down, EatQueue&) {
    hurt.TakeDamage(4, false);
    // Three steps raise the maximum to 25 in this run only. The next start must show the saved 6
    // hit points with the default maximum of 10.
    hurt.SetBuff(3, 0, 0, 0, 0);  // not saved: rebuilt from the upgrades at every start
    down.AbsoluteDie();
  });
  run([](Worker& hurt, Worker& down, EatQueue& queue) {
    EXPECT_EQ(hurt.HPValue(), 6);
    EXPECT_EQ(hurt.hp->MaxValue(), 10);
    EXPECT_TRUE(down.IsDie());
    EXPECT_FALSE(down.myCollider->enabled());
    // The bound keeps the test from hanging if the ant never arrives: 200 steps of 0.125 seconds
    // allow 25 seconds of game time.
    for (int i = 0; i < 200 && !queue.Contains(down); ++i) engine::Engine::Current().Step(0.125f);
    EXPECT_TRUE(queue.Contains(down));
  });
}

// Saved at 0 and set up only after its hit points started at the next start (the late set-up that
// used to miss their report): the ant is down, fed back to life as usual, and that is saved too.
TEST(WorkerRestart, AnAntSavedAtZeroSetUpLateIsDownAndFedBackToLife) {
  const std::shared_ptr<engine::PrefsStore> store = engine::PrefsStore::OpenInMemory();
  // The flag moves Init behind the first frame, so the same ant can be set up early in one run and
  // late in another.
  auto run = [&](bool setUpLate, const std::function<void(Worker& ant, EatQueue& queue)>& body) {
    ColonyStart start(store);
    Worker* ant = MakeWorker("Ant", {.position = {-5, 0, 0}, .init = !setUpLate});
    start.game().Step(0.125f);
    if (setUpLate) ant->Init(nullptr);
    body(*ant, start.queue());
  };
  run(false, [](Worker& ant, EatQueue&) { ant.AbsoluteDie(); });
  run(true, [](Worker& ant, EatQueue& queue) {
    EXPECT_TRUE(ant.IsDie());
    EXPECT_FALSE(ant.myCollider->enabled());
    for (int i = 0; i < 200 && !queue.Contains(ant); ++i) engine::Engine::Current().Step(0.125f);
    // A failed ASSERT leaves only this lambda, so the next run would still take place.
    ASSERT_TRUE(queue.Contains(ant));
    ant.foodSweeper->OnComplete();  // a feeder hands over one food
    EXPECT_EQ(ant.HPValue(), 10);
  });
  // A late set-up alone must not bring an ant down: with 10 saved by the feeding, it starts
  // healthy and out of the queue.
  run(true, [](Worker& ant, EatQueue& queue) {
    EXPECT_EQ(ant.HPValue(), 10);
    EXPECT_TRUE(ant.myCollider->enabled());
    EXPECT_FALSE(queue.Contains(ant));
  });
}

}  // namespace
}  // namespace colony_test
