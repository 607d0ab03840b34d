// Reading scenes from content, copying object trees, and the errors broken content gives.
#include <gtest/gtest.h>

#include "engine/core/Component.h"
#include "engine/content/ContentJson.h"
#include "engine/content/Fields.h"
#include "engine/core/Find.h"
#include "engine/testing/EngineFixture.h"

namespace engine {
namespace {

// Checks how scenes are loaded from JSON text, how Instantiate copies object trees, and which
// error texts bad content gives. Critter has fields of many kinds, and its Fields method ties them
// to JSON keys; the loader fills them, resolves references once the whole file is read, and only
// then lets Awake run. ContentTest registers the component classes in its constructor, before a
// test loads a scene. kColony feeds the tests of good content, while a table of BrokenCase rows
// drives one parameterised test that loads a good scene first and a bad one after it. The last two
// tests probe the nesting limit and the ends of bounded fields.
enum class Mood { Calm, Angry, Sleepy };
}  // namespace
}  // namespace engine
// The names must stand in the order of the enumerators, because content may give either form:
// "Angry" reads as Mood::Angry, and the number 2 reads as Mood::Sleepy, counting from zero. A
// number past the last name, such as 9, is refused as out of range.
ENGINE_ENUM(engine::Mood, "Calm", "Angry", "Sleepy");

namespace engine {
namespace {

// A plain record, not a component, used as the element type of Critter::legs. The defaults matter:
// an element read from {"length": 2} keeps joints at 2, and one read from {"joints": 3} keeps
// length at 1.
struct Leg {
  float length = 1;
  int joints = 2;
  // Not virtual and no override, since a record has no base class; the method only needs this name
  // and signature to be used for the elements of a list.
  void Fields(FieldVisitor& f) {
    f("length", length);
    f("joints", joints);
  }
};

// The defaults differ from the values kColony gives the Queen (count 7 against 3, brave false
// against true, and so on), so a field that the loader skipped would show up as a failed check.
class Critter : public Component {
  ENGINE_COMPONENT(Critter)
 public:
  int count = 7;
  float speed = 1.5f;
  bool brave = false;
  std::string label = "none";
  Mood mood = Mood::Calm;
  Vector3 home{0, 0, 0};
  Color tint = Color::White;
  std::vector<Leg> legs;
  Handle<GameObject> friendObject;
  // The reference text may name an object by id or path, and then the first Critter on that object
  // is taken, or it may be the id of a component. An object without a Critter gives the error
  // "does not name a Critter".
  Handle<Critter> rival;
  std::vector<Handle<Critter>> pack;
  int eggs = 0;                // a count
  std::vector<int> clutches;   // counts of at least one
  Vector3 burrow{1, 1, 1};     // a size

  // The texts are the keys looked up in the "fields" record and the names shown in errors. A
  // member without a line here cannot be set from content: its key would be reported as an unknown
  // field.
  void Fields(FieldVisitor& f) override {
    f("count", count);
    f("speed", speed);
    f("brave", brave);
    f("label", label);
    f("mood", mood);
    f("home", home);
    f("tint", tint);
    f("legs", legs);
    f("friendObject", friendObject);
    f("rival", rival);
    f("pack", pack);
    f("eggs", eggs, AtLeast(0));
    // The bound holds for the elements, not for the length of the list: [2, 0] fails with the
    // place 'clutches[1]'.
    f("clutches", clutches, AtLeast(1));
    // The bound is applied to the vector's numbers one by one, so [1, 1e6, 1] fails because of its
    // middle number. The error names 'burrow' without an index.
    f("burrow", burrow, Between(0, 100));
  }
  // Records what Awake could see. The count of the rival means the reference was already resolved,
  // -1 means there was no rival, and the initial -2 means Awake has not run.
  void Awake() override { awakeRivalCount = rival ? rival->count : -1; }
  int awakeRivalCount = -2;
};

// Has no fields of its own; the tests use it as something to count, to see that a loaded scene is
// still there.
class Marker : public Component {
  ENGINE_COMPONENT(Marker)
};

// Declares one field twice, as a class and its base may both do.
class Twin : public Component {
  ENGINE_COMPONENT(Twin)
 public:
  int count = 0;
  void Fields(FieldVisitor& f) override {
    f("count", count);
    // The second visit makes two visits in total, as many as there are keys in {"count": 1,
    // "cout": 2}. Comparing those two numbers would therefore miss 'cout', and a table row below
    // expects it to be reported all the same.
    f("count", count);
  }
};

class ContentTest : public testing::EngineFixture {
 protected:
  // Content names components by class name, and a name that is not registered is a load error, so
  // this has to happen before the first LoadSceneText.
  ContentTest() {
    ComponentTypes::Register<Critter>();
    ComponentTypes::Register<Marker>();
    ComponentTypes::Register<Twin>();
  }
};

// The Queen refers to the Worker, which comes later in the text, so references can only be
// resolved after reading. The three ways to name a target all occur: a path ("Colony/Worker"), an
// object id ("worker") and a component id ("queenCritter"). The Worker is inactive and its Critter
// is disabled as well, which lets the tests tell the two flags apart.
constexpr const char* kColony = R"({"objects": [
  {"name": "Colony", "children": [
    {"name": "Queen", "id": "queen", "tag": "Boss", "layer": "UI",
     "transform": {"position": [1, 2, 3], "rotation": [0, 90, 0], "scale": [2, 2, 2]},
     "components": [{"type": "Critter", "id": "queenCritter", "fields": {
        "count": 3, "speed": 2.5, "brave": true, "label": "her", "mood": "Angry", "home": [4, 5, 6],
        "tint": "#FF000080", "legs": [{"length": 2}, {"joints": 3}], "rival": "Colony/Worker",
        "friendObject": "worker", "pack": ["queen", "worker"]}}]},
    {"name": "Worker", "id": "worker", "active": false,
     "components": [{"type": "Critter", "enabled": false, "fields": {"mood": 2, "rival": "queenCritter"}},
                    {"type": "Marker"}]}
  ]}
]})";

TEST_F(ContentTest, SceneFileSetsEveryKindOfFieldAndResolvesReferences) {
  Scene& scene = LoadSceneText(kColony);
  ASSERT_EQ(scene.rootCount(), 1u);
  GameObject* queen = scene.GetRootGameObjects()[0]->FindChild("Queen");
  GameObject* worker = scene.GetRootGameObjects()[0]->FindChild("Worker");
  // Stops the test here if a child is missing, since both pointers are dereferenced below.
  ASSERT_TRUE(queen && worker);
  auto* q = queen->GetComponent<Critter>();
  auto* w = worker->GetComponent<Critter>();
  EXPECT_EQ(queen->tag(), "Boss");
  // Content gives the layer by name, "UI", and the object stores its number.
  EXPECT_EQ(queen->layer(), 5);
  EXPECT_FLOAT_EQ(queen->transform().position().z, 3.0f);
  // A turn of 90 degrees about y takes the forward direction from +z to +x. The tolerance allows
  // for rounding in the rotation.
  EXPECT_NEAR(queen->transform().forward().x, 1.0f, 1e-5f);
  EXPECT_FLOAT_EQ(queen->transform().localScale().y, 2.0f);
  EXPECT_EQ(q->count, 3);
  EXPECT_FLOAT_EQ(q->speed, 2.5f);
  EXPECT_TRUE(q->brave);
  EXPECT_EQ(q->label, "her");
  EXPECT_EQ(q->mood, Mood::Angry);
  EXPECT_EQ(q->home, Vector3(4, 5, 6));
  EXPECT_FLOAT_EQ(q->tint.r, 1.0f);
  // The last two hex digits are the alpha: 0x80 is 128, and 128 / 255 is about 0.502.
  EXPECT_NEAR(q->tint.a, 128.0f / 255.0f, 1e-6f);
  ASSERT_EQ(q->legs.size(), 2u);
  EXPECT_FLOAT_EQ(q->legs[0].length, 2.0f);
  EXPECT_EQ(q->legs[0].joints, 2);  // missing field keeps its default
  EXPECT_EQ(q->legs[1].joints, 3);
  EXPECT_EQ(q->rival.Get(), w);       // a path names the object; its first Critter is taken
  EXPECT_EQ(q->friendObject.Get(), worker);
  ASSERT_EQ(q->pack.size(), 2u);
  // "queen" is the id of the object that holds this very Critter, so an object may refer to
  // itself.
  EXPECT_EQ(q->pack[0].Get(), q);
  // The Worker's mood is given as the number 2 instead of a name.
  EXPECT_EQ(w->mood, Mood::Sleepy);
  EXPECT_EQ(w->rival.Get(), q);  // a component id
  EXPECT_FALSE(w->enabled());
  EXPECT_FALSE(worker->activeSelf());
  EXPECT_EQ(w->count, 7);  // no field given: default
  // References are in place before any Awake runs.
  EXPECT_EQ(q->awakeRivalCount, 7);
  EXPECT_EQ(w->awakeRivalCount, -2);  // hidden: not awoken yet
}

// References to something inside the copied tree must lead to the matching part of the copy, and
// references to something outside must stay as they are. The first half copies the whole colony,
// where both ends of a reference are inside; the second copies the Queen alone, where the Worker
// is outside.
TEST_F(ContentTest, InstantiateCopiesFieldsAndRepointsInnerReferences) {
  Scene& scene = LoadSceneText(kColony);
  GameObject* colony = scene.GetRootGameObjects()[0];
  GameObject* queen = colony->FindChild("Queen");
  GameObject* copy = Instantiate(*colony);
  // Only the root of the copy gets the suffix; the children keep their names, which is why
  // FindChild still finds "Queen" and "Worker" below it.
  EXPECT_EQ(copy->name(), "Colony(Clone)");
  GameObject* queenCopy = copy->FindChild("Queen");
  GameObject* workerCopy = copy->FindChild("Worker");
  ASSERT_TRUE(queenCopy && workerCopy);
  auto* q = queenCopy->GetComponent<Critter>();
  EXPECT_EQ(q->label, "her");
  EXPECT_EQ(q->legs.size(), 2u);
  EXPECT_EQ(q->rival.Get(), workerCopy->GetComponent<Critter>());  // inside the copy
  EXPECT_EQ(q->pack[0].Get(), q);
  EXPECT_FALSE(workerCopy->activeSelf());
  EXPECT_FALSE(workerCopy->GetComponent<Critter>()->enabled());
  EXPECT_TRUE(queenCopy->transform().position() == queen->transform().position());

  // A copy of one object keeps references that point outside it.
  GameObject* single = Instantiate(*queen);
  // The Queen's two kinds of reference part ways here: rival still points at the original Worker,
  // while pack[0] moves to the copy.
  auto* s = single->GetComponent<Critter>();
  EXPECT_EQ(s->rival.Get(), colony->FindChild("Worker")->GetComponent<Critter>());
  EXPECT_EQ(s->pack[0].Get(), s);  // self reference re-pointed to the copy
  EXPECT_EQ(single->transform().position(), queen->transform().position());
  EXPECT_EQ(single->scene(), &scene);
  // Five Critters exist by now, but the two on the inactive Workers are left out, because the call
  // does not ask for hidden objects.
  EXPECT_EQ(FindObjectsOfType<Critter>().size(), 3u);  // the original queen, the copy's, the single copy
}

// One row of the table: a label, the content to load, and a piece of text that the error must
// contain. The piece need not be the whole message.
struct BrokenCase {
  const char* what;
  const char* json;
  const char* message;
};

// GoogleTest finds this by argument-dependent lookup, so it has to stay in the namespace of
// BrokenCase. It makes a failing row show its label instead of the raw bytes of the struct.
void PrintTo(const BrokenCase& c, std::ostream* os) { *os << c.what; }

// `lists` lists inside each other in a field, six levels below the top of the file.
std::string NestedLists(int lists) {
  // Counting the top record as level 1, "fields" is level 6 and the first list is level 7, so the
  // innermost list lies at level 6 + lists. The closing brackets match the opening ones, which
  // keeps the text valid JSON at every depth.
  return R"({"objects": [{"name": "A", "components": [{"type": "Critter", "fields": {"legs": )" + std::string(lists, '[') +
         std::string(lists, ']') + "}}]}]}";
}

// The leading :: is needed: inside namespace engine a plain testing:: means engine::testing, where
// EngineFixture lives, and not GoogleTest.
class BrokenContentTest : public ContentTest, public ::testing::WithParamInterface<BrokenCase> {};

TEST_P(BrokenContentTest, FailsWithFileObjectAndFieldAndKeepsTheLoadedScene) {
  // This scene has to load without error and stay the active one. Its Marker and its address are
  // what the checks after the failed load look for.
  Scene& before = LoadSceneText(R"({"objects": [{"name": "Keep", "components": [{"type": "Marker"}]}]})", "Before");
  try {
    // The second argument becomes the file name in messages, here "scenes/Broken.json".
    LoadSceneText(GetParam().json, "Broken");
    // FAIL returns from the test, so the checks on the kept scene are not reached when the bad
    // content loads without an error.
    FAIL() << "no error for " << GetParam().what;
  } catch (const ContentError& e) {
    EXPECT_NE(std::string(e.what()).find(GetParam().message), std::string::npos) << e.what();
  }
  // Comparing addresses shows that the scene is the same object as before, not one loaded again.
  EXPECT_EQ(engine().scenes().GetActiveScene(), &before);
  EXPECT_EQ(FindObjectsOfType<Marker>(true).size(), 1u);  // nothing half-made stays behind
  EXPECT_EQ(engine().scenes().sceneCount(), 1);
}

INSTANTIATE_TEST_SUITE_P(
    Table, BrokenContentTest,
    ::testing::Values(
        BrokenCase{"bad json", R"({"objects": [)", "scenes/Broken.json: not valid JSON"},
        BrokenCase{"unknown class", R"({"objects": [{"name": "A", "components": [{"type": "Nope"}]}]})",
                   "scenes/Broken.json: object 'A': component Nope: unknown component class 'Nope'"},
        BrokenCase{"unknown field",
                   R"({"objects": [{"name": "A", "children": [{"name": "B", "components": [{"type": "Critter", "fields": {"cout": 1}}]}]}]})",
                   "scenes/Broken.json: object 'A/B': component Critter: field 'cout': unknown field"},
        BrokenCase{"unknown field beside one read twice",
                   R"({"objects": [{"name": "A", "components": [{"type": "Twin", "fields": {"count": 1, "cout": 2}}]}]})",
                   "object 'A': component Twin: field 'cout': unknown field"},
        BrokenCase{"wrong type", R"({"objects": [{"name": "A", "components": [{"type": "Critter", "fields": {"count": "x"}}]}]})",
                   "object 'A': component Critter: field 'count': expected a whole number"},
        BrokenCase{"fraction for int", R"({"objects": [{"name": "A", "components": [{"type": "Critter", "fields": {"count": 1.5}}]}]})",
                   "field 'count': expected a whole number"},
        BrokenCase{"bad enum", R"({"objects": [{"name": "A", "components": [{"type": "Critter", "fields": {"mood": "Happy"}}]}]})",
                   "field 'mood': unknown value 'Happy'"},
        BrokenCase{"enum out of range", R"({"objects": [{"name": "A", "components": [{"type": "Critter", "fields": {"mood": 9}}]}]})",
                   "field 'mood': value out of range"},
        BrokenCase{"nested record field",
                   R"({"objects": [{"name": "A", "components": [{"type": "Critter", "fields": {"legs": [{}, {"length": true}]}}]}]})",
                   "field 'legs[1].length': expected a number"},
        BrokenCase{"unknown field of a later list element",
                   R"({"objects": [{"name": "A", "components": [{"type": "Critter", "fields": {"legs": [{"length": 2}, {"lenght": 2}]}}]}]})",
                   "object 'A': component Critter: field 'legs[1].lenght': unknown field"},
        BrokenCase{"dangling reference in a list",
                   R"({"objects": [{"name": "A", "components": [{"type": "Critter", "fields": {"pack": ["A", "ghost"]}}]}]})",
                   "object 'A': component Critter: field 'pack[1]': reference 'ghost' names nothing in this file"},
        BrokenCase{"dangling reference", R"({"objects": [{"name": "A", "components": [{"type": "Critter", "fields": {"rival": "ghost"}}]}]})",
                   "object 'A': component Critter: field 'rival': reference 'ghost' names nothing in this file"},
        BrokenCase{"reference of wrong kind",
                   R"({"objects": [{"name": "A", "components": [{"type": "Critter", "fields": {"rival": "B"}}]}, {"name": "B"}]})",
                   "field 'rival': reference 'B' does not name a Critter"},
        // References are resolved after the whole file is read: the one failing names the place
        // it was read at, not the last place read.
        BrokenCase{"dangling reference after good ones elsewhere",
                   R"({"objects": [{"name": "A", "components": [{"type": "Critter", "fields": {"rival": "B"}}]},
                                   {"name": "B", "components": [{"type": "Critter", "fields": {"pack": ["A", "ghost"]}}]}]})",
                   "scenes/Broken.json: object 'B': component Critter: field 'pack[1]': reference 'ghost' names nothing in this file"},
        BrokenCase{"dangling reference before good ones elsewhere",
                   R"({"objects": [{"name": "A", "components": [{"type": "Critter", "fields": {"rival": "ghost"}}]},
                                   {"name": "B", "components": [{"type": "Critter", "fields": {"rival": "A", "pack": ["B"]}}]}]})",
                   "scenes/Broken.json: object 'A': component Critter: field 'rival': reference 'ghost' names nothing in this file"},
        BrokenCase{"dangling reference in a child's second component",
                   R"({"objects": [{"name": "A", "components": [{"type": "Critter"}], "children": [{"name": "B", "components": [
                       {"type": "Critter", "fields": {"rival": "A"}}, {"type": "Critter", "fields": {"friendObject": "A", "rival": "nobody"}}]}]}]})",
                   "scenes/Broken.json: object 'A/B': component Critter: field 'rival': reference 'nobody' names nothing in this file"},
        BrokenCase{"reference of wrong kind in a child, after a good one",
                   R"({"objects": [{"name": "A", "components": [{"type": "Critter", "fields": {"pack": ["A"]}}]},
                                   {"name": "B", "children": [{"name": "C", "components": [{"type": "Critter", "fields": {"pack": ["A", "B"]}}]}]}]})",
                   "scenes/Broken.json: object 'B/C': component Critter: field 'pack[1]': reference 'B' does not name a Critter"},
        BrokenCase{"unknown object key", R"({"objects": [{"name": "A", "colour": 1}]})", "object 'A': unknown object key 'colour'"},
        BrokenCase{"missing name", R"({"objects": [{"tag": "x"}]})", "an object needs a 'name' text"},
        BrokenCase{"unknown layer", R"({"objects": [{"name": "A", "layer": "Lava"}]})", "object 'A': unknown layer \"Lava\""},
        BrokenCase{"duplicate id", R"({"objects": [{"name": "A", "id": "x"}, {"name": "B", "id": "x"}]})", "id 'x' is used twice"},
        BrokenCase{"bad vector", R"({"objects": [{"name": "A", "transform": {"position": [1, 2]}}]})",
                   "object 'A': field 'transform.position': expected a list of 3 numbers"},
        BrokenCase{"number beyond a double", "{\"objects\": [{\"name\": \"A\",\n \"transform\": {\"position\": [1, 1e999, 3]}}]}",
                   "scenes/Broken.json: line 2, at 'objects[0].transform.position[1]': number out of range: 1e999"},
        BrokenCase{"number beyond a float",
                   R"({"objects": [{"name": "A", "components": [{"type": "Critter", "fields": {"speed": 1e300}}]}]})",
                   "object 'A': component Critter: field 'speed': number out of range"},
        BrokenCase{"number beyond an int",
                   R"({"objects": [{"name": "A", "components": [{"type": "Critter", "fields": {"count": 99999999999999999999}}]}]})",
                   "field 'count': number out of range"},
        BrokenCase{"duplicate key",
                   R"({"objects": [{"name": "A", "components": [{"type": "Critter", "fields": {"count": 1, "count": 2}}]}]})",
                   "scenes/Broken.json: at 'objects[0].components[0].fields.count': key 'count' is given twice"},
        BrokenCase{"negative count", R"({"objects": [{"name": "A", "components": [{"type": "Critter", "fields": {"eggs": -1}}]}]})",
                   "object 'A': component Critter: field 'eggs': must be at least 0, got -1"},
        BrokenCase{"zero in a list of counts",
                   R"({"objects": [{"name": "A", "components": [{"type": "Critter", "fields": {"clutches": [2, 0]}}]}]})",
                   "field 'clutches[1]': must be at least 1, got 0"},
        BrokenCase{"size too large",
                   R"({"objects": [{"name": "A", "components": [{"type": "Critter", "fields": {"burrow": [1, 1e6, 1]}}]}]})",
                   "field 'burrow': must be between 0 and 100, got 1000000"},
        BrokenCase{"obstacle beyond any level",
                   R"({"objects": [{"name": "A", "components": [{"type": "NavObstacle", "fields": {"size": [1e9, 1, 1e9]}}]}]})",
                   "object 'A': component NavObstacle: field 'size': must be between 0 and 1000"}));

TEST_F(ContentTest, NestingDeeperThanTheLimitIsRefusedWithItsPlace) {
  // Turns the outcome of a load into text, so that both depths can be checked in the same way. A
  // load that succeeds gives "no error", which matches none of the expected messages.
  const auto error = [&](int lists) {
    try {
      LoadSceneText(NestedLists(lists), "Broken");
    } catch (const ContentError& e) {
      return std::string(e.what());
    }
    return std::string("no error");
  };
  // With the limit of 256 this makes 251 lists, and the innermost is at level 6 + 251 = 257, one
  // too deep. The call below uses 250 lists and ends exactly at level 256.
  const std::string tooDeep = error(kMaxContentDepth - 5);
  // rfind with start position 0 can only match at the beginning, so this checks how the message
  // starts. Only the first two indices are compared, as the full path would have hundreds.
  EXPECT_EQ(tooDeep.rfind("scenes/Broken.json: at 'objects[0].components[0].fields.legs[0][0]", 0), 0u) << tooDeep;
  EXPECT_NE(tooDeep.find("nested deeper than 256 levels"), std::string::npos) << tooDeep;
  // One level less is read, and only the field's type is wrong.
  EXPECT_NE(error(kMaxContentDepth - 6).find("field 'legs[0]': expected a record"), std::string::npos);
}

// The bounds are inclusive: 0 for AtLeast(0), 1 for AtLeast(1), and both 0 and 100 for Between(0,
// 100) are accepted.
TEST_F(ContentTest, BoundedFieldsAcceptTheirEndsAndWriteBackUnchanged) {
  LoadSceneText(R"({"objects": [{"name": "A", "components": [{"type": "Critter", "fields": {
      "eggs": 0, "clutches": [1, 5], "burrow": [0, 100, 50]}}]}]})");
  Critter* critter = FindObjectOfType<Critter>();
  ASSERT_NE(critter, nullptr);
  EXPECT_EQ(critter->eggs, 0);
  EXPECT_EQ(critter->clutches, (std::vector<int>{1, 5}));
  EXPECT_EQ(critter->burrow, Vector3(0, 100, 50));
  // The bounded list must come through copying as well as reading, with its values and their order
  // unchanged.
  const GameObject* copy = Instantiate(*critter->gameObject());
  EXPECT_EQ(copy->GetComponent<Critter>()->clutches, (std::vector<int>{1, 5}));
}

}  // namespace
}  // namespace engine
