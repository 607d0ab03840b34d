// Every scene shipped in content/scenes/ starts and runs a while without logging an error.
#include <gtest/gtest.h>

#include <filesystem>
#include <regex>
#include <string>
#include <vector>

#include "AppRunner.h"

namespace {

using app_test::Result;
using app_test::RunApp;
using app_test::TempDir;

std::vector<std::string> ShippedScenes() {
  std::vector<std::string> names;
  for (const auto& entry : std::filesystem::directory_iterator(std::filesystem::path(ANTCOLONY_TEST_CONTENT_DIR) / "scenes")) {
    if (entry.path().extension() == ".json") names.push_back(entry.path().stem().string());
  }
  return names;
}

// Ten simulated seconds: past every start and the first frames of play. The folder is read when
// the test runs, so a new scene is covered without touching this file.
TEST(ShippedScenes, EachRunsStrictOnAFreshSaveWithoutAnError) {
  const std::vector<std::string> scenes = ShippedScenes();
  ASSERT_FALSE(scenes.empty());
  for (const std::string& scene : scenes) {
    SCOPED_TRACE(scene);
    const TempDir root("app-shipped-" + scene);
    const Result r = RunApp("run --strict --frames 600 --scene " + scene + " --save " + (root / "save.sqlite"));
    EXPECT_EQ(r.exitCode, 0) << r.output;
    EXPECT_TRUE(std::regex_search(r.output, std::regex(R"(\nsummary: \d+ warnings?, 0 errors\n)"))) << r.output;
    EXPECT_EQ(r.output.find("error: "), std::string::npos) << r.output;
  }
}

}  // namespace
