// Reward items on their timers, the gem dialog and its bursts, the permanent and the timed
// speed-up, the icon text, the gem count viewer, and the save of a timed speed-up across runs.
#include <gtest/gtest.h>

#include <filesystem>
#include <ostream>

#include "RewardScene.h"
#include "engine/content/ContentError.h"
#include "engine/core/Find.h"
#include "engine/core/Engine.h"
#include "engine/flow/Time.h"
#include "engine/particles/ParticleLog.h"
#include "engine/store/PlayerPrefs.h"
#include "engine/store/PrefsStore.h"
#include "engine/testing/EngineFixture.h"
#include "rewards/CurrentGetGemCountViewer.h"

namespace rewards_test {
namespace {

// An eighth of a second is exact in binary, so 240 frames make exactly 30 s and the interval
// checks don't drift.
constexpr float kDt = 0.125f;

// The engine and an empty world scene, before the fixture's objects are built in it.
class WorldFixture : public engine::testing::EngineFixture {
 protected:
  WorldFixture() : EngineFixture(ANTCOLONY_TEST_CONTENT_DIR) {
    RegisterAll();
    LoadSceneText(R"({"objects": []})", "Game");
    // The index is the gem kind: 7 is for iron (1), 0 for diamond (2) and 40 for amethyst (4). The
    // dialog and viewer tests below expect these amounts, so change them together.
    SetNextCosts({3, 7, 0, 0, 40});
  }
};

// The world is set up in a base class because base constructors finish before members are built.
// The scene member creates its objects in its own constructor and needs the engine, the types and
// the open scene by then.
class RewardItemsTest : public WorldFixture {
 protected:
  void Seconds(float seconds) { Step(static_cast<int>(seconds / kDt + 0.5f), kDt); }
  // Adds 1 for each Play event since the log was last cleared; the comparison converts to 0 or 1.
  static std::size_t Bursts() {
    std::size_t count = 0;
    for (const auto& event : engine::ParticleLog::Current().Events()) count += event.kind == engine::ParticleEventKind::Play;
    return count;
  }

  RewardScene scene;
};

TEST_F(RewardItemsTest, AnEmitterShowsItsItemEveryIntervalOfGameTimeAndStandsStillWhilePaused) {
  scene.Init();
  EXPECT_FALSE(scene.gemItem->IsShown());
  // 29.875 s is 239 frames, one short of the 30 s interval; the next two frames carry it past.
  Seconds(29.875f);
  EXPECT_FALSE(scene.gemItem->IsShown());
  Seconds(0.25f);
  EXPECT_TRUE(scene.gemItem->IsShown()) << "after 30 s";
  scene.gemItem->Hide();
  engine::Time::SetTimeScale(0);
  // 800 frames would be 100 s of game time, more than three intervals, but at time scale 0 none of
  // it may count.
  Step(static_cast<int>(100 / kDt), kDt);
  EXPECT_FALSE(scene.gemItem->IsShown()) << "paused";
  engine::Time::SetTimeScale(1);
  // Even if the frame already run past the first showing counts towards the new interval, this
  // stays below 30 s. The half second after it goes beyond.
  Seconds(29.75f);
  EXPECT_FALSE(scene.gemItem->IsShown());
  Seconds(0.5f);
  EXPECT_TRUE(scene.gemItem->IsShown());
}

TEST_F(RewardItemsTest, AGatedEmitterUnlocksWhenItsValueRisesAndSavesTheUnlock) {
  auto* gateObject = GameObject::Create("Gate");
  auto* gate = gateObject->AddComponent<LevelValue>();
  gate->SetConstID("firstIron");
  auto* flag = GameObject::Create("Flag")->AddComponent<LevelValue>();
  flag->SetConstID("ironEmitterActive");
  auto* gemEmitter = engine::FindObjectOfType<RewardItemEmitter>(true);
  // The search may return either of the scene's two emitters, so this makes sure the gate is put
  // on the gem item's.
  ASSERT_EQ(gemEmitter->item.Get(), scene.gemItem);
  gemEmitter->firstGetFlagGem = gate;
  gemEmitter->firstGetFlagGemActive = flag;
  // The gate and its flag are linked before Init, which is where the emitter finds itself locked
  // and switches its object off.
  scene.Init();
  EXPECT_FALSE(gemEmitter->gameObject()->activeSelf()) << "locked";
  Seconds(40);
  EXPECT_FALSE(scene.gemItem->IsShown());
  // The rise takes effect inside SetValue: the emitter is active and the unlock saved under the
  // flag's ID with no frame stepped.
  gate->SetValue(1);
  EXPECT_TRUE(gemEmitter->gameObject()->activeSelf());
  EXPECT_EQ(engine::PlayerPrefs::GetInt("ironEmitterActive"), 1);
  Seconds(30.25f);
  EXPECT_TRUE(scene.gemItem->IsShown());
}

struct BurstRow {
  int value;
  std::size_t bursts;
};
void PrintTo(const BurstRow& r, std::ostream* os) { *os << r.value << " gems"; }

// The whole amount is on the counter before any frame runs, while the bursts follow over time.
// They are capped for show only: 35 gems add 35 but play 20 bursts.
TEST_F(RewardItemsTest, AGemGrantAddsAtOnceAndPlaysOneBurstPerGemUpToTwenty) {
  scene.Init();
  for (const BurstRow& row : {BurstRow{7, 7}, BurstRow{35, 20}, BurstRow{0, 0}}) {
    engine::ParticleLog::Current().Clear();
    LevelValue* iron = scene.data->gemCountIron.Get();
    const int before = iron->Value();
    engine::Forget(scene.money->AddGems(iron, row.value, 2), "gems");
    EXPECT_EQ(iron->Value(), before + row.value) << ::testing::PrintToString(row);
    // Waits for twenty bursts at 0.05 s apart, one second in all, with two frames to spare. The
    // log is cleared for each row, so the count belongs to that row alone.
    Step(static_cast<int>(0.05f * 20 / kFrame) + 2);
    EXPECT_EQ(Bursts(), row.bursts) << ::testing::PrintToString(row);
  }
}

TEST_F(RewardItemsTest, TheGemDialogShowsItsKindAndGrantsOnlyWhileItsItemExists) {
  scene.Init();
  scene.money->Show(scene.gemItem, GemType::Iron);
  EXPECT_TRUE(scene.money->IsOpen());
  // Index 1 is iron, whose next cost is 7. Only the open kind's objects may be active, so those of
  // index 0 stay hidden.
  EXPECT_EQ(scene.money->viewParams[1].tmpValue.Get()->text, "7");
  EXPECT_TRUE(scene.money->viewParams[1].uiObjects[0].Get()->activeSelf());
  EXPECT_FALSE(scene.money->viewParams[0].uiObjects[0].Get()->activeSelf());
  scene.money->Show(scene.speedItem, GemType::Bronze);
  EXPECT_EQ(scene.money->BeginItem(), scene.gemItem) << "a second tap while open does nothing";

  scene.gemItem->SetUIActive(true);
  // The timer is moved well away from zero so that the check below can tell a restart from a timer
  // that had barely run.
  scene.EmitterOf(scene.gemItem)->timer = 12;
  scene.money->GetReward();
  Step();
  EXPECT_FALSE(scene.money->IsOpen());
  EXPECT_EQ(scene.data->gemCountIron.Get()->Value(), 7);
  EXPECT_FALSE(scene.gemItem->IsShown());
  EXPECT_LT(scene.EmitterOf(scene.gemItem)->timer, 0.1f) << "a full interval to the next showing";

  scene.money->Show(scene.gemItem, GemType::Diamond);
  EXPECT_EQ(scene.money->viewParams[2].tmpValue.Get()->text, "0");
  EXPECT_FALSE(scene.money->viewParams[2].uiObjects[0].Get()->activeSelf()) << "an amount of 0 keeps its objects hidden";
  engine::Destroy(scene.gemItem->gameObject());
  Step();
  scene.money->GetReward();
  Step(3);
  EXPECT_FALSE(scene.money->IsOpen());
  EXPECT_EQ(scene.data->gemCountIron.Get()->Value(), 7) << "the item is gone: nothing granted";
}

TEST_F(RewardItemsTest, TheSceneStartsWithThePermanentSpeedUpAndItsItemNeverShows) {
  scene.Init();
  EXPECT_EQ(scene.player->_speedRate, 1.5f);
  EXPECT_FALSE(scene.IconShown());
  // More than six intervals of 30 s pass. The item stays away because the permanent speed-up keeps
  // its emitter marked as in use.
  Seconds(200);
  EXPECT_FALSE(scene.speedItem->IsShown());
  EXPECT_TRUE(scene.EmitterOf(scene.speedItem)->IsUsingReward());
}

// The loose item takes the place of the usual speed-up item, which is destroyed and given a frame
// to go before Init looks for items. With no usable item left, the rate stays at 1.0. The scene's
// speedItem pointer must not be used after this.
TEST_F(RewardItemsTest, ASpeedUpItemWithoutAnEmitterIsLoggedAndSkipped) {
  scene.Item("LooseSpeedItem", RewardItem::RewardType::TimeSpeedUp, 30, false);
  engine::Destroy(scene.speedItem->gameObject());
  Step();
  scene.Init();
  EXPECT_TRUE(log().Contains(engine::LogLevel::Warning, "'LooseSpeedItem' has no emitter; skipped"));
  EXPECT_EQ(scene.player->_speedRate, 1.0f);
}

TEST_F(RewardItemsTest, ATimedSpeedUpCountsDownOnGameTimeAndEndsAtThePermanentRate) {
  scene.Init();
  scene.speedUp->Show(scene.speedItem);
  scene.speedUp->GetReward();
  EXPECT_TRUE(scene.IconShown());
  EXPECT_EQ(scene.IconText(), "3:00");
  EXPECT_EQ(RewardDialogSpeedUp::BuffTime(), 180.0f);
  // 180 s less 55 leaves 125, shown as 2:05. Another 126 s makes 181 in total, one second past the
  // end.
  Seconds(55);
  EXPECT_EQ(scene.IconText(), "2:05");
  EXPECT_EQ(RewardDialogSpeedUp::BuffTime(), 125.0f);
  Seconds(126);
  EXPECT_FALSE(scene.IconShown());
  EXPECT_EQ(RewardDialogSpeedUp::BuffTime(), 0.0f);
  EXPECT_EQ(scene.player->_speedRate, 1.5f) << "the permanent speed-up stays";
  EXPECT_FALSE(scene.EmitterOf(scene.speedItem)->IsUsingReward());
}

TEST(BuffIconText, ShowsWholeMinutesAndSeconds) {
  // Fractions are cut off, not rounded, so 59.9 s doesn't show as a full minute. Seconds are
  // padded to two digits: 125 s is 2 minutes and 5 seconds, "2:05".
  EXPECT_EQ(BuffIconManager::TimeText(59.9f), "0:59");
  EXPECT_EQ(BuffIconManager::TimeText(180), "3:00");
  EXPECT_EQ(BuffIconManager::TimeText(125), "2:05");
  EXPECT_EQ(BuffIconManager::TimeText(0), "0:00");
}

TEST_F(RewardItemsTest, TheGemCountViewerShowsTheOfferAndHidesItselfAtZero) {
  auto* viewerObject = GameObject::Create("Viewer");
  // The object is inactive while the viewer is given its kind and text, so that activating it is
  // what fills in the amount; UpdateText isn't called for the first value.
  viewerObject->SetActive(false);
  auto* viewer = viewerObject->AddComponent<CurrentGetGemCountViewer>();
  viewer->gemType = GemType::Amethyst;
  viewer->viewParam.tmpValue = viewerObject->AddComponent<engine::ui::Text>();
  viewerObject->SetActive(true);
  EXPECT_EQ(viewer->viewParam.tmpValue.Get()->text, "40");
  EXPECT_TRUE(viewerObject->activeSelf());
  viewer->gemType = GemType::Diamond;
  viewer->UpdateText();
  EXPECT_FALSE(viewerObject->activeSelf());
}

TEST_F(RewardItemsTest, AGemDialogWithFewerThanFiveKindsIsALoadErrorNamingTheObject) {
  try {
    LoadSceneText(R"({"objects": [{"name": "ShortDialog", "components": [{"type": "RewardDialogMoney",
        "fields": {"viewParams": [{}, {}]}}]}]})",
                  "Broken");
    // Reached only if the load did not throw; FAIL ends the test here.
    FAIL() << "loaded";
  } catch (const engine::ContentError& e) {
    EXPECT_NE(std::string(e.what()).find("ShortDialog"), std::string::npos) << e.what();
    EXPECT_NE(std::string(e.what()).find("viewParams"), std::string::npos) << e.what();
  }
}

TEST(SpeedUpBuffRestart, LeavingTheSceneKeepsTheSecondsLeftForTheNextRun) {
  // The process ID in the name keeps test processes running side by side apart, and the removal
  // below clears a file left by an earlier run.
  const auto file = std::filesystem::temp_directory_path() / ("speedup-" + std::to_string(::getpid()) + ".sqlite");
  std::filesystem::remove(file);
  RegisterAll();
  engine::Scene* game = nullptr;
  // Each call is one run of the game: it opens the same store file, builds an engine and a scene,
  // and destroys the engine on return. The game pointer is therefore valid only inside the body.
  auto run = [&](const std::function<void(engine::Engine&)>& body) {
    engine::EngineOptions options;
    options.contentRoot = ANTCOLONY_TEST_CONTENT_DIR;
    options.prefs = engine::PrefsStore::Open(file);
    engine::Engine engine(options);
    game = &engine.scenes().CreateScene("Game");
    body(engine);
  };
  run([&](engine::Engine& engine) {
    RewardScene scene;
    scene.Init();
    scene.speedUp->Show(scene.speedItem);
    scene.speedUp->GetReward();
    // 84 frames of 0.125 s make 10.5 s. The saved value expected in the next run is 170, which is
    // 180 less the 10 whole seconds.
    for (int i = 0; i < static_cast<int>(10.5f / kDt); ++i) engine.Step(kDt);
    // The scene is unloaded while the engine and its store are still alive, since leaving the
    // scene is the moment under test.
    engine.scenes().UnloadScene(*game);
  });
  run([](engine::Engine&) { EXPECT_EQ(engine::PlayerPrefs::GetFloat("SpeedUpBuff_Time"), 170.0f); });
  std::filesystem::remove(file);
}

}  // namespace
}  // namespace rewards_test
