// Worlds: the buttons of the worlds reached, the two travel areas and their labels, the gate to
// the next world with its arrow and cut-in, travel with its saved values and fade, the arrival
// point, and a world without unlock areas.
#include <gtest/gtest.h>

#include <algorithm>
#include <ostream>
#include <string>
#include <vector>

#include "engine/core/Find.h"
#include "engine/physics/Collider.h"
#include "progression/StageChangeButton.h"
#include "progression/StageManager.h"
#include "shell/SceneChanger.h"
#include "shell/ShellTypes.h"
#include "UnlockFixture.h"

namespace {

using progression_test::AreaOptions;
using progression_test::Mode;
using engine::GameObject;
using engine::Vector3;

// The two travel areas stand 30 units apart on the x axis, so a body placed at one cannot touch
// the other's trigger. The arrival rows derive their expected spots from these constants.
constexpr Vector3 kPrevAreaAt{-15, 0, 0};
constexpr Vector3 kNextAreaAt{15, 0, 0};

// One call of the arrow hook as the fixture's replacement records it, so a test can check target
// and moment without a real arrow.
struct ArrowCall {
  std::string target;
  int priority;
  float distance;
  float at;  // unscaled seconds since the test began
};

// Builds a StageManager by hand with five worlds, two saved levels, travel areas, labels and a
// cut-in. A test calls PlaceWorld, sets the saved levels and, where wanted, calls MakeWorldAreas.
// Begin comes after these, because the first frame builds the buttons and areas from that state.
class StageManagerTest : public progression_test::UnlockFixture {
 protected:
  StageManagerTest() {
    RegisterShellTypes();
    GameObject* object = GameObject::Create("Stages");
    stage = object->AddComponent<StageManager>();
    stage->latestStageLevel = colony_test::MakeSaved(*GameObject::Create("Latest"), "LatestStageLevel", 0);
    // The furthest level must not drop on the way back: in BackFromTheThirdWorld the last level
    // goes from 2 to 1 while this one stays at 2.
    stage->latestStageLevel->isUpOnly = true;
    stage->lastStageLevel = colony_test::MakeSaved(*GameObject::Create("Last"), "LastStageLevel", 0);
    stage->buttonsParent = GameObject::Create("Buttons");
    for (int world = 1; world <= 5; ++world) {
      StageManager::SceneParams params;
      // Worlds are numbered from 1 in resource names but from 0 in the list: stageParams[1] holds
      // UI/Worlds/World2.
      params.StageChangeButtonTemplate = engine::ResourceRef<GameObject>("UI/Worlds/World" + std::to_string(world));
      stage->stageParams.push_back(params);
    }
    stage->toPrevStageArea = MakeTravelArea("To Prev", kPrevAreaAt);
    stage->toNextStageArea = MakeTravelArea("To Next", kNextAreaAt);
    stage->tmpPrevWorld = GameObject::Create("Prev Label")->AddComponent<engine::ui::Text>();
    stage->tmpNextWorld = GameObject::Create("Next Label")->AddComponent<engine::ui::Text>();
    GameObject* cut = GameObject::Create("Gate Cut-in");
    GameObject* camera = GameObject::Create("Gate Camera");
    camera->SetParent(cut, false);
    // The camera starts inactive, so the gate's view is not live before a cut-in.
    camera->SetActive(false);
    stage->nextStageFocus = cut->AddComponent<FocusCamera>();
    stage->nextStageFocus->isLockedCamera = camera->AddComponent<engine::VirtualCamera>();
    // The hook is a replaceable function shared through a static accessor. This one notes each
    // request with the unscaled time, from which the delay checks are computed.
    StageManager::AddArrowTarget() = [this](GameObject& target, int priority, float distance) {
      arrows.push_back({target.name(), priority, distance, engine::Time::unscaledTime()});
      return true;
    };
  }

  static StageChangeArea* MakeTravelArea(const std::string& name, Vector3 at) {
    GameObject* object = GameObject::Create(name);
    object->transform().SetPosition(at);
    auto* trigger = object->AddComponent<engine::BoxCollider>();
    // As a trigger the box reports a body inside it instead of pushing it out, which is what lets
    // Enter place a body right at the centre.
    trigger->isTrigger = true;
    trigger->size = {2, 2, 2};
    return object->AddComponent<StageChangeArea>();
  }

  // The active scene is "Game": it stands at `index` of the world list (-1: not in it).
  void PlaceWorld(int index) {
    // PlaceWorld(1) gives World1, Game, World3, World4, World5: the manager finds its own index by
    // the active scene's name, and the other entries name the travel targets.
    stage->sceneNames = {"World1", "World2", "World3", "World4", "World5"};
    // With -1 no entry is replaced, so the active scene is missing from the list. The check also
    // keeps a negative number from being cast to a huge index.
    if (index >= 0) stage->sceneNames[static_cast<std::size_t>(index)] = "Game";
  }
  // The world's unlock areas; its last one completed or not.
  UnlockArea* MakeWorldAreas(bool lastCompleted) {
    UnlockArea* first = MakeArea("First", {.mode = Mode::Completed, .step = 0});
    // When not completed, the last area is one sand short, so a test finishes it later with
    // SetStackSandCount(0).
    UnlockArea* last = MakeArea("Last", {.sand = 1, .mode = lastCompleted ? Mode::Completed : Mode::Ready, .step = 1});
    Chain({first, last});
    // Runs after the areas are chained and before the first frame, so the manager finds them
    // registered when it starts.
    unlocks->Init();
    return last;
  }
  // The first frame: the manager builds its buttons and areas.
  void Begin() { Frames(1); }

  std::vector<std::string> Buttons() const {
    std::vector<std::string> names;
    // Names are kept in the order the search yields them, and the tests compare whole lists, so
    // the order of the buttons counts as well as their presence.
    for (const StageChangeButton* button : engine::FindObjectsOfType<StageChangeButton>()) names.push_back(button->name());
    return names;
  }
  // Returns null for a world without a button, such as the current one or one not yet reached.
  static engine::ui::Button* ButtonOf(const std::string& name) {
    for (StageChangeButton* button : engine::FindObjectsOfType<StageChangeButton>()) {
      if (button->name() == name) return button->StageButton();
    }
    return nullptr;
  }
  bool PrevShown() const { return stage->toPrevStageArea->gameObject()->activeSelf(); }
  bool NextShown() const { return stage->toNextStageArea->gameObject()->activeSelf(); }
  bool CutInRunning() const {
    const auto& running = FocusCamera::ActiveCameras();
    // Compares the objects behind the handles, so another running cut-in would not be taken for
    // the gate's.
    return std::any_of(running.begin(), running.end(), [this](const auto& cut) { return cut.Get() == stage->nextStageFocus.Get(); });
  }
  // An ant's body walks into an area.
  void Enter(const StageChangeArea& area) {
    GameObject* body = GameObject::Create("Ant Body");
    // The half-unit body sits at the centre of the area's 2-unit box, so the next frame already
    // finds them overlapping.
    body->AddComponent<engine::BoxCollider>()->size = {0.5f, 0.5f, 0.5f};
    body->transform().SetPosition(area.transform().position());
    Frames(1);
  }

  StageManager* stage = nullptr;
  std::vector<ArrowCall> arrows;
};

// ---- buttons, areas and labels ---------------------------------------------------------------

struct LayoutRow {
  std::string name;
  int index;      // of the active scene in the world list, -1 when not in it
  int latest;     // the furthest world reached
  int templates;  // button templates given
  std::vector<std::string> buttons;
  bool prevShown;
  bool nextFlag;  // a next world exists
  std::string prevLabel;
  std::string nextLabel;
};
// GoogleTest finds this overload through the row's namespace and prints the name in failures
// instead of the raw bytes of the struct.
void PrintTo(const LayoutRow& row, std::ostream* os) { *os << row.name; }

class StageLayoutTest : public StageManagerTest, public ::testing::WithParamInterface<LayoutRow> {};

TEST_P(StageLayoutTest, ShowsTheWorldsReachedAndTheNeighbouringAreas) {
  const LayoutRow& row = GetParam();
  PlaceWorld(row.index);
  // Cuts the five templates down to the row's number. A world reached without a template gets no
  // button: with 3 templates and latest 4 the list ends at World 3.
  stage->stageParams.resize(static_cast<std::size_t>(row.templates));
  stage->latestStageLevel->SetValue(row.latest);
  // With the last area completed, whether the next area shows depends on there being a next world.
  MakeWorldAreas(true);
  Begin();
  EXPECT_EQ(stage->GetCurrentSceneIndex(), row.index);
  EXPECT_EQ(Buttons(), row.buttons);
  EXPECT_EQ(PrevShown(), row.prevShown);
  EXPECT_EQ(stage->ToNextAreaActiveFlag(), row.nextFlag);
  EXPECT_EQ(NextShown(), row.nextFlag) << "the last area is completed: the gate is open where there is one";
  EXPECT_EQ(stage->tmpPrevWorld->text, row.prevLabel);
  EXPECT_EQ(stage->tmpNextWorld->text, row.nextLabel);
}

// Buttons run from the first world to the furthest reached, skipping the current one: index 1 with
// latest 4 gives worlds 1, 3, 4 and 5. Labels use index and index + 2, so index 1 reads World 1
// and World 3, and index -1 reads World -1 and World 1.
INSTANTIATE_TEST_SUITE_P(
    Worlds, StageLayoutTest,
    ::testing::Values(
        LayoutRow{"FirstWorldNothingBeyond", 0, 0, 5, {}, false, true, "World 0", "World 2"},
        LayoutRow{"SecondWorldAllReached", 1, 4, 5, {"World 1(Clone)", "World 3(Clone)", "World 4(Clone)", "World 5(Clone)"},
                  true, true, "World 1", "World 3"},
        LayoutRow{"SecondWorldThreeTemplates", 1, 4, 3, {"World 1(Clone)", "World 3(Clone)"}, true, true, "World 1",
                  "World 3"},
        LayoutRow{"LastWorld", 4, 4, 5, {"World 1(Clone)", "World 2(Clone)", "World 3(Clone)", "World 4(Clone)"}, true,
                  false, "World 4", "World 6"},
        LayoutRow{"SceneNotInTheList", -1, 0, 5, {"World 1(Clone)"}, false, false, "World -1", "World 1"}),
    colony_test::RowName<LayoutRow>);

// ---- the gate --------------------------------------------------------------------------------

TEST_F(StageManagerTest, CompletingTheFurthestWorldsLastAreaOpensTheGateWithArrowThenCutIn) {
  PlaceWorld(1);
  stage->latestStageLevel->SetValue(1);
  UnlockArea* last = MakeWorldAreas(false);
  Begin();
  EXPECT_FALSE(NextShown());
  // Five idle seconds show that the gate waits for the completion and not for a timer.
  Frames(Seconds(5));
  EXPECT_FALSE(NextShown());
  EXPECT_TRUE(arrows.empty());

  last->SetStackSandCount(0);
  // FramesUntil gives the number of frames stepped, or a negative number if the condition was not
  // met within the limit, hence the check against 0.
  const int opened = FramesUntil([&] { return NextShown(); }, 10);
  ASSERT_GE(opened, 0);
  ASSERT_EQ(arrows.size(), 1u) << "the arrow comes with the gate";
  EXPECT_EQ(arrows[0].target, "To Next");
  EXPECT_EQ(arrows[0].priority, 1);
  EXPECT_FLOAT_EQ(arrows[0].distance, 1);
  const float openedAt = arrows[0].at;
  // Counting starts in the frame in which gate and arrow appeared, so the result must equal the
  // whole delay in frames. The line after it checks the same delay on the unscaled clock.
  EXPECT_EQ(FramesUntil([&] { return CutInRunning(); }, Seconds(5)), Seconds(StageManager::CutInDelay));
  EXPECT_FLOAT_EQ(engine::Time::unscaledTime() - openedAt, StageManager::CutInDelay);
}

TEST_F(StageManagerTest, EnteringTheFurthestWorldWithItsLastAreaDoneOpensAtOnceAndPointsAfterASecond) {
  PlaceWorld(1);
  stage->latestStageLevel->SetValue(1);
  MakeWorldAreas(true);
  // Taken before the first frame runs, because the arrow's delay is measured from here.
  const float begunAt = engine::Time::unscaledTime();
  Begin();
  EXPECT_TRUE(NextShown());
  EXPECT_TRUE(arrows.empty());
  ASSERT_GE(FramesUntil([&] { return !arrows.empty(); }, Seconds(3)), 0);
  // Asked for in the first frame, which the delay counts from.
  EXPECT_FLOAT_EQ(arrows[0].at - begunAt, StageManager::ReturnArrowDelay);
  // Waiting on shows that the arrow is asked for once and that no cut-in follows when the area was
  // already done on entry.
  Frames(Seconds(5));
  EXPECT_EQ(arrows.size(), 1u);
  EXPECT_FALSE(CutInRunning());
}

TEST_F(StageManagerTest, AnEarlierWorldOpensItsGateWithItsLastAreaWithoutArrowOrCutIn) {
  PlaceWorld(1);
  // The furthest world is index 3 and this one is index 1, so its completion is no longer news:
  // the gate opens, but nothing points to it.
  stage->latestStageLevel->SetValue(3);
  UnlockArea* last = MakeWorldAreas(false);
  Begin();
  EXPECT_FALSE(NextShown());
  last->SetStackSandCount(0);
  EXPECT_GE(FramesUntil([&] { return NextShown(); }, 10), 0);
  Frames(Seconds(5));
  EXPECT_TRUE(arrows.empty());
  EXPECT_FALSE(CutInRunning());
}

TEST_F(StageManagerTest, TheLastWorldNeverShowsTheGate) {
  PlaceWorld(4);
  stage->latestStageLevel->SetValue(4);
  UnlockArea* last = MakeWorldAreas(false);
  Begin();
  last->SetStackSandCount(0);
  Frames(Seconds(5));
  EXPECT_FALSE(NextShown());
  // A hidden area alone would also pass if the completion had gone unnoticed. The log line shows
  // that the manager did handle it.
  EXPECT_TRUE(log().Contains("SetNext_True:False"));
}

TEST_F(StageManagerTest, AWorldWithoutUnlockAreasOffersNoGateButItsButtonsAndWayBackWork) {
  PlaceWorld(1);
  // MakeWorldAreas is left out on purpose: the manager has to start with no registered unlock
  // areas.
  stage->latestStageLevel->SetValue(2);
  Begin();
  EXPECT_FALSE(NextShown());
  EXPECT_TRUE(PrevShown());
  EXPECT_EQ(Buttons(), (std::vector<std::string>{"World 1(Clone)", "World 3(Clone)"}));
  EXPECT_FALSE(log().Contains(engine::LogLevel::Error, "Error during scene change"));
  int warnings = 0;
  // Each comparison adds 0 or 1, so this counts the matching lines. Exactly one is expected, which
  // rules out a warning repeated per frame.
  for (const auto& line : log().Lines()) warnings += line.text.find("no registered unlock areas") != std::string::npos;
  EXPECT_EQ(warnings, 1);

  Enter(*stage->ToPrevStageArea());
  ASSERT_NE(SceneChanger::Instance(), nullptr);
  EXPECT_EQ(SceneChanger::Instance()->CurrentSceneName(), "World1");
}

// ---- travel ----------------------------------------------------------------------------------

struct TravelRow {
  std::string name;
  int from;
  int latestBefore;
  std::string choice;  // a button's world, or "prev"/"next" for an area
  // Index of the target world, expected in the saved last level and also used to look up the scene
  // name to be loaded.
  int last;
  int latest;
  // Index of the one fade canvas expected to be active: 1 when going to a later world, 2 when
  // going to an earlier one.
  int fade;
};
void PrintTo(const TravelRow& row, std::ostream* os) { *os << row.name; }

class StageTravelTest : public StageManagerTest, public ::testing::WithParamInterface<TravelRow> {};

TEST_P(StageTravelTest, SavesTheTravelAndFadesByItsDirection) {
  const TravelRow& row = GetParam();
  PlaceWorld(row.from);
  stage->latestStageLevel->SetValue(row.latestBefore);
  stage->lastStageLevel->SetValue(row.from);
  // The next area is hidden until the last unlock area is done, so the "next" row needs it
  // completed.
  MakeWorldAreas(true);
  Begin();
  if (row.choice == "prev") {
    Enter(*stage->ToPrevStageArea());
  } else if (row.choice == "next") {
    Enter(*stage->ToNextStageArea());
  } else {
    engine::ui::Button* button = ButtonOf(row.choice);
    ASSERT_NE(button, nullptr);
    // Calls the handler directly, then runs one frame, as Enter does for the areas, so both ways
    // are checked at the same point.
    button->onClick();
    Frames(1);
  }
  EXPECT_EQ(stage->lastStageLevel->Value(), row.last);
  EXPECT_EQ(stage->latestStageLevel->Value(), row.latest);
  SceneChanger* changer = SceneChanger::Instance();
  ASSERT_NE(changer, nullptr);
  EXPECT_TRUE(changer->IsBeginLoading());
  EXPECT_EQ(changer->CurrentSceneName(), stage->sceneNames[static_cast<std::size_t>(row.last)]);
  // Checks all three canvases, so a second fade left active fails as well as a missing one.
  for (int n = 0; n < 3; ++n) EXPECT_EQ(changer->fadeCanvases[static_cast<std::size_t>(n)]->gameObject()->activeSelf(), n == row.fade) << n;
}

// Forward from index 1 with latest 1 raises both levels to 2 and fades with canvas 1. Back from
// index 3 to World 1 sets the last level to 0, keeps latest at 3 and fades with canvas 2.
INSTANTIATE_TEST_SUITE_P(
    Choices, StageTravelTest,
    ::testing::Values(TravelRow{"BackFromTheThirdWorld", 2, 2, "prev", 1, 2, 2},
                      TravelRow{"ForwardIntoANewWorld", 1, 1, "next", 2, 2, 1},
                      TravelRow{"ButtonToALaterWorldReached", 0, 3, "World 4(Clone)", 3, 3, 1},
                      TravelRow{"ButtonBackToTheFirstWorld", 3, 3, "World 1(Clone)", 0, 3, 2}),
    colony_test::RowName<TravelRow>);

TEST_F(StageManagerTest, OnlyTheFirstChoiceTravels) {
  PlaceWorld(1);
  stage->latestStageLevel->SetValue(2);
  MakeWorldAreas(true);
  Begin();
  // This choice leads to index 2, World3. The two after it both point to World1, so either of them
  // taking effect would show in the checks below.
  ButtonOf("World 3(Clone)")->onClick();
  ButtonOf("World 1(Clone)")->onClick();
  Enter(*stage->ToPrevStageArea());
  EXPECT_EQ(stage->lastStageLevel->Value(), 2);
  EXPECT_EQ(SceneChanger::Instance()->CurrentSceneName(), "World3");
}

// ---- arrival ---------------------------------------------------------------------------------

struct ArrivalRow {
  std::string name;
  // Its place in the world list relative to the current scene decides the side of arrival.
  std::string prev;
  Vector3 position;
  Vector3 forward;
};
void PrintTo(const ArrivalRow& row, std::ostream* os) { *os << row.name; }

class StageArrivalTest : public StageManagerTest, public ::testing::WithParamInterface<ArrivalRow> {};

TEST_P(StageArrivalTest, PlacesTheAntBesideItsAreaUprightFacingIntoTheWorld) {
  const ArrivalRow& row = GetParam();
  PlaceWorld(1);
  SceneChanger* changer = SceneChanger::Instance();
  changer->SetPrevSceneName(row.prev);
  changer->SetCurrentSceneName("Game");
  GameObject* ant = GameObject::Create("Arriving Ant");
  auto* agent = ant->AddComponent<engine::NavMeshAgent>();
  Frames(2);
  stage->SetStartPoint(*agent);
  EXPECT_NEAR(ant->transform().position().x, row.position.x, 0.05f);
  EXPECT_NEAR(ant->transform().position().z, row.position.z, 0.05f);
  // Turning the forward and up axes by the rotation and comparing by dot product gives 1 when the
  // directions agree, without depending on how the quaternion is written.
  const engine::Quaternion turn = ant->transform().rotation();
  EXPECT_NEAR(glm::dot(turn * Vector3(0, 0, 1), row.forward), 1.0f, 1e-4f);
  EXPECT_NEAR(glm::dot(turn * Vector3(0, 1, 0), Vector3(0, 1, 0)), 1.0f, 1e-4f) << "upright";
}

// World3 lies after index 1, so the ant arrives at the next area, 3 units inward at x = 12, facing
// -x. World1 lies before it, giving x = -12 and facing +x.
INSTANTIATE_TEST_SUITE_P(Arrivals, StageArrivalTest,
                         ::testing::Values(ArrivalRow{"BackFromALaterWorld", "World3", kNextAreaAt + Vector3(-3, 0, 0),
                                                      Vector3(-1, 0, 0)},
                                           ArrivalRow{"FromAnEarlierWorld", "World1", kPrevAreaAt + Vector3(3, 0, 0),
                                                      Vector3(1, 0, 0)}),
                         colony_test::RowName<ArrivalRow>);

TEST_F(StageManagerTest, AnArrivalFromNoKnownWorldLeavesTheAntWhereItIs) {
  PlaceWorld(1);
  SceneChanger* changer = SceneChanger::Instance();
  // Battle is not in the world list, so neither travel area matches.
  changer->SetPrevSceneName("Battle");
  changer->SetCurrentSceneName("Game");
  GameObject* ant = GameObject::Create("Ant");
  ant->transform().SetPosition({2, 0, 2});
  auto* agent = ant->AddComponent<engine::NavMeshAgent>();
  Frames(2);
  // Read after the two frames, so a shift made while the agent settles is not blamed on
  // SetStartPoint.
  const Vector3 before = ant->transform().position();
  stage->SetStartPoint(*agent);
  EXPECT_EQ(ant->transform().position(), before);
}

}  // namespace
