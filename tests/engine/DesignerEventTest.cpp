// Events wired in content: designer calls run first, in order, then listeners added in code.
#include <gtest/gtest.h>

#include "engine/content/ContentError.h"
#include "engine/content/DesignerEvent.h"
#include "engine/core/Find.h"
#include "engine/testing/EngineFixture.h"

namespace engine {
namespace {

// Checks events whose calls are set up in content: their order, their targets, and the error for a
// call that does not exist. Door and Gate methods append a line to the list returned by Calls(),
// which the tests compare with the expected order. The fixture registers the component classes and
// their callable methods before a scene is loaded, and clears the list, because it is static and
// outlives a single test.
std::vector<std::string>& Calls() {
  static std::vector<std::string> calls;
  return calls;
}

class Door : public Component {
  ENGINE_COMPONENT(Door)
 public:
  DesignerEvent onOpen;
  void Fields(FieldVisitor& f) override { f("onOpen", onOpen); }
  void Ring() { Calls().push_back(gameObject()->name() + " rang"); }
};

// A subclass answers the calls of its base class.
class Gate : public Door {
  ENGINE_COMPONENT(Gate)
 public:
  void Slam() { Calls().push_back(gameObject()->name() + " slammed"); }
};

class DesignerEventTest : public testing::EngineFixture {
 protected:
  DesignerEventTest() {
    ComponentTypes::Register<Door>();
    ComponentTypes::Register<Gate>();
    // Together with the class name this makes the text used in content, "Door.Ring". A call that
    // was not registered is refused at load time.
    DesignerActions::Register<Door>("Ring", &Door::Ring);
    DesignerActions::Register<Gate>("Slam", &Gate::Slam);
    Calls().clear();
  }
  Door* DoorNamed(const std::string& name) {
    // Passing true includes hidden objects in the search.
    for (Door* door : FindObjectsOfType<Door>(true)) {
      if (door->gameObject()->name() == name) return door;
    }
    return nullptr;
  }
};

TEST_F(DesignerEventTest, CallsRunInOrderBeforeCodeListenersAndSkipGoneTargets) {
  LoadSceneText(R"({"objects": [
    {"name": "Front", "components": [{"type": "Door", "fields": {"onOpen": [
      {"target": "Back", "call": "Gate.Slam"}, {"target": "Back", "call": "Door.Ring"},
      {"target": "Side", "call": "Door.Ring"}, {"target": "Plain", "call": "Gate.Slam"}]}}]},
    {"name": "Back", "components": [{"type": "Gate"}]},
    {"name": "Side", "components": [{"type": "Door"}]},
    {"name": "Plain", "components": [{"type": "Door"}]}]})");
  Door* front = DoorNamed("Front");
  front->onOpen += [] { Calls().push_back("code"); };
  // Destroy is followed by one frame, so that Side is gone before the event fires.
  Destroy(DoorNamed("Side")->gameObject());
  Step(1, 0.1f);

  front->onOpen();
  // Back is a Gate and answers Door.Ring through its base class. Side has been destroyed and is
  // skipped. Plain still exists but is a Door without Slam, so that call leaves a log line instead
  // of an entry.
  EXPECT_EQ(Calls(), (std::vector<std::string>{"Back slammed", "Back rang", "code"}));
  EXPECT_TRUE(log().Contains("Designer call 'Gate.Slam' found nothing to call on 'Plain'"));
}

TEST_F(DesignerEventTest, UnknownCallIsALoadErrorNamingTheField) {
  try {
    LoadSceneText(R"({"objects": [{"name": "Front", "components": [{"type": "Door", "fields": {"onOpen": [
      {"target": "Front", "call": "Door.Knock"}]}}]}]})");
    FAIL() << "loaded";
  } catch (const ContentError& e) {
    const std::string what = e.what();
    EXPECT_NE(what.find("onOpen[0]"), std::string::npos) << what;
    EXPECT_NE(what.find("unknown designer call 'Door.Knock'"), std::string::npos) << what;
  }
}

TEST_F(DesignerEventTest, CopiesCallTheirOwnTargets) {
  LoadSceneText(R"({"objects": [{"name": "House", "children": [
    {"name": "Front", "components": [{"type": "Door", "fields": {"onOpen": [{"target": "House/Back", "call": "Door.Ring"}]}}]},
    {"name": "Back", "components": [{"type": "Door"}]}]}]})");
  // Copies the parent, House, so that both the door with the event and its target are inside the
  // copy.
  GameObject* copy = Instantiate(*DoorNamed("Front")->gameObject()->parent());
  copy->FindChild("Front")->GetComponent<Door>()->onOpen();
  EXPECT_EQ(Calls(), (std::vector<std::string>{"Back rang"}));
  ASSERT_EQ(copy->FindChild("Front")->GetComponent<Door>()->onOpen.calls.size(), 1u);
  // The list of calls cannot tell the two doors apart, since the original and the copied target
  // are both named "Back". Comparing the object itself does.
  EXPECT_EQ(copy->FindChild("Front")->GetComponent<Door>()->onOpen.calls[0].target.Get(), copy->FindChild("Back"));
}

}  // namespace
}  // namespace engine
