// The debug console from the command line: `debug --list` shows the option table, and
// `run --debug OPTION[=VALUE]@SECONDS` acts on the running shipped colony at that time; a
// malformed one is refused before anything runs, naming it.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "AppRunner.h"

namespace {

using app_test::Result;
using app_test::RunApp;
using app_test::TempDir;

TEST(DebugListCommand, PrintsEveryOptionWithCategoryRangeAndValue) {
  // Dropping stderr leaves the table alone in the output.
  const Result r = RunApp("debug --list", "2>/dev/null");
  ASSERT_EQ(r.exitCode, 0) << r.output;
  EXPECT_NE(r.output.find("category         option"), std::string::npos) << r.output;
  // The lines are compared with their padding, so a change to a column's width, an option's range
  // or its default value shows up here.
  for (const char* line : {"Time             TimeScaleDebug             Number               1 to 10    1",
                           "Camera           CameraRange                Number               1 to 100   1",
                           "Level            SelectStage                Integer              -          1",
                           "Debug            UseAutoTapDebugger         Switch               -          false"}) {
    EXPECT_NE(r.output.find(line), std::string::npos) << line << "\n" << r.output;
  }
}

// 180 frames make 3 s at scale 1. With the scale at 5 from second 2, the last second counts for
// about five, so the clock heads for 2 + 5 = 7 and a line for t=6s must appear.
TEST(DebugRunOption, ActsOnTheRunningGameAtItsTime) {
  const TempDir dir("app-debug-option");
  // The / binds tighter than +, so TempDir first builds the full path of the save and the result
  // is then appended to the arguments.
  const Result r = RunApp("run --scene Game --frames 180 --debug Add1000Food@1 --debug TimeScaleDebug=5@2 --save " +
                          dir / "save.sqlite");
  ASSERT_EQ(r.exitCode, 0) << r.output;
  const auto food = r.output.find("t=1s debug: Add1000Food");
  const auto scale = r.output.find("debug: TimeScaleDebug=5, reads 5");
  ASSERT_NE(food, std::string::npos) << r.output;
  ASSERT_NE(scale, std::string::npos) << r.output;
  // Both searches start at the beginning of the output, so comparing the positions proves that the
  // options acted in the order of their times.
  EXPECT_LT(food, scale);
  EXPECT_NE(r.output.find("food 0+1000", food), std::string::npos) << r.output;
  EXPECT_NE(r.output.find("t=6s "), std::string::npos) << r.output;  // 3 s at 1, then faster
}

// The scene reloads at once; the wave starts 3 real seconds later in the new scene and sends its
// four enemies (beside the fixed one), with nothing logged as a warning or error.
TEST(DebugRunOption, SelectStageReloadsAndStartsThatWaveInTheNewScene) {
  // The option acts at 1 s and the wave waits 3 s more, so the first status line that can show it
  // is t=4s. The 900 frames, 15 s at normal speed, leave time for the enemies to be sent.
  const TempDir dir("app-debug-stage");
  const Result r =
      RunApp("run --scene Game --strict --frames 900 --debug SelectStage=3@1 --save " + dir / "save.sqlite");
  ASSERT_EQ(r.exitCode, 0) << r.output;
  EXPECT_NE(r.output.find("summary: 0 warnings, 0 errors"), std::string::npos) << r.output;
  const auto reload = r.output.find("t=1s scene change: Game -> Game");
  const auto note = r.output.find("debug: SelectStage=3, reads 3");
  ASSERT_NE(reload, std::string::npos) << r.output;
  ASSERT_NE(note, std::string::npos) << r.output;
  // Not before the delay: the wave's start shows on the status line from t=4s.
  const auto fourth = r.output.find("t=4s ", note);
  ASSERT_NE(fourth, std::string::npos) << r.output;
  // The stretch from the option's note to the t=4s line is cut out, so that a wave starting too
  // early is caught even though the same text is expected later on.
  const std::string before = r.output.substr(note, fourth - note);
  EXPECT_EQ(before.find("wave 2 running"), std::string::npos) << r.output;
  EXPECT_EQ(before.find("wave 3 running"), std::string::npos) << r.output;
  EXPECT_NE(r.output.find("wave 3 running", note), std::string::npos) << r.output;
  // Each search starts where the last one matched: the count of 5 only counts if it comes after
  // the wave's own enemies are named, not if it stood earlier in the output.
  const auto spawned = r.output.find("WaveLevel3", note);
  ASSERT_NE(spawned, std::string::npos) << r.output;
  EXPECT_NE(r.output.find("enemies alive 5 ", spawned), std::string::npos) << r.output;
}

TEST(DebugRunOption, BattleTestOpensTheBattleScene) {
  const TempDir dir("app-debug-battle");
  // The option acts halfway through the 120 frames, which leaves about a second for the new scene
  // to open and be reported.
  const Result r =
      RunApp("run --scene Game --strict --frames 120 --debug BattleTest@1 --save " + dir / "save.sqlite");
  ASSERT_EQ(r.exitCode, 0) << r.output;
  EXPECT_NE(r.output.find("scene change: Game -> Battle"), std::string::npos) << r.output;
  EXPECT_NE(r.output.find("scenes=Battle,"), std::string::npos) << r.output;
}

// The name doubles as the test's suffix, so it must be unique and hold only letters, digits and
// underscores.
struct BadRow {
  const char* name;
  const char* argument;
  const char* said;
};

void PrintTo(const BadRow& row, std::ostream* out) { *out << row.name; }

class DebugRunOptionRefused : public ::testing::TestWithParam<BadRow> {};

// The folder is fresh, so a save file in it could only come from this run. Its absence shows that
// the argument was refused before the store was created.
TEST_P(DebugRunOptionRefused, BeforeAnythingRuns) {
  const TempDir dir("app-debug-bad");
  const Result r = RunApp(std::string("run --scene Game --frames 10 --debug ") + GetParam().argument + " --save " +
                          dir / "save.sqlite");
  EXPECT_EQ(r.exitCode, 2) << r.output;
  EXPECT_NE(r.output.find(GetParam().said), std::string::npos) << r.output;
  EXPECT_FALSE(std::filesystem::exists(dir / "save.sqlite"));
}

// The first three rows fail on the form of the argument or an unknown name, the last two on the
// option itself: 20 exceeds the upper limit of 10 that the option table prints for TimeScaleDebug.
INSTANTIATE_TEST_SUITE_P(
    Arguments, DebugRunOptionRefused,
    ::testing::Values(BadRow{"UnknownOption", "Nope@1", "no debug option 'Nope'"},
                      BadRow{"NoTime", "Add100Food", "give the time as OPTION[=VALUE]@SECONDS"},
                      BadRow{"NegativeTime", "Add100Food@-1", "'-1' is not a number of seconds of 0 or more"},
                      BadRow{"OutOfRange", "TimeScaleDebug=20@1", "20 is outside its range 1 to 10"},
                      BadRow{"ReadOnly", "HasUserConsent=true@1", "HasUserConsent can only be read"}),
    [](const auto& row) { return std::string(row.param.name); });

}  // namespace
