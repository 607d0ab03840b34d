// The unlock manager: the experience and level rule, the chain walk, level-lock areas, the dig
// targets of the unlock chain and of the gem rooms, cutting the chains at a last area, the
// re-plan request after a walk, and completions walking the chains.
#include <gtest/gtest.h>

#include <optional>
#include <ostream>
#include <stdexcept>
#include <string>
#include <vector>

#include "UnlockFixture.h"

namespace progression_test {
namespace {

// Covers the manager's decisions over several areas at once: which level the collected experience
// gives, which areas a walk readies and where workers should dig. The rule tests write saved
// modes, steps and levels and call the manager directly, without Init, so they depend on saved
// values and not on scene timing. The later tests run Init and let sand run out, following a
// completion from the raised step value through cut-in and shrink to the walk that opens the next
// areas. An area takes part through three separate lists: the registered areas, the chains and the
// level locks.
class UnlocksManagerTest : public UnlockFixture {};

// ---- experience and level ------------------------------------------------------------------------

struct AreaRow {
  int step;
  int exp;
  bool completed = false;
  // False leaves the area out of the manager's list, and with that out of both the collected
  // experience and the thresholds.
  bool registered = true;
  // Also adds the area to the level locks, in row order. Its own experience is not part of its
  // threshold.
  bool levelLock = false;
};

struct LevelRow {
  std::string name;
  std::vector<AreaRow> areas;
  // The collected total: the experience of the registered areas that are completed, whatever their
  // step.
  int exp;
  int level;
};

void PrintTo(const LevelRow& row, std::ostream* out) { *out << row.name; }

class LevelRuleTest : public UnlocksManagerTest, public ::testing::WithParamInterface<LevelRow> {};

TEST_P(LevelRuleTest, CountsLeadingLevelLocksWhoseEarlierExperienceIsCollected) {
  const LevelRow& row = GetParam();
  for (std::size_t i = 0; i < row.areas.size(); ++i) {
    const AreaRow& a = row.areas[i];
    UnlockArea* area = MakeArea("Area" + std::to_string(i),
                                {.mode = a.completed ? Mode::Completed : Mode::Lock, .step = a.step, .exp = a.exp},
                                a.registered);
    if (a.levelLock) unlocks->levelLocks.emplace_back(area);
  }
  // A start value no row expects, so the check below shows that the call really wrote its output
  // argument.
  int exp = -1;
  EXPECT_EQ(unlocks->GetBeginLevel(exp), row.level);
  EXPECT_EQ(exp, row.exp);
}

// A level lock's threshold is the experience of the registered areas with a lower step, completed
// or not. In the second row the lock at step 0 needs 0 and passes, while the lock at step 2 needs
// 5 + 10 = 15 with 0 collected, so the level is 1. In the third row the lock needs 3 + 4 = 7 and
// has exactly 7, which is enough. In the last row the unregistered 100 is missing from both sides,
// so 3 meets 3.
INSTANTIATE_TEST_SUITE_P(
    Rows, LevelRuleTest,
    ::testing::Values(
        LevelRow{"NoLevelLocksIsLevelZero", {{0, 5, true}, {1, 5, true}}, 10, 0},
        LevelRow{"NothingCompletedPassesOnlyZeroThresholds",
                 {{0, 5, false, true, true}, {1, 10}, {2, 0, false, true, true}}, 0, 1},
        LevelRow{"AllEarlierExperienceCollected", {{0, 3, true}, {1, 4, true}, {2, 7, false, true, true}}, 7, 1},
        LevelRow{"OnePointShort", {{0, 3, true}, {1, 4}, {2, 7, false, true, true}}, 3, 0},
        LevelRow{"LaterAreasCountForExperienceOnly", {{0, 3, true}, {1, 0, false, true, true}, {5, 9, true}}, 12, 1},
        LevelRow{"UnregisteredAreasCountForNothing", {{0, 3, true}, {1, 100, true, false}, {2, 0, false, true, true}},
                 3, 1}),
    RowName<LevelRow>);

// ---- the chain walk ------------------------------------------------------------------------------

struct ChainRow {
  std::string name;
  std::vector<std::pair<int, Mode>> chain;  // step and saved mode, in chain order
  int stepValue;
  // The saved modes expected after one walk, by position in the chain.
  std::vector<Mode> after;
};

void PrintTo(const ChainRow& row, std::ostream* out) { *out << row.name; }

class ChainWalkTest : public UnlocksManagerTest, public ::testing::WithParamInterface<ChainRow> {};

TEST_P(ChainWalkTest, ReadiesEachChainUpToItsFirstAreaNotCompleted) {
  const ChainRow& row = GetParam();
  std::vector<UnlockArea*> areas;
  for (std::size_t i = 0; i < row.chain.size(); ++i) {
    areas.push_back(MakeArea("Area" + std::to_string(i), {.mode = row.chain[i].second, .step = row.chain[i].first}));
  }
  Chain(areas);
  // Written directly, because without Init the completed areas of the row have not raised it.
  unlocks->unlockStepValue->SetValue(row.stepValue);
  unlocks->UpdateUnlockAreas();
  for (std::size_t i = 0; i < areas.size(); ++i) EXPECT_EQ(areas[i]->UnlockMode(), row.after[i]) << "area " << i;
}

// In the second row the step value 2 would allow all three areas. The walk passes the completed
// one, turns the hidden one Ready and stops there, so the third stays locked although its step 1
// is reached. In the third row the walk gets past the completed area but finds step 5 above the
// value 1.
INSTANTIATE_TEST_SUITE_P(
    Rows, ChainWalkTest,
    ::testing::Values(ChainRow{"FirstStepAboveTheStepValueReadiesNothing",
                               {{2, Mode::Lock}, {3, Mode::Lock}}, 1, {Mode::Lock, Mode::Lock}},
                      ChainRow{"StopsAfterTheFirstAreaNotCompleted",
                               {{0, Mode::Completed}, {1, Mode::Hide}, {1, Mode::Lock}}, 2,
                               {Mode::Completed, Mode::Ready, Mode::Lock}},
                      ChainRow{"StopsWhereTheStepValueEnds",
                               {{0, Mode::Completed}, {5, Mode::Lock}}, 1, {Mode::Completed, Mode::Lock}},
                      ChainRow{"ReadyAreasStayReadyAndStopTheWalk",
                               {{0, Mode::Ready}, {0, Mode::Lock}}, 0, {Mode::Ready, Mode::Lock}}),
    RowName<ChainRow>);

// ---- level-lock areas ----------------------------------------------------------------------------

struct LevelLockRow {
  std::string name;
  bool firstCompleted;
  bool secondCompleted;
  // The level saved before the walk. Level locks open when the newly computed level is higher than
  // this.
  int savedLevel;
  int stepValue;
  std::vector<Mode> after;  // the three level-lock areas
};

void PrintTo(const LevelLockRow& row, std::ostream* out) { *out << row.name; }

class LevelLockTest : public UnlocksManagerTest, public ::testing::WithParamInterface<LevelLockRow> {};

// Level 2 is reached (only the third level lock asks for the experience of an open area), so
// at most the first two level-lock areas may open.
TEST_P(LevelLockTest, OpenInOrderOnlyInTheWalkThatRaisesTheLevel) {
  const LevelLockRow& row = GetParam();
  MakeArea("Collected", {.mode = Mode::Completed, .step = 0, .exp = 5});
  std::vector<UnlockArea*> locks;
  locks.push_back(MakeArea("Lock1", {.mode = row.firstCompleted ? Mode::Completed : Mode::Lock, .step = 1}));
  locks.push_back(MakeArea("Lock2", {.mode = row.secondCompleted ? Mode::Completed : Mode::Lock, .step = 2}));
  // Registered but not completed, so its 4 points raise the third lock's threshold to 5 + 4 = 9
  // while 5 are collected. The first two locks need 5 each, which makes the level 2.
  MakeArea("Open", {.mode = Mode::Lock, .step = 3, .exp = 4});
  locks.push_back(MakeArea("Lock3", {.mode = Mode::Lock, .step = 4}));
  for (UnlockArea* lock : locks) unlocks->levelLocks.emplace_back(lock);
  dataManager->playerLevel->SetValue(row.savedLevel);
  unlocks->unlockStepValue->SetValue(row.stepValue);

  unlocks->UpdateUnlockAreas();
  // Level and experience are the same in all rows, including those where no lock opens.
  EXPECT_EQ(PlayerLevel(), 2);
  EXPECT_EQ(PlayerExp(), 5);
  for (std::size_t i = 0; i < locks.size(); ++i) EXPECT_EQ(locks[i]->UnlockMode(), row.after[i]) << "lock " << i + 1;
}

// The first row rises from 0 to 2 but opens one lock, as the walk stops at the first not
// completed. In the second both are completed, and the third stays shut at level 2 even though the
// step value 10 covers its step 4. The third row finds level 2 already saved, so nothing rises. In
// the last the step value 0 is below the first lock's step 1.
INSTANTIATE_TEST_SUITE_P(
    Rows, LevelLockTest,
    ::testing::Values(
        LevelLockRow{"RisingLevelStopsAtTheFirstNotCompleted", false, false, 0, 10, {Mode::Ready, Mode::Lock, Mode::Lock}},
        LevelLockRow{"NeverBeyondTheLevel", true, true, 0, 10, {Mode::Completed, Mode::Completed, Mode::Lock}},
        LevelLockRow{"LevelAlreadySavedOpensNothing", false, false, 2, 10, {Mode::Lock, Mode::Lock, Mode::Lock}},
        LevelLockRow{"StepValueShortOfTheLockStopsIt", false, false, 0, 0, {Mode::Lock, Mode::Lock, Mode::Lock}}),
    RowName<LevelLockRow>);

// ---- dig targets ---------------------------------------------------------------------------------

struct Candidate {
  // The defaults describe a valid target, so a row names just the property that should rule an
  // area out or rank it.
  Mode mode = Mode::Ready;
  int sand = 5;
  bool shown = true;
  bool comingSoon = false;
  // Matters to the gem rooms alone; the unlock manager still offers such an area.
  bool dontTouchAI = false;
};

struct DigRow {
  std::string name;
  std::vector<Candidate> areas;
  // An index into the row's areas; empty means that no dig point is expected.
  std::optional<std::size_t> unlockTarget;
  std::optional<std::size_t> gemRoomTarget;
};

void PrintTo(const DigRow& row, std::ostream* out) { *out << row.name; }

class DigTargetTest : public UnlocksManagerTest, public ::testing::WithParamInterface<DigRow> {};

// The same areas, registered with the unlock manager and as the areas of gem rooms, asked through
// the worker AI's hooks.
TEST_P(DigTargetTest, IsTheShownReadyAreaWithTheMostSand) {
  const DigRow& row = GetParam();
  auto* rooms = GameObject::Create("GemRooms")->AddComponent<GemUnlockManager>();
  std::vector<WorkSpace*> points;
  for (std::size_t i = 0; i < row.areas.size(); ++i) {
    const Candidate& c = row.areas[i];
    UnlockArea* area = MakeArea("Area" + std::to_string(i), {.sand = c.sand,
                                                             .mode = c.mode,
                                                             .comingSoon = c.comingSoon,
                                                             .dontTouchAI = c.dontTouchAI});
    // Visibility is set by hand, because Init is not called here and would otherwise decide it
    // from the mode.
    area->gameObject()->SetActive(c.shown);
    // Wraps the same area in a gem room, so both managers choose among identical candidates and a
    // difference in the result comes from their rules.
    auto* pack = GameObject::Create("GemRoom" + std::to_string(i))->AddComponent<GemRockPack>();
    pack->area = area;
    rooms->gemRockPacks.emplace_back(pack);
    points.push_back(area->UnlockPoint());
  }
  const auto expected = [&](std::optional<std::size_t> index) { return index ? points[*index] : nullptr; };
  EXPECT_EQ(unlocks->GetMinSandUnlock(), expected(row.unlockTarget));
  EXPECT_EQ(rooms->GetActiveUnlockArea(), expected(row.gemRoomTarget));
  // The hooks must give the same answers as the direct calls above, which proves that they are
  // connected to these two managers.
  EXPECT_EQ(Services().unlockDigPoint(), expected(row.unlockTarget));
  EXPECT_EQ(Services().gemRoomDigPoint(), expected(row.gemRoomTarget));
}

// Most sand wins and a tie keeps the earlier area. In the row with dontTouchAI the area with 9
// sand is the unlock target at index 0, while the gem rooms pass over it and take the one with 1
// sand at index 1.
INSTANTIATE_TEST_SUITE_P(
    Rows, DigTargetTest,
    ::testing::Values(
        DigRow{"MostSandLeftNotLeast", {{.sand = 5}, {.sand = 8}}, 1, 1},
        DigRow{"TieGoesToTheEarlier", {{.sand = 5}, {.sand = 5}}, 0, 0},
        DigRow{"HiddenAreaIsNoTarget", {{.sand = 8, .shown = false}, {.sand = 2}}, 1, 1},
        DigRow{"NoSandLeftIsNoTarget", {{.sand = 0}}, std::nullopt, std::nullopt},
        DigRow{"OnlyReadyAreas", {{.mode = Mode::Lock}, {.mode = Mode::Hide}, {.mode = Mode::Completed}},
               std::nullopt, std::nullopt},
        DigRow{"ComingSoonIsNoTarget", {{.sand = 9, .comingSoon = true}, {.sand = 1}}, 1, 1},
        DigRow{"KeptFromTheAIOnlyAmongGemRooms", {{.sand = 9, .dontTouchAI = true}, {.sand = 1}}, 0, 1},
        DigRow{"NoAreas", {}, std::nullopt, std::nullopt}),
    RowName<DigRow>);

TEST_F(UnlocksManagerTest, WithoutManagersTheHooksOfferNothingToDig) {
  // The fixture creates the unlock manager, so it has to be removed; no gem room manager is made
  // in this test.
  engine::Destroy(unlocks->gameObject());
  Frames();
  EXPECT_EQ(Services().unlockDigPoint(), nullptr);
  EXPECT_EQ(Services().gemRoomDigPoint(), nullptr);
}

// ---- the last area of a world --------------------------------------------------------------------

TEST_F(UnlocksManagerTest, TheLastAreaOfAWorldCutsTheChainsAndCallsBackOnItsCompletion) {
  UnlockArea* first = MakeArea("First", {.mode = Mode::Completed, .step = 0});
  UnlockArea* last = MakeArea("Last", {.sand = 1, .mode = Mode::Ready, .step = 1});
  UnlockArea* beyond = MakeArea("Beyond", {.mode = Mode::Lock, .step = 2});
  Chain({first, last, beyond});
  // The second chain does not contain the last area at all. It must be emptied too, so cutting a
  // chain behind the last area's position would not be enough.
  Chain({beyond});
  unlocks->Init();
  int calls = 0;
  unlocks->SetLastUnlock(*last, [&] { ++calls; });
  EXPECT_EQ(calls, 0);
  EXPECT_EQ(unlocks->unlockNodes[0].list.size(), 2u);
  // The emptied chain keeps its place in the list, so indices of other chains do not shift.
  EXPECT_TRUE(unlocks->unlockNodes[1].list.empty());

  last->SetStackSandCount(0);
  // The callback comes with the completion itself, two frames after the sand runs out, without
  // waiting for the cut-in or the shrink.
  Frames(2);
  EXPECT_EQ(calls, 1);
  Frames(Seconds(kFocusSeconds + UnlockArea::ShrinkTime) + 1);
  // The value 2 would satisfy the step of the area beyond, so the cut chains are what keeps it
  // locked.
  EXPECT_EQ(StepValue(), 2);
  EXPECT_EQ(beyond->UnlockMode(), Mode::Lock);  // cut off: no walk readies it

  int again = 0;
  unlocks->SetLastUnlock(*last, [&] { ++again; });  // already completed: at once
  EXPECT_EQ(again, 1);
}

// ---- walks and the colony ------------------------------------------------------------------------

TEST_F(UnlocksManagerTest, OnlyWalksAfterTheFirstAskTheWorkerAntsToReplan) {
  // Needed before the checks on the colony's manager, whose re-plan requests are read below.
  StartColony();
  MakeArea("Area", {.mode = Mode::Lock, .step = 0});
  unlocks->Init();
  // Init makes the first walk, and that one must not ask for a new plan.
  EXPECT_FALSE(manager->IsAIUpdateRequested(WorkerType::Work));
  unlocks->UpdateUnlockAreas();
  EXPECT_TRUE(manager->IsAIUpdateRequested(WorkerType::Work));
  EXPECT_FALSE(manager->IsAIUpdateRequested(WorkerType::Battle));
}

TEST_F(UnlocksManagerTest, ACompletedAreaWalksTheChainsOnceItHasShrunkAway) {
  UnlockArea* first = MakeArea("First", {.sand = 1, .mode = Mode::Ready, .step = 0, .exp = 3});
  UnlockArea* second = MakeArea("Second", {.mode = Mode::Lock, .step = 1});
  // Belongs to no chain, so it can become Ready through the level rule alone. Its threshold is the
  // 3 points of the first area, the one with a lower step.
  UnlockArea* levelLock = MakeArea("LevelLock", {.mode = Mode::Hide, .step = 1});
  Chain({first, second});
  unlocks->levelLocks.emplace_back(levelLock);
  unlocks->Init();
  EXPECT_EQ(PlayerLevel(), 0);
  int walks = 0;
  unlocks->OnAnyUnlocked.Add([&] { ++walks; });
  PassStartWindow();

  first->SetStackSandCount(0);
  Frames(2);
  // The step value rises with the completion, from 0 to 0 + 1 = 1, well before the walk that makes
  // use of it.
  EXPECT_EQ(StepValue(), 1);
  EXPECT_EQ(second->UnlockMode(), Mode::Lock);  // not before the obstacle is gone
  // Covers the cut-in up to its focus moment, the shrink and one frame more, after which the walk
  // has run.
  Frames(Seconds(kFocusSeconds + UnlockArea::ShrinkTime) + 1);
  EXPECT_EQ(walks, 1);
  EXPECT_EQ(second->UnlockMode(), Mode::Ready);
  EXPECT_EQ(levelLock->UnlockMode(), Mode::Ready);
  EXPECT_EQ(PlayerExp(), 3);
  // The 3 collected points meet the level lock's threshold of 3, so this walk raises the level
  // from 0 to 1 and may open the lock.
  EXPECT_EQ(PlayerLevel(), 1);
  EXPECT_EQ(unlocks->GetAllExp(), 3);
}

TEST_F(UnlocksManagerTest, AreasLoadedCompletedRewriteTheStepValueAndOpenTheirSuccessorsAtOnce) {
  UnlockArea* first = MakeArea("First", {.mode = Mode::Completed, .step = 0, .exp = 3});
  UnlockArea* second = MakeArea("Second", {.mode = Mode::Lock, .step = 1});
  Chain({first, second});
  unlocks->Init();
  // The fixture saved 0, which does not match the completed first area. Init corrects it to 0 + 1
  // before its walk, or the second area of step 1 would stay locked.
  EXPECT_EQ(StepValue(), 1);
  EXPECT_EQ(second->UnlockMode(), Mode::Ready);
  EXPECT_TRUE(Shown(*second));  // in the start window its cut-in is skipped
  EXPECT_EQ(PlayerExp(), 3);
  int walks = 0;
  unlocks->OnAnyUnlocked.Add([&] { ++walks; });
  Frames(Seconds(UnlockArea::ShrinkTime) + 1);
  EXPECT_EQ(walks, 1);  // the loaded area walks again once it has shrunk away
  EXPECT_TRUE(ReportedUnlockSteps().empty());
}

TEST_F(UnlocksManagerTest, SceneLevelReachesOnlyRegisteredAreas) {
  UnlockArea* registered = MakeArea("Registered");
  // The last argument keeps this area out of the manager's list, although it exists in the scene.
  UnlockArea* loose = MakeArea("Loose", {}, false);
  unlocks->SetSceneLevel(3);
  EXPECT_EQ(registered->SceneLevel(), 3);
  EXPECT_EQ(loose->SceneLevel(), 0);
  unlocks->Init();
  EXPECT_TRUE(loose->IsInitialized());  // every area of the scene is initialised
}

// ---- save keys -----------------------------------------------------------------------------------

TEST_F(UnlocksManagerTest, SaveKeysRoundTripThroughTheKeyText) {
  UnlockArea* first = MakeArea("First");
  UnlockArea* second = MakeArea("Second");
  // One line for each registered area in list order: sand key, tab, mode key, and a line break
  // after the last line as well.
  EXPECT_EQ(unlocks->GetPath(), "First/Sand\tFirst/Mode\nSecond/Sand\tSecond/Mode\n");
  // The text read back may lack the final line break. Lines are matched to areas by position, not
  // by name.
  unlocks->SetPath("W2/a\tW2/b\nW2/c\tW2/d", false);
  EXPECT_EQ(first->GetPath(), "W2/a\tW2/b");
  EXPECT_EQ(second->GetPath(), "W2/c\tW2/d");
  EXPECT_EQ(unlocks->unlocks[1].id, "W2/c\tW2/d");
  // Two areas are registered but the text has a single line, so the second area finds no keys and
  // the call throws.
  EXPECT_THROW(unlocks->SetPath("only/one\tline", false), std::out_of_range);
}

}  // namespace
}  // namespace progression_test
