// Trigger detection: when Enter and Exit are sent, to whom, in which order, and what callbacks
// may do to the scene meanwhile.
#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <iterator>
#include <random>
#include <set>
#include <stdexcept>
#include <string>

#include "engine/core/Component.h"
#include "engine/physics/Physics.h"
#include "engine/testing/EngineFixture.h"

namespace engine {
namespace {

using testing::CallLog;

// Logs "<label>.Enter(<other object>)" and "<label>.Exit(<other object>)"; the label defaults to
// the object's name.
class TriggerProbe : public Component {
  ENGINE_COMPONENT(TriggerProbe)
 public:
  std::string label;
  // Runs after the first Enter this probe hears, then is dropped.
  std::function<void(TriggerProbe& self, Collider& other)> onFirstEnter;

  void OnTriggerEnter(Collider& other) override {
    CallLog().push_back(Who() + ".Enter(" + other.name() + ")");
    if (auto once = std::move(onFirstEnter)) {
      onFirstEnter = nullptr;
      once(*this, other);
    }
  }
  void OnTriggerExit(Collider& other) override { CallLog().push_back(Who() + ".Exit(" + other.name() + ")"); }

 private:
  std::string Who() const { return label.empty() ? name() : label; }
};

using Lines = std::vector<std::string>;

Lines Take() {
  Lines lines = CallLog();
  CallLog().clear();
  return lines;
}

// Enables its object's collider again from the destroy callbacks, so that the collider is
// destroyed while it is still in the physics world.
class ColliderReviver : public Component {
  ENGINE_COMPONENT(ColliderReviver)
 public:
  void OnDestroy() override {
    if (auto* collider = GetComponent<Collider>()) {
      collider->SetEnabled(false);
      collider->SetEnabled(true);
    }
  }
};

// A 2x2x2 box, a trigger unless told otherwise, with a probe.
GameObject* MakeZone(const std::string& name, Vector3 position, bool trigger = true) {
  GameObject* o = GameObject::Create(name);
  o->transform().SetPosition(position);
  auto* box = o->AddComponent<BoxCollider>();
  box->size = {2, 2, 2};
  box->isTrigger = trigger;
  o->AddComponent<TriggerProbe>();
  return o;
}

// A solid sphere of radius 0.5 unless told otherwise, with a probe.
GameObject* MakeAnt(const std::string& name, Vector3 position, bool trigger = false) {
  GameObject* o = GameObject::Create(name);
  o->transform().SetPosition(position);
  o->AddComponent<SphereCollider>()->isTrigger = trigger;
  o->AddComponent<TriggerProbe>();
  return o;
}

// Runs a test body in an engine of its own, so table rows do not share colliders or pairs.
class FreshEngine {
 public:
  FreshEngine() { engine_.scenes().CreateScene("Test"); }
  void Step() { engine_.Step(1.0f / 60.0f); }

 private:
  Engine engine_;
};

class TriggerTest : public testing::EngineFixture {
 protected:
  TriggerTest() {
    RegisterPhysicsComponents();
    ComponentTypes::Register<TriggerProbe>();
    engine().scenes().CreateScene("Test");
    CallLog().clear();
  }
};

// ---- the rule, one scene per row ------------------------------------------------------------------

// A trigger zone at the origin and a solid ant outside it (at x = 5), both made before the first
// frame, the zone first.
struct Actors {
  GameObject* zone;
  GameObject* ant;
  GameObject* late = nullptr;  // made by a row, if at all
  Collider& zoneCollider() const { return *zone->GetComponent<Collider>(); }
  Collider& antCollider() const { return *ant->GetComponent<Collider>(); }
};

using Action = std::function<void(Actors&)>;

struct Frame {
  Action before;   // what the game does before the frame, if anything
  Lines expected;  // what the probes hear during the frame
};

struct RuleCase {
  const char* name;
  std::vector<Frame> frames;
};

int Layer(const char* name) { return Engine::Current().layers().NameToLayer(name); }

Action Then(Action a, Action b) {
  return [a, b](Actors& actors) {
    a(actors);
    b(actors);
  };
}
Action MoveAntTo(float x) {
  return [x](Actors& a) { a.ant->transform().SetPosition({x, 0, 0}); };
}
const Action kNothing = [](Actors&) {};
const Action kIn = MoveAntTo(0);
const Action kOut = MoveAntTo(5);
const Action kDisableAnt = [](Actors& a) { a.antCollider().SetEnabled(false); };
const Action kEnableAnt = [](Actors& a) { a.antCollider().SetEnabled(true); };
const Action kHideAnt = [](Actors& a) { a.ant->SetActive(false); };
const Action kShowAnt = [](Actors& a) { a.ant->SetActive(true); };
const Action kPause = [](Actors&) { Time::SetTimeScale(0); };
const Action kResume = [](Actors&) { Time::SetTimeScale(1); };

SphereCollider& AntSphere(const Actors& a) { return static_cast<SphereCollider&>(a.antCollider()); }
BoxCollider& ZoneBox(const Actors& a) { return static_cast<BoxCollider&>(a.zoneCollider()); }

const Lines kEnter = {"zone.Enter(ant)", "ant.Enter(zone)"};
const Lines kExit = {"zone.Exit(ant)", "ant.Exit(zone)"};

const std::vector<RuleCase>& RuleCases() {
  static const std::vector<RuleCase> cases = {
      {"moving in and out of a trigger",
       {{kNothing, {}}, {kIn, kEnter}, {kNothing, {}}, {kOut, kExit}, {kNothing, {}}}},
      {"touching surfaces overlap", {{MoveAntTo(1.5f), kEnter}, {MoveAntTo(1.51f), kExit}}},
      {"created inside",
       {{[](Actors&) {
           MakeAnt("late", {0, 0, 0});
         },
         {"zone.Enter(late)", "late.Enter(zone)"}}}},
      {"two solid colliders never report",
       {{Then([](Actors& a) { static_cast<BoxCollider&>(a.zoneCollider()).isTrigger = false; }, kIn), {}}, {kOut, {}}}},
      {"two triggers report",
       {{Then([](Actors& a) { a.antCollider().isTrigger = true; }, kIn), kEnter}, {kOut, kExit}}},
      {"disabled inside: no exit; enabled again: enter",
       {{kIn, kEnter}, {kDisableAnt, {}}, {kNothing, {}}, {kEnableAnt, kEnter}, {kOut, kExit}}},
      {"disabled and enabled again between two frames: enter",
       {{kIn, kEnter}, {Then(kDisableAnt, kEnableAnt), kEnter}}},
      {"disabled inside, moved out, enabled: nothing",
       {{kIn, kEnter}, {kDisableAnt, {}}, {Then(kOut, kEnableAnt), {}}}},
      {"the trigger disabled inside: no exit",
       {{kIn, kEnter}, {[](Actors& a) { a.zoneCollider().SetEnabled(false); }, {}}, {kOut, {}}}},
      {"hidden inside: no exit; shown again: enter",
       {{kIn, kEnter}, {kHideAnt, {}}, {kShowAnt, kEnter}, {kOut, kExit}}},
      {"parent hidden inside: no exit; shown again: enter",
       {{Then(
             [](Actors& a) {
               GameObject* column = GameObject::Create("column");
               a.ant->SetParent(column);
             },
             kIn),
         kEnter},
        {[](Actors& a) { a.ant->parent()->SetActive(false); }, {}},
        {[](Actors& a) { a.ant->parent()->SetActive(true); }, kEnter}}},
      {"created hidden inside, then shown: enter",
       {{[](Actors& a) {
           a.late = MakeAnt("late", {0, 0, 0});
           a.late->SetActive(false);
         },
         {}},
        {[](Actors& a) { a.late->SetActive(true); }, {"zone.Enter(late)", "late.Enter(zone)"}}}},
      {"object destroyed inside: no exit, the trigger goes on",
       {{kIn, kEnter},
        {[](Actors& a) { Destroy(a.ant); }, {}},
        {kNothing, {}},
        {[](Actors&) {
           MakeAnt("late", {0, 0, 0});
         },
         {"zone.Enter(late)", "late.Enter(zone)"}}}},
      {"destroyed inside while a destroy callback enables its collider again: no exit, the next "
       "collider there enters",
       {{kIn, kEnter},
        {[](Actors& a) {
           a.ant->AddComponent<ColliderReviver>();
           Destroy(a.ant);
         },
         {}},
        {kNothing, {}},
        {[](Actors&) {
           MakeAnt("late", {0, 0, 0});
         },
         {"zone.Enter(late)", "late.Enter(zone)"}}}},
      {"collider destroyed inside: no exit",
       {{kIn, kEnter}, {[](Actors& a) { Destroy(&a.antCollider()); }, {}}, {kOut, {}}}},
      {"layers the matrix ignores never report",
       {{Then(
             [](Actors& a) {
               a.ant->SetLayer(Layer("Worker"));
               a.zone->SetLayer(Layer("WorkSpace"));
               Physics::IgnoreLayerCollision(Layer("Worker"), Layer("WorkSpace"));
             },
             kIn),
         {}},
        {kOut, {}}}},
      {"moved to an ignored layer inside: exit",
       {{[](Actors& a) {
           Physics::IgnoreLayerCollision(0, Layer("Worker"));
           kIn(a);
         },
         kEnter},
        {[](Actors& a) { a.ant->SetLayer(Layer("Worker")); }, kExit}}},
      {"paused: nothing until time runs, then enter", {{Then(kPause, kIn), {}}, {kNothing, {}}, {kResume, kEnter}}},
      {"paused: out and back in during the pause: nothing",
       {{kIn, kEnter}, {Then(kPause, kOut), {}}, {kIn, {}}, {kResume, {}}}},
      {"paused: moved out during the pause: exit once time runs",
       {{kIn, kEnter}, {Then(kPause, kOut), {}}, {kResume, kExit}}},
      {"paused: disabled and enabled inside during the pause: enter once time runs",
       {{kIn, kEnter}, {Then(kPause, kDisableAnt), {}}, {kEnableAnt, {}}, {kResume, kEnter}}},
      {"a disabled component still hears",
       {{Then([](Actors& a) { a.ant->GetComponent<TriggerProbe>()->SetEnabled(false); }, kIn), kEnter}}},
      // Colliders whose transform stands still while their own settings change.
      {"radius grown and shrunk while standing still beside the zone",
       {{MoveAntTo(2), {}},
        {[](Actors& a) { AntSphere(a).radius = 1.5f; }, kEnter},
        {[](Actors& a) { AntSphere(a).radius = 0.5f; }, kExit}}},
      {"center moved into the zone and back while standing still",
       {{kNothing, {}},
        {[](Actors& a) { a.antCollider().center = {-5, 0, 0}; }, kEnter},
        {[](Actors& a) { a.antCollider().center = {0, 0, 0}; }, kExit}}},
      {"the zone grown over the ant and back while both stand still",
       {{kNothing, {}},
        {[](Actors& a) { ZoneBox(a).size = {12, 2, 2}; }, kEnter},
        {[](Actors& a) { ZoneBox(a).size = {2, 2, 2}; }, kExit}}},
      {"a capsule above the zone lengthened, then turned, while standing still",
       {{[](Actors& a) {
           a.late = GameObject::Create("late");
           a.late->transform().SetPosition({0, 3, 0});
           a.late->AddComponent<CapsuleCollider>()->height = 2;
           a.late->AddComponent<TriggerProbe>();
         },
         {}},
        {[](Actors& a) { a.late->GetComponent<CapsuleCollider>()->height = 5; },
         {"zone.Enter(late)", "late.Enter(zone)"}},
        {[](Actors& a) { a.late->GetComponent<CapsuleCollider>()->direction = CapsuleDirection::X; },
         {"zone.Exit(late)", "late.Exit(zone)"}}}},
      {"two solid colliders standing together, one made a trigger: enter",
       {{Then([](Actors& a) { a.zoneCollider().isTrigger = false; }, kIn), {}},
        {kNothing, {}},
        {[](Actors& a) { a.antCollider().isTrigger = true; }, kEnter}}},
      {"moved to an ignored layer inside and back while standing still: exit, then enter",
       {{[](Actors& a) {
           Physics::IgnoreLayerCollision(0, Layer("Worker"));
           kIn(a);
         },
         kEnter},
        {[](Actors& a) { a.ant->SetLayer(Layer("Worker")); }, kExit},
        {kNothing, {}},
        {[](Actors& a) { a.ant->SetLayer(0); }, kEnter}}},
      {"the trigger flag cleared and set again while the ant stands inside",
       {{kIn, kEnter},
        {[](Actors& a) { a.zoneCollider().isTrigger = false; }, kExit},
        {[](Actors& a) { a.zoneCollider().isTrigger = true; }, kEnter}}},
      // Colliders whose local pose stands still while a parent moves.
      {"parent moved while the ant stands still under it",
       {{[](Actors& a) { a.ant->SetParent(GameObject::Create("column")); }, {}},
        {[](Actors& a) { a.ant->parent()->transform().SetPosition({-5, 0, 0}); }, kEnter},
        {[](Actors& a) { a.ant->parent()->transform().SetPosition({0, 0, 0}); }, kExit}}},
      {"parent scaled while the ant stands still under it",
       {{[](Actors& a) {
           GameObject* column = GameObject::Create("column");
           column->transform().SetPosition({2, 0, 0});
           a.ant->SetParent(column);
           a.ant->transform().SetLocalPosition({0, 0, 0});
         },
         {}},
        {[](Actors& a) { a.ant->parent()->transform().SetLocalScale(Vector3(3)); }, kEnter}}},
  };
  return cases;
}

TEST_F(TriggerTest, TheTriggerRule) {
  for (const RuleCase& c : RuleCases()) {
    SCOPED_TRACE(c.name);
    FreshEngine run;
    Actors actors{MakeZone("zone", {0, 0, 0}), MakeAnt("ant", {5, 0, 0})};
    Take();
    for (std::size_t i = 0; i < c.frames.size(); ++i) {
      if (c.frames[i].before) c.frames[i].before(actors);
      run.Step();
      EXPECT_EQ(Take(), c.frames[i].expected) << "frame " << i;
    }
  }
}

TEST_F(TriggerTest, ZeroFrameTimeDetectsNothing) {
  MakeZone("zone", {0, 0, 0});
  MakeAnt("ant", {0, 0, 0});
  Step(1, 0.0f);
  EXPECT_TRUE(Take().empty());
  Step();
  EXPECT_EQ(Take(), kEnter);
}

// ---- who hears, and in which order ---------------------------------------------------------------

TEST_F(TriggerTest, ExitsThenEntersSortedByCreationOrderOfTheColliders) {
  // Made in this order: z1, z2, z3, a1, a2.
  MakeZone("z1", {0, 0, 0});
  MakeZone("z2", {10, 0, 0});
  MakeZone("z3", {2.4f, 0, 0});
  GameObject* a1 = MakeAnt("a1", {1.2f, 0, 0});  // in z1 and z3
  GameObject* a2 = MakeAnt("a2", {10, 0, 0});    // in z2
  Step();
  EXPECT_EQ(Take(),
            (Lines{"z1.Enter(a1)", "a1.Enter(z1)", "z2.Enter(a2)", "a2.Enter(z2)", "z3.Enter(a1)", "a1.Enter(z3)"}));

  a1->transform().SetPosition({10, 0, 0});
  a2->transform().SetPosition({0, 0, 0});
  Step();
  EXPECT_EQ(Take(), (Lines{"z1.Exit(a1)", "a1.Exit(z1)", "z2.Exit(a2)", "a2.Exit(z2)", "z3.Exit(a1)", "a1.Exit(z3)",
                           "z1.Enter(a2)", "a2.Enter(z1)", "z2.Enter(a1)", "a1.Enter(z2)"}));
}

TEST_F(TriggerTest, EveryComponentOfBothObjectsHearsButNoChildOrSelfPair) {
  GameObject* zone = MakeZone("zone", {0, 0, 0});
  zone->GetComponent<TriggerProbe>()->label = "zone.first";
  zone->AddComponent<TriggerProbe>()->label = "zone.second";
  // A second collider on the zone's own object overlaps the first: no pair with itself.
  zone->AddComponent<SphereCollider>()->isTrigger = true;
  // A child with a probe but no collider of its own hears nothing.
  GameObject* child = GameObject::Create("child");
  child->SetParent(zone);
  child->AddComponent<TriggerProbe>();
  MakeAnt("ant", {1.2f, 0, 0});  // touches the box only, not the sphere
  Step();
  EXPECT_EQ(Take(), (Lines{"zone.first.Enter(ant)", "zone.second.Enter(ant)", "ant.Enter(zone)"}));
}

TEST_F(TriggerTest, OtherIsTheOtherObjectsCollider) {
  GameObject* zone = MakeZone("zone", {0, 0, 0});
  GameObject* ant = MakeAnt("ant", {0, 0, 0});
  Collider* seenByZone = nullptr;
  Collider* seenByAnt = nullptr;
  zone->GetComponent<TriggerProbe>()->onFirstEnter = [&](TriggerProbe&, Collider& other) { seenByZone = &other; };
  ant->GetComponent<TriggerProbe>()->onFirstEnter = [&](TriggerProbe&, Collider& other) { seenByAnt = &other; };
  Step();
  EXPECT_EQ(seenByZone, ant->GetComponent<Collider>());
  EXPECT_EQ(seenByAnt, zone->GetComponent<Collider>());
  EXPECT_TRUE(PhysicsWorld::Current().IsTouching(*seenByZone, *seenByAnt));
}

// ---- callbacks that change the scene ---------------------------------------------------------------

struct CallbackCase {
  const char* name;
  // Runs in the zone's first probe, on its first Enter.
  std::function<void(TriggerProbe& self, Collider& other)> reaction;
  Lines firstFrame;
  Lines secondFrame;
};

// Where a travel zone leads: another zone with an ant already in it.
constexpr const char* kFarScene = R"({"objects": [
  {"name": "zone2", "components": [{"type": "BoxCollider", "fields": {"isTrigger": true}}, {"type": "TriggerProbe"}]},
  {"name": "ant2", "components": [{"type": "SphereCollider"}, {"type": "TriggerProbe"}]}
]})";

const Lines kAllHear = {"zone.first.Enter(ant)", "zone.second.Enter(ant)", "ant.Enter(zone)"};

TEST_F(TriggerTest, CallbacksMayDestroyHideOrMoveThings) {
  const std::vector<CallbackCase> cases = {
      {"destroying the other object: it still hears this frame, no exit after",
       [](TriggerProbe&, Collider& other) { Destroy(other.gameObject()); },
       kAllHear,
       {}},
      {"destroying its own object", [](TriggerProbe& self, Collider&) { Destroy(self.gameObject()); }, kAllHear, {}},
      {"hiding the other object: the pair is forgotten at once",
       [](TriggerProbe&, Collider& other) { other.gameObject()->SetActive(false); },
       {"zone.first.Enter(ant)"},
       {}},
      {"disabling its own collider",
       [](TriggerProbe& self, Collider&) { self.GetComponent<Collider>()->SetEnabled(false); },
       {"zone.first.Enter(ant)"},
       {}},
      {"disabling and enabling the other collider: enter again next frame",
       [](TriggerProbe&, Collider& other) {
         other.SetEnabled(false);
         other.SetEnabled(true);
       },
       {"zone.first.Enter(ant)"},
       kAllHear},
      {"moving the other out: exit next frame",
       [](TriggerProbe&, Collider& other) {
         other.transform().SetPosition({5, 0, 0});
       },
       kAllHear,
       {"zone.first.Exit(ant)", "zone.second.Exit(ant)", "ant.Exit(zone)"}},
      {"creating a collider inside: enter next frame",
       [](TriggerProbe&, Collider&) {
         MakeAnt("late", {0, 0, 0});
       },
       kAllHear,
       {"zone.first.Enter(late)", "zone.second.Enter(late)", "late.Enter(zone)"}},
      {"travelling: loading another scene destroys both at once",
       [](TriggerProbe&, Collider&) {
         auto file = SceneFile::FromText(kFarScene, "scenes/Far.json");
         Engine::Current().scenes().LoadSceneFrom(*file, "Far", LoadSceneMode::Single);
       },
       {"zone.first.Enter(ant)"},
       {"zone2.Enter(ant2)", "ant2.Enter(zone2)"}},
      {"destroying the other object while a destroy callback enables its collider again",
       [](TriggerProbe&, Collider& other) {
         other.gameObject()->AddComponent<ColliderReviver>();
         Destroy(other.gameObject());
       },
       kAllHear,
       {}},
      {"travelling while a destroy callback enables the other collider again",
       [](TriggerProbe&, Collider& other) {
         other.gameObject()->AddComponent<ColliderReviver>();
         auto file = SceneFile::FromText(kFarScene, "scenes/Far.json");
         Engine::Current().scenes().LoadSceneFrom(*file, "Far", LoadSceneMode::Single);
       },
       {"zone.first.Enter(ant)"},
       {"zone2.Enter(ant2)", "ant2.Enter(zone2)"}},
      {"throwing: logged, the rest still hear",
       [](TriggerProbe&, Collider&) { throw std::runtime_error("boom"); },
       kAllHear,
       {}},
  };
  for (const CallbackCase& c : cases) {
    SCOPED_TRACE(c.name);
    FreshEngine run;
    GameObject* zone = MakeZone("zone", {0, 0, 0});
    zone->GetComponent<TriggerProbe>()->label = "zone.first";
    zone->GetComponent<TriggerProbe>()->onFirstEnter = c.reaction;
    zone->AddComponent<TriggerProbe>()->label = "zone.second";
    MakeAnt("ant", {0, 0, 0});
    Take();
    run.Step();
    EXPECT_EQ(Take(), c.firstFrame);
    run.Step();
    EXPECT_EQ(Take(), c.secondFrame);
  }
  EXPECT_TRUE(log().Contains(LogLevel::Error, "TriggerProbe.OnTriggerEnter on 'zone' threw: boom"));
}

class ThrowOnExit : public Component {
  ENGINE_COMPONENT(ThrowOnExit)
 public:
  void OnTriggerExit(Collider&) override { throw std::runtime_error("bad exit"); }
};

TEST_F(TriggerTest, ExitCallbacksAreExceptionSafeToo) {
  GameObject* zone = MakeZone("zone", {0, 0, 0});
  zone->AddComponent<ThrowOnExit>();
  GameObject* ant = MakeAnt("ant", {0, 0, 0});
  Step();
  Take();
  ant->transform().SetPosition({5, 0, 0});
  Step();
  EXPECT_EQ(Take(), kExit);
  EXPECT_TRUE(log().Contains(LogLevel::Error, "ThrowOnExit.OnTriggerExit on 'zone' threw: bad exit"));
}

TEST_F(TriggerTest, SceneFileCollidersJoinWhenLoaded) {
  LoadSceneText(R"({"objects": [
    {"name": "zone", "components": [
      {"type": "BoxCollider", "fields": {"isTrigger": true, "size": [4, 1, 1], "center": [2, 0, 0]}},
      {"type": "TriggerProbe"}]},
    {"name": "ant", "transform": {"position": [3.5, 0, 0]}, "components": [
      {"type": "CapsuleCollider", "fields": {"radius": 0.25, "height": 1, "direction": "X"}},
      {"type": "TriggerProbe"}]},
    {"name": "off", "transform": {"position": [3.5, 0, 0]}, "components": [
      {"type": "SphereCollider", "enabled": false},
      {"type": "TriggerProbe"}]}
  ]})");
  Step();
  EXPECT_EQ(Take(), kEnter);
}

// ---- an update inside a frame ------------------------------------------------------------------------

// Runs `act` in its Update.
class MidFrame : public Component {
  ENGINE_COMPONENT(MidFrame)
 public:
  std::function<void()> act;
  void Update() override {
    if (act) act();
  }
};

struct DestroyedAtOnceCase {
  const char* name;
  Vector3 antBefore;  // where the ant stands during the frame before
  Vector3 antNow;     // where it is moved just before it is destroyed
  Vector3 otherNow;   // where a second ant is moved meanwhile
  std::size_t touchingBefore;
  Lines heard;  // during the mid-frame update
};

TEST_F(TriggerTest, AColliderDestroyedAtOnceWithinAFrameLeavesTheWorldAtTheNextUpdate) {
  // Destroyed at once (as a scene unload does), its collider enabled again by a destroy
  // callback, so still in the world until its memory is freed after the frame: an update before
  // then drops it and forgets its pairs, without a word to anyone, while the rest go on.
  const std::vector<DestroyedAtOnceCase> cases = {
      {"it stood inside", {0, 0, 0}, {0, 0, 0}, {5, 0, 0}, 1, {}},
      {"it stepped inside", {5, 0, 0}, {0, 0, 0}, {5, 0, 0}, 0, {}},
      {"it stood inside while another stepped in", {0, 0, 0}, {0, 0, 0}, {0.5f, 0, 0}, 1,
       {"zone.Enter(other)", "other.Enter(zone)"}},
  };
  for (const DestroyedAtOnceCase& c : cases) {
    SCOPED_TRACE(c.name);
    FreshEngine run;
    MakeZone("zone", {0, 0, 0});
    GameObject* ant = MakeAnt("ant", c.antBefore);
    GameObject* other = MakeAnt("other", {5, 0, 0});
    ant->AddComponent<ColliderReviver>();
    run.Step();
    ASSERT_EQ(PhysicsWorld::Current().touchingPairCount(), c.touchingBefore);
    Take();

    std::size_t touchingAfter = 99;
    GameObject::Create("driver")->AddComponent<MidFrame>()->act = [&] {
      if (!ant) return;
      ant->transform().SetPosition(c.antNow);
      other->transform().SetPosition(c.otherNow);
      Engine::Current().lifecycle().DestroyNow(*ant);
      ant = nullptr;
      PhysicsWorld::Current().UpdateTriggers();
      touchingAfter = PhysicsWorld::Current().touchingPairCount();
    };
    run.Step();
    EXPECT_EQ(Take(), c.heard);
    EXPECT_EQ(touchingAfter, c.heard.empty() ? 0u : 1u);
    run.Step();  // the ant's memory freed after the last
    EXPECT_EQ(Take(), Lines{});
    EXPECT_EQ(PhysicsWorld::Current().touchingPairCount(), touchingAfter);
  }
}

// ---- a world that empties -------------------------------------------------------------------------

TEST_F(TriggerTest, AWorldMostlyEmptiedKeepsItsPairsAndTheirOrder) {
  // Ten zones in a row, made first, and many ants in them; then most ants go, leaving the few
  // that stay spread over the slots of all that were made.
  constexpr int kZones = 10;
  for (int z = 0; z < kZones; ++z) MakeZone("z" + std::to_string(z), {10.0f * static_cast<float>(z), 0, 0});
  std::vector<GameObject*> staying;
  for (int i = 0; i < 200; ++i) {
    GameObject* ant = MakeAnt("a" + std::to_string(i), {10.0f * static_cast<float>(i % kZones), 0, 0});
    if (i % 23 == 5) staying.push_back(ant); else Destroy(ant);
  }
  Step();
  Take();
  Step(3);
  EXPECT_EQ(Take(), Lines{}) << "the staying ants are still in their zones";
  EXPECT_EQ(PhysicsWorld::Current().touchingPairCount(), staying.size());

  // Each staying ant steps one zone on: exits, then enters, each by creation order.
  Lines exits;
  Lines enters;
  for (GameObject* ant : staying) {
    const int zone = static_cast<int>(ant->transform().position().x / 10);
    const std::string from = "z" + std::to_string(zone);
    const std::string to = "z" + std::to_string(zone + 1);
    exits.insert(exits.end(), {from + ".Exit(" + ant->name() + ")", ant->name() + ".Exit(" + from + ")"});
    if (zone + 1 < kZones) {
      enters.insert(enters.end(), {to + ".Enter(" + ant->name() + ")", ant->name() + ".Enter(" + to + ")"});
    }
    ant->transform().Translate({10, 0, 0}, Space::World);
  }
  // Exits sort by the zone (made earlier), enters too: both lists by (zone, ant).
  const auto byPair = [](const Lines& lines) {
    std::vector<std::pair<int, Lines>> pairs;
    for (std::size_t i = 0; i < lines.size(); i += 2) {
      const std::string& zoneLine = lines[i];
      pairs.push_back({std::stoi(zoneLine.substr(1, zoneLine.find('.') - 1)), {lines[i], lines[i + 1]}});
    }
    std::stable_sort(pairs.begin(), pairs.end(), [](const auto& a, const auto& b) { return a.first < b.first; });
    Lines sorted;
    for (const auto& [zone, two] : pairs) sorted.insert(sorted.end(), two.begin(), two.end());
    return sorted;
  };
  Lines expected = byPair(exits);
  const Lines sortedEnters = byPair(enters);
  expected.insert(expected.end(), sortedEnters.begin(), sortedEnters.end());
  Step();
  EXPECT_EQ(Take(), expected);

  // Room is made again for newcomers.
  MakeAnt("late", {0, 0, 0});
  Step();
  EXPECT_EQ(Take(), (Lines{"z0.Enter(late)", "late.Enter(z0)"}));
}

// ---- pairs kept from frame to frame ------------------------------------------------------------------

// Three zones in a row (z0 at x = 0, z1 at 10, z2 at 20), made first, and four ants, a0 and a1
// in z0, a2 in z1, a3 in z2, made in that order; boxes and spheres, some rows with capsules.
struct Yard {
  std::vector<GameObject*> zones;
  std::vector<GameObject*> ants;
  std::vector<GameObject*> crowd;  // far from every zone
};

struct KeptCase {
  const char* name;
  // What the game does before each frame, and what the probes hear in it.
  std::vector<std::pair<std::function<void(Yard&)>, Lines>> frames;
};

void Nudge(GameObject* o, float dx) { o->transform().Translate({dx, 0.0f, 0.1f * dx}, Space::World); }
void Place(GameObject* o, float x) { o->transform().SetPosition({x, 0, 0}); }
Lines Heard(const std::string& zone, const std::string& ant, const char* what) {
  return {zone + "." + what + "(" + ant + ")", ant + "." + what + "(" + zone + ")"};
}
Lines Join(std::initializer_list<Lines> parts) {
  Lines all;
  for (const Lines& part : parts) all.insert(all.end(), part.begin(), part.end());
  return all;
}

TEST_F(TriggerTest, PairsKeptFromFrameToFrameHearOnlyWhatChanged) {
  // Moving colliders have their pairs named anew every frame: those still overlapping must
  // stay quiet, and what does change must come out in the rule's order, whichever pairs the
  // frame keeps, drops or adds around them.
  const auto shuffleAll = [](Yard& y, float dx) {
    for (GameObject* ant : y.ants) Nudge(ant, dx);
  };
  const std::vector<KeptCase> cases = {
      {"ants shuffling inside their zones hear nothing",
       {{[&](Yard& y) { shuffleAll(y, 0.3f); }, {}},
        {[&](Yard& y) { shuffleAll(y, -0.3f); }, {}},
        {[&](Yard& y) { shuffleAll(y, 0.2f); }, {}}}},
      {"one leaves while the others shuffle: its exit only",
       {{[&](Yard& y) { shuffleAll(y, 0.3f); }, {}},
        {[&](Yard& y) {
           shuffleAll(y, -0.3f);
           Place(y.ants[1], 5);
         },
         Heard("z0", "a1", "Exit")}}},
      {"one comes between kept pairs: its enter only",
       {{[&](Yard& y) { Place(y.ants[1], 5); }, Heard("z0", "a1", "Exit")},
        {[&](Yard& y) {
           shuffleAll(y, 0.2f);
           Place(y.ants[1], 10.5f);
         },
         Heard("z1", "a1", "Enter")}}},
      {"by the zone's corner, their boxes touching throughout: the narrow answer asked anew",
       {{[&](Yard& y) { y.ants[1]->transform().SetPosition({1.4f, 1.4f, 0}); }, Heard("z0", "a1", "Exit")},
        {[&](Yard& y) {
           shuffleAll(y, 0.02f);
           y.ants[1]->transform().SetPosition({1.3f, 1.3f, 0});
         },
         Heard("z0", "a1", "Enter")},
        {[&](Yard& y) {
           shuffleAll(y, -0.02f);
           y.ants[1]->transform().SetPosition({1.4f, 1.4f, 0});
         },
         Heard("z0", "a1", "Exit")}}},
      {"two ants swap zones in one frame: exits, then enters, each by (zone, ant)",
       {{[&](Yard& y) {
           shuffleAll(y, 0.1f);
           Place(y.ants[0], 10);
           Place(y.ants[2], 0);
         },
         Join({Heard("z0", "a0", "Exit"), Heard("z1", "a2", "Exit"), Heard("z0", "a2", "Enter"),
               Heard("z1", "a0", "Enter")})}}},
      {"a zone moving under shuffling ants, then away from them",
       {{[&](Yard& y) {
           shuffleAll(y, 0.2f);
           Nudge(y.zones[0], 0.3f);
         },
         {}},
        {[&](Yard& y) { Place(y.zones[0], -6); },
         Join({Heard("z0", "a0", "Exit"), Heard("z0", "a1", "Exit")})},
        {[&](Yard& y) { Place(y.zones[0], 0); },
         Join({Heard("z0", "a0", "Enter"), Heard("z0", "a1", "Enter")})}}},
      {"a crowd made far away and gone, a newcomer in a zone moved down to a free slot",
       {{[&](Yard& y) {
           shuffleAll(y, 0.2f);
           for (int i = 0; i < 150; ++i) y.crowd.push_back(MakeAnt("far" + std::to_string(i), {100, 0, 0}));
         },
         {}},
        {[&](Yard& y) {
           for (std::size_t i = 0; i + 1 < y.crowd.size(); ++i) Destroy(y.crowd[i]);
           y.ants.push_back(MakeAnt("late", {10, 0, 0}));
         },
         Heard("z1", "late", "Enter")},
        // Most slots are free now: the world is compacted, and the last of the crowd and the
        // newcomer move to slots below while their pairs are kept.
        {[&](Yard& y) { shuffleAll(y, -0.2f); }, {}},
        {[&](Yard& y) { shuffleAll(y, 0.2f); }, {}},
        {[&](Yard& y) {
           shuffleAll(y, -0.2f);
           Place(y.ants[4], 15);
           Place(y.ants[3], 25);
         },
         Join({Heard("z1", "late", "Exit"), Heard("z2", "a3", "Exit")})}}},
      {"capsules and boxes among the ants: kinds mixed in creation order",
       {{[&](Yard& y) {
           GameObject* c = GameObject::Create("cap");
           c->transform().SetPosition({0, 0, 0});
           c->AddComponent<CapsuleCollider>();
           c->AddComponent<TriggerProbe>();
           GameObject* b = MakeZone("box", {10, 0, 0}, false);
           y.ants.push_back(c);
           y.ants.push_back(b);
         },
         Join({Heard("z0", "cap", "Enter"), Heard("z1", "box", "Enter")})},
        {[&](Yard& y) { shuffleAll(y, 0.3f); }, {}},
        {[&](Yard& y) {
           shuffleAll(y, -0.3f);
           Place(y.ants[4], 5);
           Place(y.ants[5], 5);
         },
         Join({Heard("z0", "cap", "Exit"), Heard("z1", "box", "Exit")})}}},
  };
  for (const KeptCase& c : cases) {
    SCOPED_TRACE(c.name);
    FreshEngine run;
    Yard yard;
    for (int z = 0; z < 3; ++z) yard.zones.push_back(MakeZone("z" + std::to_string(z), {10.0f * static_cast<float>(z), 0, 0}));
    const float at[] = {0, 0.5f, 10, 20};
    for (int i = 0; i < 4; ++i) yard.ants.push_back(MakeAnt("a" + std::to_string(i), {at[i], 0, 0}));
    run.Step();
    EXPECT_EQ(Take(), Join({Heard("z0", "a0", "Enter"), Heard("z0", "a1", "Enter"), Heard("z1", "a2", "Enter"),
                            Heard("z2", "a3", "Enter")}));
    for (std::size_t i = 0; i < c.frames.size(); ++i) {
      c.frames[i].first(yard);
      run.Step();
      EXPECT_EQ(Take(), c.frames[i].second) << "frame " << i;
    }
  }
}

// ---- many colliders over many frames ----------------------------------------------------------------

namespace churn {

struct Actor {
  std::string name;
  GameObject* object;
  Collider* collider;
};

// Every pair that interacts and overlaps now, as (earlier-created, later-created), by brute force.
std::set<std::pair<Collider*, Collider*>> OverlappingNow(const std::vector<Actor>& actors) {
  const LayerMatrix& matrix = PhysicsWorld::Current().layerMatrix();
  std::set<std::pair<Collider*, Collider*>> pairs;
  for (const Actor& a : actors) {
    for (const Actor& b : actors) {
      Collider* x = a.collider;
      Collider* y = b.collider;
      if (x->creationOrder() >= y->creationOrder() || !x->isActiveAndEnabled() || !y->isActiveAndEnabled()) continue;
      if (!x->isTrigger && !y->isTrigger) continue;
      if (!matrix.Interacts(a.object->layer(), b.object->layer())) continue;
      if (Geometry::Overlaps(x->WorldShape(), y->WorldShape())) pairs.insert({x, y});
    }
  }
  return pairs;
}

}  // namespace churn

TEST_F(TriggerTest, ManyCollidersMovingStoppingAndLeavingHearWhatABruteForceFinds) {
  // Ants and zones of every shape in a small yard, some under a moving column, two zones so big
  // they cover the whole yard. Each frame each of them may stand still, step, jump, turn, change
  // shape, layer or trigger flag, be disabled, hidden, or destroyed (and replaced).
  using churn::Actor;
  std::mt19937 random(11);
  std::uniform_real_distribution<float> place(-6, 6);
  std::uniform_real_distribution<float> step(-0.3f, 0.3f);
  std::uniform_real_distribution<float> roll(0, 1);
  const int worker = Layer("Worker");
  const int workSpace = Layer("WorkSpace");
  Physics::IgnoreLayerCollision(worker, workSpace);
  const std::vector<int> layers = {0, worker, workSpace};
  GameObject* column = GameObject::Create("column");

  int made = 0;
  const auto make = [&](int kind) {
    const std::string name = "c" + std::to_string(made++);
    GameObject* o = GameObject::Create(name);
    if (kind % 7 == 0) o->SetParent(column);
    o->transform().SetPosition({place(random), place(random) * 0.2f, place(random)});
    Collider* c = nullptr;
    switch (kind % 4) {
      case 0: {
        auto* box = o->AddComponent<BoxCollider>();
        box->size = {1 + roll(random) * 2, 1, 1 + roll(random)};
        c = box;
        break;
      }
      case 1: {
        auto* capsule = o->AddComponent<CapsuleCollider>();
        capsule->direction = CapsuleDirection::X;
        c = capsule;
        break;
      }
      default:
        c = o->AddComponent<SphereCollider>();
        static_cast<SphereCollider*>(c)->radius = 0.3f + roll(random) * 0.4f;
    }
    c->isTrigger = kind % 3 == 0;
    o->AddComponent<TriggerProbe>();
    return Actor{name, o, c};
  };
  std::vector<Actor> actors;
  for (int i = 0; i < 40; ++i) actors.push_back(make(i));
  for (const float size : {30.0f, 200.0f}) {
    Actor zone = make(0);
    static_cast<BoxCollider*>(zone.collider)->size = Vector3(size);
    zone.collider->isTrigger = true;
    actors.push_back(zone);
  }

  std::set<std::pair<Collider*, Collider*>> before;
  std::vector<Actor> dying;
  std::size_t enters = 0;
  std::size_t exits = 0;
  for (int frame = 0; frame < 240; ++frame) {
    // Colliders that leave (disabled, hidden, destroyed) have their pairs forgotten, exit-less.
    std::set<Collider*> left;
    if (frame % 5 == 0) column->transform().Translate({step(random), 0, step(random)});
    for (std::size_t i = 0; i < actors.size(); ++i) {
      Actor& a = actors[i];
      Transform& t = a.object->transform();
      const float r = roll(random);
      if (r < 0.5f) continue;  // stands still
      if (r < 0.7f) {
        t.Translate({step(random), 0, step(random)}, Space::World);
      } else if (r < 0.74f) {
        t.SetPosition({place(random), 0, place(random)});
      } else if (r < 0.78f) {
        t.Rotate({0, 40, 0});
      } else if (r < 0.82f) {
        if (auto* sphere = dynamic_cast<SphereCollider*>(a.collider)) sphere->radius *= 1.3f;
        a.collider->center.x += 0.2f;
      } else if (r < 0.85f) {
        a.object->SetLayer(layers[static_cast<std::size_t>(frame + static_cast<int>(i)) % layers.size()]);
      } else if (r < 0.88f) {
        a.collider->isTrigger = !a.collider->isTrigger;
      } else if (r < 0.92f) {
        if (a.collider->enabled()) left.insert(a.collider);
        a.collider->SetEnabled(!a.collider->enabled());
      } else if (r < 0.96f) {
        if (a.object->activeSelf()) left.insert(a.collider);
        a.object->SetActive(!a.object->activeSelf());
      } else if (i < 40) {
        // Gone at the end of the frame: it still counts in this one, and its pairs are forgotten.
        Destroy(a.object);
        dying.push_back(a);
        a = make(static_cast<int>(i));
      }
    }
    std::erase_if(before, [&](const auto& p) { return left.contains(p.first) || left.contains(p.second); });

    // What this frame must bring, worked out before it runs (triggers come first in a frame).
    std::vector<Actor> all = actors;
    all.insert(all.end(), dying.begin(), dying.end());
    const auto now = churn::OverlappingNow(all);
    const auto nameOf = [](const Collider* c) { return c->gameObject()->name(); };
    Lines expected;
    for (const bool entering : {false, true}) {
      std::vector<std::pair<Collider*, Collider*>> events;
      const auto& from = entering ? now : before;
      const auto& to = entering ? before : now;
      std::copy_if(from.begin(), from.end(), std::back_inserter(events), [&](const auto& p) { return !to.contains(p); });
      std::sort(events.begin(), events.end(), [](const auto& x, const auto& y) {
        return std::pair(x.first->creationOrder(), x.second->creationOrder()) <
               std::pair(y.first->creationOrder(), y.second->creationOrder());
      });
      const std::string what = entering ? ".Enter(" : ".Exit(";
      for (const auto& [x, y] : events) {
        expected.push_back(nameOf(x) + what + nameOf(y) + ")");
        expected.push_back(nameOf(y) + what + nameOf(x) + ")");
      }
      (entering ? enters : exits) += events.size();
    }
    Step();
    ASSERT_EQ(Take(), expected) << "frame " << frame;
    before = now;
    for (const Actor& gone : dying) {
      std::erase_if(before, [&](const auto& p) { return p.first == gone.collider || p.second == gone.collider; });
    }
    dying.clear();
    ASSERT_EQ(PhysicsWorld::Current().touchingPairCount(), before.size()) << "frame " << frame;
  }
  EXPECT_GT(enters, 200u);  // enough happened to matter
  EXPECT_GT(exits, 100u);
}

}  // namespace
}  // namespace engine
