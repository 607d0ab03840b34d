// Scene objects made from object templates: each copy is its own tree, takes the entry's name
// and pose, and can have fields of its inner components set by overrides.
#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>

#include "engine/core/Component.h"
#include "engine/content/Content.h"
#include "engine/content/ContentError.h"
#include "engine/content/Fields.h"
#include "engine/content/Resources.h"
#include "engine/core/Find.h"
#include "engine/testing/EngineFixture.h"

namespace engine {
namespace {

// Builds scenes from JSON text whose entries name object templates, then checks the resulting
// objects, their fields and the errors for broken entries. The template files are written to a
// temporary folder before the engine fixture is constructed, and the two component classes the
// JSON names are registered before a test loads anything. Tests then look objects up by the
// hierarchy path of their Counter, so an object without one can't be found that way. The error
// cases share the same fixture and content, one row of a table per test.
class Counter : public Component {
  ENGINE_COMPONENT(Counter)
 public:
  int value = 0;
  std::string key;
  Handle<Counter> partner;
  // The names given here are the keys accepted under "fields" in the JSON; a key that isn't
  // visited, such as "colour" in the UnknownField case, makes the load fail.
  void Fields(FieldVisitor& f) override {
    f("value", value);
    f("key", key);
    f("partner", partner);
  }
};

// Holds references from the scene into template copies. The Ants/Slot template has no Pack, which
// the MissingComponent case relies on.
class Pack : public Component {
  ENGINE_COMPONENT(Pack)
 public:
  std::vector<Handle<Counter>> members;
  void Fields(FieldVisitor& f) override { f("members", members); }
};

// Writes every template the tests use and returns the content root. The process id in the folder
// name keeps test processes running at the same time out of each other's files.
std::filesystem::path MakeContent() {
  const auto root = std::filesystem::temp_directory_path() / ("template-test-" + std::to_string(::getpid()));
  std::filesystem::create_directories(root / "scenes");
  std::filesystem::create_directories(root / "resources" / "Ants");
  // The stream is a temporary, so the file is flushed and closed when the statement ends. It
  // doesn't create folders, so a file's folder must exist before the call.
  auto write = [&](const std::filesystem::path& file, const char* text) { std::ofstream(root / file) << text; };
  // A slot whose counter points at its own ant's counter.
  write("resources/Ants/Slot.json", R"({"template": {"name": "Slot", "transform": {"position": [0, 0, 1]},
    "components": [{"type": "Counter", "fields": {"value": 1, "key": "slot", "partner": "Slot/Ant"}}],
    "children": [{"name": "Ant", "components": [{"type": "Counter", "fields": {"value": 2, "key": "ant"}}]}]}})");
  // The nested copy is called First, while the partner path inside Ants/Slot still starts with
  // "Slot": the reference has to resolve although the copy has another name.
  write("resources/Ants/Room.json", R"({"template": {"name": "Room",
    "children": [{"name": "First", "template": "Ants/Slot"}]}})");
  write("resources/Loop.json", R"({"template": {"name": "Loop", "children": [{"name": "Inner", "template": "Loop"}]}})");
  // Chain/0 holds a copy of Chain/1, which holds one of Chain/2, ... down to Chain/32.
  std::filesystem::create_directories(root / "resources" / "Chain");
  // The bound is inclusive, so there is one file more than the limit: with 32 levels, Chain/0 to
  // Chain/32 are 33 templates. Starting at Chain/1 just fits and starting at Chain/0 is one too
  // many.
  for (int i = 0; i <= kMaxTemplateDepth; ++i) {
    const std::string inner = i < kMaxTemplateDepth ? R"(, "children": [{"template": "Chain/)" + std::to_string(i + 1) + R"("}])" : "";
    write("resources/Chain/" + std::to_string(i) + ".json",
          (R"({"template": {"name": "Link)" + std::to_string(i) + R"(", "components": [{"type": "Counter"}])" + inner + "}}").c_str());
  }
  // A room of 1000 objects.
  std::string room = R"({"template": {"name": "Room", "components": [{"type": "Counter"}], "children": [)";
  // Starts at 1 because the room's root counts too: 1 + 999 cells = 1000 objects.
  for (int i = 1; i < 1000; ++i) room += std::string(i > 1 ? ", " : "") + R"({"name": "Cell"})";
  write("resources/Room.json", (room + "]}}").c_str());
  return root;
}

class TemplateInstanceTest : public testing::EngineFixture {
 protected:
  // MakeContent runs as the base class's argument, so the files are on disk before the engine
  // fixture is constructed.
  TemplateInstanceTest() : EngineFixture(MakeContent()) {
    ComponentTypes::Register<Counter>();
    ComponentTypes::Register<Pack>();
  }
  // Runs before the base destructor, so the engine still exists to unload its scenes and to give
  // the folder's path.
  ~TemplateInstanceTest() override {
    engine().scenes().UnloadAll();
    std::filesystem::remove_all(engine().options().contentRoot);
  }
  // Returns the first Counter whose object has this path, or nullptr if there is none, so check
  // the result before reading through it.
  static Counter* CounterAt(const std::string& path) {
    for (Counter* counter : FindObjectsOfType<Counter>(true)) {
      if (counter->gameObject()->Path() == path) return counter;
    }
    return nullptr;
  }
};

// Left replaces only the position, while Right adds an id, overrides, a component and a child. The
// five Counters expected at the end are Left, Left/Ant, Right, Right/Ant and Right/Extra.
TEST_F(TemplateInstanceTest, CopiesAreSeparateTreesWithTheirOwnNamesPosesAndOverrides) {
  LoadSceneText(R"({"objects": [{"name": "Colony", "components": [{"type": "Pack", "fields": {
      "members": ["Colony/Left", "Colony/Right/Ant", "right"]}}],
    "children": [
      {"name": "Left", "template": "Ants/Slot", "transform": {"position": [-3, 0, 0]}},
      {"name": "Right", "id": "right", "template": "Ants/Slot",
       "overrides": [{"path": "Ant", "type": "Counter", "fields": {"key": "right ant", "value": 9}},
                     {"type": "Counter", "fields": {"value": 5}}],
       "components": [{"type": "Pack"}],
       "children": [{"name": "Extra", "components": [{"type": "Counter"}]}]}]}]})");

  Counter* left = CounterAt("Colony/Left");
  Counter* right = CounterAt("Colony/Right");
  ASSERT_NE(left, nullptr);
  ASSERT_NE(right, nullptr);
  // Each copy's inner reference points into that copy.
  EXPECT_EQ(left->partner.Get(), CounterAt("Colony/Left/Ant"));
  EXPECT_EQ(right->partner.Get(), CounterAt("Colony/Right/Ant"));
  // The entry's pose replaces the template's only where given.
  EXPECT_EQ(left->transform().localPosition(), Vector3(-3, 0, 0));
  EXPECT_EQ(right->transform().localPosition(), Vector3(0, 0, 1));
  // Overrides change one copy only.
  EXPECT_EQ(right->value, 5);
  EXPECT_EQ(CounterAt("Colony/Right/Ant")->key, "right ant");
  EXPECT_EQ(CounterAt("Colony/Right/Ant")->value, 9);
  EXPECT_EQ(left->value, 1);
  EXPECT_EQ(CounterAt("Colony/Left/Ant")->key, "ant");
  // Added parts, and scene references into copies by path and by id.
  EXPECT_NE(right->gameObject()->GetComponent<Pack>(), nullptr);
  EXPECT_NE(CounterAt("Colony/Right/Extra"), nullptr);
  const Pack* pack = FindObjectOfType<Pack>();
  // Two Packs are loaded, and only Colony's has members. The size check stops the test before the
  // indexing below if the other one was found.
  ASSERT_EQ(pack->members.size(), 3u);
  EXPECT_EQ(pack->members[0].Get(), left);
  EXPECT_EQ(pack->members[1].Get(), CounterAt("Colony/Right/Ant"));
  EXPECT_EQ(pack->members[2].Get(), right);
  // The template itself stays out of the scene.
  EXPECT_EQ(FindObjectsOfType<Counter>(true).size(), 5u);
}

// The outer entry has no name and becomes "Room" from its template; the inner one gives "First",
// which wins over the template's "Slot".
TEST_F(TemplateInstanceTest, TemplatesNestAndTakeTheirNameWhenTheEntryGivesNone) {
  LoadSceneText(R"({"objects": [{"template": "Ants/Room"}]})");
  Counter* slot = CounterAt("Room/First");
  ASSERT_NE(slot, nullptr);
  EXPECT_EQ(slot->partner.Get(), CounterAt("Room/First/Ant"));
}

TEST_F(TemplateInstanceTest, EachReadCopiesTheTemplateAsItIsThen) {
  LoadSceneText(R"({"objects": [{"name": "First", "template": "Ants/Slot"}]})");
  EXPECT_EQ(CounterAt("First")->value, 1);
  // Code changed the template after the first read: later reads copy it as changed.
  engine().resources().Load<GameObject>("Ants/Slot")->GetComponent<Counter>()->value = 7;
  LoadSceneText(R"({"objects": [{"name": "Second", "template": "Ants/Slot"}, {"name": "Third", "template": "Ants/Slot"}]})");
  ASSERT_NE(CounterAt("Second"), nullptr);
  ASSERT_NE(CounterAt("Third"), nullptr);
  EXPECT_EQ(CounterAt("Second")->value, 7);
  EXPECT_EQ(CounterAt("Third")->value, 7);
  // Copies of one read are still their own trees.
  EXPECT_EQ(CounterAt("Second")->partner.Get(), CounterAt("Second/Ant"));
  EXPECT_EQ(CounterAt("Third")->partner.Get(), CounterAt("Third/Ant"));
  // Both ants start at 2 from the template. If the two entries shared a tree, this write would
  // show up in Third as 3.
  CounterAt("Second/Ant")->value = 3;
  EXPECT_EQ(CounterAt("Third/Ant")->value, 2);
}

struct BrokenCase {
  const char* name;
  const char* scene;
  const char* message;
};

// GoogleTest finds this by argument-dependent lookup, so it must stay in BrokenCase's namespace.
// Failures then show the row's name instead of its raw bytes.
void PrintTo(const BrokenCase& row, std::ostream* out) { *out << row.name; }

// Chain/1 to Chain/32 are 32 nested templates with one Counter each, so the number of Counters
// equals the depth reached.
TEST_F(TemplateInstanceTest, TemplatesNestUpToTheDepthLimit) {
  LoadSceneText(R"({"objects": [{"template": "Chain/1"}]})");
  EXPECT_EQ(FindObjectsOfType<Counter>(true).size(), static_cast<std::size_t>(kMaxTemplateDepth));
}

// Colony and 99 groups of 1 + 1000 objects make 1 + 99 * 1001 = 99100. Counting the template entry
// as a single object would stay under 100000; only counting its whole copy, 100100 in all, goes
// over.
TEST_F(TemplateInstanceTest, AReadBuildsNoMoreObjectsThanTheLimitCopiesIncluded) {
  // 99100 objects in 99 groups, then the room's 1000 over the limit: refused before the copy.
  std::string scene = R"({"objects": [{"name": "Colony", "children": [)";
  for (int group = 0; group < 99; ++group) {
    scene += R"({"name": "Group", "children": [)";
    for (int i = 0; i < 1000; ++i) scene += std::string(i > 0 ? ", " : "") + R"({"name": "Cell"})";
    // The trailing comma is valid after the last group too, because the template entry is appended
    // as Colony's final child.
    scene += "]}, ";
  }
  try {
    LoadSceneText(scene + R"({"template": "Room"}]}]})");
    FAIL() << "loaded";
  } catch (const ContentError& e) {
    EXPECT_STREQ(e.what(), "scenes/Test.json: object 'Colony/?': the file builds more than 100000 objects, those of "
                           "its template copies included");
  }
  // The room's root carries the only Counter in this scene, so finding none shows that no copy of
  // it was left behind.
  EXPECT_TRUE(FindObjectsOfType<Counter>(true).empty());
}

class TemplateErrorTest : public TemplateInstanceTest, public ::testing::WithParamInterface<BrokenCase> {};

// Each row's message is searched for as a part of the error text, so it may leave out the file
// name or other details.
TEST_P(TemplateErrorTest, BrokenEntriesNameWhatAndWhereAndLeaveNothing) {
  try {
    LoadSceneText(GetParam().scene);
    FAIL() << "loaded";
  } catch (const ContentError& e) {
    EXPECT_NE(std::string(e.what()).find(GetParam().message), std::string::npos) << "message: " << e.what();
  }
  // Matters most for BrokenLaterEntry: entry A is valid and its template has two Counters, yet
  // nothing of it may remain once B fails.
  EXPECT_TRUE(FindObjectsOfType<Counter>(true).empty());
}

// The last argument turns each row's name into the test's name, so names must be unique and use
// only letters, digits and underscores.
INSTANTIATE_TEST_SUITE_P(
    Cases, TemplateErrorTest,
    ::testing::Values(
        BrokenCase{"UnknownTemplate", R"({"objects": [{"name": "A", "template": "Ants/Nothing"}]})",
                   "object 'A': no object template named 'Ants/Nothing'"},
        BrokenCase{"MissingPath",
                   R"({"objects": [{"name": "A", "template": "Ants/Slot",
                       "overrides": [{"path": "Leg", "type": "Counter", "fields": {}}]}]})",
                   "object 'A/Leg': the template has no object at this path"},
        BrokenCase{"MissingComponent",
                   R"({"objects": [{"name": "A", "template": "Ants/Slot",
                       "overrides": [{"path": "Ant", "type": "Pack", "fields": {}}]}]})",
                   "the object has no such component"},
        BrokenCase{"UnknownField",
                   R"({"objects": [{"name": "A", "template": "Ants/Slot",
                       "overrides": [{"path": "Ant", "type": "Counter", "fields": {"colour": 1}}]}]})",
                   "colour"},
        BrokenCase{"OverridesWithoutTemplate", R"({"objects": [{"name": "A", "overrides": []}]})",
                   "'overrides' needs a 'template'"},
        BrokenCase{"TemplateContainsItself", R"({"objects": [{"name": "A", "template": "Loop"}]})",
                   "contains itself"},
        BrokenCase{"TemplatesNestedTooDeep", R"({"objects": [{"template": "Chain/0"}]})",
                   "resources/Chain/32.json: templates inside templates deeper than 32 levels (from 'Chain/0')"},
        BrokenCase{"BrokenLaterEntry",
                   R"({"objects": [{"name": "A", "template": "Ants/Slot"}, {"name": "B", "components": [{"type": "Nope"}]}]})",
                   "unknown component class 'Nope'"}),
    [](const ::testing::TestParamInfo<BrokenCase>& row) { return std::string(row.param.name); });

}  // namespace
}  // namespace engine
