// Every saved integer of the shipped colony at an end of int: the colony scene loads and plays
// on. The dev build's UBSan stops the program at the first overflow, so a clean run to the end
// means no arithmetic on a saved integer overflowed.
#include <gtest/gtest.h>
#include <nlohmann/json.hpp>
#include <sqlite3.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <limits>
#include <ostream>
#include <set>
#include <string>

#include "AppRunner.h"
#include "engine/store/PrefsStore.h"

namespace {

namespace fs = std::filesystem;

constexpr const char* kColonyRun = "run --scene Game --frames 600 --food-per-minute 60 --auto-play --save ";

bool EndsWith(const std::string& text, const std::string& end) {
  return text.size() >= end.size() && text.compare(text.size() - end.size(), end.size(), end) == 0;
}

// Every string value under `field` anywhere in the JSON.
void CollectField(const nlohmann::json& json, const char* field, std::set<std::string>& into) {
  if (json.is_object()) {
    if (json.contains(field) && json[field].is_string()) into.insert(json[field].get<std::string>());
    for (const auto& [name, value] : json.items()) CollectField(value, field, into);
  } else if (json.is_array()) {
    for (const auto& value : json) CollectField(value, field, into);
  }
}

nlohmann::json ReadJson(const fs::path& file) { return nlohmann::json::parse(std::ifstream(file)); }

// The integer keys the colony uses: those its scene names, those a run of it writes, the
// overflow counts of every item box it saves, and the upgrade ranks of the balance data.
std::set<std::string> ColonyIntegerKeys(const fs::path& dir) {
  const fs::path content(ANTCOLONY_TEST_CONTENT_DIR);
  std::set<std::string> keys;

  std::set<std::string> sceneKeys;
  CollectField(ReadJson(content / "scenes" / "Game.json"), "constID", sceneKeys);
  for (const std::string& key : sceneKeys)
    if (!key.empty()) keys.insert(key);

  std::set<std::string> antNames;
  CollectField(ReadJson(content / "resources" / "LevelDesigner.json"), "antName", antNames);
  for (const std::string& ant : antNames) keys.insert(ant + "_UpgradeSaveData");

  const fs::path save = dir / "discovery.sqlite";
  const app_test::Result run = app_test::RunApp(kColonyRun + save.string());
  EXPECT_EQ(run.exitCode, 0) << run.output;
  sqlite3* db = nullptr;
  sqlite3_open_v2(save.c_str(), &db, SQLITE_OPEN_READONLY, nullptr);
  sqlite3_stmt* rows = nullptr;
  sqlite3_prepare_v2(db, "SELECT key, kind FROM prefs", -1, &rows, nullptr);
  while (sqlite3_step(rows) == SQLITE_ROW) {
    const std::string key = reinterpret_cast<const char*>(sqlite3_column_text(rows, 0));
    if (sqlite3_column_int(rows, 1) == 1) keys.insert(key);
    // An item box saves its items under "<path>Item" and each kind's overflow count under
    // "<path>" and the kind's name.
    if (EndsWith(key, "Item")) {
      const std::string box = key.substr(0, key.size() - 4);
      for (const char* kind : {"Sand", "Food", "Egg"}) keys.insert(box + kind);
    }
  }
  sqlite3_finalize(rows);
  sqlite3_close(db);
  return keys;
}

struct LimitRow {
  const char* name;
  int value;
  // The keys ending in "/Level" hold 1 instead, so that the ants are hatched and live with their
  // other values at the limit.
  bool hatched;
};

void PrintTo(const LimitRow& row, std::ostream* os) { *os << row.name; }

class SavedIntegerLimitsTest : public testing::TestWithParam<LimitRow> {
 protected:
  void SetUp() override {
    std::string pattern = (fs::temp_directory_path() / "saved-limits-XXXXXX").string();
    ASSERT_NE(mkdtemp(pattern.data()), nullptr);
    dir = pattern;
  }
  void TearDown() override { fs::remove_all(dir); }

  fs::path dir;
};

TEST_P(SavedIntegerLimitsTest, TheColonyPlaysOnWithoutOverflow) {
  const LimitRow& row = GetParam();
  const std::set<std::string> keys = ColonyIntegerKeys(dir);
  ASSERT_GT(keys.size(), 60u);
  const fs::path save = dir / "prefs.sqlite";
  {
    auto store = engine::PrefsStore::Open(save);
    for (const std::string& key : keys) store->SetInt(key, row.hatched && EndsWith(key, "/Level") ? 1 : row.value);
  }

  const app_test::Result run = app_test::RunApp(kColonyRun + save.string());
  EXPECT_EQ(run.exitCode, 0) << run.output;
  EXPECT_EQ(run.output.find("runtime error"), std::string::npos) << run.output;
  EXPECT_NE(run.output.find("t=10s "), std::string::npos) << run.output;
}

INSTANTIATE_TEST_SUITE_P(AllKeys, SavedIntegerLimitsTest,
                         testing::Values(LimitRow{"IntMin", std::numeric_limits<int>::min(), false},
                                         LimitRow{"IntMax", std::numeric_limits<int>::max(), false},
                                         LimitRow{"IntMinHatched", std::numeric_limits<int>::min(), true},
                                         LimitRow{"IntMaxHatched", std::numeric_limits<int>::max(), true}),
                         [](const testing::TestParamInfo<LimitRow>& row) { return std::string(row.param.name); });

}  // namespace
