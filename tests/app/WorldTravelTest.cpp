// The worlds as shipped: each world scene plays ten simulated minutes strict, and one save
// travels from the first world to the second, opens there on the next run and travels back.
#include <gtest/gtest.h>

#include <regex>
#include <string>

#include "AppRunner.h"

namespace {

using app_test::Result;
using app_test::RunApp;
using app_test::TempDir;

constexpr const char* kStrictClean = R"(\nsummary: \d+ warnings?, 0 errors\n)";

class WorldSceneTest : public ::testing::TestWithParam<std::string> {};

// Ten minutes at the longest frame the engine takes, with the colony fed and the player ant busy.
TEST_P(WorldSceneTest, PlaysTenMinutesWithoutAnError) {
  const std::string scene = GetParam();
  const TempDir root("app-world-" + scene);
  const Result r = RunApp("run --strict --scene " + scene + " --frames 2400 --dt 0.25 --report-every 60 --food-per-minute 60 " +
                          "--auto-play --save " + (root / "save.sqlite"));
  EXPECT_EQ(r.exitCode, 0) << r.output;
  EXPECT_TRUE(std::regex_search(r.output, std::regex(kStrictClean))) << r.output;
  EXPECT_NE(r.output.find("t=600s "), std::string::npos) << r.output;
  EXPECT_NE(r.output.find("| scene " + scene + " | queen "), std::string::npos) << r.output;
}

INSTANTIATE_TEST_SUITE_P(Worlds, WorldSceneTest, ::testing::Values("Game", "Game2", "Game3", "Game4", "Game5"));

TEST(WorldTravel, OneSaveGoesToTheSecondWorldOpensThereAndComesBack) {
  const TempDir root("app-world-travel");
  const std::string save = " --save " + (root / "save.sqlite");

  // The first world's areas complete by themselves, the gate opens and the player ant walks in.
  const Result forward = RunApp("run --strict --scene Game --frames 2700 --food-per-minute 60 --auto-play --auto-unlock "
                                "--travel next --report-every 10" + save);
  ASSERT_EQ(forward.exitCode, 0) << forward.output;
  EXPECT_TRUE(std::regex_search(forward.output, std::regex(R"(\nt=[\d.]+s scene change: Game -> Game2\n)"))) << forward.output;
  EXPECT_NE(forward.output.find("SetNext_True:True"), std::string::npos) << forward.output;
  // The second world runs after the change.
  EXPECT_NE(forward.output.find("t=40s "), std::string::npos) << forward.output;
  EXPECT_NE(forward.output.find("| scene Game2 | queen "), std::string::npos) << forward.output;
  EXPECT_EQ(forward.output.find("scene change: Game2 ->"), std::string::npos) << forward.output;

  // Without a scene named, the next run opens the world travelled to last and can go back.
  const Result back = RunApp("run --strict --frames 1200 --auto-play --travel back --report-every 5" + save);
  ASSERT_EQ(back.exitCode, 0) << back.output;
  EXPECT_TRUE(std::regex_search(back.output, std::regex(R"(\nt=5s .*\| scene Game2 \| queen )"))) << back.output;
  EXPECT_TRUE(std::regex_search(back.output, std::regex(R"(\nt=[\d.]+s scene change: Game2 -> Game\n)"))) << back.output;
  EXPECT_TRUE(std::regex_search(back.output, std::regex(kStrictClean))) << back.output;

  // Back in the first world (through the boot and start-up scenes), the furthest world stays the
  // second: its gate opens with its last area.
  const Result again = RunApp("run --strict --frames 360 --report-every 1" + save);
  EXPECT_NE(again.output.find("| scene Game | queen "), std::string::npos) << again.output;
  EXPECT_NE(again.output.find("SetNext_True:True"), std::string::npos) << again.output;
}

}  // namespace
