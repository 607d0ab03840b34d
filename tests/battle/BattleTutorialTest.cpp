// The battle tutorial's arrows for a player who has not started a wave yet, and the world's entry
// button to the battle scene.
#include <gtest/gtest.h>

#include "BattleFixture.h"
#include "battle/BattleGameManager.h"
#include "battle/BattleTutorial.h"
#include "battle/ToBattleUI.h"
#include "colony/ColonyRegistration.h"
#include "data/DataManager.h"
#include "engine/core/Find.h"
#include "engine/testing/MathAssertions.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/RectTransform.h"
#include "shell/SceneChanger.h"
#include "tutorial/ArrowParts.h"
#include "tutorial/TutorialTypes.h"

namespace battle_test {
namespace {

using engine::ui::RectTransform;

// Drives the battle tutorial with real components and judges it by the targets the arrow manager
// holds. MakeScene builds what the tutorial depends on, in order: saved wave level, arrow manager,
// button, tap point and battle manager, and switches the tutorial on last. The tests then click
// the start button, empty the ant stock or destroy the tutorial, and step frames so that it can
// react. The entry-button test skips MakeScene and reaches the tutorial by loading the battle
// scene.
class BattleTutorialTest : public BattleFixture {
 protected:
  BattleTutorialTest() {
    RegisterColonyTypes();
    RegisterTutorialTypes();
    // The canvas is made here and not in MakeScene because the entry-button test needs it as a
    // parent without building the rest.
    canvas = GameObject::Create("Canvas");
    canvas->AddComponent<RectTransform>();
    canvas->AddComponent<engine::ui::Canvas>();
  }

  // The scene with the saved wave level at `waveLevel`.
  void MakeScene(int waveLevel) {
    GameObject* data = GameObject::Create("Data");
    // Inactive while its components are added, so that the manager already has its wave value when
    // it is switched on.
    data->SetActive(false);
    auto* manager = data->AddComponent<DataManager>();
    auto* wave = data->AddComponent<LevelValue>();
    wave->SetConstID("CurrentWaveLevel");
    manager->currentWaveLevel = wave;
    data->SetActive(true);
    // Must come before the tutorial is switched on below, since the saved level decides whether it
    // runs at all: 0 shows the arrows, 3 makes it switch itself off.
    wave->SetValue(waveLevel);

    tutorial_test::BuildPlayerAnt();
    arrows = tutorial_test::BuildArrowManager(*canvas);
    GameObject* start = GameObject::Create("Start");
    start->SetParent(canvas, false);
    startRect = start->AddComponent<RectTransform>();
    startButton = start->AddComponent<engine::ui::Button>();
    GameObject* tap = GameObject::Create("Tap Point");
    tap->SetParent(canvas, false);
    tapRect = tap->AddComponent<RectTransform>();
    battle = GameObject::Create("Battle Manager")->AddComponent<BattleGameManager>();

    GameObject* object = GameObject::Create("Tutorial");
    // Held inactive until the three references are set; the tutorial must not start without them.
    object->SetActive(false);
    tutorial = object->AddComponent<BattleTutorial>();
    tutorial->startButton = startButton;
    tutorial->tapTutorialPoint = tapRect;
    tutorial->battleGameManager = battle;
    object->SetActive(true);
  }

  // True for a registered target even if the arrow currently points elsewhere: after the first
  // frame both targets show, while CurrentTarget2D is the start button alone.
  bool Shows(RectTransform* target) const { return arrows->Targets2D().Find(engine::Handle<RectTransform>(target)); }

  // Except for the canvas, these stay null until MakeScene has run, so Shows must not be called
  // before it.
  GameObject* canvas = nullptr;
  ArrowManager* arrows = nullptr;
  RectTransform* startRect = nullptr;
  RectTransform* tapRect = nullptr;
  engine::ui::Button* startButton = nullptr;
  BattleGameManager* battle = nullptr;
  BattleTutorial* tutorial = nullptr;
};

TEST_F(BattleTutorialTest, ANewPlayerSeesBothArrowsThenTheTapArrowUntilTheStockIsSpent) {
  MakeScene(0);
  Frames(1);
  EXPECT_TRUE(Shows(startRect));
  EXPECT_TRUE(Shows(tapRect));
  EXPECT_EQ(arrows->CurrentTarget2D(), startRect);  // priority 10 over 9
  const ArrowManager::Info* start = arrows->Targets2D().Find(engine::Handle<RectTransform>(startRect));
  EXPECT_EQ(start->Priority, 10);
  EXPECT_TRUE(engine::testing::Near(start->Offset, Vector3(100, 80, 0)));

  // The click removes the start arrow only, which lets the tap arrow with its lower priority
  // become the current one.
  startButton->onClick.Invoke();
  Frames(2);
  EXPECT_FALSE(Shows(startRect));
  EXPECT_TRUE(Shows(tapRect));
  EXPECT_EQ(arrows->CurrentTarget2D(), tapRect);

  // Extra frames with nothing changed show that time alone does not end the tap step.
  Frames(3);
  EXPECT_TRUE(Shows(tapRect));  // the stock still holds its ant
  battle->SetAntsStockCount(0);
  Frames(2);
  EXPECT_FALSE(Shows(tapRect));
  EXPECT_TRUE(log().Contains(engine::LogLevel::Info, "End"));
  EXPECT_EQ(Errors(), "");
}

TEST_F(BattleTutorialTest, APlayerWhoStartedAWaveNeverSeesIt) {
  MakeScene(3);
  Frames(1);
  EXPECT_FALSE(tutorial->gameObject()->activeSelf());
  // Counting all targets also catches an arrow on something other than the two known rects.
  EXPECT_EQ(arrows->Targets2D().Count(), 0);
  EXPECT_EQ(Errors(), "");
}

TEST_F(BattleTutorialTest, LeavingTheSceneMidwayEndsTheTutorialQuietly) {
  MakeScene(0);
  Frames(1);
  engine::Destroy(tutorial->gameObject());
  Frames(1);
  // The click and the empty stock are the two events that would finish a living tutorial; neither
  // may have an effect once it is destroyed.
  startButton->onClick.Invoke();
  battle->SetAntsStockCount(0);
  Frames(2);
  EXPECT_TRUE(Shows(tapRect));  // left as they were
  EXPECT_FALSE(log().Contains(engine::LogLevel::Info, "End"));
  EXPECT_EQ(Errors(), "");
}

TEST_F(BattleTutorialTest, TheEntryButtonHidesItselfAndChangesToTheBattleScene) {
  GameObject* entry = GameObject::Create("Battle Entry");
  entry->SetParent(canvas, false);
  entry->AddComponent<RectTransform>();
  auto* button = entry->AddComponent<engine::ui::Button>();
  GameObject* holder = GameObject::Create("Battle UI");
  // The button is assigned before the holder is switched on, so that ToBattleUI finds it when it
  // starts.
  holder->SetActive(false);
  holder->AddComponent<ToBattleUI>()->button = button;
  holder->SetActive(true);

  button->onClick.Invoke();
  // No frame is stepped after the click: hiding the button and requesting the scene both happen
  // within the call.
  EXPECT_FALSE(entry->activeSelf());
  const SceneChanger* changer = SceneChanger::Instance();
  ASSERT_NE(changer, nullptr);
  EXPECT_TRUE(changer->IsBeginLoading());
  EXPECT_EQ(changer->CurrentSceneName(), "Battle");

  // The shipped battle scene opens: its manager with the full stock, its tutorial pointing the way.
  Seconds(2);
  ASSERT_NE(engine().scenes().GetActiveScene(), nullptr);
  EXPECT_EQ(engine().scenes().GetActiveScene()->name(), "Battle");
  // Looked up through the engine because this manager comes from the loaded scene; the fixture's
  // own pointer is null here.
  const BattleGameManager* shipped = engine::FindObjectOfType<BattleGameManager>();
  ASSERT_NE(shipped, nullptr);
  EXPECT_EQ(shipped->AntsStockCount(), 1);
  ASSERT_NE(ArrowManager::Main(), nullptr);
  // Two targets, as a new player gets in the first test; this test has saved no wave level.
  EXPECT_EQ(ArrowManager::Main()->Targets2D().Count(), 2);
  EXPECT_EQ(Errors(), "");
}

}  // namespace
}  // namespace battle_test
