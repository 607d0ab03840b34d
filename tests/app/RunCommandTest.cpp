// The executable as a user runs it: exit codes and messages.
#include <gtest/gtest.h>

#include "engine/PrefsStore.h"

#include <array>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <regex>
#include <sstream>
#include <string>

namespace {

struct Result {
  int exitCode;
  std::string output;
};

Result RunApp(const std::string& args) {
  const std::string command = std::string(ANTCOLONY_APP_PATH) + " " + args + " 2>&1";
  FILE* pipe = popen(command.c_str(), "r");
  std::string output;
  std::array<char, 4096> buffer{};
  while (std::fgets(buffer.data(), buffer.size(), pipe)) output += buffer.data();
  const int status = pclose(pipe);
  return {WEXITSTATUS(status), output};
}

TEST(RunCommand, TheColonyIsTheDefaultSceneAndReportsEverySecond) {
  const auto save = std::filesystem::temp_directory_path() / ("app-save-" + std::to_string(::getpid()) + ".sqlite");
  const Result r = RunApp("run --frames 120 --save " + save.string());
  std::filesystem::remove(save);
  EXPECT_EQ(r.exitCode, 0) << r.output;
  EXPECT_NE(r.output.find("t=1s work "), std::string::npos) << r.output;
  EXPECT_NE(r.output.find("t=2s work "), std::string::npos) << r.output;
}

TEST(RunCommand, ASceneWithoutAColonyReportsWhatItHolds) {
  const auto root = std::filesystem::temp_directory_path() / ("app-empty-" + std::to_string(::getpid()));
  std::filesystem::create_directories(root / "scenes");
  std::ofstream(root / "scenes" / "Empty.json") << R"({"objects": [{"name": "Stone"}]})";
  const Result r = RunApp("run --scene Empty --frames 60 --content " + root.string() + " --save " + (root / "save.sqlite").string());
  std::filesystem::remove_all(root);
  EXPECT_EQ(r.exitCode, 0) << r.output;
  EXPECT_NE(r.output.find("t=1s frame=60 scenes=Empty objects="), std::string::npos) << r.output;
}

// The real colony scene playing by itself for two simulated minutes: the player ant carries the
// queen's eggs to empty slots while food arrives every minute, so she rises and ants hatch.
TEST(RunCommand, ColonySceneOnAutoPlayRaisesTheQueenAndHatchesAnts) {
  const auto save = std::filesystem::temp_directory_path() / ("app-colony-" + std::to_string(::getpid()) + ".sqlite");
  const Result r = RunApp("run --scene Game --frames 7200 --food-per-minute 60 --auto-play --save " + save.string());
  std::filesystem::remove(save);
  ASSERT_EQ(r.exitCode, 0) << r.output;

  std::istringstream lines(r.output);
  std::string line;
  std::string last;
  while (std::getline(lines, line)) {
    if (line.rfind("t=", 0) == 0) last = line;
  }
  ASSERT_NE(last.find("t=120s "), std::string::npos) << r.output;
  std::smatch queen;
  std::smatch hatched;
  ASSERT_TRUE(std::regex_search(last, queen, std::regex(R"(\| queen (\d+) exp )"))) << last;
  ASSERT_TRUE(std::regex_search(last, hatched, std::regex(R"(\| laid \d+ hatched (\d+)$)"))) << last;
  EXPECT_GT(std::stoi(queen[1].str()), 1) << last;
  EXPECT_GE(std::stoi(hatched[1].str()), 1) << last;
}

TEST(RunCommand, BadArgumentsExitTwo) {
  for (const char* args : {"", "run --frames lots", "run --dt 0", "run --content /no/such/dir", "fly"}) {
    EXPECT_EQ(RunApp(args).exitCode, 2) << args;
  }
  EXPECT_EQ(RunApp("run --help").exitCode, 0);
}

TEST(RunCommand, BrokenSceneExitsOneNamingFileObjectAndField) {
  const auto root = std::filesystem::temp_directory_path() / ("app-test-" + std::to_string(::getpid()));
  std::filesystem::create_directories(root / "scenes");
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
  const Result refused = RunApp("run --frames 1 --save " + save.string());
  EXPECT_EQ(refused.exitCode, 1);
  EXPECT_NE(refused.output.find(save.string()), std::string::npos) << refused.output;
  EXPECT_NE(refused.output.find("Run with --fresh-save"), std::string::npos) << refused.output;
  std::ifstream in(save);
  std::string kept((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  EXPECT_EQ(kept, "this is not a database, but it is someone's data");
  EXPECT_EQ(RunApp("run --frames 1 --fresh-save --save " + save.string()).exitCode, 0);
  EXPECT_TRUE(std::filesystem::exists(dir / "prefs.sqlite.unreadable-1"));
  std::filesystem::remove_all(dir);
}

// Setting aside a save another run holds would lose that run's progress: no --fresh-save advice.
TEST(RunCommand, ASaveInUseByAnotherRunIsNamedAsSuchAndKept) {
  const auto dir = std::filesystem::temp_directory_path() / ("app-locked-save-" + std::to_string(::getpid()));
  std::filesystem::create_directories(dir);
  const auto save = dir / "prefs.sqlite";
  {
    auto otherRun = engine::PrefsStore::Open(save);
    otherRun->SetInt("playerLevel", 7);
    otherRun->Commit();
    for (const char* args : {"run --frames 1 --save ", "run --frames 1 --fresh-save --save "}) {
      const Result r = RunApp(args + save.string());
      EXPECT_EQ(r.exitCode, 1) << args;
      EXPECT_NE(r.output.find(save.string()), std::string::npos) << r.output;
      EXPECT_NE(r.output.find("in use by another run"), std::string::npos) << r.output;
      EXPECT_EQ(r.output.find("--fresh-save"), std::string::npos) << r.output;
    }
  }
  EXPECT_EQ(engine::PrefsStore::Open(save)->GetInt("playerLevel"), 7);
  EXPECT_FALSE(std::filesystem::exists(dir / "prefs.sqlite.unreadable-1"));
  std::filesystem::remove_all(dir);
}

TEST(RunCommand, BrokenBalanceDataExitsOneNamingTheTable) {
  const auto root = std::filesystem::temp_directory_path() / ("app-balance-" + std::to_string(::getpid()));
  std::filesystem::create_directories(root / "scenes");
  std::filesystem::create_directories(root / "resources");
  std::ofstream(root / "scenes" / "Game.json") << R"({"objects": []})";
  std::ofstream(root / "resources" / "LevelDesigner.json") << R"({"asset": "LevelDesigner", "fields": {"waveStates": []}})";
  const Result r = RunApp("run --content " + root.string() + " --save " + (root / "save.sqlite").string());
  std::filesystem::remove_all(root);
  EXPECT_EQ(r.exitCode, 1) << r.output;
  EXPECT_NE(r.output.find("resources/LevelDesigner.json"), std::string::npos) << r.output;
}

}  // namespace
