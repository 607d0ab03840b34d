// Ant slots: the seeded start order and speed spread of a room, hatching, the triggers that make
// a slot choose again, the periodic check of idle ants, delivering mode and the walks.
#include <gtest/gtest.h>

#include <algorithm>
#include <numeric>
#include <ostream>
#include <string>
#include <vector>

#include "AiColonyFixture.h"
#include "engine/math/Random.h"
#include "engine/flow/Time.h"

namespace colony_test {
namespace {

using WorkType = WorkSpace::WorkType;

class SlotTest : public AiColonyFixture {
 protected:
  // Counts the worker ants' re-plans: each asks the gem rooms for a dig point once (unless the
  // ant is delivering); `offered` is what the gem rooms answer.
  void CountWorkerReplans() {
    Services().gemRoomDigPoint = [this] {
      ++replans;
      return offered;
    };
  }

  // What a room's start draws, replayed on a generator of our own: the slot order, then one
  // speed per slot in that order.
  struct Draws {
    std::vector<std::size_t> order;
    std::vector<float> rawSpeeds;  // by position in `order`
  };
  static Draws Replay(std::size_t slots, float baseSpeed) {
    engine::RandomGenerator generator;
    generator.InitState(AntRoom::ShuffleSeed);
    std::vector<float> keys;
    for (std::size_t i = 0; i < slots; ++i) keys.push_back(generator.value());
    Draws draws;
    draws.order.resize(slots);
    std::iota(draws.order.begin(), draws.order.end(), 0);
    std::stable_sort(draws.order.begin(), draws.order.end(), [&](std::size_t a, std::size_t b) { return keys[a] < keys[b]; });
    for (std::size_t i = 0; i < slots; ++i) {
      draws.rawSpeeds.push_back(generator.Range(baseSpeed - AIAntPack::SpeedSpread, baseSpeed + AIAntPack::SpeedSpread));
    }
    return draws;
  }

  static float BaseSpeed(WorkerType type) { return LevelDesigner::Instance()->GetDefaultAntInfo(type)->moveSpeed; }

  // The re-plans counted while `frames` frames are stepped.
  int ReplansDuring(int frames) {
    const int before = replans;
    Frames(frames);
    return replans - before;
  }

  int replans = 0;
  WorkSpace* offered = nullptr;
};

// ---- room start ------------------------------------------------------------------------------

TEST_F(SlotTest, RoomsStartTheirSlotsInASeededOrderAndLeaveTheGlobalSequenceAlone) {
  const std::vector<SlotOptions> six(6);
  AntRoom* first = MakeRoom(WorkerType::Work, six);
  AntRoom* second = MakeRoom(WorkerType::Work, six, Vector3(8, 0, 0));
  StartColony();
  engine::Random::InitState(1234);
  Frames();

  // Each room drew the same order and speeds: the start repeats whatever came before it.
  const Draws draws = Replay(six.size(), BaseSpeed(WorkerType::Work));
  for (const AntRoom* room : {first, second}) {
    for (std::size_t position = 0; position < draws.order.size(); ++position) {
      const Worker& ant = AntOf(SlotOf(*room, draws.order[position]));
      EXPECT_FLOAT_EQ(ant._baseMoveSpeed, draws.rawSpeeds[position]) << room->name() << " slot " << draws.order[position];
      EXPECT_FLOAT_EQ(ant.nav->speed(), draws.rawSpeeds[position]);
    }
  }
  // The order is a real shuffle of the list, and the list itself keeps its order.
  EXPECT_FALSE(std::is_sorted(draws.order.begin(), draws.order.end()));
  EXPECT_EQ(first->antPacks[0]->AntWorker()->name(), "Room0Ant0");

  // The outside sequence goes on as if the rooms had drawn nothing.
  engine::RandomGenerator outside;
  outside.InitState(1234);
  EXPECT_FLOAT_EQ(engine::Random::value(), outside.value());
  EXPECT_FLOAT_EQ(engine::Random::value(), outside.value());
}

struct SpreadRow {
  std::string name;
  float baseSpeed;
};

void PrintTo(const SpreadRow& row, std::ostream* out) { *out << row.name; }

class SpeedSpreadTest : public SlotTest, public ::testing::WithParamInterface<SpreadRow> {};

TEST_P(SpeedSpreadTest, NeverStopsOrReversesAnAnt) {
  LevelDesigner::Instance()->defaultAntInfos[static_cast<int>(WorkerType::Work)].moveSpeed = GetParam().baseSpeed;
  const std::vector<SlotOptions> eight(8);
  AntRoom* room = MakeRoom(WorkerType::Work, eight);
  StartColony();
  Frames();
  const Draws draws = Replay(eight.size(), GetParam().baseSpeed);
  for (std::size_t position = 0; position < draws.order.size(); ++position) {
    const float raw = draws.rawSpeeds[position];
    const Worker& ant = AntOf(SlotOf(*room, draws.order[position]));
    EXPECT_FLOAT_EQ(ant._baseMoveSpeed, std::max(raw, AIAntPack::MinMoveSpeed)) << "drawn " << raw;
    EXPECT_GT(ant.nav->speed(), 0.0f);
  }
}

INSTANTIATE_TEST_SUITE_P(Bases, SpeedSpreadTest,
                         ::testing::Values(SpreadRow{"ZeroBaseSpreadsAroundZero", 0.0f},
                                           SpreadRow{"SlowBaseReachesBelowZero", 0.3f},
                                           SpreadRow{"UsualBaseIsUntouched", 3.0f}),
                         RowName<SpreadRow>);

// ---- hatching --------------------------------------------------------------------------------

TEST_F(SlotTest, AnAntHatchedBeforeStartIsShownAtOnce) {
  AntRoom* room = MakeRoom(WorkerType::Work, {{.level = 1}});
  StartColony();
  Frames();
  const AIAntPack& slot = SlotOf(*room);
  EXPECT_TRUE(AntOf(slot).gameObject()->activeSelf());
  EXPECT_FALSE(slot.EggSweeper()->gameObject()->activeSelf());
  EXPECT_EQ(AntOf(slot).MyAI.Get(), &slot);
  EXPECT_EQ(AntOf(slot).MyRoom.Get(), room);
  EXPECT_EQ(slot.EggSweeper()->transform().parent(), &manager->transform());
}

TEST_F(SlotTest, AnEggHatchesAnEmptySlotAndItsAntShowsHalfARealSecondLater) {
  AntRoom* room = MakeRoom(WorkerType::Work, {{.level = 0}});
  StartColony();
  Frames();
  AIAntPack& slot = SlotOf(*room);
  EXPECT_FALSE(AntOf(slot).gameObject()->activeSelf());
  EXPECT_TRUE(slot.EggSweeper()->gameObject()->activeSelf());

  engine::Time::SetTimeScale(0);
  slot.EggSweeper()->OnComplete();  // an egg was delivered
  EXPECT_EQ(slot.Level(), 1);
  EXPECT_FALSE(slot.EggSweeper()->gameObject()->activeSelf());
  EXPECT_EQ(slot.PrevLevel, 1);
  Frames(3);
  EXPECT_FALSE(AntOf(slot).gameObject()->activeSelf());
  Frames();
  EXPECT_TRUE(AntOf(slot).gameObject()->activeSelf());
  slot.EggSweeper()->OnComplete();  // a hatched slot takes no more eggs
  EXPECT_EQ(slot.Level(), 1);
}

// ---- what makes a slot choose again -----------------------------------------------------------

struct GuardRow {
  std::string name;
  int level;
  bool agent;
  bool collapsed;
  bool replans;
};

void PrintTo(const GuardRow& row, std::ostream* out) { *out << row.name; }

class ReplanGuardTest : public SlotTest, public ::testing::WithParamInterface<GuardRow> {};

TEST_P(ReplanGuardTest, OnlyHatchedAntsOnTheMeshWithHitPointsReplan) {
  const GuardRow& row = GetParam();
  AntRoom* room = MakeRoom(WorkerType::Work, {{.level = row.level, .agent = row.agent}});
  StartColony();
  CountWorkerReplans();
  Frames(3);
  AIAntPack& slot = SlotOf(*room);
  if (row.collapsed) AntOf(slot).hp->SetHPValue(0);
  replans = 0;
  slot.FindAnyWorkingPoint();
  EXPECT_EQ(replans, row.replans ? 1 : 0);
}

INSTANTIATE_TEST_SUITE_P(Rows, ReplanGuardTest,
                         ::testing::Values(GuardRow{"HatchedOnTheMesh", 1, true, false, true},
                                           GuardRow{"NotHatched", 0, true, false, false},
                                           GuardRow{"OffTheMesh", 1, false, false, false},
                                           GuardRow{"Collapsed", 1, true, true, false}),
                         RowName<GuardRow>);

struct TriggerRow {
  std::string name;
  void (*raise)(Worker& ant);
};

void PrintTo(const TriggerRow& row, std::ostream* out) { *out << row.name; }

class ReplanTriggerTest : public SlotTest, public ::testing::WithParamInterface<TriggerRow> {};

TEST_P(ReplanTriggerTest, TheAntsOwnEventsMakeItChooseAgainAtOnce) {
  AntRoom* room = MakeRoom(WorkerType::Work, {{}});
  StartColony();
  CountWorkerReplans();
  Frames(3);
  replans = 0;
  GetParam().raise(AntOf(SlotOf(*room)));
  EXPECT_EQ(replans, 1);
}

INSTANTIATE_TEST_SUITE_P(Rows, ReplanTriggerTest,
                         ::testing::Values(TriggerRow{"BoxChange", [](Worker& ant) { ant.MyBox()->OnChange(); }},
                                           TriggerRow{"Revived", [](Worker& ant) { ant.OnMaxFood(); }},
                                           TriggerRow{"LeftAWorkSpace", [](Worker& ant) { ant.OnRemoveWork(); }}),
                         RowName<TriggerRow>);

TEST_F(SlotTest, ACollapsedAntLosesItsTarget) {
  AntRoom* room = MakeRoom(WorkerType::Work, {{}});
  StartColony();
  Frames(3);
  AIAntPack& slot = SlotOf(*room);
  slot.SetTargetWorkingPoint(door);
  AntOf(slot).hp->SetHPValue(0);
  slot.SetNewTargetWork();
  EXPECT_EQ(slot.TargetWorkingPoint(), nullptr);
}

// ---- the periodic check ----------------------------------------------------------------------

TEST_F(SlotTest, AnAntHatchedBeforeStartChecksForWorkEveryThreeSeconds) {
  AntRoom* room = MakeRoom(WorkerType::Work, {{.level = 1}});
  StartColony();
  CountWorkerReplans();
  Frames();
  AIAntPack& slot = SlotOf(*room);
  EXPECT_TRUE(slot.IsFindWorkCycleRunning());

  // A dig point appears without any event: only the check can find it.
  offered = MakeZone("Dig", WorkType::GetSand, Vector3(6, 0, 6));
  Frames(18);  // 2.375 s
  EXPECT_EQ(slot.TargetWorkingPoint(), nullptr);
  EXPECT_GE(FramesUntil([&] { return slot.TargetWorkingPoint() == offered; }, 8), 0);
}

TEST_F(SlotTest, AnAntHatchedLaterChecksToo) {
  AntRoom* room = MakeRoom(WorkerType::Work, {{.level = 0}});
  StartColony();
  CountWorkerReplans();
  Frames();
  AIAntPack& slot = SlotOf(*room);
  EXPECT_FALSE(slot.IsFindWorkCycleRunning());
  AntOf(slot).LevelUp();
  Frames(4);  // shown
  EXPECT_TRUE(slot.IsFindWorkCycleRunning());
  Frames(8);
  offered = MakeZone("Dig", WorkType::GetSand, Vector3(6, 0, 6));
  EXPECT_GE(FramesUntil([&] { return slot.TargetWorkingPoint() == offered; }, 25), 0);
}

TEST_F(SlotTest, ASlotNeverRunsTwoChecksAtOnce) {
  AntRoom* room = MakeRoom(WorkerType::Work, {{.level = 1}});
  StartColony();
  CountWorkerReplans();
  Frames(8);  // 1 s: idle at its point, next check at 3.125 s
  AIAntPack& slot = SlotOf(*room);
  EXPECT_EQ(ReplansDuring(96), 4);  // 12 s

  // Shown again (the activation hook) and asked directly: still one loop.
  Worker& ant = AntOf(slot);
  ant.SetActive(false);
  ant.SetActive(true);
  engine::Task<> second = slot.FindWorkCycleAsync(slot.destroyToken());
  EXPECT_EQ(second.Status(), engine::TaskStatus::Succeeded);
  Frames(4);
  EXPECT_EQ(ReplansDuring(96), 4);
}

TEST_F(SlotTest, AnAntWithATargetIsNotChecked) {
  AntRoom* room = MakeRoom(WorkerType::Work, {{.level = 1}});
  StartColony();
  Frames(8);
  AIAntPack& slot = SlotOf(*room);
  WorkSpace* far = MakeZone("Far", WorkType::GetSand, Vector3(15, 0, 15));
  slot.SetTargetWorkingPoint(far);  // set without a walk, so no arrival re-plans it
  CountWorkerReplans();
  Frames(48);
  EXPECT_EQ(replans, 0);
}

// ---- delivering and walking ------------------------------------------------------------------

TEST_F(SlotTest, AWorkerAntWithSandDeliversUntilItsBoxIsEmpty) {
  AntRoom* room = MakeRoom(WorkerType::Work, {{.level = 1, .boxPoints = 2}});
  StartColony();
  Frames(3);
  AIAntPack& slot = SlotOf(*room);
  Worker& ant = AntOf(slot);
  Carry(ant, ItemType::Sand);  // no dig point left: it delivers
  EXPECT_TRUE(slot.IsMaxItemToggle);
  EXPECT_EQ(slot.TargetWorkingPoint(), door);

  // A dig point now is not enough to leave delivering mode, nor is a lighter box.
  offered = MakeZone("Dig", WorkType::GetSand, Vector3(6, 0, 6));
  CountWorkerReplans();
  Carry(ant, ItemType::Sand);
  Frames(5);  // both items have landed
  ASSERT_TRUE(ant.MyBox()->IsMax());
  ASSERT_NE(ant.MyBox()->DequeueItem(ItemType::Sand), nullptr);
  EXPECT_TRUE(slot.IsMaxItemToggle);
  EXPECT_EQ(slot.TargetWorkingPoint(), door);
  EXPECT_GE(FramesUntil([&] { return engine::Vec3::Distance(ant.transform().position(), door->transform().position()) < 0.5f; }),
            0);

  // Empty again: back to digging.
  ASSERT_NE(ant.MyBox()->DequeueItem(ItemType::Sand), nullptr);
  EXPECT_FALSE(slot.IsMaxItemToggle);
  EXPECT_EQ(slot.TargetWorkingPoint(), offered);
}

TEST_F(SlotTest, ABattleAntReplansWhenItArrivesAndIdlesAtItsPointWithoutWork) {
  AntRoom* room = MakeRoom(WorkerType::Battle, {{.level = 1}});
  StartColony();
  WorkSpace* zone = MakeZone("Enemy", WorkType::Battle, Vector3(6, 0, 0));
  bool enemy = true;
  int asked = 0;
  Services().hasEnemyRegistry = [] { return true; };
  Services().activeEnemy = [&]() -> std::optional<AntsManagerServices::TargetEnemy> {
    ++asked;
    if (!enemy) return std::nullopt;
    return AntsManagerServices::TargetEnemy{true, zone};
  };
  Frames(3);
  AIAntPack& slot = SlotOf(*room);
  Worker& ant = AntOf(slot);
  manager->AIUpdateRequest(WorkerType::Battle);
  Frames();
  EXPECT_EQ(slot.TargetWorkingPoint(), zone);

  asked = 0;
  const int frames = FramesUntil([&] { return asked > 0; });
  ASSERT_GE(frames, 0);  // the arrival asked again
  EXPECT_LT(engine::Vec3::Distance(ant.transform().position(), zone->transform().position()), 0.5f);

  enemy = false;
  manager->AIUpdateRequest(WorkerType::Battle);
  Frames();
  EXPECT_EQ(slot.TargetWorkingPoint(), nullptr);
  const Vector3 idle = slot.myPoint->transform().position();
  EXPECT_GE(FramesUntil([&] { return engine::Vec3::Distance(ant.transform().position(), idle) < 0.5f; }), 0);
}

// A battle ant sent towards a far zone, then re-planned: choosing the zone it walks to again
// keeps its walk (and path); anything that makes the walk differ starts a new one.
struct SameTargetRow {
  std::string name;
  // Between the first choice and the re-plan; returns the zone the re-plan will choose.
  WorkSpace* (*between)(Worker& ant, WorkSpace* zone, WorkSpace* other);
  bool keepsWalk;
};

void PrintTo(const SameTargetRow& row, std::ostream* out) { *out << row.name; }

class SameTargetTest : public SlotTest, public ::testing::WithParamInterface<SameTargetRow> {};

TEST_P(SameTargetTest, AReplanToTheTargetAlreadyWalkedToKeepsTheWalk) {
  AntRoom* room = MakeRoom(WorkerType::Battle, {{.level = 1}});
  StartColony();
  WorkSpace* zone = MakeZone("Enemy", WorkType::Battle, Vector3(6, 0, 0));
  WorkSpace* other = MakeZone("Other", WorkType::Battle, Vector3(-6, 0, 3));
  WorkSpace* chosen = zone;
  int asked = 0;
  Services().hasEnemyRegistry = [] { return true; };
  Services().activeEnemy = [&]() -> std::optional<AntsManagerServices::TargetEnemy> {
    ++asked;
    return AntsManagerServices::TargetEnemy{true, chosen};
  };
  Frames(3);
  AIAntPack& slot = SlotOf(*room);
  Worker& ant = AntOf(slot);
  manager->AIUpdateRequest(WorkerType::Battle);
  Frames(2);
  ASSERT_EQ(slot.TargetWorkingPoint(), zone);
  ASSERT_TRUE(ant.nav->hasPath());
  const std::uint64_t walk = ant.WalkNumber();

  chosen = GetParam().between(ant, zone, other);
  manager->AIUpdateRequest(WorkerType::Battle);
  Frames();
  EXPECT_EQ(slot.TargetWorkingPoint(), chosen);
  EXPECT_EQ(ant.WalkNumber() == walk, GetParam().keepsWalk);
  EXPECT_EQ(ant.ArrivalCallCount(), 1u);  // one arrival call waits, kept or new
  EXPECT_EQ(ant._beginMotion, Ant::Motion::Move);

  // Either way the ant gets there and its arrival makes it choose again.
  asked = 0;
  ASSERT_GE(FramesUntil([&] { return asked > 0; }), 0);
  EXPECT_LT(engine::Vec3::Distance(ant.transform().position(), chosen->transform().position()), 0.5f);
}

INSTANTIATE_TEST_SUITE_P(
    Rows, SameTargetTest,
    ::testing::Values(
        SameTargetRow{"SameZone", [](Worker&, WorkSpace* zone, WorkSpace*) { return zone; }, true},
        SameTargetRow{"OtherZone", [](Worker&, WorkSpace*, WorkSpace* other) { return other; }, false},
        SameTargetRow{"ZoneMoved",
                      [](Worker&, WorkSpace* zone, WorkSpace*) {
                        zone->transform().SetPosition(Vector3(6, 0, 2));
                        return zone;
                      },
                      false},
        SameTargetRow{"AnotherMotionAskedFor",
                      [](Worker& ant, WorkSpace* zone, WorkSpace*) {
                        engine::Forget(ant.SetMotionAsync(Ant::Motion::AnyWork, ant.Ct), "test motion");
                        return zone;
                      },
                      false}),
    RowName<SameTargetRow>);

}  // namespace
}  // namespace colony_test
