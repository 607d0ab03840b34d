// The run's status report as the executable writes it: its format and its interval.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <nlohmann/json.hpp>
#include <sstream>
#include <string>
#include <vector>

#include "AppRunner.h"

namespace {

using app_test::Result;
using app_test::RunApp;
using app_test::TempDir;
using nlohmann::json;

std::vector<json> JsonLines(const std::string& output) {
  std::vector<json> lines;
  std::istringstream in(output);
  // An empty line throws too, so the output must be JSON from the first line to the last. Callers
  // therefore drop stderr.
  for (std::string line; std::getline(in, line);) lines.push_back(json::parse(line));  // throws on anything else
  return lines;
}

TEST(RunReport, JsonlWritesOneObjectPerReportAtTheAskedInterval) {
  const TempDir root("app-report-empty");
  std::filesystem::create_directories(root.path() / "scenes");
  std::ofstream(root.path() / "scenes" / "Empty.json") << R"({"objects": [{"name": "Stone"}]})";
  const std::string args = "run --scene Empty --frames 60 --content " + root.path().string() + " --save " + (root / "save.sqlite");

  // 60 frames at 60 per second make 1 s, so an interval of 0.5 s gives two reports, at frames 30
  // and 60.
  const Result r = RunApp(args + " --report jsonl --report-every 0.5", "2>/dev/null");
  ASSERT_EQ(r.exitCode, 0) << r.output;
  const std::vector<json> reports = JsonLines(r.output);
  ASSERT_EQ(reports.size(), 2u) << r.output;
  // The times are compared exactly: the report must say 0.5 although a sixtieth of a second has no
  // exact binary value.
  EXPECT_EQ(reports[0]["t"], 0.5);
  EXPECT_EQ(reports[0]["frame"], 30);
  EXPECT_EQ(reports[1]["t"], 1.0);
  EXPECT_EQ(reports[1]["frame"], 60);
  EXPECT_EQ(reports[1]["scenes"], json::array({"Empty", "DontDestroyOnLoad"}));  // the started analytics persist
  EXPECT_GE(reports[1]["objects"].get<int>(), 1);

  // The text format takes the same interval option: 0.25 s is 15 frames, and the third report
  // falls on frame 45.
  const Result text = RunApp(args + " --report-every 0.25", "2>/dev/null");
  EXPECT_NE(text.output.find("t=0.25s frame=15 scenes=Empty,DontDestroyOnLoad objects="), std::string::npos) << text.output;
  EXPECT_NE(text.output.find("t=0.75s frame=45 "), std::string::npos) << text.output;
}

// A frame longer than the interval reports once, not once per interval it passed.
TEST(RunReport, AFrameLongerThanTheIntervalReportsOnce) {
  const TempDir root("app-report-long");
  std::filesystem::create_directories(root.path() / "scenes");
  std::ofstream(root.path() / "scenes" / "Empty.json") << R"({"objects": []})";
  // The first frame of 0.25 s already passes the marks at 0.1 s and 0.2 s. One report per mark
  // would give seven by 0.75 s; one per frame gives three.
  const Result r = RunApp("run --scene Empty --frames 3 --dt 0.25 --report jsonl --report-every 0.1 --content " +
                              root.path().string() + " --save " + (root / "save.sqlite"),
                          "2>/dev/null");
  ASSERT_EQ(r.exitCode, 0) << r.output;
  const std::vector<json> reports = JsonLines(r.output);
  ASSERT_EQ(reports.size(), 3u) << r.output;
  // The report carries the time of its frame, not that of the last mark passed, which would be
  // 0.7.
  EXPECT_EQ(reports[2]["t"], 0.75);
}

TEST(RunReport, TheColonyReportsWhatHoldsItsProgressInBothFormats) {
  const TempDir root("app-report-colony");
  // No interval is given, so the default of one second yields a single report for 60 frames.
  const Result r = RunApp("run --scene Game --frames 60 --report jsonl --save " + (root / "save.sqlite"), "2>/dev/null");
  ASSERT_EQ(r.exitCode, 0) << r.output;
  const std::vector<json> reports = JsonLines(r.output);
  ASSERT_EQ(reports.size(), 1u) << r.output;
  // A const reference, so that looking up a key cannot add it to the report as a null value.
  const json& report = reports[0];
  EXPECT_EQ(report["t"], 1.0);
  EXPECT_EQ(report["frame"], 60);
  // Where the value depends on the shipped content only its type or a lower bound is checked;
  // exact values are kept for what a new game fixes.
  EXPECT_TRUE(report["ants"]["work"]["slots"].is_number()) << report;
  EXPECT_TRUE(report["food"]["overflow"].is_number()) << report;
  EXPECT_EQ(report["queen"]["state"], "locked") << report;  // a new game's tutorial holds her back
  EXPECT_EQ(report["tutorial"], "Phase0TutorialEntry") << report;
  EXPECT_GE(report["unlock"]["ready"].get<int>(), 1) << report;
  EXPECT_GT(report["unlock"]["sand"].get<int>(), 0) << report;
  EXPECT_TRUE(report["enemies"]["alive"].is_number()) << report;
  EXPECT_EQ(report["wave"]["level"], 0) << report;
  EXPECT_EQ(report["wave"]["running"], false) << report;
  EXPECT_EQ(report["laid"], 0) << report;

  // This run goes on from the save of the first one and still has to show the tutorial's entry
  // phase, so one second of play must not move it on.
  const Result text = RunApp("run --scene Game --frames 60 --save " + (root / "save.sqlite"), "2>/dev/null");
  // Only the first line is examined, so all the parts must stand together in one status line and
  // not be spread over the output.
  const std::string line = text.output.substr(0, text.output.find('\n'));
  for (const char* part : {" locked | unlock ready ", " | enemies alive ",
                            " | wave 0 not running | tutorial Phase0TutorialEntry | laid 0 hatched 0"}) {
    EXPECT_NE(line.find(part), std::string::npos) << part << " in " << line;
  }
}

}  // namespace
