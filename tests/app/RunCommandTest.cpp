// The executable as a user runs it: exit codes and messages.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <regex>
#include <sstream>
#include <string>
#include <vector>

#include "AppRunner.h"
#include "engine/store/PrefsStore.h"

namespace {

using app_test::Result;
using app_test::RunApp;
using app_test::TempDir;

int CountOf(const std::string& text, const std::string& fragment) {
  int count = 0;
  // The search resumes one character after each hit, so overlapping matches count too: "aa" is
  // found twice in "aaa".
  for (auto at = text.find(fragment); at != std::string::npos; at = text.find(fragment, at + 1)) ++count;
  return count;
}

// Three objects of one path whose sound is missing: one warning three times. Without balance
// data the queen's start fails and logs an error.
void WriteNoisyScene(const TempDir& root, bool withQueen) {
  std::filesystem::create_directories(root.path() / "scenes");
  // playOnAwake makes each speaker try its missing clip without any script, and the shared name
  // gives all three the same warning text.
  const std::string speaker =
      R"({"name": "Speaker", "components": [{"type": "AudioSource", "fields": {"clip": "Nope", "playOnAwake": true}}]})";
  const std::string queen = withQueen ? R"(, {"name": "Queen", "components": [{"type": "Queen"}]})" : "";
  std::ofstream(root.path() / "scenes" / "Noisy.json")
      << R"({"objects": [)" << speaker << ", " << speaker << ", " << speaker << queen << "]}";
}

// A plain run starts as a phone does: the boot scene, the start-up scene with its status text,
// then the colony, which reports every second; every service starts, so nothing is dropped.
TEST(RunCommand, TheColonyIsTheDefaultSceneAndReportsEverySecond) {
  // The process id in the name keeps test processes that run at the same time off each other's
  // save.
  const auto save = std::filesystem::temp_directory_path() / ("app-save-" + std::to_string(::getpid()) + ".sqlite");
  // 420 frames at the default 60 per second make 7 s, just enough for the reports at 6 s and 7 s
  // checked below. With --strict a logged error would also change the exit code.
  const Result r = RunApp("run --strict --frames 420 --save " + save.string());
  std::filesystem::remove(save);
  EXPECT_EQ(r.exitCode, 0) << r.output;
  EXPECT_TRUE(std::regex_search(r.output, std::regex(R"(\nt=[\d.]+s scene change: Boot -> Init\n)"))) << r.output;
  EXPECT_NE(r.output.find("scenes=Init,DontDestroyOnLoad objects="), std::string::npos) << r.output;
  EXPECT_NE(r.output.find(" | start-up: GA"), std::string::npos) << r.output;
  EXPECT_TRUE(std::regex_search(r.output, std::regex(R"(\nt=[\d.]+s scene change: Init -> Game\n)"))) << r.output;
  EXPECT_NE(r.output.find("t=6s work "), std::string::npos) << r.output;
  EXPECT_NE(r.output.find("t=7s work "), std::string::npos) << r.output;
  EXPECT_EQ(r.output.find("dropped"), std::string::npos) << r.output;
  EXPECT_NE(r.output.find("summary: 0 warnings, 0 errors"), std::string::npos) << r.output;
}

// The shipped content with an ad service that never answers and an analytics service that throws:
// both are logged, and the run still reaches the colony.
TEST(RunCommand, ASilentOrFailingServiceStillLeadsToTheColony) {
  const TempDir root("app-broken-services");
  std::filesystem::copy(ANTCOLONY_TEST_CONTENT_DIR, root.path() / "content", std::filesystem::copy_options::recursive);
  const auto settingsFile = root.path() / "content" / "settings" / "Services.json";
  std::stringstream text;
  // The settings are read and changed as plain text, so everything but the two replaced answers
  // stays as shipped.
  text << std::ifstream(settingsFile).rdbuf();
  std::string settings = text.str();
  const std::string answers = R"("initAnswer": "Answers")";
  // Both services have the same text for their answer, so this relies on the ad service coming
  // first in the file. Once its answer is replaced, the same search finds the next one, which is
  // taken for the analytics service.
  const auto ads = settings.find(answers);
  // replace() throws on a position of npos, so a settings file without the expected text stops the
  // test here with a clear failure.
  ASSERT_NE(ads, std::string::npos);
  settings.replace(ads, answers.size(), R"("initAnswer": "Silent")");
  const auto analytics = settings.find(answers);
  ASSERT_NE(analytics, std::string::npos);
  settings.replace(analytics, answers.size(), R"("initAnswer": "Fails")");
  std::ofstream(settingsFile) << settings;

  // 300 frames of 0.25 s make 75 s, which has to cover the wait for the silent service as well as
  // the start of the colony. --strict is left out because an error logged for a failing service
  // would turn the exit code into 1.
  const Result r = RunApp("run --frames 300 --dt 0.25 --report-every 5 --content " + (root / "content") +
                          " --save " + (root / "save.sqlite"));
  EXPECT_EQ(r.exitCode, 0) << r.output;
  EXPECT_NE(r.output.find("the ad service did not answer"), std::string::npos) << r.output;
  EXPECT_NE(r.output.find("Startup: ByteBrew failed"), std::string::npos) << r.output;
  EXPECT_TRUE(std::regex_search(r.output, std::regex(R"(\nt=[\d.]+s scene change: Init -> Game\n)"))) << r.output;
  EXPECT_NE(r.output.find("| scene Game | queen "), std::string::npos) << r.output;
}

TEST(RunCommand, ASceneWithoutAColonyReportsWhatItHolds) {
  const auto root = std::filesystem::temp_directory_path() / ("app-empty-" + std::to_string(::getpid()));
  std::filesystem::create_directories(root / "scenes");
  std::ofstream(root / "scenes" / "Empty.json") << R"({"objects": [{"name": "Stone"}]})";
  const Result r = RunApp("run --scene Empty --frames 60 --content " + root.string() + " --save " + (root / "save.sqlite").string());
  std::filesystem::remove_all(root);
  EXPECT_EQ(r.exitCode, 0) << r.output;
  EXPECT_NE(r.output.find("t=1s frame=60 scenes=Empty,DontDestroyOnLoad objects="), std::string::npos) << r.output;
}

// The real colony scene playing by itself for two simulated minutes: the player ant carries the
// queen's eggs to empty slots while food arrives every minute, so she rises and ants hatch.
TEST(RunCommand, ColonySceneOnAutoPlayRaisesTheQueenAndHatchesAnts) {
  const auto save = std::filesystem::temp_directory_path() / ("app-colony-" + std::to_string(::getpid()) + ".sqlite");
  // 7200 frames at 60 per second are the two minutes; the last report must therefore be the one at
  // 120 s.
  const Result r = RunApp("run --scene Game --frames 7200 --food-per-minute 60 --auto-play --save " + save.string());
  // The save is removed before the first assert, as a failed assert leaves the test at once and
  // would leave the file behind.
  std::filesystem::remove(save);
  ASSERT_EQ(r.exitCode, 0) << r.output;

  std::istringstream lines(r.output);
  std::string line;
  std::string last;
  while (std::getline(lines, line)) {
    // rfind with position 0 can match only at the start of the line, so this is a prefix test.
    // Each hit replaces the one before, which leaves the final status line.
    if (line.rfind("t=", 0) == 0) last = line;
  }
  ASSERT_NE(last.find("t=120s "), std::string::npos) << r.output;
  std::smatch queen;
  std::smatch hatched;
  ASSERT_TRUE(std::regex_search(last, queen, std::regex(R"(\| queen (\d+) exp )"))) << last;
  ASSERT_TRUE(std::regex_search(last, hatched, std::regex(R"(\| laid \d+ hatched (\d+)$)"))) << last;
  // The queen must have risen above level 1, while a single hatched ant is enough.
  EXPECT_GT(std::stoi(queen[1].str()), 1) << last;
  EXPECT_GE(std::stoi(hatched[1].str()), 1) << last;
}

// The colony part of the status lines, one per simulated second.
struct ColonyLine {
  int exp;
  // Printed after exp as in "exp 12/40"; the queen counts as full as soon as exp reaches this
  // number.
  int nextExp;
  int eggsWaiting;
  int laid;
  int hatched;
};

std::vector<ColonyLine> ColonyLines(const std::string& output) {
  // Static, so the costly pattern is compiled once. The ".*" skips the parts between the eggs and
  // the laid count, and "$" ties the hatched count to the end of the line.
  static const std::regex pattern(R"(\| queen \d+ exp (\d+)/(\d+) eggs (\d+) .*\| laid (\d+) hatched (\d+)$)");
  std::vector<ColonyLine> lines;
  std::istringstream in(output);
  std::string line;
  std::smatch m;
  while (std::getline(in, line)) {
    // Scene changes also start with "t=", so the prefix alone does not prove a status line; lines
    // without the colony's numbers are skipped. The matches point into `line` and must be read
    // before the next getline changes it.
    if (line.rfind("t=", 0) != 0 || !std::regex_search(line, m, pattern)) continue;
    lines.push_back({std::stoi(m[1].str()), std::stoi(m[2].str()), std::stoi(m[3].str()), std::stoi(m[4].str()),
                     std::stoi(m[5].str())});
  }
  return lines;
}

// The longest run of seconds the queen spent full (at her next threshold) with an egg waiting.
int LongestFullWithEggWaiting(const std::vector<ColonyLine>& lines) {
  int longest = 0;
  int current = 0;
  for (const ColonyLine& line : lines) {
    // A second that misses either condition sets the run back to 0: for yes, yes, no, yes the
    // values are 1, 2, 0, 1 and the longest run is 2.
    current = line.exp >= line.nextExp && line.eggsWaiting > 0 ? current + 1 : 0;
    longest = std::max(longest, current);
  }
  return longest;
}

// Played, stopped and played on from its save, the colony goes on as if it had never stopped: a
// restart must not leave the queen full with an egg nobody fetches.
TEST(RunCommand, AColonyContinuedOnItsSaveProgressesAsAnUnbrokenRunDoes) {
  const auto dir = std::filesystem::temp_directory_path() / ("app-restart-" + std::to_string(::getpid()));
  std::filesystem::create_directories(dir);
  const std::string play = "run --scene Game --food-per-minute 60 --auto-play ";
  const std::string continued = (dir / "continued.sqlite").string();
  // The first two runs share a save and must stay in this order. Their 1200 and 7200 frames add up
  // to the 8400 of the unbroken run, which has a save of its own: 20 s and 120 s against 140 s.
  const Result first = RunApp(play + "--frames 1200 --save " + continued);
  const Result second = RunApp(play + "--frames 7200 --save " + continued);
  const Result unbroken = RunApp(play + "--frames 8400 --save " + (dir / "unbroken.sqlite").string());
  std::filesystem::remove_all(dir);
  ASSERT_EQ(first.exitCode, 0) << first.output;
  ASSERT_EQ(second.exitCode, 0) << second.output;
  ASSERT_EQ(unbroken.exitCode, 0) << unbroken.output;

  const std::vector<ColonyLine> before = ColonyLines(first.output);
  const std::vector<ColonyLine> after = ColonyLines(second.output);
  const std::vector<ColonyLine> whole = ColonyLines(unbroken.output);
  // One line per simulated second is expected. The exact sizes also show that no status line
  // escaped the pattern, and they make the calls to back() below valid.
  ASSERT_EQ(before.size(), 20u) << first.output;
  ASSERT_EQ(after.size(), 120u) << second.output;
  ASSERT_EQ(whole.size(), 140u) << unbroken.output;

  // Counts start again at every load: the continued run adds to the first.
  SCOPED_TRACE("continued run:\n" + second.output);
  EXPECT_GE(after.back().laid, 1);
  EXPECT_GE(after.back().hatched, 1);
  // The two parts together may fall one short of the unbroken run, no more: against 10 laid in one
  // go, 2 and 7 pass, 2 and 6 do not.
  EXPECT_GE(before.back().laid + after.back().laid, whole.back().laid - 1);
  EXPECT_GE(before.back().hatched + after.back().hatched, whole.back().hatched - 1);
  // A stalled colony would stay full with an egg waiting to the end, so a stretch of 60 s, half
  // the continued run, counts as stuck.
  EXPECT_LT(LongestFullWithEggWaiting(after), 60);
}

TEST(RunCommand, BadArgumentsExitTwo) {
  // Exit code 2 stands for a command line that cannot be used: no command, an unknown one, a bad
  // value, or a content directory that does not exist. Problems inside the content or the save
  // give 1 in the tests below.
  for (const char* args : {"", "run --frames lots", "run --dt 0", "run --content /no/such/dir", "fly"}) {
    EXPECT_EQ(RunApp(args).exitCode, 2) << args;
  }
  EXPECT_EQ(RunApp("run --help").exitCode, 0);
}

struct BadArgumentRow {
  // Becomes the last part of the test's name, so it has to be unique and made of letters and
  // digits only.
  std::string name;
  std::string args;
  // A fragment that has to appear somewhere in the output; it need not be the whole message.
  std::string message;
};
// GoogleTest finds this by argument-dependent lookup, so it must stay in the namespace of the row
// type. Without it a failure would show the row as raw bytes.
void PrintTo(const BadArgumentRow& row, std::ostream* out) { *out << row.name << ": " << row.args; }

class RunCommandBadArgument : public ::testing::TestWithParam<BadArgumentRow> {};

TEST_P(RunCommandBadArgument, ExitsTwoSayingWhatIsWrong) {
  const Result r = RunApp(GetParam().args);
  EXPECT_EQ(r.exitCode, 2) << r.output;
  EXPECT_NE(r.output.find(GetParam().message), std::string::npos) << r.output;
}

// The rows for --dt lie on both sides of the allowed range: -0.01 is below it and 0.34 just above
// the cap of a third of a second. SaveEmpty passes an argument that is present but empty. The
// lambda at the end names each test after its row, which is easier to filter by than an index.
INSTANTIATE_TEST_SUITE_P(
    Arguments, RunCommandBadArgument,
    ::testing::Values(
        BadArgumentRow{"DtNotANumber", "run --dt nan", "--dt: 'nan' is not a finite number of seconds"},
        BadArgumentRow{"DtInfinite", "run --dt inf", "--dt: 'inf' is not a finite number of seconds"},
        BadArgumentRow{"DtAboveTheFrameCap", "run --dt 0.34", "--dt: 0.34 s is longer than the engine's frame cap of 0.333333 s"},
        BadArgumentRow{"DtNegative", "run --dt -0.01", "--dt: -0.01 s is not above 0"},
        BadArgumentRow{"SaveEmpty", "run --save ''", "--save: names no file"},
        BadArgumentRow{"ReportUnknown", "run --report xml", "--report: xml not in {text,jsonl}"},
        BadArgumentRow{"ReportEveryZero", "run --report-every 0", "--report-every: 0 s is not above 0"},
        BadArgumentRow{"ReportEveryNotANumber", "run --report-every nan", "--report-every: 'nan' is not a finite number"},
        BadArgumentRow{"UpgradeUnknownType", "run --upgrade queen", "--upgrade: queen not in {player,work,battle,feeders}"},
        BadArgumentRow{"UnknownCommand", "fly --scene Game", "Unknown command 'fly'; the commands are: run"}),
    [](const ::testing::TestParamInfo<BadArgumentRow>& row) { return row.param.name; });

TEST(RunCommand, AFrameTimeUpToTheCapIsTakenAsGiven) {
  const TempDir root("app-dt");
  // 8 frames of 0.25 s make 2 s. If the engine shortened such frames, the run would end before the
  // report at 2 s.
  const Result r = RunApp("run --frames 8 --dt 0.25 --save " + (root / "save.sqlite"));
  EXPECT_EQ(r.exitCode, 0) << r.output;
  EXPECT_NE(r.output.find("t=1s "), std::string::npos) << r.output;
  EXPECT_NE(r.output.find("t=2s "), std::string::npos) << r.output;
}

TEST(RunCommand, UnknownSceneListsTheScenesAndCreatesNoSave) {
  const TempDir root("app-no-scene");
  std::filesystem::create_directories(root.path() / "scenes");
  // Nest is written before Cave, yet the message must list Cave first, so the list has to be
  // sorted by name. The text file must not show up in it.
  std::ofstream(root.path() / "scenes" / "Nest.json") << R"({"objects": []})";
  std::ofstream(root.path() / "scenes" / "Cave.json") << R"({"objects": []})";
  std::ofstream(root.path() / "scenes" / "notes.txt") << "not a scene";
  const Result r = RunApp("run --scene Nset --content " + root.path().string() + " --save " + (root / "save.sqlite"));
  EXPECT_EQ(r.exitCode, 1) << r.output;
  EXPECT_NE(r.output.find("scenes/Nset.json: no such scene in '" + (root / "scenes") + "'; the scenes are: Cave, Nest"),
            std::string::npos)
      << r.output;
  // A mistyped scene name has to be caught before the save is opened, or each typo would leave an
  // empty save behind.
  EXPECT_FALSE(std::filesystem::exists(root.path() / "save.sqlite"));
}

TEST(RunCommand, ARepeatedWarningIsPrintedOnceAndTheSummaryCountsItByText) {
  const TempDir root("app-noisy");
  WriteNoisyScene(root, false);
  const Result r = RunApp("run --scene Noisy --frames 3 --content " + root.path().string() + " --save " + (root / "save.sqlite"));
  EXPECT_EQ(r.exitCode, 0) << r.output;
  const std::string warning = "warning: AudioSource on 'Speaker': Play has no clip named 'Nope'\n";
  // The leading line break counts only lines that start with the warning. The summary repeats the
  // text after "x 3 ", which must not count as a second print.
  EXPECT_EQ(CountOf(r.output, "\n" + warning), 1) << r.output;
  std::smatch summary;
  ASSERT_TRUE(std::regex_search(r.output, summary, std::regex(R"(\nsummary: (\d+) warnings?, \d+ errors?\n)"))) << r.output;
  EXPECT_EQ(std::stoi(summary[1].str()), 4) << r.output;  // the three and the missing balance data
  // Only the text after the summary line is searched, so the counts must come from the list that
  // follows it.
  const std::string counts = summary.suffix().str();
  EXPECT_NE(counts.find("x 3 " + warning), std::string::npos) << r.output;
  EXPECT_NE(counts.find("x 1 warning: No balance data: resources/LevelDesigner.json is missing\n"), std::string::npos)
      << r.output;
}

TEST(RunCommand, StrictMakesALoggedErrorFailTheRun) {
  const TempDir root("app-strict");
  WriteNoisyScene(root, true);
  // Both runs get the same arguments and the same save, so --strict alone accounts for the
  // different exit codes.
  const std::string args = "run --scene Noisy --frames 3 --content " + root.path().string() + " --save " + (root / "save.sqlite");
  const Result relaxed = RunApp(args);
  EXPECT_EQ(relaxed.exitCode, 0) << relaxed.output;
  EXPECT_NE(relaxed.output.find("x 1 error: Queen.Start on 'Queen' threw: "), std::string::npos) << relaxed.output;
  EXPECT_EQ(RunApp(args + " --strict").exitCode, 1);
}

TEST(RunCommand, BrokenSceneExitsOneNamingFileObjectAndField) {
  const auto root = std::filesystem::temp_directory_path() / ("app-test-" + std::to_string(::getpid()));
  std::filesystem::create_directories(root / "scenes");
  // The second of three coordinates is a string. The file is valid JSON, so the error has to come
  // from reading the field and can name the object and the field's path.
  std::ofstream(root / "scenes" / "Broken.json")
      << R"({"objects": [{"name": "Nest", "transform": {"position": [1, "x", 3]}}]})";
  const Result r = RunApp("run --scene Broken --content " + root.string() + " --save " + (root / "save.sqlite").string());
  std::filesystem::remove_all(root);
  EXPECT_EQ(r.exitCode, 1);
  EXPECT_NE(r.output.find("scenes/Broken.json: object 'Nest': field 'transform.position': expected a list of 3 numbers"),
            std::string::npos)
      << r.output;
}

TEST(RunCommand, UnreadableSaveStopsUntouchedUnlessFreshIsAsked) {
  const auto dir = std::filesystem::temp_directory_path() / ("app-bad-save-" + std::to_string(::getpid()));
  std::filesystem::create_directories(dir);
  const auto save = dir / "prefs.sqlite";
  std::ofstream(save) << "this is not a database, but it is someone's data";
  // Without --fresh-save the run must refuse the file, name it and say how to go on, and leave its
  // bytes as they were.
  const Result refused = RunApp("run --frames 1 --save " + save.string());
  EXPECT_EQ(refused.exitCode, 1);
  EXPECT_NE(refused.output.find(save.string()), std::string::npos) << refused.output;
  EXPECT_NE(refused.output.find("Run with --fresh-save"), std::string::npos) << refused.output;
  // The file is read back before the next run, because --fresh-save moves it aside and puts a new
  // save in its place.
  std::ifstream in(save);
  // The extra parentheses around the first iterator keep this from being parsed as the declaration
  // of a function.
  std::string kept((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  EXPECT_EQ(kept, "this is not a database, but it is someone's data");
  EXPECT_EQ(RunApp("run --frames 1 --fresh-save --save " + save.string()).exitCode, 0);
  // The old file has to survive under this name: starting afresh sets it aside and does not delete
  // it.
  EXPECT_TRUE(std::filesystem::exists(dir / "prefs.sqlite.unreadable-1"));
  std::filesystem::remove_all(dir);
}

// Setting aside a save another run holds would lose that run's progress: no --fresh-save advice.
TEST(RunCommand, ASaveInUseByAnotherRunIsNamedAsSuchAndKept) {
  const auto dir = std::filesystem::temp_directory_path() / ("app-locked-save-" + std::to_string(::getpid()));
  std::filesystem::create_directories(dir);
  const auto save = dir / "prefs.sqlite";
  {
    // Keeping this store open is what makes the save count as in use. The inner block closes it
    // before the save is opened again below to check the value.
    auto otherRun = engine::PrefsStore::Open(save);
    otherRun->SetInt("playerLevel", 7);
    otherRun->Commit();
    // --fresh-save must not get past the lock either, so both forms have to fail in the same way.
    for (const char* args : {"run --frames 1 --save ", "run --frames 1 --fresh-save --save "}) {
      const Result r = RunApp(args + save.string());
      EXPECT_EQ(r.exitCode, 1) << args;
      EXPECT_NE(r.output.find(save.string()), std::string::npos) << r.output;
      EXPECT_NE(r.output.find("in use by another run"), std::string::npos) << r.output;
      EXPECT_EQ(r.output.find("--fresh-save"), std::string::npos) << r.output;
    }
  }
  EXPECT_EQ(engine::PrefsStore::Open(save)->GetInt("playerLevel"), 7);
  // No set-aside file may exist, even though one of the two runs asked for a fresh save.
  EXPECT_FALSE(std::filesystem::exists(dir / "prefs.sqlite.unreadable-1"));
  std::filesystem::remove_all(dir);
}

TEST(RunCommand, BrokenBalanceDataExitsOneNamingTheTable) {
  const auto root = std::filesystem::temp_directory_path() / ("app-balance-" + std::to_string(::getpid()));
  std::filesystem::create_directories(root / "scenes");
  std::filesystem::create_directories(root / "resources");
  std::ofstream(root / "scenes" / "Game.json") << R"({"objects": []})";
  // The file is there but its table cannot be used, which stops the run. A missing file is milder:
  // the noisy scene above only gets a warning for it and still exits with 0.
  std::ofstream(root / "resources" / "LevelDesigner.json") << R"({"asset": "LevelDesigner", "fields": {"waveStates": []}})";
  const Result r = RunApp("run --content " + root.string() + " --save " + (root / "save.sqlite").string());
  std::filesystem::remove_all(root);
  EXPECT_EQ(r.exitCode, 1) << r.output;
  EXPECT_NE(r.output.find("resources/LevelDesigner.json"), std::string::npos) << r.output;
}

}  // namespace
