// The first-unlock hint: in every world but the first it points the world arrow at the dig
// point of the first unlock area until the first unit of sand is dug there.
#include <gtest/gtest.h>

#include <ostream>
#include <string>

#include "ArrowParts.h"
#include "engine/ui/Canvas.h"
#include "progression/UnlockFixture.h"
#include "tutorial/ArrowManager.h"
#include "tutorial/FirstUnlockTutorial.h"
#include "tutorial/TutorialServices.h"

namespace tutorial_test {
namespace {

using engine::GameObject;
using Mode = UnlockArea::Mode;

// Each test builds its areas, starts the hint and steps frames, then reads the arrow manager's
// table to see whether the dig point was registered. The constructor supplies the player ant,
// canvas and arrow manager, so a test adds only the unlock state and the hint. Logged errors are
// the second thing checked, since a hint that lacks a service reports it there.
class FirstUnlockTutorialTest : public progression_test::UnlockFixture {
 protected:
  FirstUnlockTutorialTest() {
    BuildPlayerAnt({0, 0, -6});
    GameObject* canvas = GameObject::Create("Canvas");
    canvas->AddComponent<engine::ui::RectTransform>();
    canvas->AddComponent<engine::ui::Canvas>();
    arrows = BuildArrowManager(*canvas);
  }

  // The hint in a world of the given index; it acts at the next frame.
  void StartHint(int worldIndex) {
    // The hook is set before the hint object exists, so the hint can't run against an earlier
    // index. The lambda copies worldIndex because it is called after this function has returned.
    TutorialServices::Current().currentSceneIndex = [worldIndex] { return worldIndex; };
    StartHint();
  }
  static void StartHint() { GameObject::Create("FirstUnlockTutorial")->AddComponent<FirstUnlockTutorial>(); }

  // Joins the error-level lines only, so an empty string means no error was logged and warnings
  // don't fail a test.
  std::string Errors() const {
    std::string text;
    for (const engine::LogLine& line : log().Lines()) {
      if (line.level == engine::LogLevel::Error) text += line.text + "\n";
    }
    return text;
  }

  ArrowManager* arrows = nullptr;
};

// One world and first-area state, with whether the arrow is expected.
struct HintRow {
  std::string name;
  int worldIndex;
  Mode firstAreaMode;
  bool pointed;
};
void PrintTo(const HintRow& row, std::ostream* out) { *out << row.name; }

class FirstUnlockHint : public FirstUnlockTutorialTest, public ::testing::WithParamInterface<HintRow> {};

// The second area stays Ready in every row. When the first is Completed, a count of 0 therefore
// also shows that the hint doesn't move on to the next open area.
TEST_P(FirstUnlockHint, PointsAtTheFirstAreaOnlyInLaterWorldsWhileItIsOpen) {
  const HintRow& row = GetParam();
  UnlockArea* first = MakeArea("First", {.mode = row.firstAreaMode});
  MakeArea("Second", {.mode = Mode::Ready, .digPoint = {-6, 0, 6}});
  StartHint(row.worldIndex);
  Frames();
  EXPECT_EQ(Errors(), "");
  if (!row.pointed) {
    EXPECT_EQ(arrows->TargetCount(), 0);
    EXPECT_EQ(arrows->CurrentTarget(), nullptr);
    return;
  }
  engine::GameObject* digPoint = first->UnlockPoint()->gameObject();
  ASSERT_EQ(arrows->CurrentTarget(), digPoint);
  const ArrowManager::Info* info = arrows->Targets().Find(digPoint);
  EXPECT_EQ(info->Priority, 1);
  EXPECT_EQ(info->Distance, 1);
}

// Only index 0 suppresses the hint: -1, a scene that is none of the worlds, still gets the arrow,
// and so does an area that is still locked.
INSTANTIATE_TEST_SUITE_P(Cases, FirstUnlockHint,
                         ::testing::Values(HintRow{"FirstWorld", 0, Mode::Ready, false},
                                           HintRow{"LaterWorld", 2, Mode::Ready, true},
                                           HintRow{"LaterWorldAreaStillLocked", 1, Mode::Lock, true},
                                           HintRow{"LaterWorldAreaCompleted", 1, Mode::Completed, false},
                                           HintRow{"SceneOfNoWorld", -1, Mode::Ready, true}),
                         progression_test::RowName<HintRow>);

TEST_F(FirstUnlockTutorialTest, TheArrowGoesAtTheFirstSandDugNotWhenTheAreaOpens) {
  MakeRoom(WorkerType::Work, {{.boxPoints = 3}});
  UnlockArea* area = MakeArea("Area", {.sand = 3, .mode = Mode::Ready, .digPoint = {6, 0, 6}});
  unlocks->Init();
  StartColony();
  StartHint(1);
  Frames();
  ASSERT_EQ(arrows->TargetCount(), 1);

  // The area starts with 3 units, so falling below 3 means the first was dug while others remain.
  // That is why the area must not be Completed yet when the arrow is gone. A negative result means
  // 800 frames passed without it.
  ASSERT_GE(FramesUntil([&] { return area->StackSandCount() < 3; }, 800), 0);
  EXPECT_EQ(arrows->TargetCount(), 0);
  EXPECT_EQ(arrows->CurrentTarget(), nullptr);
  EXPECT_NE(area->UnlockMode(), Mode::Completed);

  // The hint is done: the next dug sand leaves a target someone else put there alone.
  arrows->AddTarget(area->UnlockPoint()->gameObject(), 1, 1);
  // The target added above has the same dig point as its key, so a hint still reacting to sand
  // would remove it here and the count would drop to 0.
  ASSERT_GE(FramesUntil([&] { return area->StackSandCount() < 2; }, 800), 0);
  EXPECT_EQ(arrows->TargetCount(), 1);
}

struct MissingRow {
  std::string name;
  bool worldIndexKnown;
  bool hasUnlockState;
  // Part of the expected log text, looked up as a substring. It contains the object name given in
  // StartHint, so renaming that object breaks these rows.
  const char* error;
};
void PrintTo(const MissingRow& row, std::ostream* out) { *out << row.name; }

class FirstUnlockMissing : public FirstUnlockTutorialTest, public ::testing::WithParamInterface<MissingRow> {};

TEST_P(FirstUnlockMissing, ReportsAndShowsNoArrow) {
  const MissingRow& row = GetParam();
  // Without an area the scene has no unlock state, which is the condition the second row needs.
  if (row.hasUnlockState) MakeArea("First", {.mode = Mode::Ready});
  if (row.worldIndexKnown) {
    StartHint(1);
  } else {
    TutorialServices::Current().currentSceneIndex = nullptr;  // an application start hook may have set it
    StartHint();
  }
  Frames();
  EXPECT_NE(Errors().find(row.error), std::string::npos) << Errors();
  EXPECT_EQ(arrows->TargetCount(), 0);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, FirstUnlockMissing,
    ::testing::Values(MissingRow{"NoWorldIndex", false, true,
                                 "FirstUnlockTutorial on 'FirstUnlockTutorial': nobody tells the world index"},
                      MissingRow{"NoUnlockState", true, false,
                                 "FirstUnlockTutorial on 'FirstUnlockTutorial': the scene has no unlock state"}),
    progression_test::RowName<MissingRow>);

}  // namespace
}  // namespace tutorial_test
