// A tree copied from its record equals the tree built from its written description, for every
// kind of field: the same values (rotations made unit length), references inside the tree
// pointing into the copy, references outside it kept, fields a class writes otherwise than it
// reads, codecs of their own; and a value the written description would refuse fails the copy
// with the same message.
#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <limits>
#include <optional>
#include <ostream>
#include <string>
#include <vector>

#include "engine/content/Content.h"
#include "engine/content/ContentError.h"
#include "engine/content/DesignerEvent.h"
#include "engine/content/Fields.h"
#include "engine/content/RecordedTree.h"
#include "engine/core/Component.h"
#include "engine/core/Engine.h"
#include "engine/core/Lifecycle.h"
#include "engine/testing/EngineFixture.h"

namespace engine {
namespace {

enum class Mood { Calm, Busy };

// An element of a list field, so the copy has to handle a reference, a bounded number and a nested
// list inside each entry.
struct Slot {
  Handle<GameObject> target;
  float weight = 1.0f;
  std::vector<int> counts;
  void Fields(FieldVisitor& f) {
    f("target", target);
    // The lower bound is what the case with weight -1 runs into.
    f("weight", weight, AtLeast(0));
    f("counts", counts);
  }
};

class Everything : public Component {
  ENGINE_COMPONENT(Everything)
 public:
  int whole = 0;
  double number = 0;
  std::string text;
  Mood mood = Mood::Calm;
  Vector3 offset{0.0f};
  Quaternion turn{1.0f, 0.0f, 0.0f, 0.0f};
  Color tint;
  std::vector<Slot> slots;
  std::optional<int> maybe;
  Handle<Everything> partner;
  Handle<GameObject> outside;
  DesignerEvent onTap;
  float radians = 0.0f;  // written in degrees, read back from them
  void Tap() {}

  // One function serves both directions: the visitor either takes the values out of the members or
  // puts new ones in.
  void Fields(FieldVisitor& f) override {
    f("whole", whole);
    f("number", number);
    f("text", text);
    f("mood", mood);
    f("offset", offset);
    f("turn", turn);
    f("tint", tint);
    f("slots", slots);
    f("maybe", maybe);
    f("partner", partner);
    f("outside", outside);
    f("onTap", onTap);
    // The visitor sees this local instead of the member. Writing sends out the converted value;
    // reading overwrites the local, which is then turned back, so 45 becomes about 0.785 radians.
    // The IsReading check keeps a write from changing the member through rounding.
    float degrees = radians * 180.0f / 3.14159265f;
    f("degrees", degrees);
    if (f.IsReading()) radians = degrees * 3.14159265f / 180.0f;
  }
};

}  // namespace
}  // namespace engine

// The macro stands outside the namespaces, which are closed before it and reopened after it. The
// names follow the order of the enumerators, and a value beyond them, such as the 7 used in a case
// below, has no name.
ENGINE_ENUM(engine::Mood, "Calm", "Busy");

namespace engine {
namespace {

// One variation of the test: a label, and a change made to the original tree before it is copied.
struct CopyCase {
  const char* what;
  std::function<void(Everything& root, Everything& child, GameObject& outside)> change;
};

// GoogleTest finds this by argument-dependent lookup and shows the label in its output for a
// parameter.
void PrintTo(const CopyCase& c, std::ostream* os) { *os << c.what; }

class RecordedCopyTest : public testing::EngineFixture, public ::testing::WithParamInterface<CopyCase> {
 protected:
  // The description in the test refers to the component and its action by name, so both are
  // registered before any content is read.
  RecordedCopyTest() {
    ComponentTypes::Register<Everything>();
    DesignerActions::Register<Everything>("Tap", &Everything::Tap);
  }

  // The copy's written tree, or the message of its failure.
  static std::string Outcome(const std::function<GameObject*()>& copy) {
    // Success and failure both become a string, so a single comparison covers equal trees as well
    // as equal messages. The prefix keeps a failure from being mistaken for a written tree.
    try {
      GameObject* built = copy();
      std::string written = ContentWriter().WriteTree(*built).dump();
      // The text is taken first, since the built object is given up here.
      Engine::Current().lifecycle().DiscardUnplaced(*built);
      return written;
    } catch (const ContentError& e) {
      return std::string("error: ") + e.what();
    }
  }
};

TEST_P(RecordedCopyTest, TheCopyFromTheRecordEqualsTheCopyBuiltFromTheWrittenTree) {
  GameObject* outside = engine().NewUnplacedObject("Outside");
  // A case may destroy the outside object, so the cleanup asks this handle instead of using the
  // raw pointer.
  const Handle<GameObject> outsideHandle(outside);
  // The two components name each other as partner, so one of the references points forward to
  // something not yet described. The disabled component, the inactive child and the tag give the
  // copy non-default state outside the fields as well.
  GameObject* original = ContentReader("original").BuildOne(Json::parse(R"({"name": "Root", "components": [
      {"type": "Everything", "id": "rootThing", "enabled": false, "fields": {"whole": 3, "number": 0.1, "text": "root",
        "mood": "Busy", "offset": [1, 2, 3], "turn": [0, 90, 0], "tint": "#336699", "degrees": 45,
        "partner": "childThing", "slots": [{"target": "Root/Child", "weight": 2, "counts": [1, 2]}, {"target": "rootThing"}],
        "onTap": [{"target": "Root/Child", "call": "Everything.Tap"}]}}],
    "transform": {"position": [1, 0, 2], "rotation": [10, 20, 30], "scale": [2, 2, 2]},
    "children": [{"name": "Child", "tag": "Food", "active": false, "components": [
      {"type": "Everything", "id": "childThing", "fields": {"partner": "rootThing", "maybe": 4}}]}]})"));
  auto* root = original->GetComponent<Everything>();
  auto* child = original->transform().GetChild(0)->gameObject()->GetComponent<Everything>();
  // Set from code because the object is not part of the described tree. Both copies must go on
  // pointing to this same object.
  root->outside = Handle<GameObject>(outside);
  // Runs before either copy is made, so both start from the same altered original.
  GetParam().change(*root, *child, *outside);

  // The writing happens inside the lambda, so a ContentError thrown while writing is caught by
  // Outcome just like one thrown while building. The same holds for making the RecordedTree below.
  const std::string throughJson = Outcome([&] {
    return ContentReader("copy").BuildAll(Json::array({ContentWriter().WriteTree(*original)})).front();
  });
  const std::string fromRecord = Outcome([&] { return ContentReader("copy").BuildCopy(RecordedTree(*original)); });
  EXPECT_EQ(fromRecord, throughJson);
  // Only the unchanged case is sure to have its partners intact; others remove one or expect a
  // failure. The label must match the first entry of the case list.
  if (std::string(GetParam().what) == "as read") {
    // Not copied by mistake from the original: the copy's references name its own parts.
    EXPECT_NE(fromRecord.find(R"("partner":"#)"), std::string::npos) << fromRecord;
  }
  engine().lifecycle().DiscardUnplaced(*original);
  // The outside object does not belong to the original's tree and needs its own discard. The case
  // that destroyed it leaves an empty handle or an object marked destroyed, and both are skipped.
  if (GameObject* stillThere = outsideHandle.Get(); stillThere && !stillThere->IsDestroyed()) {
    engine().lifecycle().DiscardUnplaced(*stillThere);
  }
}

constexpr float kNaN = std::numeric_limits<float>::quiet_NaN();

// The cases fall into two groups: changes that still give a valid tree, and values such as NaN, -1
// or an unnamed enum value that the written description refuses. The test body is the same for
// both.
INSTANTIATE_TEST_SUITE_P(
    Fields, RecordedCopyTest,
    ::testing::Values(
        CopyCase{"as read", [](Everything&, Everything&, GameObject&) {}},
        CopyCase{"a rotation not of unit length", [](Everything& root, Everything&, GameObject&) { root.turn = Quaternion(2, 0.5f, 0, 0); }},
        CopyCase{"a pose turned by code", [](Everything& root, Everything&, GameObject&) {
                   // The squares of these components add up to 0.95, so this rotation is slightly
                   // off unit length, and it sits on the transform instead of in a component
                   // field.
                   root.transform().SetLocalRotation(Quaternion(0.9f, 0.1f, 0.2f, 0.3f));
                 }},
        CopyCase{"a reference to a destroyed outside object",
                 [](Everything&, Everything&, GameObject& outside) { Engine::Current().lifecycle().DiscardUnplaced(outside); }},
        CopyCase{"an empty list and no partner", [](Everything& root, Everything& child, GameObject&) {
                   root.slots.clear();
                   // Only the child's reference is emptied; the root still names the child as its
                   // partner.
                   child.partner.Reset();
                 }},
        CopyCase{"a number that is not finite", [](Everything& root, Everything&, GameObject&) { root.offset.y = kNaN; }},
        CopyCase{"a weight under its bound", [](Everything& root, Everything&, GameObject&) { root.slots[0].weight = -1; }},
        CopyCase{"an enum value without a name", [](Everything& root, Everything&, GameObject&) { root.mood = static_cast<Mood>(7); }},
        CopyCase{"a pose that is not finite", [](Everything& root, Everything&, GameObject&) {
                   // Puts the NaN in the object's pose, which is copied apart from the fields that
                   // Everything lists.
                   root.transform().SetLocalPosition(Vector3(kNaN, 0, 0));
                 }}));

}  // namespace
}  // namespace engine
