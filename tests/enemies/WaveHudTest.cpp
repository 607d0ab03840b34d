// The wave banners, the wanted list and the wave-level text in a world scene, driven by the wave
// manager through the hooks the game connects at start.
#include <fstream>
#include <string>
#include <vector>

#include "WaveFixture.h"
#include "enemies/CompleteManager.h"
#include "enemies/EmergencyManager.h"
#include "enemies/LevelViewer.h"
#include "enemies/WantedManager.h"
#include "engine/flow/Time.h"
#include "engine/services/ServiceLog.h"
#include "shell/InputManager.h"

namespace enemies_test {
namespace {

// The screen parts of the wave HUD: banners, the wanted header and dialog, and the level text
// (offset 1). The incoming banner stays 2 s.
constexpr const char* kHudObjects = R"(
  {"name": "Hud", "components": [
    {"type": "EmergencyManager", "fields": {"emergencyDuration": 2, "emergencyUI": "Hud/Emergency",
      "isBossUI": "Hud/Emergency/Boss"}},
    {"type": "CompleteManager", "fields": {"completeUI": "Hud/Complete", "levelUI": "Hud/Level"}},
    {"type": "WantedManager", "fields": {"wantedDialogObject": "Hud/Dialog", "wantedHeaderObject": "Hud/Header",
      "wantedEnemyObject": "Hud/Header/Enemy", "tmpWantedEnemyCount": "Hud/Header/Enemy/Count",
      "wantedBossObject": "Hud/Header/Boss", "tmpWantedBossCount": "Hud/Header/Boss/Count",
      "wantedBoard": "Hud/Dialog/Boards"}}],
   "children": [
    {"name": "Emergency", "children": [{"name": "Boss"}]},
    {"name": "Complete"},
    {"name": "Level", "children": [{"name": "Text", "components": [{"type": "Text", "id": "levelText"},
      {"type": "LevelViewer", "fields": {"tmpLevel": "levelText", "showOffset": 1}}]}]},
    {"name": "Header", "children": [
      {"name": "Enemy", "children": [{"name": "Count", "components": [{"type": "Text"}]}]},
      {"name": "Boss", "children": [{"name": "Count", "components": [{"type": "Text"}]}]}]},
    {"name": "Dialog", "active": false, "children": [{"name": "Boards"}]}]},
  {"name": "Input", "components": [{"type": "InputManager"}]})";

// The wave scene of the wave tests with the HUD added.
std::string HudScene() {
  std::string scene = kWaveScene;
  scene.erase(scene.rfind("]}"));
  return scene + "," + kHudObjects + "]}";
}

// The boss form of the test enemy: its own table key, so its board gets that entry's icon.
void WriteBossTemplate() {
  std::string text = kWaveEnemyTemplate;
  text.replace(text.find("\"Caterpillar\""), 13, "\"CaterpillarBoss\"");
  std::ofstream(WaveContentRoot() / "resources" / "WaveBugBoss.json") << text;
}

// Without the wave tests' recording hooks: the game's own connections serve the wave manager.
class WaveHudTest : public engine::testing::EngineFixture {
 protected:
  static constexpr float kDt = 0.125f;

  WaveHudTest() : EngineFixture(WaveContentRoot()) {
    WriteBossTemplate();
    SetUpWaveGame();
    LevelDesigner& design = *LevelDesigner::Instance();
    design.enemyInfos.at(1).enemyTemplate = LevelDesigner::Template("WaveBugBoss");
    for (LevelDesigner::States& entry : design.enemyInfos) entry.icon = entry.key + "Icon";
  }

  WaveManager& LoadWorld() {
    LoadSceneText(HudScene(), "Game");
    WaveManager* waves = WaveManager::Main();
    EXPECT_NE(waves, nullptr);
    waves->Init();
    return *waves;
  }

  void Frames(int count = 1) { Step(count, kDt); }
  // Steps until `done` holds, at most `limit` frames; whether it came to hold.
  template <class Done>
  bool FramesUntil(Done done, int limit) {
    for (int i = 0; i < limit && !done(); ++i) Frames();
    return done();
  }

  static engine::GameObject& Hud(const std::string& path) {
    engine::GameObject* object = WantedManager::Main()->gameObject()->FindChild(path);
    EXPECT_NE(object, nullptr) << path;
    return *object;
  }
  static bool Shown(const std::string& path) { return Hud(path).activeSelf(); }
  static std::string TextOf(const std::string& path) { return Hud(path).GetComponent<engine::ui::Text>()->text; }

  struct Board {
    std::string icon;
    int count;
    bool isBoss;
    bool operator==(const Board&) const = default;
    friend void PrintTo(const Board& b, std::ostream* os) {
      *os << "{" << b.icon << ", " << b.count << (b.isBoss ? ", boss}" : "}");
    }
  };
  // The boards under the dialog's board parent, in order, read from what they show.
  static std::vector<Board> Boards() {
    std::vector<Board> boards;
    for (const engine::Handle<WantedBoard>& handle : WantedManager::Main()->BeginActiveBoards) {
      const WantedBoard& board = *handle;
      EXPECT_EQ(board.gameObject()->parent(), &Hud("Dialog/Boards"));
      const bool boss = board.bossObject->activeSelf();
      EXPECT_NE(boss, board.normalObject->activeSelf());
      EXPECT_EQ(board.IsBoss(), boss);
      const std::string count = board.tmpCount->text;
      EXPECT_EQ(count, std::to_string(board.Count()));
      boards.push_back({(boss ? board.imgEnemyBoss : board.imgEnemyNormal)->sprite, board.Count(), boss});
    }
    return boards;
  }

  static LevelValue& WaveLevel() { return *DataManager::Main()->currentWaveLevel; }
  static LevelValue& OverFlowLevel() { return *DataManager::Main()->overFlowLevel; }
};

TEST_F(WaveHudTest, ABossWaveShowsItsBannerOnRealTimeThenOneBoardPerKindAndCountsTheLiving) {
  SetWaveTable({{1, {2, 1}}});
  LevelDesigner::Instance()->enemyInfos.at(1).enemyTemplate = LevelDesigner::Template("WaveBugBoss");
  WaveManager& waves = LoadWorld();
  EXPECT_FALSE(Shown("Emergency"));
  EXPECT_FALSE(Shown("Complete"));
  EXPECT_FALSE(Shown("Header"));
  Frames();

  waves.WaveLevelUp({}, false);
  Frames(8);  // the 1 s start delay
  ASSERT_TRUE(Shown("Emergency"));
  EXPECT_TRUE(Shown("Emergency/Boss"));
  // The game paused: the banner still stays its 2 s of real time, then the wave spawns.
  engine::Time::SetTimeScale(0);
  Frames(15);
  EXPECT_TRUE(waves.WaveEnemies.empty());
  EXPECT_TRUE(Shown("Emergency"));
  Frames(1);
  ASSERT_EQ(waves.WaveEnemies.size(), 3u);
  engine::Time::SetTimeScale(1);
  ASSERT_TRUE(FramesUntil([&] { return !waves.IsBeginFocusAnimation(); }, 80));
  EXPECT_FALSE(Shown("Emergency"));  // the cut-in's focus hid it
  EXPECT_FALSE(Shown("Emergency/Boss"));
  EXPECT_TRUE(Shown("Dialog"));

  const std::vector<Board> built{{"CaterpillarIcon", 2, false}, {"CaterpillarBossIcon", 1, true}};
  EXPECT_EQ(Boards(), built);
  EXPECT_TRUE(Shown("Header"));
  EXPECT_TRUE(Shown("Header/Enemy"));
  EXPECT_TRUE(Shown("Header/Boss"));
  EXPECT_EQ(TextOf("Header/Enemy/Count"), "2");
  EXPECT_EQ(TextOf("Header/Boss/Count"), "1");

  // Each death recounts the header; the dialog's boards keep the counts they were built with.
  Enemy* boss = nullptr;
  std::vector<Enemy*> normals;
  for (const auto& enemy : waves.WaveEnemies) {
    if (enemy->IsBoss()) {
      boss = enemy.Get();
    } else {
      normals.push_back(enemy.Get());
    }
  }
  ASSERT_NE(boss, nullptr);
  ASSERT_EQ(normals.size(), 2u);
  boss->hp->TakeDamage(1000);
  EXPECT_TRUE(Shown("Header"));
  EXPECT_TRUE(Shown("Header/Enemy"));
  EXPECT_FALSE(Shown("Header/Boss"));
  EXPECT_EQ(TextOf("Header/Enemy/Count"), "2");
  EXPECT_EQ(TextOf("Header/Boss/Count"), "0");
  for (Enemy* normal : normals) normal->hp->TakeDamage(1000);
  EXPECT_FALSE(Shown("Header"));
  EXPECT_EQ(Boards(), built);
  // The last death showed the complete banner.
  EXPECT_TRUE(Shown("Complete"));
}

TEST_F(WaveHudTest, TheHeaderReadsTheWaveListItselfSoALaterEnemyCountsWithoutShowingAgain) {
  WaveManager& waves = LoadWorld();
  Frames();
  EXPECT_TRUE(waves.WaveEnemies.empty());  // a new game: the empty wave
  EXPECT_FALSE(Shown("Header"));
  EXPECT_TRUE(Boards().empty());

  engine::GameObject* object = LevelDesigner::Instance()->CreateWaveEnemy(1, "Late");
  ASSERT_NE(object, nullptr);
  object->SetActive(true);
  Enemy& late = *object->GetComponent<Enemy>();
  late.SetBeginMode(Mode::Battle);
  waves.AddWaveEnemy(late);
  WantedManager::Main()->UpdateWantedStates();
  EXPECT_TRUE(Shown("Header"));
  EXPECT_FALSE(Shown("Header/Enemy"));
  EXPECT_TRUE(Shown("Header/Boss"));
  EXPECT_EQ(TextOf("Header/Boss/Count"), "1");

  // Once the list's owner is gone, the header hides.
  engine::Destroy(waves.gameObject());
  Frames();
  WantedManager::Main()->UpdateWantedStates();
  EXPECT_FALSE(Shown("Header"));
}

TEST_F(WaveHudTest, AnyTouchStartClosesTheWantedDialog) {
  WaveManager& waves = LoadWorld();
  Frames();
  WantedManager::Main()->Show(EnemyListRef(waves, waves.WaveEnemies), true);
  EXPECT_TRUE(Shown("Dialog"));
  InputManager::Main()->OnTouchEnter(engine::Vector2(0.5f), engine::Vector2(0.0f), engine::Vector2(0.5f),
                                     engine::Vector2(540, 960), 0);
  EXPECT_FALSE(Shown("Dialog"));
}

TEST_F(WaveHudTest, TheLevelTextShowsWaveAndOverflowPlusItsOffsetAndFollowsBoth) {
  LoadWorld();
  EXPECT_EQ(TextOf("Level/Text"), "1");  // nothing played yet: 0 + 0 + 1
  WaveLevel().SetValue(5);
  OverFlowLevel().SetValue(2);
  EXPECT_EQ(TextOf("Level/Text"), "8");
  EXPECT_EQ(LevelViewer::Level(), 7);
  OverFlowLevel().SetValue(3);
  EXPECT_EQ(TextOf("Level/Text"), "9");

  CompleteManager::Main()->SetEnableLevelUI(false);
  EXPECT_FALSE(Shown("Level"));
  CompleteManager::Main()->SetEnableLevelUI(true);
  EXPECT_TRUE(Shown("Level"));
}

// The analytics records of wave-level progressions: the level each one carries.
std::vector<std::string> WaveLevelReports() {
  std::vector<std::string> levels;
  for (const auto& record : engine::services::ServiceLog::Current().Records()) {
    if (record.value("call", "") == "TrackProgression" && record.value("progression1", "") == "WaveLevel") {
      levels.push_back(record.value("progression2", ""));
    }
  }
  return levels;
}

TEST_F(WaveHudTest, TheCompleteBannerReportsTheNextWaveAndHidesAfterThreeRealSeconds) {
  WaveManager& waves = LoadWorld();
  Frames();
  WaveLevel().SetValue(3);
  engine::services::ServiceLog::Current().Clear();
  engine::Time::SetTimeScale(0);
  waves.ShowComplete();
  EXPECT_EQ(WaveLevelReports(), std::vector<std::string>{"4"});
  EXPECT_TRUE(Shown("Complete"));
  Frames(23);
  EXPECT_TRUE(Shown("Complete"));
  Frames(1);
  EXPECT_FALSE(Shown("Complete"));

  // Waves past the table count too.
  OverFlowLevel().SetValue(2);
  waves.ShowComplete();
  EXPECT_EQ(WaveLevelReports(), (std::vector<std::string>{"4", "6"}));
}

}  // namespace
}  // namespace enemies_test
