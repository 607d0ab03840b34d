// What the upgrade lesson needs from the level data and the save: a tutorial rock that cannot
// pay for the Player type's first rank is reported at load, and a player who cannot pay for it
// is not locked into the menu.

#include <gtest/gtest.h>

#include <fstream>
#include <iterator>
#include <sstream>
#include <string>

#include "TutorialGame.h"
#include "colony/GemRock.h"
#include "engine/content/Content.h"
#include "engine/flow/Task.h"
#include "progression/LevelMenuB.h"
#include "progression/RotationTabManager.h"

namespace tutorial_test {
namespace {

// The match is on exact text, spacing included, so a reformatted scene file stops the first test
// at its ASSERT_NE even if the stock is still 6.
constexpr const char* kRockGems = R"("constID": "Game/GemRoom/Rock1/GemCount", "defaultValue": 6)";

// A scene file that cannot be opened gives an empty string, which fails in the search for the
// rock's text rather than here.
std::string ShippedFirstWorld() {
  std::ifstream file(std::string(ANTCOLONY_TEST_CONTENT_DIR) + "/scenes/Game.json");
  return {std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>()};
}

TEST(TutorialGemRockCheck, ARockThatCannotPayTheFirstRankIsNamedAtLoad) {
  engine::Log::SetStderrLevel(engine::LogLevel::Error);
  std::string text = ShippedFirstWorld();
  const std::size_t at = text.find(kRockGems);
  ASSERT_NE(at, std::string::npos) << "the shipped rock's stock moved";
  // Only the copy in memory changes, from 6 gems to 1; the shipped file stays as it is.
  text.replace(at, std::string(kRockGems).size(), R"("constID": "Game/GemRoom/Rock1/GemCount", "defaultValue": 1)");

  // The capture starts before the engine exists, so it is already listening when the scene loads
  // and reports the rock.
  engine::LogCapture log;
  engine::EngineOptions options;
  options.contentRoot = ANTCOLONY_TEST_CONTENT_DIR;
  options.prefs = engine::PrefsStore::OpenInMemory();
  engine::Engine engine(options);
  app::RegisterGameTypes();
  const auto file = engine::SceneFile::FromText(text, "scenes/Game.json");
  engine.scenes().LoadSceneFrom(*file, "Game");
  engine.Step(kStep);

  const LevelDesigner::UpgradeInfo* info = LevelDesigner::Instance()->GetUpgradeInfo(WorkerType::Player);
  // With a first rank costing 1 gem, the edited rock could still pay and there would be nothing to
  // report, so the price is checked before the log.
  ASSERT_GT(info->GetNeedExp(0).counts.at(0), 1) << "the first rank must cost more than the edited rock yields";
  std::string errors;
  for (const engine::LogLine& line : log.Lines()) {
    // Lines of other levels are dropped, so the same message logged as a warning would not pass.
    if (line.level == engine::LogLevel::Error) errors += line.text + "\n";
  }
  EXPECT_NE(errors.find("'Tutorial/Gem Room/Room/Rock 1' yields 1 Bronze gems"), std::string::npos) << errors;
  EXPECT_NE(errors.find("the Player type's first rank"), std::string::npos) << errors;
}

class TutorialUpgradeLessonTest : public TutorialGameTest {
 protected:
  // Past the tutorial, so only the lesson started here touches the menu.
  TutorialGame& StartWithBronzeShortOfTheFirstRank(int bronzeShort) {
    store->SetInt(kTutorialLevelKey, kTutorialSkipped);
    TutorialGame& run = Start();
    run.Frames(2);
    // The stock is set relative to the price in the level data, so the rows survive a price
    // change: at a price of 5, a shortfall of 1 leaves 4 gems and a shortfall of 0 leaves exactly
    // 5.
    GemRock::CounterOf(*DataManager::Main(), GemType::Bronze)->SetValue(FirstRankBronze() - bronzeShort);
    return run;
  }
  // Entry 0 of the counts is taken as the Bronze amount.
  static int FirstRankBronze() {
    return LevelDesigner::Instance()->GetUpgradeInfo(WorkerType::Player)->GetNeedExp(0).counts.at(0);
  }
  static RotationTabManager& Tabs() { return *TutorialGame::Tutorial().levelMenuB->TabManager(); }
};

TEST_F(TutorialUpgradeLessonTest, APlayerWhoCannotPaySkipsTheLessonAndOneWhoCanIsLocked) {
  struct Row {
    int bronzeShort;  // gems below the first rank's cost
    bool lessonRuns;
  };
  // The two rows sit on either side of the limit: one gem short skips the lesson, the exact price
  // runs it.
  for (const Row row : {Row{1, false}, Row{0, true}}) {
    SCOPED_TRACE(row.bronzeShort);
    TutorialGame& run = StartWithBronzeShortOfTheFirstRank(row.bronzeShort);
    TutorialManager& tutorial = TutorialGame::Tutorial();
    engine::Task<> lesson = tutorial.UpgradeTutorialB(WorkerType::Player, Tabs());
    // The lesson is started without being awaited, so the test can look at the menu one frame in,
    // while a running lesson still holds its lock.
    engine::Forget(std::move(lesson), "lesson");
    run.Frames(1);
    EXPECT_EQ(Tabs().rotateLock,
              row.lessonRuns ? RotationTabManager::RotateLock::Left : RotationTabManager::RotateLock::Free);
    EXPECT_EQ(run.Object("Tutorial/Hints/Swipe")->activeSelf(), row.lessonRuns);
    const bool warned = Problems().find("cannot pay the Player type's first rank") != std::string::npos;
    EXPECT_EQ(warned, !row.lessonRuns) << Problems();
    // The first row's expected warning must go, or the second row would find it and count the
    // player as unable to pay.
    log.Clear();
  }
}

}  // namespace
}  // namespace tutorial_test
