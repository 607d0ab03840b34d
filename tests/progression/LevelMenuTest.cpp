// The upgrade menu: the player ant walking into the entry zone opens it and pauses the game; it
// closes by its back button (or when the zone goes) and the game resumes at the debug console's
// time scale; each press of an upgrade button buys that board's rank once, the boards refreshed
// before the next press; the colony applies the ranks after the menu closed. A rank bought is
// there after a restart.
#include <gtest/gtest.h>

#include <optional>
#include <stdexcept>
#include <vector>

#include "MenuFixture.h"
#include "engine/flow/Time.h"
#include "progression/LevelMenuServices.h"
#include "progression/UpgradePanel.h"
#include "rewards/CurrentGetGemCountViewer.h"
#include "rewards/InterstitialTimer.h"

namespace progression_test {
namespace {

using Mode = InterstitialTimer::TimeScaleMode;

class LevelMenuTest : public ::testing::Test {
 protected:
  LevelMenuTest() : countdown(engine::GameObject::Create("Interstitial Timer")->AddComponent<InterstitialTimer>()) {}
  MenuScene& Menu() { return *world.scene; }
  bool MenuOpen() { return Menu().menu->IsActive(); }

  MenuWorld world;
  InterstitialTimer* countdown;  // counts in real time while the menu holds the game still
};

struct ResumeRow {
  const char* name;
  std::optional<float> debugTimeScale;  // none: the debug console never installed its hook
  float resumed;
};

void PrintTo(const ResumeRow& row, std::ostream* out) { *out << row.name; }

class MenuResume : public LevelMenuTest, public ::testing::WithParamInterface<ResumeRow> {};

TEST_P(MenuResume, PausesWhileOpenAndResumesAtTheDebugTimeScale) {
  if (GetParam().debugTimeScale) {
    const float scale = *GetParam().debugTimeScale;
    LevelMenuServices::Current().debugTimeScale = [scale] { return scale; };
  }
  engine::Time::SetTimeScale(2);  // the scale in force when the menu opens is not the one restored
  world.Enter();
  ASSERT_TRUE(MenuOpen());
  EXPECT_EQ(engine::Time::timeScale(), 0);
  EXPECT_EQ(countdown->ScaleMode, Mode::Unscaled);

  // Standing still, the zone cannot fire again: leaving and coming back opens nothing more (a
  // second opening would pause the countdown's clock again).
  countdown->ScaleMode = Mode::Normal;
  world.Leave();
  world.Enter();
  EXPECT_EQ(countdown->ScaleMode, Mode::Normal);
  countdown->ScaleMode = Mode::Unscaled;

  ASSERT_TRUE(Click(Menu().menu->BtnBack()));
  world.Frames();
  EXPECT_FALSE(MenuOpen());
  EXPECT_EQ(engine::Time::timeScale(), GetParam().resumed);
  EXPECT_EQ(countdown->ScaleMode, Mode::Normal);
}

INSTANTIATE_TEST_SUITE_P(Scales, MenuResume,
                         ::testing::Values(ResumeRow{"default", std::nullopt, 1}, ResumeRow{"debug_3", 3.0f, 3}),
                         [](const auto& row) { return std::string(row.param.name); });

TEST_F(LevelMenuTest, OpeningRefreshesTheGemRewardViewersHiddenOnesToo) {
  GameObject* holder = GameObject::Create("Gem Reward Viewer");
  auto* label = holder->AddComponent<engine::ui::Text>();
  auto* viewer = holder->AddComponent<CurrentGetGemCountViewer>();
  viewer->viewParam.tmpValue = label;
  holder->SetActive(false);
  label->text = "stale";
  world.Enter();
  ASSERT_TRUE(MenuOpen());
  std::vector<int> amounts;
  EXPECT_EQ(label->text, LevelDesigner::Instance()->GetMaxGemValueString(amounts).at(0));
  EXPECT_NE(label->text, "stale");
}

TEST_F(LevelMenuTest, BackFirstBuysNothingAndTheColonyStillAppliesTheRanks) {
  Menu().SetGems({20, 0, 0, 0, 0});
  world.player->MyBuffState.hp = 99;  // whatever the ant holds is replaced by its saved ranks
  world.Enter();
  ASSERT_TRUE(MenuOpen());
  ASSERT_TRUE(Click(Menu().menu->BtnBack()));
  world.Frames();
  EXPECT_FALSE(MenuOpen());
  for (int type = 0; type < kWorkerTypeCount; ++type) EXPECT_EQ(MenuScene::SavedRank(static_cast<WorkerType>(type)), 0);
  EXPECT_EQ(Menu().SavedGems(), (GemCounts{20, 0, 0, 0, 0}));
  EXPECT_EQ(world.player->MyBuffState.hp, 0);
}

// The player track: rank 0 costs 5 bronze and brings 5 hit points, rank 1 costs 8 and brings
// attack.
TEST_F(LevelMenuTest, EachPressBuysOneRankAndTheBoardsShowItBeforeTheNextPress) {
  Menu().SetGems({13, 0, 0, 0, 0});
  world.Enter();
  ASSERT_EQ(Menu().RankText(WorkerType::Player), "Rank 1");
  // Two clicks before the menu takes the first: the wait ends at the first, the second is lost.
  ASSERT_TRUE(Click(Menu().Upgrade(WorkerType::Player)));
  ASSERT_TRUE(Click(Menu().Upgrade(WorkerType::Player)));
  world.Frames();
  EXPECT_EQ(MenuScene::SavedRank(WorkerType::Player), 1);
  EXPECT_EQ(Menu().SavedGems(), (GemCounts{8, 0, 0, 0, 0}));
  EXPECT_EQ(Menu().RankText(WorkerType::Player), "Rank 2");
  EXPECT_EQ(MenuScene::SavedRank(WorkerType::Work), 0);  // only the board pressed

  ASSERT_TRUE(Click(Menu().Upgrade(WorkerType::Player)));
  world.Frames();
  EXPECT_EQ(MenuScene::SavedRank(WorkerType::Player), 2);
  EXPECT_EQ(Menu().SavedGems(), (GemCounts{0, 0, 0, 0, 0}));
  // Short of gems now: the board offers its not-enough button, which buys nothing.
  EXPECT_FALSE(Click(Menu().Upgrade(WorkerType::Player)));
  EXPECT_TRUE(Click(Menu().Board(WorkerType::Player).btnUpgradeFail.button.Get()));
  world.Frames();
  EXPECT_EQ(MenuScene::SavedRank(WorkerType::Player), 2);
  EXPECT_TRUE(MenuOpen());

  // The ranks reach the ant once the menu has closed, not before.
  EXPECT_EQ(world.player->MyBuffState.hp, 0);
  ASSERT_TRUE(Click(Menu().menu->BtnBack()));
  world.Frames();
  EXPECT_EQ(world.player->MyBuffState.hp, 5);
  EXPECT_EQ(world.player->MyBuffState.attack, 2);
}

TEST_F(LevelMenuTest, TheTutorialsSwitchAndTheBoardsInteractableStayApart) {
  Menu().SetGems({5, 0, 0, 0, 0});
  Menu().menu->SetUpgradeButtonActive(WorkerType::Player, false);
  world.Enter();
  engine::ui::Button* upgrade = Menu().Upgrade(WorkerType::Player);
  // The refresh offers the rank (interactable) but leaves the tutorial's lock alone.
  EXPECT_TRUE(upgrade->interactable);
  EXPECT_FALSE(upgrade->enabled());
  EXPECT_FALSE(Click(upgrade));

  Menu().menu->SetUpgradeButtonActive(WorkerType::Player, true);
  ASSERT_TRUE(Click(upgrade));
  world.Frames();
  EXPECT_EQ(MenuScene::SavedRank(WorkerType::Player), 1);
  // Unlocking again does not make a button clickable that the refresh took away (too few gems).
  Menu().menu->SetUpgradeButtonActive(WorkerType::Player, true);
  EXPECT_FALSE(upgrade->interactable);
  EXPECT_TRUE(upgrade->enabled());
}

TEST_F(LevelMenuTest, DestroyingTheEntryZoneWhileOpenClosesTheMenuWithoutApplyingRanks) {
  Menu().SetGems({5, 0, 0, 0, 0});
  world.Enter();
  ASSERT_TRUE(Click(Menu().Upgrade(WorkerType::Player)));
  world.Frames();
  ASSERT_EQ(MenuScene::SavedRank(WorkerType::Player), 1);
  engine::Destroy(Menu().entry->gameObject());
  world.Frames();
  EXPECT_FALSE(MenuOpen());
  EXPECT_EQ(engine::Time::timeScale(), 1);
  EXPECT_EQ(countdown->ScaleMode, Mode::Normal);
  EXPECT_EQ(world.player->MyBuffState.hp, 0);  // the flow ended with the zone
}

TEST_F(LevelMenuTest, OnlyThePlayerAntOpensTheMenu) {
  GameObject* worker = MenuScene::MakeWalker("Worker", "Untagged");
  worker->transform().SetPosition(kZonePosition);
  world.Frames(2);
  EXPECT_FALSE(MenuOpen());
  EXPECT_EQ(engine::Time::timeScale(), 1);
}

TEST(LevelMenuRestart, ARankBoughtIsSavedUnderItsKeyAndRaisesTheAntAtTheNextStart) {
  const std::shared_ptr<engine::PrefsStore> store = engine::PrefsStore::OpenInMemory();
  {
    MenuWorld world(store);
    world.scene->SetGems({7, 0, 0, 0, 0});
    world.Enter();
    ASSERT_TRUE(Click(world.scene->Upgrade(WorkerType::Player)));
    world.Frames();
    ASSERT_TRUE(Click(world.scene->menu->BtnBack()));
    world.Frames();
    EXPECT_EQ(world.player->MyBuffState.hp, 5);
  }
  EXPECT_EQ(store->GetInt("PlayerAnt_UpgradeSaveData", -1), 1);
  EXPECT_EQ(store->GetInt("GemCount", -1), 2);
  MenuWorld world(store);
  EXPECT_EQ(world.player->MyBuffState.hp, 5);  // applied at the start, before any menu
  world.Enter();
  EXPECT_EQ(world.scene->RankText(WorkerType::Player), "Rank 2");
  EXPECT_EQ(world.scene->SavedGems(), (GemCounts{2, 0, 0, 0, 0}));
}

// ---- the animated panel ------------------------------------------------------------------------

class UpgradePanelTest : public ::testing::Test {
 protected:
  UpgradePanelTest() {
    GameObject* object = GameObject::Create("Panel");
    panel = object->AddComponent<UpgradePanel>();
    animator = object->AddComponent<engine::Animator>();
    animator->controller = engine::ResourceRef<engine::AnimatorController>("Animators/UpgradePanel");
    panel->animator = animator;
    world.Frames();
  }
  MenuWorld world;
  UpgradePanel* panel = nullptr;
  engine::Animator* animator = nullptr;
};

TEST_F(UpgradePanelTest, SetsTheStateParameterOrJumpsToTheEndOfTheState) {
  panel->SetState(UpgradePanel::State::Begin, false);
  EXPECT_EQ(animator->GetInteger("State"), 1);

  panel->SetState(UpgradePanel::State::Enable, true);
  const engine::AnimatorStateInfo state = animator->GetCurrentAnimatorStateInfo(0);
  EXPECT_TRUE(state.IsName("UGPanel_Enable"));
  EXPECT_FLOAT_EQ(state.normalizedTime, 1);
}

TEST_F(UpgradePanelTest, AFastStateOutsideTheStatesIsAnArgumentErrorAndAHiddenPanelDoesNothing) {
  try {
    panel->SetState(static_cast<UpgradePanel::State>(3), true);
    ADD_FAILURE() << "no error";
  } catch (const std::invalid_argument& error) {
    EXPECT_NE(std::string(error.what()).find("'state'"), std::string::npos) << error.what();
  }
  panel->gameObject()->SetActive(false);
  panel->SetState(UpgradePanel::State::Enable, true);
  EXPECT_TRUE(animator->GetCurrentAnimatorStateInfo(0).IsName("UGPanel_Disable"));
}

}  // namespace
}  // namespace progression_test
