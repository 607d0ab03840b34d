// Broken content stops a run before its first frame, naming the file and the place, and leaves
// the saved values as they were.
#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <array>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <ostream>
#include <string>

#include "engine/store/PrefsStore.h"

namespace {

struct BrokenFile {
  std::string what;
  std::string file;  // relative to the content folder
  std::string text;
  // Matched as a part of the output, so a row may stop where the rest of the message is of no
  // interest, as in "must be between 0 and".
  std::string message;
};

// GoogleTest finds this by argument-dependent lookup and prints the row's label and file in
// failures instead of the raw bytes of the struct.
void PrintTo(const BrokenFile& c, std::ostream* os) { *os << c.what << " (" << c.file << ")"; }

struct Result {
  int exitCode;
  std::string output;
};

// The arguments reach the shell unquoted, and stderr is folded into the pipe so that messages on
// either stream can be matched. The output is read to its end before pclose, since a child with a
// full pipe would otherwise wait for a reader.
Result RunApp(const std::string& args) {
  const std::string command = std::string(ANTCOLONY_APP_PATH) + " " + args + " 2>&1";
  FILE* pipe = popen(command.c_str(), "r");
  std::string output;
  std::array<char, 4096> buffer{};
  while (std::fgets(buffer.data(), buffer.size(), pipe)) output += buffer.data();
  const int status = pclose(pipe);
  return {WEXITSTATUS(status), output};
}

// Wraps component JSON in a scene with the single object 'Nest', the name that the expected
// messages of these rows carry.
std::string Scene(const std::string& components) {
  return R"({"objects": [{"name": "Nest", "components": [)" + components + "]}]}";
}

class BrokenContentRunTest : public ::testing::TestWithParam<BrokenFile> {
 protected:
  // Each row gets its own copy of the content, because the test overwrites a file in it, and a
  // save that already holds a level of 4 to compare against after the run.
  BrokenContentRunTest() {
    std::filesystem::remove_all(root_);
    std::filesystem::create_directories(root_);
    std::filesystem::copy(ANTCOLONY_TEST_CONTENT_DIR, root_ / "content", std::filesystem::copy_options::recursive);
    auto store = engine::PrefsStore::Open(root_ / "save.sqlite");
    store->SetInt("Game/WorkRoom/Slot1/Level", 4);
    store->Save();
  }
  ~BrokenContentRunTest() override { std::filesystem::remove_all(root_); }

  // The process id keeps test processes running at the same time apart. As a member initialiser
  // this is set before the constructor body, which relies on it.
  const std::filesystem::path root_ =
      std::filesystem::temp_directory_path() / ("app-broken-content-" + std::to_string(::getpid()));
};

TEST_P(BrokenContentRunTest, ExitsOneBeforeTheFirstFrameNamingFileAndPlace) {
  // The stream is a temporary, so the file is closed and flushed by the end of this statement,
  // before the app starts. Opening it truncates the copied file: the row's text replaces it whole.
  std::ofstream(root_ / "content" / GetParam().file) << GetParam().text;
  const Result r = RunApp("run --frames 60 --content " + (root_ / "content").string() + " --save " + (root_ / "save.sqlite").string());
  EXPECT_EQ(r.exitCode, 1) << r.output;
  EXPECT_NE(r.output.find(GetParam().message), std::string::npos) << r.output;
  EXPECT_EQ(r.output.find("t="), std::string::npos) << r.output;  // no frame ran
  EXPECT_EQ(r.output.find("threw"), std::string::npos) << r.output;

  // The save is read again after the process has ended, so this checks what is on disk and not
  // what the app held in memory.
  auto store = engine::PrefsStore::Open(root_ / "save.sqlite");
  EXPECT_EQ(store->GetInt("Game/WorkRoom/Slot1/Level"), 4);
  EXPECT_FALSE(store->HasKey("Game/WorkRoom/Slot2/Level"));  // nothing of the scene was written
}

// The rows reach the three content folders: scenes, settings and resources. 1e999 is valid JSON
// syntax but lies beyond the largest double, about 1.8e308. The nested row opens and closes 300
// arrays, and only the start of its long path is matched. The egg row also expects the file and
// field that led to the template, since the broken file is reached through a reference.
INSTANTIATE_TEST_SUITE_P(
    Table, BrokenContentRunTest,
    ::testing::Values(
        BrokenFile{"number beyond a double", "scenes/Game.json",
                   R"({"objects": [{"name": "Nest", "transform": {"position": [0, 1e999, 0]}}]})",
                   "scenes/Game.json: line 1, at 'objects[0].transform.position[1]': number out of range: 1e999"},
        BrokenFile{"deep nesting", "scenes/Game.json", R"({"objects": )" + std::string(300, '[') + std::string(300, ']') + "}",
                   "scenes/Game.json: at 'objects[0][0][0]"},
        BrokenFile{"duplicate key", "settings/Services.json", R"({"logFile": "", "logFile": "services.log"})",
                   "settings/Services.json: at 'logFile': key 'logFile' is given twice"},
        BrokenFile{"negative count", "scenes/Game.json", Scene(R"({"type": "FoodEmitter", "fields": {"foodCount": -5}})"),
                   "scenes/Game.json: object 'Nest': component FoodEmitter: field 'foodCount': must be at least 0, got -5"},
        BrokenFile{"huge obstacle", "scenes/Game.json", Scene(R"({"type": "NavObstacle", "fields": {"size": [1e9, 1, 1e9]}})"),
                   "scenes/Game.json: object 'Nest': component NavObstacle: field 'size': must be between 0 and"},
        BrokenFile{"broken service settings", "settings/Services.json", R"({"adMediation": {"fillRate": "high"}})",
                   "settings/Services.json: field 'adMediation.fillRate': expected a number from 0 to 1"},
        BrokenFile{"broken food template", "resources/Items/Food.json",
                   R"({"template": {"name": "Food", "components": [{"type": "Item", "fields": {"type": "Meat"}}]}})",
                   "resources/Items/Food.json: object 'Food': component Item: field 'type': unknown value 'Meat'"},
        BrokenFile{"broken localisation", "resources/Localization.json", R"({"tables": {"UI": {"Title": {"en": 3}}}})",
                   "resources/Localization.json: 'UI/Title/en' must be a text"},
        BrokenFile{"broken remote configuration", "resources/RemoteConfig.json", R"({"values": {"speed": [1]}})",
                   "resources/RemoteConfig.json: field 'values.speed': expected a text, a number or true/false"},
        BrokenFile{"broken egg template", "resources/Items/Egg.json",
                   R"({"template": {"name": "Egg", "components": [{"type": "Item", "fields": {"levelEquipments": ["look9"]}}]}})",
                   "resources/Items/Egg.json: object 'Egg': component Item: field 'levelEquipments[0]': reference 'look9' names "
                   "nothing in this file (named by resources/LevelDesigner.json: field 'eggTemplate')"}));

}  // namespace
