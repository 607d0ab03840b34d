// Unlock areas: how each saved mode shows in the scene, the completion when the sand runs out
// (also while paused), loaded completions, cut-ins, the absolute lock, coming-soon markers and
// the parent link.
#include <gtest/gtest.h>

#include <ostream>
#include <string>
#include <vector>

#include "UnlockFixture.h"
#include "engine/flow/Time.h"

namespace progression_test {
namespace {

// Each test makes an area with a saved mode and sand, calls Init on the manager, then changes the
// sand or the mode and steps frames by hand. A completion runs in stages that the tests stop
// between: a short wait after the last sand, then the saved mode with its events and step value,
// then the cut-in's focus moment, then the shrink, and last the manager's walk. Cut-ins requested
// inside the start window are skipped, so a test that expects one calls PassStartWindow first.
// Counters are subscribed before or after Init depending on whether what Init itself raises should
// count.
class UnlockAreaTest : public UnlockFixture {};

// ---- the saved mode at scene start ---------------------------------------------------------------

struct StartRow {
  std::string name;
  Mode mode;
  // Expected of the area in the hierarchy and also of its parent's own flag, so an area hidden
  // under a parent that stays active fails the row.
  bool areaShown;
  bool barrierShown;
  bool locked;
  int completions;
  // The manager's saved step value, which the fixture starts at 0. Completing the area of step 4
  // moves it to 4 + 1 = 5.
  int stepValue;
};

// GoogleTest finds this overload by argument-dependent lookup, so it has to stay in the namespace
// of the row type. Without it a failing row would be printed as raw bytes.
void PrintTo(const StartRow& row, std::ostream* out) { *out << row.name; }

class StartModeTest : public UnlockAreaTest, public ::testing::WithParamInterface<StartRow> {};

TEST_P(StartModeTest, AppliesToTheScene) {
  const StartRow& row = GetParam();
  UnlockArea* area = MakeArea("Area", {.mode = row.mode, .step = 4});
  // Subscribed before Init, because an area loaded as Completed may raise its event while Init
  // runs.
  const auto completions = CountCompletions(*area);
  unlocks->Init();
  // One frame more than the shrink takes, so the Completed row is read after the area has been
  // hidden.
  Frames(Seconds(UnlockArea::ShrinkTime) + 1);

  EXPECT_EQ(Shown(*area), row.areaShown);
  EXPECT_EQ(ParentShown(*area), row.areaShown);
  EXPECT_EQ(Shown(area->dontAccessObject), row.barrierShown);
  // Hide counts as locked just like Lock; the two rows differ in the barrier alone.
  EXPECT_EQ(area->IsLocked(), row.locked);
  EXPECT_EQ(*completions, row.completions);
  EXPECT_EQ(StepValue(), row.stepValue);
  EXPECT_EQ(area->sandCountText->text, "3");
  // The barrier and the obstacle were moved out of the area, so hiding it leaves them alone.
  EXPECT_EQ(area->dontAccessObject->parent(), unlocks->gameObject());
  EXPECT_EQ(area->obstacleObject->parent(), unlocks->gameObject());
  EXPECT_EQ(Shown(area->obstacleObject), row.mode != Mode::Completed);
  // Holds for the Completed row too: loading a completion moves the step value to 5 but sends no
  // progression event.
  EXPECT_TRUE(ReportedUnlockSteps().empty());
}

INSTANTIATE_TEST_SUITE_P(Modes, StartModeTest,
                         ::testing::Values(StartRow{"LockShowsTheBarrier", Mode::Lock, false, true, true, 0, 0},
                                           StartRow{"HideHidesTheBarrierToo", Mode::Hide, false, false, true, 0, 0},
                                           StartRow{"ReadyShowsTheArea", Mode::Ready, true, false, false, 0, 0},
                                           StartRow{"LoadedCompletedIsRemovedQuietly", Mode::Completed, false, false,
                                                    false, 1, 5}),
                         RowName<StartRow>);

TEST_F(UnlockAreaTest, LoadedCompletionShrinksTheAreaAwayWithoutACutIn) {
  UnlockArea* area = MakeArea("Area", {.mode = Mode::Completed});
  area->focusCamera->AbsoluteDelay = 0;
  unlocks->Init();
  EXPECT_EQ(FocusCamera::ActiveCameraCount(), 0);
  EXPECT_FALSE(Shown(area->obstacleObject));  // hidden at once, before the shrink
  EXPECT_TRUE(Shown(area->obstacleView));
  Frames(Seconds(UnlockArea::ShrinkTime) + 1);
  // The objects keep the scale the shrink ended on after they are hidden, so it can still be read
  // here.
  EXPECT_FLOAT_EQ(area->obstacleView->transform().localScale().x, UnlockArea::ShrinkScale);
  EXPECT_FLOAT_EQ(area->transform().localScale().y, UnlockArea::ShrinkScale);
  EXPECT_FALSE(Shown(area->obstacleView));
  EXPECT_FALSE(Shown(area->mainObject));
  EXPECT_TRUE(area->IsCompletedMode());
  EXPECT_EQ(area->StartMode(), Mode::Completed);
}

// ---- first completion ----------------------------------------------------------------------------

TEST_F(UnlockAreaTest, TheLastSandCompletesTheAreaThroughItsCutInAndReportsTheStepWithTheWorld) {
  UnlockArea* area = MakeArea("Area", {.sand = 1, .mode = Mode::Ready, .step = 4});
  unlocks->SetSceneLevel(2);
  const auto completions = CountCompletions(*area);
  int walks = 0;
  unlocks->Init();
  // Added after Init, so a walk made during Init is not counted and the expected number below
  // belongs to this completion.
  unlocks->OnAnyUnlocked.Add([&] { ++walks; });
  int late = 0;
  area->LateOnCompleteOneShot.Add([&] { ++late; });
  // Without this wait the cut-in would be skipped and no camera would be active after the
  // completion.
  PassStartWindow();

  // The text follows the sand at once, while the mode changes two frames later.
  area->SetStackSandCount(0);
  EXPECT_EQ(area->sandCountText->text, "0");
  Frames();
  EXPECT_EQ(area->UnlockMode(), Mode::Ready);  // a quarter of a second first
  Frames();
  EXPECT_EQ(area->UnlockMode(), Mode::Completed);
  EXPECT_EQ(completeActionModes, std::vector<int>{static_cast<int>(Mode::Ready)});  // just before the save
  EXPECT_EQ(*completions, 1);
  EXPECT_EQ(StepValue(), 5);
  // Scene level 2 and step 4 give the code "2004". The level was set before Init.
  EXPECT_EQ(ReportedUnlockSteps(), std::vector<std::string>{"2004"});
  EXPECT_EQ(FocusCamera::ActiveCameraCount(), 1);
  EXPECT_TRUE(Shown(area->obstacleObject));  // until the camera shows it

  // Stops one frame short of the focus moment, so the next single frame pins down exactly when the
  // obstacle disappears.
  Frames(Seconds(kFocusSeconds) - 1);
  EXPECT_TRUE(Shown(area->obstacleObject));
  Frames();
  EXPECT_FALSE(Shown(area->obstacleObject));
  EXPECT_TRUE(Shown(*area));  // shrinking
  // The walk waits for the end of the shrink, so the next area cannot open while this one is still
  // visible.
  EXPECT_EQ(walks, 0);
  Frames(Seconds(UnlockArea::ShrinkTime) + 1);
  EXPECT_FALSE(Shown(*area));
  EXPECT_FALSE(ParentShown(*area));
  EXPECT_FALSE(Shown(area->dontAccessObject));
  EXPECT_FALSE(Shown(area->obstacleView));
  EXPECT_EQ(walks, 1);
  EXPECT_EQ(late, 1);
  // The end of the shrink must not raise the completion event a second time.
  EXPECT_EQ(*completions, 1);
}

TEST_F(UnlockAreaTest, TheSandRunningOutWhilePausedStillCompletesAQuarterOfARealSecondLater) {
  UnlockArea* area = MakeArea("Area", {.sand = 1, .mode = Mode::Ready});
  const auto completions = CountCompletions(*area);
  unlocks->Init();
  // With a time scale of 0 scaled time stands still though frames still pass, so a delay measured
  // in scaled time would never end and the second Frames call would find the area still Ready.
  engine::Time::SetTimeScale(0);
  area->SetStackSandCount(0);
  Frames();
  EXPECT_EQ(*completions, 0);
  Frames();
  EXPECT_EQ(area->UnlockMode(), Mode::Completed);
  EXPECT_EQ(*completions, 1);
}

TEST_F(UnlockAreaTest, ASecondApplicationOfCompletedInTheSameRunDoesNothing) {
  UnlockArea* area = MakeArea("Area", {.mode = Mode::Ready, .step = 1});
  const auto completions = CountCompletions(*area);
  unlocks->Init();
  // UpdateMode applies a mode to the scene without saving it, and SetMode saves it. Completed is
  // therefore applied three times here, yet the event and the report must each come once.
  area->UpdateMode(static_cast<int>(Mode::Completed));  // forced, as the tutorial does
  area->SetMode(static_cast<int>(Mode::Completed));     // then saved: the subscription applies it again
  area->UpdateMode(static_cast<int>(Mode::Completed));
  Frames(Seconds(UnlockArea::ShrinkTime) + 1);
  EXPECT_EQ(*completions, 1);
  EXPECT_EQ(ReportedUnlockSteps().size(), 1u);
  EXPECT_FALSE(Shown(*area));
}

// Its camera is still busy with the cut-in that readies the area when the sand runs out (the
// debug tools empty it at once): the area completes all the same and stays hidden.
TEST_F(UnlockAreaTest, AnAreaCompletedDuringItsReadyCutInCompletesAndStaysHidden) {
  UnlockArea* area = MakeArea("Area", {.sand = 1, .mode = Mode::Lock});
  int walks = 0;
  unlocks->Init();
  unlocks->OnAnyUnlocked.Add([&] { ++walks; });
  PassStartWindow();
  area->SetMode(static_cast<int>(Mode::Ready));
  // Makes sure the camera really is busy with the Ready cut-in; otherwise the rest would test an
  // ordinary completion.
  ASSERT_EQ(FocusCamera::ActiveCameraCount(), 1);
  area->SetStackSandCount(0);
  // Two frames for the wait after the last sand, then the shrink and one frame more. No focus time
  // is added, because this completion does not wait for a cut-in of its own.
  Frames(2 + Seconds(UnlockArea::ShrinkTime) + 1);
  EXPECT_EQ(area->UnlockMode(), Mode::Completed);
  EXPECT_FALSE(Shown(area->obstacleObject));
  EXPECT_EQ(walks, 1);
  // The pending Ready cut-in would show the area at its focus moment, so the test runs past that
  // moment to prove the completed area is not brought back.
  Frames(Seconds(kFocusSeconds));  // the Ready cut-in reaches its focus moment
  EXPECT_FALSE(Shown(*area));
  EXPECT_FALSE(ParentShown(*area));
}

// ---- showing a Ready area ------------------------------------------------------------------------

struct ReadyRow {
  std::string name;
  Mode startMode;
  // False keeps the mode change inside the start window, where cut-ins are skipped.
  bool afterStartWindow;
  bool throughCutIn;
};

void PrintTo(const ReadyRow& row, std::ostream* out) { *out << row.name; }

class ReadyShowTest : public UnlockAreaTest, public ::testing::WithParamInterface<ReadyRow> {};

TEST_P(ReadyShowTest, ShowsAtOnceOrThroughItsCutIn) {
  const ReadyRow& row = GetParam();
  UnlockArea* area = MakeArea("Area", {.mode = row.startMode});
  unlocks->Init();
  if (row.afterStartWindow) PassStartWindow();
  // In the row that starts Ready this repeats the saved value, so the area stays as Init showed it
  // and no camera starts.
  area->SetMode(static_cast<int>(Mode::Ready));

  EXPECT_EQ(Shown(*area), !row.throughCutIn);
  EXPECT_EQ(FocusCamera::ActiveCameraCount(), row.throughCutIn ? 1 : 0);
  if (row.throughCutIn) {
    // One frame before the focus moment the area must still be hidden; the next frame shows it.
    Frames(Seconds(kFocusSeconds) - 1);
    EXPECT_FALSE(Shown(*area));
    Frames();
    EXPECT_TRUE(Shown(*area));
  }
  EXPECT_TRUE(ParentShown(*area));
  EXPECT_FALSE(Shown(area->dontAccessObject));
}

// A cut-in needs both a start mode other than Ready and an elapsed start window. The first and
// last rows each take away one of the two conditions.
INSTANTIATE_TEST_SUITE_P(
    Rows, ReadyShowTest,
    ::testing::Values(ReadyRow{"ReadyAtSceneStartShowsAtOnce", Mode::Ready, true, false},
                      ReadyRow{"LockedEarlierShowsThroughItsCutIn", Mode::Lock, true, true},
                      ReadyRow{"HiddenEarlierShowsThroughItsCutIn", Mode::Hide, true, true},
                      ReadyRow{"LockedEarlierInTheStartWindowShowsAtOnce", Mode::Lock, false, false}),
    RowName<ReadyRow>);

// ---- absolute lock -------------------------------------------------------------------------------

TEST_F(UnlockAreaTest, TheAbsoluteLockHidesTheAreaWhateverItsModeAndHoldsItsCompletionBack) {
  UnlockArea* area = MakeArea("Area", {.sand = 1, .mode = Mode::Ready});
  const auto completions = CountCompletions(*area);
  unlocks->Init();
  PassStartWindow();
  ASSERT_TRUE(Shown(*area));
  ASSERT_FALSE(area->IsLocked());

  // Differs from the saved Lock mode: the area is hidden and reports itself locked, but no barrier
  // is shown in its place.
  area->SetIsAbsoluteLock(true);
  EXPECT_TRUE(area->IsLocked());
  EXPECT_FALSE(Shown(*area));
  EXPECT_FALSE(Shown(area->dontAccessObject));
  area->UpdateMode(static_cast<int>(Mode::Ready));
  EXPECT_FALSE(Shown(*area));

  area->SetStackSandCount(0);
  // A full second is well beyond the wait after the last sand, so the missing completion event is
  // due to the lock and not to reading too early.
  Frames(Seconds(1));
  EXPECT_EQ(area->UnlockMode(), Mode::Completed);  // saved, but not applied
  EXPECT_EQ(*completions, 0);
  EXPECT_TRUE(ReportedUnlockSteps().empty());

  // Releasing the lock applies the saved mode within this call. The held-back completion and its
  // report are expected without another frame.
  area->SetIsAbsoluteLock(false);
  EXPECT_EQ(*completions, 1);
  EXPECT_EQ(ReportedUnlockSteps().size(), 1u);
}

TEST_F(UnlockAreaTest, ReleasingTheAbsoluteLockShowsAReadyAreaThroughItsCutIn) {
  UnlockArea* area = MakeArea("Area", {.mode = Mode::Ready});
  unlocks->Init();
  PassStartWindow();
  // Locked and released with no frame between. The area is still hidden afterwards, as it comes
  // back at the cut-in's focus moment and not at the release.
  area->SetIsAbsoluteLock(true);
  area->SetIsAbsoluteLock(false);
  EXPECT_FALSE(Shown(*area));
  Frames(Seconds(kFocusSeconds));
  EXPECT_TRUE(Shown(*area));
}

// ---- values outside the modes --------------------------------------------------------------------

TEST_F(UnlockAreaTest, ValuesOutsideTheModesChangeNothingUnlessTheAbsoluteLockIsOn) {
  UnlockArea* ready = MakeArea("Ready", {.mode = Mode::Ready});
  UnlockArea* locked = MakeArea("Locked", {.mode = Mode::Lock});
  unlocks->Init();
  // One area must stay shown and the other hidden behind its barrier, so an unknown value treated
  // as any real mode would disturb at least one of them.
  for (const int value : {-1, 4, 99}) {
    ready->UpdateMode(value);
    locked->UpdateMode(value);
    EXPECT_TRUE(Shown(*ready)) << value;
    EXPECT_FALSE(Shown(*locked)) << value;
    EXPECT_TRUE(Shown(locked->dontAccessObject)) << value;
  }
  ready->SetIsAbsoluteLock(true);
  // The lock has already hidden the area. Showing it by hand gives the next call something to
  // undo, or the last check would pass even if UpdateMode did nothing.
  ready->gameObject()->SetActive(true);  // shown by someone else meanwhile
  ready->UpdateMode(4);
  EXPECT_FALSE(Shown(*ready));
}

// ---- coming soon ---------------------------------------------------------------------------------

TEST_F(UnlockAreaTest, AComingSoonAreaBecomesItsMarkerAndNeverOpensOrCompletes) {
  UnlockArea* area = MakeArea("Area", {.sand = 1, .mode = Mode::Lock, .comingSoon = true});
  const auto completions = CountCompletions(*area);
  unlocks->Init();
  EXPECT_FLOAT_EQ(area->focusCamera->AbsoluteDelay, UnlocksManager::CutInDelay);  // taken all the same
  // Init has run on the manager, yet the area does not count as initialized, which fits the later
  // checks that sand and mode changes have no effect on it.
  EXPECT_FALSE(area->IsInitialized());
  Frames();
  EXPECT_FALSE(area->unlockCollider->enabled());
  EXPECT_FALSE(Shown(area->mainObject));
  EXPECT_FALSE(Shown(area->dontAccessObject));
  EXPECT_TRUE(Shown(area->comingSoonObject));
  // The fixture places the marker beside the area under the area's parent. Moved to the manager's
  // object, it no longer depends on that parent being active.
  EXPECT_EQ(area->comingSoonObject->parent(), unlocks->gameObject());
  EXPECT_FALSE(area->myWorkPresenter->gameObject()->activeSelf());

  area->SetMode(static_cast<int>(Mode::Ready));
  area->SetStackSandCount(0);
  Frames(Seconds(1));
  EXPECT_EQ(area->UnlockMode(), Mode::Ready);  // stored, never applied
  // The text was never filled, neither with the starting sand of 1 nor with the 0 written above.
  EXPECT_EQ(area->sandCountText->text, "");
  EXPECT_EQ(*completions, 0);
  EXPECT_TRUE(area->comingSoonObject->activeSelf());
}

// ---- the parent link -----------------------------------------------------------------------------

struct LinkRow {
  std::string name;
  // When false the parent area is still created but not linked, so its mode has no influence on
  // the row.
  bool hasParent;
  Mode parentMode;
  bool readyAtOnce;
};

void PrintTo(const LinkRow& row, std::ostream* out) { *out << row.name; }

class LinkParentTest : public UnlockAreaTest, public ::testing::WithParamInterface<LinkRow> {};

TEST_P(LinkParentTest, ReadiesItsAreaWhenTheParentIsCompleted) {
  const LinkRow& row = GetParam();
  UnlockArea* parent = MakeArea("Parent", {.sand = 1, .mode = row.parentMode});
  UnlockArea* child = MakeArea("Child", {.mode = Mode::Lock});
  GameObject* object = GameObject::Create("Link");
  // Kept inactive until the fields are set, since the link reads them when its object is
  // activated. Adding it to an active object would run it with no area assigned.
  object->SetActive(false);
  auto* link = object->AddComponent<LinkParentUnlock>();
  link->area = child;
  if (row.hasParent) link->parentUnlock = parent;
  object->SetActive(true);
  // Checked before the manager's Init, so the link has to work from the saved modes alone.
  EXPECT_EQ(child->UnlockMode(), row.readyAtOnce ? Mode::Ready : Mode::Lock);
  if (row.readyAtOnce) return;

  unlocks->Init();
  PassStartWindow();
  // No chain is built in this test, so neither Init nor a walk can ready the child; the change
  // below has to come from the link.
  EXPECT_EQ(child->UnlockMode(), Mode::Lock);
  parent->SetStackSandCount(0);
  Frames(2);
  // With the parent's completion events, before its cut-in shows anything.
  EXPECT_EQ(parent->UnlockMode(), Mode::Completed);
  EXPECT_TRUE(Shown(parent->obstacleObject));
  EXPECT_EQ(child->UnlockMode(), Mode::Ready);
}

INSTANTIATE_TEST_SUITE_P(Rows, LinkParentTest,
                         ::testing::Values(LinkRow{"NoParentReadiesAtCreation", false, Mode::Lock, true},
                                           LinkRow{"CompletedParentReadiesAtCreation", true, Mode::Completed, true},
                                           LinkRow{"OpenParentReadiesAtItsCompletion", true, Mode::Ready, false}),
                         RowName<LinkRow>);

TEST_F(UnlockAreaTest, ReadyWrittenIntoACompletedAreaLeavesItCompleted) {
  UnlockArea* area = MakeArea("Area", {.mode = Mode::Completed});
  unlocks->Init();
  // The area's step is 0, so 0 reaches it and the call returns true, although the saved mode stays
  // Completed. The result tells whether the step was reached, not whether the mode changed.
  EXPECT_TRUE(area->UpdateUnlockMode(0));
  EXPECT_EQ(area->UnlockMode(), Mode::Completed);
  EXPECT_FALSE(area->UpdateUnlockMode(-1));  // a step below the area's writes nothing
}

}  // namespace
}  // namespace progression_test
