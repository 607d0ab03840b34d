// A scene file edited in place: only what changed is written, into the file's own text; a
// template copy's components change through overrides; what the file cannot say is refused;
// what is written reads back the same.
#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <functional>
#include <ostream>
#include <stdexcept>
#include <string>

#include "engine/content/ContentError.h"
#include "engine/content/SceneEdit.h"
#include "engine/core/Component.h"
#include "engine/core/GameObject.h"
#include "engine/testing/EngineFixture.h"

namespace engine {
namespace {

// Edits a scene through live objects and compares the text that comes back. SceneEdit builds the
// objects from kScene, a test changes them through ValueAt() or FindObject(), and WriteBack()
// turns the differences into text or throws ContentError. The component has fields of several
// kinds, so that numbers, strings, lists and references all pass through the writer. Template
// copies take their content from the Slot resource, which MakeContent() writes before the engine
// starts.
class EditedValue : public Component {
  ENGINE_COMPONENT(EditedValue)
 public:
  int count = 0;
  float weight = 0.5f;
  std::string key;
  std::vector<int> steps;
  // Written as the object's id if it has one, otherwise as its path.
  Handle<GameObject> target;
  // Written as the path of the object that holds the component, so it can only mean the first
  // EditedValue there.
  Handle<EditedValue> peer;
  void Fields(FieldVisitor& f) override {
    f("count", count);
    f("weight", weight);
    f("key", key);
    f("steps", steps);
    f("target", target);
    f("peer", peer);
  }
  void Awake() override { key = "woken"; }  // an edited scene never wakes
};

// Writes the template behind "Slot 1" and "Slot 2". Ant carries two components of one class on
// purpose, because an override can reach only the first; Box has a field value of its own.
std::filesystem::path MakeContent() {
  const auto root = std::filesystem::temp_directory_path() / ("scene-edit-test-" + std::to_string(::getpid()));
  std::filesystem::create_directories(root / "resources");
  std::ofstream(root / "resources" / "Slot.json") << R"({"template": {"name": "Slot",
    "components": [{"type": "EditedValue", "fields": {"count": 1}}],
    "children": [{"name": "Ant", "components": [{"type": "EditedValue"}, {"type": "EditedValue"}]},
                 {"name": "Box", "components": [{"type": "EditedValue", "fields": {"key": "box"}}]}]}})";
  return root;
}

// Laid out by hand, as the shipped scenes are: the layout must survive every edit.
constexpr const char* kScene = R"({"objects": [
  {"name": "Colony", "id": "colony", "components": [{"type": "EditedValue", "fields": {"count": 3,   "key": "a"}}], "children": [
      {"name": "Plain", "components": [{"type": "EditedValue"}]},
      {"name": "Slot 1", "template": "Slot", "overrides": [{"path": "Box", "type": "EditedValue", "fields": {"count": 7}}]},
      {"name": "Slot 2", "template": "Slot", "components": [{"type": "EditedValue", "id": "extra"}]}
  ]}
]}
)";

// The path joins object names with slashes, and the index follows the order of the components: in
// "Colony/Slot 2", 0 comes from the template and 1 is the one the scene adds. The cast is
// unchecked, so the index must exist and point at an EditedValue.
EditedValue& ValueAt(const SceneEdit& edit, const std::string& path, std::size_t index = 0) {
  GameObject* object = edit.FindObject(path);
  // ASSERT macros return void and cannot be used in a function that returns a reference; throwing
  // ends the test instead.
  if (!object) throw std::invalid_argument("no object " + path);
  return *static_cast<EditedValue*>(object->components()[index]);
}

class SceneEditTest : public testing::EngineFixture {
 protected:
  // The base class argument is evaluated first, so the template file exists before the engine is
  // given its content root.
  SceneEditTest() : EngineFixture(MakeContent()) { ComponentTypes::Register<EditedValue>(); }
  // The root is read from the engine, which still exists here because the base class is destroyed
  // after this body.
  ~SceneEditTest() override { std::filesystem::remove_all(engine().options().contentRoot); }

};

// One edit and the single stretch of text it may alter. The search takes the first match, so
// `from` must be long enough to hit the intended place first.
struct EditRow {
  std::string name;
  std::function<void(SceneEdit&)> change;
  std::string from;  // the part of the text that changes ...
  std::string to;    // ... and what it becomes; the rest stays byte for byte
};
// gtest calls it to name a row in its output, since a std::function has no readable form.
void PrintTo(const EditRow& row, std::ostream* out) { *out << row.name; }

// Takes only the parameter interface, because TestWithParam would bring in a second Test base
// beside the fixture's.
class SceneEditRowTest : public SceneEditTest, public ::testing::WithParamInterface<EditRow> {};

TEST_P(SceneEditRowTest, WritesOnlyTheChangeIntoTheFilesText) {
  const EditRow& row = GetParam();
  std::string written;
  {
    // The text is passed in directly and the path is just a label. The enclosing block destroys
    // this edit before the next one opens.
    SceneEdit edit(kScene, "scenes/Edit.json");
    row.change(edit);
    written = edit.WriteBack();
  }
  std::string expected = kScene;
  const auto at = expected.find(row.from);
  ASSERT_NE(at, std::string::npos) << row.from;
  expected.replace(at, row.from.size(), row.to);
  EXPECT_EQ(written, expected);
  // Written back a second time it stays as it is.
  SceneEdit again(written, "scenes/Edit.json");
  // A second pass without changes must add nothing, which also shows that the written text can be
  // read again.
  EXPECT_EQ(again.WriteBack(), written);
}

// The rows cover a replaced value, a new field, a new "fields" object, overrides old and new, and
// object properties. The first row keeps the three spaces behind "count": 3, which a writer that
// laid out the file anew would lose. The last lambda turns row names into test names, so they must
// be unique and hold only letters, digits or underscores.
INSTANTIATE_TEST_SUITE_P(
    Changes, SceneEditRowTest,
    ::testing::Values(
        EditRow{"AFieldGiven", [](SceneEdit& e) { ValueAt(e, "Colony").count = 4; }, R"("count": 3,)", R"("count": 4,)"},
        EditRow{"AFieldLeftToItsDefault", [](SceneEdit& e) { ValueAt(e, "Colony").weight = 0.1f; },
                R"("key": "a"}}])", R"("key": "a", "weight": 0.1}}])"},
        EditRow{"AComponentWithoutFields", [](SceneEdit& e) { ValueAt(e, "Colony/Plain").steps = {1, 2}; },
                R"({"type": "EditedValue"}]},)", R"({"type": "EditedValue", "fields": {"steps": [1, 2]}}]},)"},
        EditRow{"AReferenceByIdAndByPath",
                [](SceneEdit& e) {
                  // Colony has an id, so the reference becomes "colony"; the Ant below has none
                  // and is written by its path. The new fields come out as peer, then target,
                  // although Fields() visits them the other way round.
                  ValueAt(e, "Colony/Plain").target = e.FindObject("Colony");
                  ValueAt(e, "Colony/Plain").peer = &ValueAt(e, "Colony/Slot 1/Ant");
                },
                R"({"type": "EditedValue"}]},)",
                R"({"type": "EditedValue", "fields": {"peer": "Colony/Slot 1/Ant", "target": "colony"}}]},)"},
        EditRow{"ACopysExistingOverride", [](SceneEdit& e) { ValueAt(e, "Colony/Slot 1/Box").count = 8; },
                R"("count": 7)", R"("count": 8)"},
        EditRow{"ACopysNewOverride", [](SceneEdit& e) { ValueAt(e, "Colony/Slot 1/Ant").key = "k"; },
                R"("fields": {"count": 7}}])", R"("fields": {"count": 7}}, {"path": "Ant", "type": "EditedValue", "fields": {"key": "k"}}])"},
        EditRow{"ACopyWithoutOverrides", [](SceneEdit& e) { ValueAt(e, "Colony/Slot 2").count = 2; },
                R"("id": "extra"}]})", R"("id": "extra"}], "overrides": [{"type": "EditedValue", "fields": {"count": 2}}]})"},
        EditRow{"AComponentAddedToACopy", [](SceneEdit& e) { ValueAt(e, "Colony/Slot 2", 1).count = 5; },
                R"("id": "extra"})", R"("id": "extra", "fields": {"count": 5}})"},
        EditRow{"AnObjectRenamedAndHidden",
                [](SceneEdit& e) {
                  e.FindObject("Colony/Plain")->SetName("Renamed");
                  // Lookup follows the live names, so after the rename the object is found only
                  // under its new path.
                  e.FindObject("Colony/Renamed")->SetActive(false);
                },
                R"({"name": "Plain", "components": [{"type": "EditedValue"}]})",
                R"({"name": "Renamed", "components": [{"type": "EditedValue"}], "active": false})"},
        EditRow{"ACopyMoved", [](SceneEdit& e) { e.FindObject("Colony/Slot 2")->transform().SetLocalPosition({1.5f, 0, 2}); },
                R"("id": "extra"}]})", R"("id": "extra"}], "transform": {"position": [1.5, 0.0, 2.0]}})"}),
    [](const ::testing::TestParamInfo<EditRow>& row) { return row.param.name; });

TEST_F(SceneEditTest, NothingChangedLeavesTheTextAsItWasAndNothingWakes) {
  SceneEdit edit(kScene, "scenes/Edit.json");
  // Awake() would have replaced this with "woken", so the value from the file proves that it did
  // not run.
  EXPECT_EQ(ValueAt(edit, "Colony").key, "a");
  // Hidden and shown again, a root would wake its whole tree in a scene that runs.
  edit.FindObject("Colony")->SetActive(false);
  edit.FindObject("Colony")->SetActive(true);
  EXPECT_EQ(ValueAt(edit, "Colony").key, "a");
  EXPECT_EQ(ValueAt(edit, "Colony/Plain").key, "");
  // Hiding and showing cancel out, so no "active" entry may appear: the final state counts, not
  // the calls made.
  EXPECT_EQ(edit.WriteBack(), kScene);
}

// The changes themselves go through, and the refusal comes only from WriteBack().
TEST_F(SceneEditTest, RefusesWhatTheFileCannotSay) {
  struct Refusal {
    std::string name;
    std::function<void(SceneEdit&)> change;
    std::string message;
  };
  // Overrides name an object by path and a component by class, so the second EditedValue on Ant
  // has no address, whether as a target of an override or of a reference. The first message
  // already says "Crate", because it uses the object's name at the time of writing.
  const std::vector<Refusal> refusals{
      {"RenamedInsideACopy", [](SceneEdit& e) { e.FindObject("Colony/Slot 1/Box")->SetName("Crate"); },
       "object 'Colony/Slot 1/Crate': it comes from a template copy"},
      {"TheSecondOfItsClassInACopy", [](SceneEdit& e) { ValueAt(e, "Colony/Slot 1/Ant", 1).count = 1; },
       "reaches only the object's first EditedValue"},
      {"AReferenceToTheSecondOfItsClass", [](SceneEdit& e) { ValueAt(e, "Colony/Plain").peer = &ValueAt(e, "Colony/Slot 1/Ant", 1); },
       "field 'peer': a reference to the second EditedValue of 'Colony/Slot 1/Ant' cannot be written"},
      {"AnObjectAdded", [](SceneEdit& e) { GameObject::Create("New")->SetParent(e.FindObject("Colony"), false); },
       "objects or components were added, removed or moved"}};
  for (const Refusal& refusal : refusals) {
    SCOPED_TRACE(refusal.name);
    // A new edit for each row keeps one refused change from causing the next refusal.
    SceneEdit edit(kScene, "scenes/Edit.json");
    refusal.change(edit);
    try {
      (void)edit.WriteBack();
      ADD_FAILURE() << "written back";
    } catch (const ContentError& error) {
      EXPECT_NE(std::string(error.what()).find(refusal.message), std::string::npos) << error.what();
    }
  }
}

}  // namespace
}  // namespace engine
