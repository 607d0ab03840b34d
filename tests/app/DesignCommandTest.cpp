// antcolony design: the key commands on a small scene, written and read back; the commands run
// on copies of the shipped scenes, changing only what they change; refusals leave the file as it
// was; --list and --dry-run.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <ostream>
#include <sstream>
#include <string>
#include <vector>

#include "AppRunner.h"
#include "app/Registration.h"
#include "engine/content/DesignCommands.h"
#include "engine/content/SceneEdit.h"
#include "engine/core/Component.h"
#include "engine/core/ComponentType.h"
#include "engine/core/GameObject.h"
#include "engine/testing/EngineFixture.h"

namespace {

namespace fs = std::filesystem;
using app_test::Result;
using app_test::RunApp;
using app_test::TempDir;

// Binary mode keeps line endings as they are on disk, which the byte-for-byte comparisons below
// depend on.
std::string ReadFile(const fs::path& file) {
  std::ifstream in(file, std::ios::binary);
  std::ostringstream text;
  text << in.rdbuf();
  return text.str();
}

// ---- the key commands, in process -----------------------------------------------------------------

// A slot (from the shipped template), a food store, a queen, an unlock area with its dig work
// above it, a gem room with a rock, a rating star and the consent harness.
constexpr const char* kSmallScene = R"({"objects": [
  {"name": "Colony", "children": [
      {"name": "Slot 1", "template": "Ants/Slot"},
      {"name": "Store", "components": [{"type": "ItemBox", "fields": {"myPath": "Game/Store"}}]},
      {"name": "Queen", "components": [{"type": "Queen", "fields": {"level": "Colony/Queen/Level", "exp": "Colony/Queen/Exp", "myBox": "Colony/Queen/Eggs"}}], "children": [
          {"name": "Level", "components": [{"type": "LevelValue", "fields": {"constID": "Game/Queen/Level"}}]},
          {"name": "Exp", "components": [{"type": "LevelValue", "fields": {"constID": "Game/Queen/Exp"}}]},
          {"name": "Eggs", "components": [{"type": "ItemBox", "fields": {"myPath": "Game/Queen/Eggs"}}]}
      ]},
      {"name": "Dig", "components": [{"type": "WorkPresenterSand"}], "children": [
          {"name": "Area", "components": [{"type": "UnlockArea", "fields": {"stackSand": "Colony/Dig/Area/Sand", "mode": "Colony/Dig/Area/Mode"}}], "children": [
              {"name": "Sand", "components": [{"type": "LevelValue", "fields": {"constID": "Game/Sand"}}]},
              {"name": "Mode", "components": [{"type": "LevelValue", "fields": {"constID": "Game/Mode"}}]}
          ]}
      ]},
      {"name": "Gems", "components": [{"type": "GemRockPack", "fields": {"area": "Colony/Dig/Area", "gemRoom": "Colony/Gems/Room"}}], "children": [
          {"name": "Room", "children": [
              {"name": "Rock", "components": [{"type": "GemRock", "fields": {"gemCount": "Colony/Gems/Room/Rock/Count"}}], "children": [
                  {"name": "Count", "components": [{"type": "LevelValue", "fields": {"constID": "Game/Rock"}}]}
              ]}
          ]}
      ]}
  ]},
  {"name": "Star", "components": [{"type": "RectTransform"}, {"type": "Button"}, {"type": "Star"}], "children": [{"name": "Lit"}]},
  {"name": "Harness", "components": [{"type": "GDPRDialogTestController"}]},
  {"name": "Path View", "components": [{"type": "NavInit", "fields": {"areaBox": "Path View/Box"}}], "children": [
      {"name": "Box", "transform": {"position": [1.5, 0, -2], "scale": [5, 1, 4]}}]}
]}
)";

// One command run on one object of the small scene. The name becomes the test's suffix, so it must
// be unique and made of letters, digits and underscores.
struct KeyRow {
  std::string name;
  std::string object;
  // Either the bare command or CLASS.COMMAND, as in "HitPoint.AutoInitPath", which picks the
  // command of one class on an object whose components offer several.
  std::string command;
  std::vector<std::string> arguments;
  std::string shown;  // what the command prints
  // Each (object path, class, field, value) the written file gives once read back; with no field,
  // only that the object has a component of the class.
  struct Field {
    std::string object;
    std::string type;
    std::string field;
    std::string value;
  };
  std::vector<Field> fields;
};
void PrintTo(const KeyRow& row, std::ostream* out) { *out << row.name; }

// WithParamInterface adds just the parameter. TestWithParam would bring in a second
// ::testing::Test beside the one that the engine fixture already provides.
class DesignKeyCommandTest : public engine::testing::EngineFixture, public ::testing::WithParamInterface<KeyRow> {
 protected:
  // The component classes have to be registered before a scene is opened, since the scene text
  // refers to them by name.
  DesignKeyCommandTest() : EngineFixture(ANTCOLONY_TEST_CONTENT_DIR) { app::RegisterGameTypes(); }

  // Lets the component write its fields into an empty JSON object and picks one out. Strings come
  // back without quotes and everything else as compact JSON, so a row expects 5 for a number and
  // ["Colony/Slot 1"] for a list with one reference.
  static std::string FieldText(engine::Component& component, const std::string& field, engine::FieldWriteContext& context) {
    engine::Json fields = engine::Json::object();
    engine::FieldVisitor visitor(fields, context);
    component.Fields(visitor);
    const engine::Json& value = fields.at(field);
    return value.is_string() ? value.get<std::string>() : value.dump();
  }
};

// Writes references as the paths of what they name.
class PathReferences final : public engine::FieldWriteContext {
 public:
  // A component is written as the path of the object it sits on. That is why the star's button, a
  // component on the star itself, is expected as "Star", and the area's myWorkPresenter as
  // "Colony/Dig".
  engine::Json Reference(const engine::Object* object) override {
    if (const auto* o = dynamic_cast<const engine::GameObject*>(object)) return o->Path();
    return dynamic_cast<const engine::Component*>(object)->gameObject()->Path();
  }
};

// Opens the small scene, runs the row's command on its object and writes the scene back to text.
// That text is then opened as a new scene, so the expected values are proven to be in the file and
// not merely in the objects that the command changed.
TEST_P(DesignKeyCommandTest, WritesTheKeysAndTheyReadBack) {
  const KeyRow& row = GetParam();
  std::string written;
  {
    // The edit lives only in this block. Nothing but the written text is left when the scene is
    // opened again.
    engine::SceneEdit edit(kSmallScene, "scenes/Small.json");
    engine::GameObject* object = edit.FindObject(row.object);
    ASSERT_NE(object, nullptr);
    // The lookup gives both the command and the component that offers it, and the command is then
    // run on that very component.
    const engine::DesignCommands::Target target = engine::DesignCommands::FindOn(*object, row.command);
    ASSERT_NE(target.command, nullptr);
    // The returned text is compared even when it is empty, so a command meant to be silent must
    // print nothing.
    EXPECT_EQ(target.command->run(*target.component, row.arguments), row.shown);
    written = edit.WriteBack();
  }
  // Checked after the block, so errors logged while opening, running or writing back all count.
  EXPECT_EQ(log().Count(engine::LogLevel::Error), 0);
  // Opened again: the keys are in the file.
  const engine::SceneEdit readBack(written, "scenes/Small.json");
  PathReferences references;
  for (const KeyRow::Field& field : row.fields) {
    // The rows share this one test body, so the trace tells which expected field a failure belongs
    // to.
    SCOPED_TRACE(field.object + " " + field.type + "." + field.field);
    engine::GameObject* object = readBack.FindObject(field.object);
    ASSERT_NE(object, nullptr);
    engine::Component* component = nullptr;
    // Components are matched by their registered class name, the same one that the scene text uses
    // as "type".
    for (engine::Component* candidate : object->components()) {
      if (candidate->GetComponentType().name == field.type) component = candidate;
    }
    ASSERT_NE(component, nullptr);
    if (!field.field.empty()) {
      EXPECT_EQ(FieldText(*component, field.field, references), field.value);
    }
  }
}

// Keys follow from paths: UpdateMyPath joins Colony/Store and /Food to Colony/Store/Food, and the
// HitPoint suffix turns .../Ant/HP into .../Ant/HPGame2. ReplacePath swaps the part given, so
// Game/Store becomes Game3/Store. Pasted keys are separated by tabs; of the queen's three only the
// second is taken, so her level key stays. The box scale [5, 1, 4] gives a sizeX of 5 and a sizeZ
// of 4. The harness row looks its object up under the new name, so the lookup itself proves the
// renaming.
INSTANTIATE_TEST_SUITE_P(
    Commands, DesignKeyCommandTest,
    ::testing::Values(
        KeyRow{"WorkerKeysFromTheirPaths",
               "Colony/Slot 1/Ant",
               "AutoInitPath",
               {},
               "",
               {{"Colony/Slot 1/Ant/Level", "LevelValue", "constID", "Colony/Slot 1/Ant/Level"},
                {"Colony/Slot 1/Ant/Food", "LevelValue", "constID", "Colony/Slot 1/Ant/Food"},
                {"Colony/Slot 1/Ant/HP", "LevelValue", "constID", "Colony/Slot 1/Ant/HP"},
                {"Colony/Slot 1/Ant/Box", "ItemBox", "myPath", "Colony/Slot 1/Ant/Box"}}},
        KeyRow{"SlotKeysAreItsAnts",
               "Colony/Slot 1",
               "AutoInitPath",
               {},
               "",
               {{"Colony/Slot 1/Ant/Level", "LevelValue", "constID", "Colony/Slot 1/Ant/Level"}}},
        KeyRow{"HitPointsKeyWithASuffix",
               "Colony/Slot 1/Ant",
               "HitPoint.AutoInitPath",
               {"Game2"},
               "",
               {{"Colony/Slot 1/Ant/HP", "LevelValue", "constID", "Colony/Slot 1/Ant/HPGame2"}}},
        KeyRow{"BoxPathFromItsObject", "Colony/Store", "UpdateMyPath", {"/Food"}, "", {{"Colony/Store", "ItemBox", "myPath", "Colony/Store/Food"}}},
        KeyRow{"BoxReset", "Colony/Store", "Reset", {}, "", {{"Colony/Store", "ItemBox", "myPath", "Colony/Store"}}},
        KeyRow{"BoxReplacePath", "Colony/Store", "ReplacePath", {"Game", "Game3"}, "", {{"Colony/Store", "ItemBox", "myPath", "Game3/Store"}}},
        KeyRow{"BoxSetPath", "Colony/Store", "SetPath", {"W/Store"}, "", {{"Colony/Store", "ItemBox", "myPath", "W/Store"}}},
        KeyRow{"QueenGetPathShowsHerKeys", "Colony/Queen", "GetPath", {}, "Game/Queen/Level\tGame/Queen/Exp\tGame/Queen/Eggs\n", {}},
        KeyRow{"QueenSetPathTakesTheExperienceKey",
               "Colony/Queen",
               "SetPath",
               {"L\tW2/Queen/Exp\tB"},
               "",
               {{"Colony/Queen/Exp", "LevelValue", "constID", "W2/Queen/Exp"},
                {"Colony/Queen/Level", "LevelValue", "constID", "Game/Queen/Level"}}},
        KeyRow{"AreaAutoInit",
               "Colony/Dig/Area",
               "AutoInit",
               {},
               "",
               {{"Colony/Dig/Area/Sand", "LevelValue", "constID", "Colony/Dig/Area/Sand"},
                {"Colony/Dig/Area/Mode", "LevelValue", "constID", "Colony/Dig/Area/Mode"},
                {"Colony/Dig/Area", "UnlockArea", "myWorkPresenter", "Colony/Dig"}}},
        KeyRow{"AreaSetPath",
               "Colony/Dig/Area",
               "SetPath",
               {"S\tM"},
               "",
               {{"Colony/Dig/Area/Sand", "LevelValue", "constID", "S"}, {"Colony/Dig/Area/Mode", "LevelValue", "constID", "M"}}},
        KeyRow{"PathViewGridFromItsBox",
               "Path View",
               "AutoInit",
               {},
               "",
               {{"Path View", "NavInit", "sizeX", "5"},
                {"Path View", "NavInit", "sizeZ", "4"},
                {"Path View", "NavInit", "l", "-1"},
                {"Path View", "NavInit", "u", "0"},
                {"Path View", "NavInit", "ais", R"(["Colony/Slot 1"])"},
                {"Path View", "NavInit", "gems", R"(["Colony/Gems/Room/Rock"])"}}},
        KeyRow{"GemRoomAutoInit",
               "Colony/Gems",
               "AutoInit",
               {},
               "",
               {{"Colony/Gems", "GemRockPack", "gemRocks", R"(["Colony/Gems/Room/Rock"])"},
                {"Colony/Gems/Room/Rock/Count", "LevelValue", "constID", "Colony/Gems/Room/Rock/Count"},
                {"Colony/Dig/Area/Sand", "LevelValue", "constID", "Colony/Dig/Area/Sand"}}},
        KeyRow{"GemRoomReplacePath",
               "Colony/Gems",
               "ReplacePath",
               {"Game", "Game4"},
               "",
               {{"Colony/Dig/Area/Mode", "LevelValue", "constID", "Game4/Mode"},
                {"Colony/Gems/Room/Rock/Count", "LevelValue", "constID", "Game/Rock"}}},  // its rocks are not collected yet
        KeyRow{"StarReset",
               "Star",
               "Reset",
               {},
               "",
               {{"Star", "Star", "button", "Star"}, {"Star", "Star", "activeObject", "Star/Lit"}}},
        KeyRow{"HarnessNamesItsObject", "Harness", "Reset", {}, "", {{"GDPRDialogTestController", "GDPRDialogTestController", "", ""}}}),
    [](const ::testing::TestParamInfo<KeyRow>& row) { return row.param.name; });

// ---- antcolony design on copies of the shipped scenes ---------------------------------------------

class DesignOnShippedScenes : public ::testing::Test {
 protected:
  // The commands write to the scene files they are given, so each test works on its own copy and
  // the content folder shared by the tests stays as it is.
  DesignOnShippedScenes() : root_("app-design") {
    fs::copy(ANTCOLONY_TEST_CONTENT_DIR, root_.path() / "content", fs::copy_options::recursive);
  }
  // The copy that a command may change; Original reads the same scene from the untouched folder,
  // to compare against.
  fs::path Scene(const std::string& name) const { return root_.path() / "content" / "scenes" / (name + ".json"); }
  static std::string Original(const std::string& name) {
    return ReadFile(fs::path(ANTCOLONY_TEST_CONTENT_DIR) / "scenes" / (name + ".json"));
  }
  // The arguments pass through the shell, so a caller has to quote those that hold tabs or line
  // breaks, as the sheet given as text below does.
  Result Design(const std::string& args) const { return RunApp("design " + args); }
  const TempDir& root() const { return root_; }

 private:
  TempDir root_;
};

// Reading keys must not reformat the scene. Comparing the whole file catches changes in spacing,
// key order or number format that would still load as the same scene.
TEST_F(DesignOnShippedScenes, ACommandThatChangesNothingLeavesEveryByte) {
  for (const std::string scene : {"Game", "Game3"}) {
    SCOPED_TRACE(scene);
    const Result r = Design(Scene(scene).string() + " Colony/Unlocks GetPath");
    EXPECT_EQ(r.exitCode, 0) << r.output;
    // The keys are printed with tabs between them, so this finds a key that ends in /Sand and has
    // another column after it.
    EXPECT_NE(r.output.find("/Sand\t"), std::string::npos) << r.output;
    EXPECT_NE(r.output.find("changed nothing"), std::string::npos) << r.output;
    EXPECT_EQ(ReadFile(Scene(scene)), Original(scene));
  }
}

TEST_F(DesignOnShippedScenes, ReplacePathChangesOnlyTheAreasKeys) {
  const Result r = Design(Scene("Game2").string() + " Colony/Unlocks ReplacePath Game2/Unlocks/ W9/Unlocks/");
  ASSERT_EQ(r.exitCode, 0) << r.output;
  // Every key under the prefix is an area's, but for the manager's own step value.
  std::string expected = Original("Game2");
  // Builds the expected file by hand from the shipped one, replacing the prefix in the raw text,
  // so that any other difference in the written file fails the comparison.
  int replaced = 0;
  for (auto at = expected.find("\"Game2/Unlocks/"); at != std::string::npos; at = expected.find("\"Game2/Unlocks/", at)) {
    // The 20 characters are the whole step key with both its quotes, so a longer key that merely
    // begins the same way would still be replaced.
    if (expected.compare(at, 20, "\"Game2/Unlocks/Step\"") != 0) {
      // Position at is the opening quote, so the replacement starts one further and covers the
      // five characters of "Game2".
      expected.replace(at + 1, 5, "W9");
      ++replaced;
    }
    // Moves past the quote just handled. The step key is left as it was and would otherwise be
    // found again at the same place without end.
    ++at;
  }
  // Pins the number of keys, so the comparison cannot pass merely because the search found nothing
  // to replace.
  EXPECT_EQ(replaced, 8);
  EXPECT_EQ(ReadFile(Scene("Game2")), expected);
  // The written scene still runs strict.
  const Result run = RunApp("run --strict --frames 30 --scene Game2 --content " + (root().path() / "content").string() +
                            " --save " + (root() / "save.sqlite"));
  EXPECT_EQ(run.exitCode, 0) << run.output;
}

TEST_F(DesignOnShippedScenes, AutoLinkFromASpreadsheetFileRebuildsTheChains) {
  // The temporary stream closes the file at the end of the statement, before the command reads it.
  // The rows end in carriage return and line feed, the last one too, and the command must still
  // accept the sheet, whereas a trailing break in a sheet given as text is refused in the next
  // test.
  std::ofstream(root() / "order.tsv") << "0\tWest Tunnel\t20\tLock\r\n1\tEast Tunnel\t30\tLock\r\n2\tOld Chamber\t40\tLock\r\n"
                                   << "3\tSide Gallery\t50\tLock\r\n";
  // The dry run comes first, on the unchanged copy: it must show the line it would write, marked
  // with a plus, and leave the file alone. The same command without the option then does the
  // writing.
  const Result dry = Design(Scene("Game").string() + " Colony/Unlocks AutoLink " + (root() / "order.tsv") + " --dry-run");
  ASSERT_EQ(dry.exitCode, 0) << dry.output;
  EXPECT_NE(dry.output.find("+      {\"name\": \"Unlocks\""), std::string::npos) << dry.output;
  EXPECT_EQ(ReadFile(Scene("Game")), Original("Game"));

  const Result r = Design(Scene("Game").string() + " Colony/Unlocks AutoLink " + (root() / "order.tsv"));
  ASSERT_EQ(r.exitCode, 0) << r.output;
  // One chain of chain A in step order and an empty chain B (the sheet names no area of chain B);
  // nothing else changes.
  std::string expected = Original("Game");
  // The sheet lists the areas in the order the shipped scene already has, so this chain stands on
  // both sides of the replacement and only the second chain differs.
  const std::string chainA =
      R"({"list": ["Colony/Unlocks/West Tunnel/Area", "Colony/Unlocks/East Tunnel/Area", "Colony/Unlocks/Old Chamber/Area", )"
      R"("Tutorial/Side Gallery/Area"]})";
  const std::string before = R"("unlockNodes": [)" + chainA + R"(, {"list": ["Tutorial/Upgrade Seal/Area"]}])";
  const auto at = expected.find(before);
  // Stops here if the shipped scene no longer holds exactly this text. Otherwise replace would be
  // called with npos and throw, hiding the real cause.
  ASSERT_NE(at, std::string::npos);
  expected.replace(at, before.size(), R"("unlockNodes": [)" + chainA + R"(, {"list": []}])");
  EXPECT_EQ(ReadFile(Scene("Game")), expected);
}

// Exit code 2 stands for a call with the wrong number of arguments, 1 for one that is well formed
// but fails on the scene, the object or the command.
TEST_F(DesignOnShippedScenes, RefusalsLeaveTheFileAsItWas) {
  struct Refusal {
    std::string args;
    int exitCode;
    std::string message;
  };
  const std::string game = Scene("Game").string();
  // The sheet given as text sits in single quotes, so the shell hands its tabs and line breaks
  // over as one argument. Its three rows end in a line break, which makes a fourth, empty row.
  const std::vector<Refusal> refusals{
      {game + " Colony/Nowhere GetPath", 1, "scenes/Game.json: no object 'Colony/Nowhere'"},
      {game + " Colony/Unlocks Fly", 1, "no component of 'Colony/Unlocks' offers a command 'Fly'; its components offer: UnlocksManager.AutoLink"},
      {game + " Colony/Unlocks ReplacePath Game", 2, "UnlocksManager.ReplacePath takes 2 arguments (ReplacePath FROM TO), not 1"},
      // A sheet given as text keeps its trailing line break: a row past the three areas.
      {game + " Colony/Unlocks AutoLink '0\tW\t1\tLock\n1\tE\t1\tLock\n2\tO\t1\tLock\n'", 1,
       "UnlocksManager.AutoLink on 'Colony/Unlocks' logged an error"},
      {(root() / "none.json") + " Colony GetPath", 1, "is no scene file"}};
  // The rows share one copy of the content. Each compares the scene with the original, so the next
  // one starts from an unchanged file.
  for (const Refusal& refusal : refusals) {
    SCOPED_TRACE(refusal.args);
    const Result r = Design(refusal.args);
    EXPECT_EQ(r.exitCode, refusal.exitCode) << r.output;
    if (refusal.exitCode != 0) {
      EXPECT_NE(r.output.find(refusal.message), std::string::npos) << r.output;
      EXPECT_NE(r.output.find("the file was left as it was"), std::string::npos) << r.output;
      EXPECT_EQ(ReadFile(Scene("Game")), Original("Game"));
    }
  }
}

// Needs no scene, so it does without the fixture and its copy of the content.
TEST(DesignCommand, ListsTheCommandsOfEachClass) {
  const Result r = RunApp("design --list", "2>/dev/null");
  EXPECT_EQ(r.exitCode, 0);
  // A line break inside an expected text ties a command to the class printed right above it.
  // UpdateMyPath is looked for with its indent alone, as it is not the first command under its
  // class.
  for (const char* line : {"UnlocksManager\n  AutoLink SHEET", "ItemBox\n  ReplacePath FROM TO", "  UpdateMyPath SUFFIX",
                           "Worker\n  AutoInitPath", "Star\n  Reset", "GDPRDialogTestController\n  Reset"}) {
    EXPECT_NE(r.output.find(line), std::string::npos) << line << "\n" << r.output;
  }
}

}  // namespace
