// The run command's rewarded-ad option on the shipped colony: the gem item that shows after its
// interval is tapped, then its dialog's ad button; the local ad plays, the gems are granted and
// saved, the status counts them, and the service log holds the ad's display and revenue reports.
#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include <filesystem>
#include <fstream>
#include <regex>
#include <sstream>
#include <string>
#include <vector>

#include "AppRunner.h"
#include "tutorial/TutorialPhase.h"
#include "engine/store/PrefsStore.h"

namespace {

using app_test::Result;
using app_test::RunApp;
using app_test::TempDir;
using json = nlohmann::ordered_json;

// The gem item shows after 60 s of game time; the ad plays for 3 s.
constexpr const char* kRunArgs = "run --scene Game --frames 280 --dt 0.25 --strict --watch-reward-ads --report-every 10";

// The shipped content, with its service log written to `logFile`.
std::filesystem::path ContentLoggingTo(const TempDir& dir, const std::string& logFile) {
  const std::filesystem::path content = dir.path() / "content";
  // The settings are edited in a copy, since other tests run on the shipped content and it must
  // keep its own log setting.
  std::filesystem::copy(ANTCOLONY_TEST_CONTENT_DIR, content, std::filesystem::copy_options::recursive);
  const std::filesystem::path settingsFile = content / "settings" / "Services.json";
  json settings = json::parse(std::ifstream(settingsFile));
  settings["logFile"] = logFile;
  // The unnamed stream closes at the end of this statement, so the file is complete before the
  // caller starts the app on it.
  std::ofstream(settingsFile) << settings.dump(2);
  return content;
}

std::vector<json> JsonLines(std::istream& in) {
  std::vector<json> lines;
  std::string line;
  while (std::getline(in, line)) {
    // Parsing an empty text throws, so blank lines are passed over; a line that holds anything but
    // JSON still throws and fails the test.
    if (!line.empty()) lines.push_back(json::parse(line));
  }
  return lines;
}

// The reward items show only past the tutorial, which holds them back.
void SkipTutorial(const std::string& save) {
  // The store must be closed again before the app runs, as a save held open is refused as in use;
  // it goes out of scope on return.
  const auto store = engine::PrefsStore::Open(save);
  store->SetInt(kTutorialLevelKey, kTutorialSkipped);
  store->Commit();
}

std::vector<json> Records(const std::vector<json>& log, const std::string& service, const std::string& call) {
  std::vector<json> found;
  for (const json& record : log) {
    if (record.value("service", "") == service && record.value("call", "") == call) found.push_back(record);
  }
  return found;
}

TEST(RewardAdOption, TapsTheShownItemAndItsAdButtonGrantsTheGemsAndReportsTheAd) {
  const TempDir dir("app-reward-ad");
  const std::string logFile = dir / "services.jsonl";
  const std::filesystem::path content = ContentLoggingTo(dir, logFile);
  const std::string save = dir / "save.sqlite";
  SkipTutorial(save);
  // 280 frames of 0.25 s make 70 s: the item is due at 60 s, the ad takes 3 s, and the report at
  // 70 s can still count the gems.
  const Result r = RunApp(std::string(kRunArgs) + " --content " + content.string() + " --save " + save);
  ASSERT_EQ(r.exitCode, 0) << r.output;

  const auto item = r.output.find("reward ad: tapped the reward item Gem Reward\n");
  const auto adButton = r.output.find("reward ad: tapped the ad button of the gem dialog, for ");
  std::smatch grant;
  // An assert, because the position and the number of this match are read below. The pattern
  // demands a balance that starts at 0, so the amount granted must equal the amount saved.
  ASSERT_TRUE(std::regex_search(r.output, grant, std::regex(R"(reward ad: granted gems: (\d+) bronze \(0 -> \d+\))")))
      << r.output;
  ASSERT_NE(item, std::string::npos) << r.output;
  ASSERT_NE(adButton, std::string::npos) << r.output;
  EXPECT_LT(item, adButton);
  // position() is signed while find() gives an unsigned offset, hence the cast.
  EXPECT_LT(adButton, static_cast<std::size_t>(grant.position(0)));
  EXPECT_EQ(r.output.find("covered by"), std::string::npos) << "both taps went through the UI\n" << r.output;
  const int gems = std::stoi(grant[1]);
  EXPECT_GT(gems, 0);
  EXPECT_NE(r.output.find("t=50s "), std::string::npos) << r.output;
  EXPECT_NE(r.output.find("| gems granted 0 |"), std::string::npos) << "counted before the grant\n" << r.output;
  // The search starts at the grant, so only a report printed after it can satisfy this.
  EXPECT_NE(r.output.find("| gems granted " + std::to_string(gems) + " |", grant.position(0)), std::string::npos)
      << r.output;
  // The default of -1 tells a key that was never saved from a saved count of 0.
  EXPECT_EQ(engine::PrefsStore::Open(save)->GetInt("GemCount", -1), gems);

  std::ifstream logIn(logFile);
  const std::vector<json> log = JsonLines(logIn);
  const std::vector<json> shown = Records(log, "AdMediation", "ShowRewarded");
  ASSERT_EQ(shown.size(), 1u);
  EXPECT_EQ(shown[0]["placement"], "RewardGemGet");
  std::vector<json> displays;
  // Custom events share one call name, so the event's own name has to pick out the ad displays.
  for (const json& event : Records(log, "PrimaryAnalytics", "TrackCustomEvent")) {
    if (event["name"] == "AdRewardDisplay") displays.push_back(event);
  }
  ASSERT_EQ(displays.size(), 1u);
  EXPECT_EQ(displays[0]["parameters"]["Placement"], "RewardGemGet");
  EXPECT_EQ(displays[0]["parameters"]["Revenue"], "0.012");
  const std::vector<json> revenue = Records(log, "PrimaryAnalytics", "TrackAdRevenue");
  ASSERT_EQ(revenue.size(), 1u);
  EXPECT_EQ(revenue[0]["revenue"], 0.012);
  EXPECT_EQ(Records(log, "SecondaryAnalytics", "TrackImpression").size(), 1u) << "the paid impression";
  for (const json& record : log) EXPECT_FALSE(record.contains("ignored") || record.contains("rejected")) << record;
}

TEST(RewardAdOption, TheJsonReportCountsTheGrantedGems) {
  const TempDir dir("app-reward-ad-json");
  SkipTutorial(dir / "save.sqlite");
  // JsonLines throws on lines that are not JSON, so stderr is kept out of the output.
  const Result r = RunApp(std::string(kRunArgs) + " --report jsonl --save " + (dir / "save.sqlite"), "2>/dev/null");
  ASSERT_EQ(r.exitCode, 0) << r.output;
  std::istringstream in(r.output);
  int granted = 0;
  // The last report that carries the count wins. If none does, -1 remains, so a missing count
  // fails the final check just as a count of 0 does.
  int lastCount = -1;
  for (const json& line : JsonLines(in)) {
    if (line.contains("note") && line["note"].get<std::string>().starts_with("reward ad: granted gems: ")) ++granted;
    if (line.contains("gemsGranted")) lastCount = line["gemsGranted"].get<int>();
  }
  EXPECT_EQ(granted, 1) << r.output;
  EXPECT_GT(lastCount, 0) << r.output;
}

}  // namespace
