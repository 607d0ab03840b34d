// Animator state machines: conditions, triggers, exit times, Any State, cross-fades, Play,
// normalised time, name hashes, frozen time; and the position constraint.
#include <gtest/gtest.h>

#include <fmt/format.h>
#include <unistd.h>

#include <cmath>
#include <fstream>

#include "engine/animation/AnimationComponents.h"
#include "engine/animation/Animator.h"
#include "engine/animation/PositionConstraint.h"
#include "engine/testing/EngineFixture.h"

namespace engine {
namespace {

// The process id and a running count keep the directories of parallel test processes, and of
// successive fixtures in one process, apart. The resources folder is made here because opening an
// output file does not create missing directories.
std::filesystem::path FreshContentRoot() {
  static int count = 0;
  auto root = std::filesystem::temp_directory_path() / fmt::format("animator-test-{}-{}", ::getpid(), ++count);
  std::filesystem::create_directories(root / "resources");
  return root;
}

// Exact in binary, so normalised times compare exactly.
constexpr float kDt = 0.125f;

// The controller most tests use. At 0.125 s a frame, Walk takes 8 frames a loop, Jump, Hit and
// Stop take 4 to end, and Idle takes 16. A transition without an exit time can be taken on the
// next frame. The Face layer has no transitions, so it moves by time or Play alone. Speed is the
// first parameter, which the test that switches to the "Floats" controller relies on.
constexpr const char* kAnt = R"({"asset": "AnimatorController", "fields": {
  "parameters": [
    {"name": "Speed", "type": "Float"},
    {"name": "Brake", "type": "Bool"},
    {"name": "Jump", "type": "Trigger"},
    {"name": "Hit", "type": "Trigger"},
    {"name": "Lives", "type": "Int", "default": 3},
    {"name": "Grounded", "type": "Bool", "default": true}],
  "layers": [
    {"name": "Base Layer", "defaultState": "Idle",
     "states": [
       {"name": "Idle", "length": 2, "loop": true},
       {"name": "Walk", "length": 1, "loop": true, "tag": "Moving"},
       {"name": "Jump", "length": 0.5},
       {"name": "Hit", "length": 0.5},
       {"name": "Stop", "length": 0.5}],
     "transitions": [
       {"from": "Any State", "to": "Hit", "conditions": [{"parameter": "Hit", "mode": "If"}], "canTransitionToSelf": false},
       {"from": "Idle", "to": "Walk", "conditions": [{"parameter": "Speed", "mode": "Greater", "threshold": 0.1}]},
       {"from": "Walk", "to": "Jump", "conditions": [{"parameter": "Jump", "mode": "If"}]},
       {"from": "Walk", "to": "Stop", "exitTime": 0.5, "conditions": [{"parameter": "Brake", "mode": "If"}]},
       {"from": "Jump", "to": "Walk", "exitTime": 1, "duration": 0.25},
       {"from": "Hit", "to": "Idle", "exitTime": 1},
       {"from": "Stop", "to": "Idle", "exitTime": 1}]},
    {"name": "Face", "states": [{"name": "Blink", "length": 0.25, "loop": true}, {"name": "Smile", "loop": true}]}]}})";

// Fixture with a content root of its own, into which tests write controllers as JSON. The usual
// course is WriteResource, MakeAnimator with that name, setting parameters, stepping frames, and
// reading back the current state and its normalised time. Write a resource before the animator
// that names it is first used.
class AnimatorTest : public testing::EngineFixture {
 protected:
  // The component types are registered, and a scene created, before a test makes its first
  // Animator object.
  AnimatorTest() : EngineFixture(FreshContentRoot()) {
    RegisterAnimationComponents();
    engine().scenes().CreateScene("Test");
    WriteResource("Ant", kAnt);
  }
  // engine() belongs to the base class, which is still alive while this body runs, so the content
  // root can be read from it here.
  ~AnimatorTest() override { std::filesystem::remove_all(engine().options().contentRoot); }

  void WriteResource(const std::string& name, const std::string& json) {
    // The stream is a temporary and closes at the end of the statement, so the text is complete on
    // disk before a load can follow.
    std::ofstream(engine().options().contentRoot / "resources" / (name + ".json")) << json;
  }

  Animator* MakeAnimator(const std::string& controller = "Ant") {
    auto* animator = GameObject::Create("Ant")->AddComponent<Animator>();
    // Sets a reference by name. A name without a resource is no error here: the animator then has
    // no controller and a warning is logged.
    animator->controller = ResourceRef<AnimatorController>(controller);
    return animator;
  }

  // State info can be asked whether it has a name but is not asked for one here, so the known
  // names are tried in turn. A state missing from this list reads as "?", so add new test states
  // to it. During a cross-fade this is still the source state.
  static std::string StateOf(const Animator& a, int layer = 0) {
    for (const char* name : {"Idle", "Walk", "Jump", "Hit", "Stop", "Blink", "Smile", "Target"}) {
      if (a.GetCurrentAnimatorStateInfo(layer).IsName(name)) return name;
    }
    return "?";
  }
  // Time in units of the state's length: one frame of 0.125 s is 0.25 in a state of 0.5 s and
  // 0.0625 in one of 2 s.
  static float TimeOf(const Animator& a, int layer = 0) { return a.GetCurrentAnimatorStateInfo(layer).normalizedTime; }
};

// ---- conditions ---------------------------------------------------------------------------

struct ConditionCase {
  // Written into the controller as the parameter's type, and also picks the setter the test calls.
  const char* type;
  const char* mode;
  // Has no meaning for If and IfNot, whose rows leave it 0.
  float threshold;
  float value;  // set through the setter of the type; for triggers non-zero sets, 0 leaves unset
  bool fires;
};

// GoogleTest finds this by argument-dependent lookup, so a failing row shows its values in words.
void PrintTo(const ConditionCase& row, std::ostream* out) {
  *out << row.type << " " << row.mode << " " << row.threshold << ", value " << row.value;
}

// The fixture is not parameterised itself, so the parameter interface is added beside it.
class AnimatorConditionTest : public AnimatorTest, public ::testing::WithParamInterface<ConditionCase> {};

TEST_P(AnimatorConditionTest, TransitionFiresExactlyWhenTheConditionHolds) {
  const ConditionCase& c = GetParam();
  // A controller with one parameter and one transition, so the state after a frame tells whether
  // the condition held. Doubled braces are fmt's escape for a literal brace in the JSON.
  WriteResource("Cond", fmt::format(R"({{"asset": "AnimatorController", "fields": {{
    "parameters": [{{"name": "P", "type": "{}"}}],
    "layers": [{{"states": [{{"name": "Idle", "loop": true}}, {{"name": "Target"}}],
      "transitions": [{{"from": "Idle", "to": "Target",
        "conditions": [{{"parameter": "P", "mode": "{}", "threshold": {}}}]}}]}}]}}}})",
                                    c.type, c.mode, c.threshold));
  Animator* a = MakeAnimator("Cond");
  const std::string type = c.type;
  if (type == "Float") a->SetFloat("P", c.value);
  if (type == "Int") a->SetInteger("P", static_cast<int>(c.value));
  if (type == "Bool") a->SetBool("P", c.value != 0);
  if (type == "Trigger" && c.value != 0) a->SetTrigger("P");
  Step(1, kDt);
  EXPECT_EQ(StateOf(*a), c.fires ? "Target" : "Idle");
  // A setter used on the wrong type would warn and change nothing, which could pass for a
  // condition that does not hold.
  EXPECT_EQ(log().Count(LogLevel::Warning), 0);
}

// Each mode has a row that holds and one that does not. For Greater and Less the failing row sits
// on the threshold itself, so 0.5 against 0.5 shows that both are strict.
INSTANTIATE_TEST_SUITE_P(
    Table, AnimatorConditionTest,
    ::testing::Values(ConditionCase{"Float", "Greater", 0.5f, 0.6f, true}, ConditionCase{"Float", "Greater", 0.5f, 0.5f, false},
                      ConditionCase{"Float", "Less", 0.5f, 0.4f, true}, ConditionCase{"Float", "Less", 0.5f, 0.5f, false},
                      ConditionCase{"Float", "Equals", 0.5f, 0.5f, true}, ConditionCase{"Float", "Equals", 0.5f, 0.25f, false},
                      ConditionCase{"Float", "NotEqual", 0.5f, 0.25f, true}, ConditionCase{"Float", "NotEqual", 0.5f, 0.5f, false},
                      ConditionCase{"Int", "Greater", 2, 3, true}, ConditionCase{"Int", "Greater", 2, 2, false},
                      ConditionCase{"Int", "Less", 2, 1, true}, ConditionCase{"Int", "Less", 2, 2, false},
                      ConditionCase{"Int", "Equals", 2, 2, true}, ConditionCase{"Int", "Equals", 2, 3, false},
                      ConditionCase{"Int", "NotEqual", 2, 3, true}, ConditionCase{"Int", "NotEqual", 2, 2, false},
                      ConditionCase{"Bool", "If", 0, 1, true}, ConditionCase{"Bool", "If", 0, 0, false},
                      ConditionCase{"Bool", "IfNot", 0, 0, true}, ConditionCase{"Bool", "IfNot", 0, 1, false},
                      ConditionCase{"Trigger", "If", 0, 1, true}, ConditionCase{"Trigger", "If", 0, 0, false},
                      ConditionCase{"Trigger", "IfNot", 0, 0, true}, ConditionCase{"Trigger", "IfNot", 0, 1, false}));

// ---- triggers, Any State, exit times, cross-fades -------------------------------------------

TEST_F(AnimatorTest, TriggerWaitsUntilATransitionTestingItIsTakenAndOnlyThatOneIsConsumed) {
  // Jump is tested by Walk's transition and not by Idle's, so it has to stay set through the rest
  // in Idle and through the move to Walk, and is used up when Walk -> Jump is taken.
  Animator* a = MakeAnimator();
  a->SetTrigger("Jump");  // nothing from Idle tests Jump
  a->SetBool("Brake", false);
  Step(5, kDt);
  EXPECT_EQ(StateOf(*a), "Idle");
  EXPECT_TRUE(a->GetTrigger("Jump"));

  a->SetFloat("Speed", 1);
  Step(1, kDt);
  EXPECT_EQ(StateOf(*a), "Walk");  // one transition a frame
  EXPECT_TRUE(a->GetTrigger("Jump"));
  Step(1, kDt);
  EXPECT_EQ(StateOf(*a), "Jump");
  EXPECT_FALSE(a->GetTrigger("Jump"));

  // A reset trigger fires nothing.
  a->SetTrigger("Hit");
  // Reset before a frame has run, so the Any State transition to Hit does not see it. Jump is one
  // frame into its 0.5 s, so its own exit at 1 cannot move it either.
  a->ResetTrigger("Hit");
  Step(1, kDt);
  EXPECT_EQ(StateOf(*a), "Jump");
}

// A state whose transitions all failed is not tested again while nothing they read changes: a
// later change of a parameter, a trigger consumed by another layer, or a jump by Play must still
// be answered on the next frame.
TEST_F(AnimatorTest, AStateThatSatStillAnswersTheNextChange) {
  {
    SCOPED_TRACE("a parameter set after frames of rest");
    Animator* a = MakeAnimator();
    Step(4, kDt);
    // The four frames before this gave the layer time to settle, with no condition met. Walk after
    // one more frame shows that the change woke it.
    a->SetFloat("Speed", 0.5f);
    Step(1, kDt);
    EXPECT_EQ(StateOf(*a), "Walk");
  }
  {
    SCOPED_TRACE("the same value again is no change, a trigger is");
    Animator* a = MakeAnimator();
    // Equal to the default, so nothing has to be tested again. The trigger set after it must still
    // be answered at once.
    a->SetFloat("Speed", 0.0f);
    Step(3, kDt);
    EXPECT_EQ(StateOf(*a), "Idle");
    a->SetTrigger("Hit");
    Step(1, kDt);
    EXPECT_EQ(StateOf(*a), "Hit");
  }
  {
    SCOPED_TRACE("a zero of the other sign is kept as set, and is no change");
    Animator* a = MakeAnimator();
    a->SetFloat("Speed", 0.0f);
    Step(3, kDt);
    // -0.0f == 0.0f is true, so an equality test would take this for the value already stored. The
    // sign bit shows that it was written all the same, while no transition may fire.
    a->SetFloat("Speed", -0.0f);
    EXPECT_TRUE(std::signbit(a->GetFloat("Speed")));
    a->SetFloat("Speed", 0.0f);
    EXPECT_FALSE(std::signbit(a->GetFloat("Speed")));
    Step(1, kDt);
    EXPECT_EQ(StateOf(*a), "Idle");
  }
  {
    SCOPED_TRACE("Play into a state whose transition already holds");
    Animator* a = MakeAnimator();
    a->SetTrigger("Jump");  // nothing from Idle tests it
    Step(3, kDt);
    // Jump was set while Idle rested and nothing there reads it. Play changes which transitions
    // apply, so the pending trigger has to be looked at again although no parameter changed since.
    a->Play("Walk");
    Step(1, kDt);
    EXPECT_EQ(StateOf(*a), "Jump");
  }
  {
    SCOPED_TRACE("a trigger consumed by a later layer");
    // The first layer leaves Idle when Go is not set; the second uses Go up once Speed is above
    // 0.1. Layers are tested in order, so the first learns of the consumed trigger a frame late.
    WriteResource("Layers", R"({"asset": "AnimatorController", "fields": {
      "parameters": [{"name": "Go", "type": "Trigger"}, {"name": "Speed", "type": "Float"}],
      "layers": [
        {"name": "Waiting", "states": [{"name": "Idle", "loop": true}, {"name": "Target", "loop": true}],
         "transitions": [{"from": "Idle", "to": "Target", "conditions": [{"parameter": "Go", "mode": "IfNot"}]}]},
        {"name": "Taking", "states": [{"name": "Idle", "loop": true}, {"name": "Walk", "loop": true}],
         "transitions": [{"from": "Idle", "to": "Walk", "conditions": [
           {"parameter": "Go", "mode": "If"}, {"parameter": "Speed", "mode": "Greater", "threshold": 0.1}]}]}]}})");
    Animator* a = MakeAnimator("Layers");
    a->SetTrigger("Go");
    Step(3, kDt);
    EXPECT_EQ(StateOf(*a, 0), "Idle");
    a->SetFloat("Speed", 1.0f);
    Step(1, kDt);  // the second layer takes Go after the first tested it
    EXPECT_EQ(StateOf(*a, 1), "Walk");
    // In this frame the first layer was tested while Go was still set, so its IfNot failed. The
    // reset must wake it for the frame after, or it would rest in Idle.
    EXPECT_EQ(StateOf(*a, 0), "Idle");
    Step(1, kDt);
    EXPECT_EQ(StateOf(*a, 0), "Target");
  }
  EXPECT_EQ(log().Count(LogLevel::Warning), 0);
}

TEST_F(AnimatorTest, AnyStateTransitionsComeFirstAndMayNotReenterWhenToldSo) {
  // With both transitions open, Any State wins over the current state's own. The trigger of the
  // transition not taken stays set.
  Animator* a = MakeAnimator();
  a->Play("Walk");
  a->SetTrigger("Jump");
  a->SetTrigger("Hit");  // both Walk -> Jump and Any State -> Hit hold
  Step(1, kDt);
  EXPECT_EQ(StateOf(*a), "Hit");
  EXPECT_FALSE(a->GetTrigger("Hit"));
  EXPECT_TRUE(a->GetTrigger("Jump"));  // not tested by the transition taken

  // canTransitionToSelf false: a new Hit while in Hit neither restarts it nor is consumed.
  Step(1, kDt);
  const float before = TimeOf(*a);
  a->SetTrigger("Hit");
  Step(1, kDt);
  EXPECT_EQ(StateOf(*a), "Hit");
  // Time runs on from 0.25 to 0.5, one frame of 0.125 s in a state of 0.5 s. A restart would have
  // put it back to 0.
  EXPECT_FLOAT_EQ(TimeOf(*a), before + 0.25f);
  EXPECT_TRUE(a->GetTrigger("Hit"));
}

TEST_F(AnimatorTest, ExitTimeOfAStateThatEndsHoldsFromThenOn) {
  Animator* a = MakeAnimator();
  a->Play("Hit");  // 0.5 s, exit at 1 to Idle
  // Three frames are 0.375 s of 0.5 s, or 0.75. The fourth reaches 1 and takes the exit, which has
  // no duration, so Idle is current at once and starts at 0.
  Step(3, kDt);
  EXPECT_EQ(StateOf(*a), "Hit");
  EXPECT_FLOAT_EQ(TimeOf(*a), 0.75f);
  Step(1, kDt);
  EXPECT_EQ(StateOf(*a), "Idle");
  EXPECT_FLOAT_EQ(TimeOf(*a), 0.0f);
}

TEST_F(AnimatorTest, ExitTimeOfALoopingStateIsOfferedOncePerLoop) {
  Animator* a = MakeAnimator();
  // The exit point at 0.5 is a moment that comes round once a loop, not a threshold. Brake is set
  // at 0.75, after this loop's point, so Walk has to run on to 1.5. Were it read as "at or past
  // 0.5", Walk would leave on the very next frame.
  a->Play("Walk");  // 1 s loop, to Stop at 0.5 if Brake
  Step(6, kDt);     // 0.75: the exit point of this loop has passed
  a->SetBool("Brake", true);
  Step(4, kDt);  // 1.25
  EXPECT_EQ(StateOf(*a), "Walk");
  EXPECT_FLOAT_EQ(TimeOf(*a), 1.25f);
  // The eleventh frame gives 1.375, still short of the second loop's exit point.
  Step(1, kDt);
  EXPECT_EQ(StateOf(*a), "Walk");
  Step(1, kDt);  // passes 1.5
  EXPECT_EQ(StateOf(*a), "Stop");
  EXPECT_TRUE(a->GetBool("Brake"));  // bools are not consumed
}

TEST_F(AnimatorTest, CrossFadeKeepsTheSourceCurrentUntilItsDurationHasPassed) {
  Animator* a = MakeAnimator();
  a->Play("Jump");  // 0.5 s, exit at 1 to Walk over 0.25 s
  // Four frames bring Jump to 1, where the exit to Walk opens. Its 0.25 s are two frames, during
  // which Jump stays current and Walk is reported as next, starting at 0.
  Step(4, kDt);
  ASSERT_TRUE(a->IsInTransition(0));
  EXPECT_EQ(StateOf(*a), "Jump");
  EXPECT_TRUE(a->GetNextAnimatorStateInfo(0).IsName("Walk"));
  EXPECT_FLOAT_EQ(a->GetNextAnimatorStateInfo(0).normalizedTime, 0.0f);

  a->SetTrigger("Hit");  // not tested during a cross-fade
  Step(1, kDt);
  EXPECT_TRUE(a->IsInTransition(0));
  EXPECT_FLOAT_EQ(TimeOf(*a), 1.25f);  // the source plays on
  Step(1, kDt);
  EXPECT_FALSE(a->IsInTransition(0));
  EXPECT_EQ(StateOf(*a), "Walk");
  // Walk has been playing since the cross-fade began: two frames of 0.125 s in a 1 s state. It is
  // not started anew when it becomes current.
  EXPECT_FLOAT_EQ(TimeOf(*a), 0.25f);
  // Outside a cross-fade there is no next state, which shows as a name hash of 0.
  EXPECT_EQ(a->GetNextAnimatorStateInfo(0).shortNameHash, 0);
  // Hit was set during the cross-fade and kept. It is answered on the first frame after it.
  Step(1, kDt);
  EXPECT_EQ(StateOf(*a), "Hit");
}

// ---- Play and normalised time ---------------------------------------------------------------

TEST_F(AnimatorTest, PlayBySameNameHashOrPathAtAGivenOrKeptTime) {
  Animator* a = MakeAnimator();
  a->Play("Walk", 0, 0.5f);
  EXPECT_EQ(StateOf(*a), "Walk");  // at once, no frame needed
  EXPECT_FLOAT_EQ(TimeOf(*a), 0.5f);
  Step(1, kDt);
  a->Play("Walk");  // already playing: time kept
  // One frame added 0.125 to the 0.5 given above. Play without a time leaves a state that is
  // already playing where it is.
  EXPECT_FLOAT_EQ(TimeOf(*a), 0.625f);
  // The hash of the full path, layer name, dot and state name, finds the state as well as the bare
  // name does. An explicit time of 0 does restart it.
  a->Play(Animator::StringToHash("Base Layer.Walk"), 0, 0.0f);
  EXPECT_FLOAT_EQ(TimeOf(*a), 0.0f);
  a->Play(Animator::StringToHash("Idle"));  // another state: from 0
  EXPECT_EQ(StateOf(*a), "Idle");
  EXPECT_FLOAT_EQ(TimeOf(*a), 0.0f);

  // Layer -1 finds the layer that has the state; other layers are left alone.
  a->Play("Smile", -1, 0.25f);
  EXPECT_EQ(StateOf(*a, 1), "Smile");
  EXPECT_EQ(StateOf(*a, 0), "Idle");

  a->Play("Fly");
  a->Play("Fly");
  a->Play("Walk", 1);  // not in that layer
  EXPECT_EQ(StateOf(*a), "Idle");
  // Three calls fail but give two warnings: the repeated "Fly" is reported once, and Walk on layer
  // 1 is the second.
  EXPECT_EQ(log().Count(LogLevel::Warning), 2);
}

TEST_F(AnimatorTest, NormalizedTimeCountsLoopsAndGrowsPastOneForStatesThatEnd) {
  Animator* a = MakeAnimator();
  a->speed = 2;
  // 8 frames of 0.125 s at speed 2 are 2 s, one full loop of Idle. Two frames more give 2.5 s / 2
  // s = 1.25.
  Step(8, kDt);  // 1 s at speed 2 through a 2 s loop
  AnimatorStateInfo idle = a->GetCurrentAnimatorStateInfo(0);
  EXPECT_FLOAT_EQ(idle.normalizedTime, 1.0f);
  EXPECT_TRUE(idle.loop);
  EXPECT_FLOAT_EQ(idle.length, 2.0f);
  Step(2, kDt);
  EXPECT_FLOAT_EQ(TimeOf(*a), 1.25f);

  // The face layer runs beside it: Blink loops every 0.25 s.
  EXPECT_FLOAT_EQ(TimeOf(*a, 1), 10.0f);
  EXPECT_EQ(a->layerCount(), 2);
  EXPECT_EQ(a->GetLayerName(1), "Face");

  WriteResource("Once", R"({"asset": "AnimatorController", "fields": {"layers": [{"states": [{"name": "Die", "length": 0.5}]}]}})");
  Animator* once = MakeAnimator("Once");
  Step(8, kDt);
  // 1 s in a state of 0.5 s. With no transition to leave by, the time goes on counting past the
  // end instead of stopping at 1.
  EXPECT_FLOAT_EQ(TimeOf(*once), 2.0f);
  EXPECT_FALSE(once->GetCurrentAnimatorStateInfo(0).loop);
}

TEST_F(AnimatorTest, NamesAndTheirHashesAreInterchangeable) {
  // FNV-1a: fixed values, so ids may be kept in constants.
  EXPECT_EQ(Animator::StringToHash(""), static_cast<int>(0x811c9dc5u));
  // Both values are above the largest int, so as ints the hashes are negative. Code that keeps ids
  // must not take a negative one to mean "none".
  EXPECT_EQ(Animator::StringToHash("a"), static_cast<int>(0xe40c292cu));

  Animator* a = MakeAnimator();
  const int speed = Animator::StringToHash("Speed");
  a->SetFloat(speed, 0.75f);
  EXPECT_FLOAT_EQ(a->GetFloat("Speed"), 0.75f);
  a->SetInteger("Lives", 5);
  EXPECT_EQ(a->GetInteger(Animator::StringToHash("Lives")), 5);
  a->SetTrigger(Animator::StringToHash("Jump"));
  EXPECT_TRUE(a->GetTrigger("Jump"));
  EXPECT_TRUE(a->GetBool("Grounded"));  // from its default

  a->Play("Walk");
  const AnimatorStateInfo walk = a->GetCurrentAnimatorStateInfo(0);
  EXPECT_EQ(walk.shortNameHash, Animator::StringToHash("Walk"));
  EXPECT_EQ(walk.fullPathHash, Animator::StringToHash("Base Layer.Walk"));
  EXPECT_TRUE(walk.IsName("Walk"));
  EXPECT_TRUE(walk.IsName("Base Layer.Walk"));
  // The layer part of a path has to match too: the layer called Face does not own this Walk.
  EXPECT_FALSE(walk.IsName("Face.Walk"));
  EXPECT_TRUE(walk.IsTag("Moving"));
  EXPECT_EQ(a->GetLayerIndex("Face"), 1);
}

TEST_F(AnimatorTest, TimeScaleZeroFreezesEverythingUnlessTheAnimatorRunsUnscaled) {
  Animator* scaled = MakeAnimator();
  Animator* unscaled = MakeAnimator();
  unscaled->updateMode = AnimatorUpdateMode::UnscaledTime;
  // Two frames put both animators 0.25 s into the 2 s Idle, which is the 0.125 expected of the
  // frozen one below.
  Step(2, kDt);
  Time::SetTimeScale(0);
  scaled->SetTrigger("Hit");
  unscaled->SetTrigger("Hit");
  // The unscaled animator enters Hit on the first of these frames and reaches 0.75 by the fourth.
  // One frame more would bring it to its exit at 1 and back to Idle.
  Step(4, kDt);
  EXPECT_EQ(StateOf(*scaled), "Idle");
  EXPECT_FLOAT_EQ(TimeOf(*scaled), 0.125f);
  EXPECT_TRUE(scaled->GetTrigger("Hit"));
  EXPECT_EQ(StateOf(*unscaled), "Hit");

  Time::SetTimeScale(1);
  Step(1, kDt);
  // The trigger set while time stood still was kept and is answered by the first frame that runs.
  EXPECT_EQ(StateOf(*scaled), "Hit");
}

TEST_F(AnimatorTest, HiddenAnimatorKeepsItsStateAndTime) {
  Animator* a = MakeAnimator();
  a->Play("Walk", 0, 0.25f);
  a->gameObject()->SetActive(false);
  // Parameters can be set while the object is hidden. The trigger waits, and neither state nor
  // time moves until the object is shown and a frame has run.
  a->SetTrigger("Jump");
  Step(4, kDt);
  a->gameObject()->SetActive(true);
  EXPECT_EQ(StateOf(*a), "Walk");
  EXPECT_FLOAT_EQ(TimeOf(*a), 0.25f);
  EXPECT_TRUE(a->GetTrigger("Jump"));
  Step(1, kDt);
  EXPECT_EQ(StateOf(*a), "Jump");

  // Rebind is the way to start over.
  a->SetFloat("Speed", 2);
  // Puts the default state, its time and the parameter defaults back at once, with no frame
  // needed.
  a->Rebind();
  EXPECT_EQ(StateOf(*a), "Idle");
  EXPECT_FLOAT_EQ(TimeOf(*a), 0.0f);
  EXPECT_FLOAT_EQ(a->GetFloat("Speed"), 0.0f);
  // The value set before the start-over is set anew, not taken for the one it has.
  a->SetFloat("Speed", 2);
  EXPECT_FLOAT_EQ(a->GetFloat("Speed"), 2.0f);
  Step(1, kDt);
  EXPECT_EQ(StateOf(*a), "Walk");
}

TEST_F(AnimatorTest, UnknownNamesAndWrongTypesWarnOnceAndChangeNothing) {
  Animator* a = MakeAnimator();
  // Six calls with the unknown name give one warning. With the two wrong types below and the layer
  // that does not exist, that makes the four counted.
  for (int i = 0; i < 3; ++i) {
    a->SetFloat("Sped", 1);
    EXPECT_EQ(a->GetFloat("Sped"), 0.0f);
  }
  a->SetInteger("Speed", 4);  // a float parameter
  a->SetBool("Jump", true);   // a trigger
  EXPECT_FALSE(a->GetTrigger("Jump"));
  EXPECT_EQ(a->GetCurrentAnimatorStateInfo(5).shortNameHash, 0);
  EXPECT_EQ(log().Count(LogLevel::Warning), 4);
  EXPECT_TRUE(log().Contains(LogLevel::Warning, "controller 'Ant' has no parameter 'Sped'"));
  EXPECT_TRUE(log().Contains(LogLevel::Warning, "parameter 'Speed' of 'Ant' is a Float, not a Int"));

  Animator* none = MakeAnimator("Missing");
  // An animator without a controller has to accept calls and frames and simply do nothing.
  none->SetTrigger("Hit");
  Step(1, kDt);
  EXPECT_EQ(none->runtimeController(), nullptr);
  EXPECT_TRUE(log().Contains(LogLevel::Warning, "no animator controller 'Missing'"));
}

TEST_F(AnimatorTest, SceneContentNamesTheControllerAndSwitchingItStartsOver) {
  LoadSceneText(R"({"objects": [{"name": "Ant", "components": [
    {"type": "Animator", "fields": {"controller": "Ant", "speed": 0.5, "updateMode": "UnscaledTime"}}]}]})");
  Animator* a = engine().scenes().GetActiveScene()->GetRootGameObjects()[0]->GetComponent<Animator>();
  ASSERT_NE(a, nullptr);
  EXPECT_EQ(a->updateMode, AnimatorUpdateMode::UnscaledTime);
  a->SetFloat("Speed", 1);
  Step(1, kDt);
  EXPECT_EQ(StateOf(*a), "Walk");

  WriteResource("Other", R"({"asset": "AnimatorController", "fields": {"layers": [{"states": [{"name": "Target"}]}]}})");
  a->controller = ResourceRef<AnimatorController>("Other");
  // No frame has run since the assignment: reading the state is enough to bind the new controller.
  // It names no default state, and its first one is current.
  EXPECT_EQ(StateOf(*a), "Target");
  EXPECT_EQ(a->layerCount(), 1);
}

TEST_F(AnimatorTest, FloatsSetInTurnOrAfterASwitchLandInTheirOwnParameter) {
  WriteResource("Floats", R"({"asset": "AnimatorController", "fields": {
    "parameters": [{"name": "Brake", "type": "Bool"}, {"name": "Lean", "type": "Float"}, {"name": "Speed", "type": "Float"}],
    "layers": [{"states": [{"name": "Idle", "loop": true}, {"name": "Walk", "loop": true}],
      "transitions": [{"from": "Idle", "to": "Walk", "conditions": [{"parameter": "Speed", "mode": "Greater", "threshold": 0.1}]}]}]}})");
  {
    SCOPED_TRACE("two floats set in turn");
    Animator* a = MakeAnimator("Floats");
    // Setting the two floats alternately shows whether a call might reuse the place found for the
    // one before it. Were Lean's 3 to land in Speed, the animator would leave Idle.
    a->SetFloat("Speed", 0.0f);
    a->SetFloat("Lean", 2.0f);
    a->SetFloat("Speed", 0.0f);
    a->SetFloat("Lean", 3.0f);
    EXPECT_EQ(a->GetFloat("Lean"), 3.0f);
    EXPECT_EQ(a->GetFloat("Speed"), 0.0f);
    Step(1, kDt);
    EXPECT_EQ(StateOf(*a), "Idle");
  }
  {
    SCOPED_TRACE("the same float after a switch to a controller that keeps it elsewhere");
    Animator* a = MakeAnimator("Ant");  // Speed comes first there
    a->SetFloat("Speed", 0.5f);
    a->controller = ResourceRef<AnimatorController>("Floats");
    // First call after the switch, with no read in between. Speed was the first parameter of Ant
    // and is the third here, so the set has to look its place up anew.
    a->SetFloat("Speed", 1.0f);
    EXPECT_EQ(a->GetFloat("Speed"), 1.0f);
    EXPECT_EQ(a->GetFloat("Lean"), 0.0f);
    Step(1, kDt);
    EXPECT_EQ(StateOf(*a), "Walk");
  }
  EXPECT_EQ(log().Count(LogLevel::Warning), 0);
}

// ---- keeping the binding ------------------------------------------------------------------------

// What happens to a walking animator's controller between two reads, and whether the animator
// keeps its state (Walk) or starts over from the controller's defaults (Idle).
struct BindingCase {
  const char* what;
  // Applied to an animator that is already in Walk. Rows that act on something else ignore the
  // argument.
  void (*change)(Animator& a);
  const char* state;
};

void PrintTo(const BindingCase& row, std::ostream* out) { *out << row.what; }

class AnimatorBindingTest : public AnimatorTest, public ::testing::WithParamInterface<BindingCase> {};

// Speed is set once, before the change. An animator that keeps its binding stays in Walk, while
// one that starts over has Speed back at 0 and so rests in Idle. The state therefore tells the two
// apart.
TEST_P(AnimatorBindingTest, KeepsItsControllerUntilTheNameOrTheControllerChanges) {
  // Same content under other names, so that a difference in the result comes from the change of
  // binding and not from another set of states.
  WriteResource("Ant2", kAnt);
  WriteResource("Spare", kAnt);
  Animator* a = MakeAnimator();
  a->SetFloat("Speed", 1);
  Step(1, kDt);
  ASSERT_EQ(StateOf(*a), "Walk");
  // Read between the controller's destruction and the freeing of its memory, at the frame's end.
  std::string atEndOfFrame;
  // The hook captures a local by reference, so it is valid only while this test body runs.
  engine().AddPhaseHook(FramePhase::EndOfFrame, [&] { atEndOfFrame = StateOf(*a); });
  GetParam().change(*a);
  Step(1, kDt);
  EXPECT_EQ(atEndOfFrame, GetParam().state);
  EXPECT_EQ(StateOf(*a), GetParam().state);
  EXPECT_EQ(log().Count(LogLevel::Warning), 0);
}

// Naming the same controller again, or touching someone else's, must leave the binding alone.
// Another name starts over even when the content is the same, and so does destroying the bound
// controller, which must be found again under its name without a warning.
INSTANTIATE_TEST_SUITE_P(
    Table, AnimatorBindingTest,
    ::testing::Values(
        BindingCase{"nothing", [](Animator&) {}, "Walk"},
        BindingCase{"the same name set again", [](Animator& a) { a.controller = ResourceRef<AnimatorController>("Ant"); }, "Walk"},
        BindingCase{"a copy of itself set", [](Animator& a) { a.controller = AnimatorControllerRef(a.controller); }, "Walk"},
        BindingCase{"another name", [](Animator& a) { a.controller = ResourceRef<AnimatorController>("Ant2"); }, "Idle"},
        BindingCase{"another animator given a controller",
                    [](Animator&) {
                      GameObject::Create("Other")->AddComponent<Animator>()->controller = ResourceRef<AnimatorController>("Ant2");
                    },
                    "Walk"},
        BindingCase{"another controller destroyed",
                    [](Animator&) { Destroy(ResourceRef<AnimatorController>("Spare").Get()); }, "Walk"},
        BindingCase{"its controller destroyed", [](Animator& a) { Destroy(a.runtimeController()); }, "Idle"}));

// ---- controllers of every size -----------------------------------------------------------------

// A controller of `floats` Float parameters F0.. and a trigger Go, and `layers` layers L0..: each
// walks while its own float (F<layer % floats>) exceeds 0.5 and goes back to Idle on Go.
std::string ShapedController(int floats, int layers) {
  std::string parameters;
  // Every entry ends in a comma because the trigger Go follows in the final text.
  for (int i = 0; i < floats; ++i) parameters += fmt::format(R"({{"name": "F{}", "type": "Float"}}, )", i);
  std::string layerList;
  // Layers beyond the number of floats share them: with 2 floats and 3 layers, L0, L1 and L2 test
  // F0, F1 and F0. There has to be at least one float for the remainder to be defined.
  for (int k = 0; k < layers; ++k) {
    layerList += fmt::format(R"({}{{"name": "L{}", "states": [{{"name": "Idle", "loop": true}}, {{"name": "Walk", "loop": true}}],
      "transitions": [
        {{"from": "Idle", "to": "Walk", "conditions": [{{"parameter": "F{}", "mode": "Greater", "threshold": 0.5}}]}},
        {{"from": "Walk", "to": "Idle", "conditions": [{{"parameter": "Go", "mode": "If"}}]}}]}})",
                             k == 0 ? "" : ", ", k, k % floats);
  }
  return fmt::format(R"({{"asset": "AnimatorController", "fields": {{
    "parameters": [{}{{"name": "Go", "type": "Trigger"}}], "layers": [{}]}}}})",
                     parameters, layerList);
}

// The Go trigger comes on top of the floats, so 3 floats make four parameters and 70 make 71.
struct ShapeCase {
  int floats;
  int layers;
};

void PrintTo(const ShapeCase& row, std::ostream* out) { *out << row.floats << " floats, " << row.layers << " layers"; }

class AnimatorShapeTest : public AnimatorTest, public ::testing::WithParamInterface<ShapeCase> {};

// Parameters and layers of small controllers lie inside the animator, those of larger ones apart:
// the values read back, the transitions and the triggers behave alike, and switching to a
// controller of the other kind and back starts over from the defaults.
TEST_P(AnimatorShapeTest, ParametersAndLayersBehaveAlikeAtEverySize) {
  const ShapeCase& c = GetParam();
  WriteResource("Shape", ShapedController(c.floats, c.layers));
  Animator* a = MakeAnimator("Shape");
  ASSERT_EQ(a->layerCount(), c.layers);
  // The values are all different and all above 0.5: one stored in the wrong place shows on reading
  // back, and every layer has reason to walk.
  for (int i = 0; i < c.floats; ++i) a->SetFloat(fmt::format("F{}", i), 1.0f + static_cast<float>(i));
  for (int i = 0; i < c.floats; ++i) EXPECT_EQ(a->GetFloat(fmt::format("F{}", i)), 1.0f + static_cast<float>(i)) << i;
  Step(1, kDt);
  for (int k = 0; k < c.layers; ++k) EXPECT_EQ(StateOf(*a, k), "Walk") << "layer " << k;

  // The first layer takes Go; the others then find it reset.
  a->SetTrigger("Go");
  EXPECT_TRUE(a->GetTrigger("Go"));
  Step(1, kDt);
  EXPECT_FALSE(a->GetTrigger("Go"));
  // F0 is still above 0.5, but a layer takes one transition a frame, so it cannot have gone back
  // to Walk yet.
  EXPECT_EQ(StateOf(*a, 0), "Idle");
  for (int k = 1; k < c.layers; ++k) {
    EXPECT_EQ(StateOf(*a, k), "Walk") << "layer " << k;
    // The state gives no length, and one frame reads as 0.125, so it counts as 1 s long.
    EXPECT_EQ(TimeOf(*a, k), kDt) << "layer " << k;  // entered on the first frame
  }

  // A float set every frame, the way game code sets a speed, lands in its own slot each time.
  const std::string last = fmt::format("F{}", c.floats - 1);
  for (int frame = 0; frame < 3; ++frame) {
    // The values are 0, 0.25 and 0.5, none of them above the 0.5 the layers test for.
    a->SetFloat(last, 0.25f * static_cast<float>(frame));
    Step(1, kDt);
    EXPECT_EQ(a->GetFloat(last), 0.25f * static_cast<float>(frame));
  }
  // With a single float, F0 is the one just changed.
  if (c.floats > 1) {
    EXPECT_EQ(a->GetFloat("F0"), 1.0f);
  }

  a->controller = ResourceRef<AnimatorController>("Ant");
  a->SetFloat("Speed", 0.5f);
  Step(1, kDt);
  EXPECT_EQ(StateOf(*a), "Walk");
  EXPECT_EQ(a->GetInteger("Lives"), 3);
  // Back to the first controller. Nothing of the values set before the switch may survive, so the
  // floats read 0 and the layers sit in their first state.
  a->controller = ResourceRef<AnimatorController>("Shape");
  for (int i = 0; i < c.floats; ++i) EXPECT_EQ(a->GetFloat(fmt::format("F{}", i)), 0.0f) << i;
  for (int k = 0; k < c.layers; ++k) EXPECT_EQ(StateOf(*a, k), "Idle") << "layer " << k;
  EXPECT_EQ(log().Count(LogLevel::Warning), 0);
}

INSTANTIATE_TEST_SUITE_P(Table, AnimatorShapeTest,
                         ::testing::Values(ShapeCase{1, 1}, ShapeCase{3, 1}, ShapeCase{4, 1}, ShapeCase{3, 2},
                                           ShapeCase{8, 1}, ShapeCase{2, 3}, ShapeCase{70, 2}));

// A controller of eight parameters P0..P7 whose types go Float, Int, Bool, Trigger twice over, and
// `layers` layers: each leaves Idle for Target once P<tested> holds (a float above 0.5, an int of
// 2, a bool or trigger set).
std::string MixedController(int tested, int layers) {
  static constexpr const char* kTypes[] = {"Float", "Int", "Bool", "Trigger"};
  // Read in step with kTypes by the parameter number modulo 4, so the condition always suits the
  // type. For P5 that is 5 % 4 = 1, an Int compared with 2. The texts go in as fmt arguments, so
  // their braces and quotes need no escaping.
  static constexpr const char* kConditions[] = {R"("mode": "Greater", "threshold": 0.5)", R"("mode": "Equals", "threshold": 2)",
                                                R"("mode": "If")", R"("mode": "If")"};
  std::string parameters;
  for (int i = 0; i < 8; ++i) {
    parameters += fmt::format(R"({}{{"name": "P{}", "type": "{}"}})", i == 0 ? "" : ", ", i, kTypes[i % 4]);
  }
  std::string layerList;
  for (int k = 0; k < layers; ++k) {
    layerList += fmt::format(R"({}{{"name": "L{}", "states": [{{"name": "Idle", "loop": true}}, {{"name": "Target", "loop": true}}],
      "transitions": [{{"from": "Idle", "to": "Target", "conditions": [{{"parameter": "P{}", {}}}]}}]}})",
                             k == 0 ? "" : ", ", k, tested, kConditions[tested % 4]);
  }
  return fmt::format(R"({{"asset": "AnimatorController", "fields": {{"parameters": [{}], "layers": [{}]}}}})", parameters,
                     layerList);
}

// Parameter number from 0 to 7. The type follows from it, so 3 and 7 are the triggers.
struct MixedCase {
  int tested;
  int layers;
};

void PrintTo(const MixedCase& row, std::ostream* out) { *out << "P" << row.tested << ", " << row.layers << " layers"; }

class AnimatorMixedTest : public AnimatorTest, public ::testing::WithParamInterface<MixedCase> {};

// Every type of value before and past the fourth parameter: each set value reads back as set,
// none lands in another parameter or another type's value, values that do not hold leave the
// layers resting, and the one that holds moves them on the next frame.
TEST_P(AnimatorMixedTest, EachValueKeepsItsOwnPlaceAndWakesTheLayersTestingIt) {
  const MixedCase& c = GetParam();
  WriteResource("Mixed", MixedController(c.tested, c.layers));
  Animator* a = MakeAnimator("Mixed");
  const auto name = [](int i) { return fmt::format("P{}", i); };
  // Values that hold no condition, all different.
  for (int i = 0; i < 8; i += 4) {
    // Gives 0.0625 and 0.3125 for the floats, both below 0.5, and 10 and 14 for the ints, neither
    // of them 2. Bools and triggers stay unset, so whichever parameter the layers test, they rest.
    a->SetFloat(name(i), 0.0625f * static_cast<float>(i + 1));
    a->SetInteger(name(i + 1), 10 + i);
  }
  Step(2, kDt);
  for (int k = 0; k < c.layers; ++k) EXPECT_EQ(StateOf(*a, k), "Idle") << "layer " << k;
  // Changes just the tested parameter, after two frames of rest, to a value that meets its
  // condition.
  switch (c.tested % 4) {
    case 0: a->SetFloat(name(c.tested), 1.0f); break;
    case 1: a->SetInteger(name(c.tested), 2); break;
    case 2: a->SetBool(name(c.tested), true); break;
    default: a->SetTrigger(name(c.tested)); break;
  }
  // Reads all eight back before the next frame, while a trigger is still set. A value written to a
  // wrong place shows up here as a second change.
  for (int i = 0; i < 8; i += 4) {
    EXPECT_EQ(a->GetFloat(name(i)), i == c.tested ? 1.0f : 0.0625f * static_cast<float>(i + 1)) << i;
    EXPECT_EQ(a->GetInteger(name(i + 1)), i + 1 == c.tested ? 2 : 10 + i) << i + 1;
    EXPECT_EQ(a->GetBool(name(i + 2)), i + 2 == c.tested) << i + 2;
    EXPECT_EQ(a->GetTrigger(name(i + 3)), i + 3 == c.tested) << i + 3;
  }
  Step(1, kDt);
  EXPECT_EQ(StateOf(*a, 0), "Target");
  // The first layer takes a trigger; the others then find it reset.
  for (int k = 1; k < c.layers; ++k) EXPECT_EQ(StateOf(*a, k), c.tested % 4 == 3 ? "Idle" : "Target") << "layer " << k;
  if (c.tested % 4 == 3) {
    EXPECT_FALSE(a->GetTrigger(name(c.tested)));
  }
  EXPECT_EQ(log().Count(LogLevel::Warning), 0);
}

INSTANTIATE_TEST_SUITE_P(Table, AnimatorMixedTest,
                         ::testing::Values(MixedCase{0, 1}, MixedCase{1, 1}, MixedCase{2, 1}, MixedCase{3, 1},
                                           MixedCase{4, 1}, MixedCase{5, 1}, MixedCase{6, 1}, MixedCase{7, 1},
                                           MixedCase{1, 2}, MixedCase{4, 2}, MixedCase{7, 2}, MixedCase{2, 3}));

// Values no transition tests change every frame (one of them past the 63rd parameter, next to
// the one tested): the resting layer still answers the tested one on the next frame.
TEST_F(AnimatorTest, ValuesNoTransitionTestsLeaveTheRestingLayerToAnswerTheOneItTests) {
  std::string parameters;
  for (int i = 0; i < 70; ++i) parameters += fmt::format(R"({}{{"name": "F{}", "type": "Float"}})", i == 0 ? "" : ", ", i);
  // F66 is the 67th parameter. The layer's one transition tests it and nothing else.
  WriteResource("Wide", fmt::format(R"({{"asset": "AnimatorController", "fields": {{"parameters": [{}],
    "layers": [{{"states": [{{"name": "Idle", "loop": true}}, {{"name": "Walk", "loop": true}}],
      "transitions": [{{"from": "Idle", "to": "Walk", "conditions": [{{"parameter": "F66", "mode": "Greater", "threshold": 0.5}}]}}]}}]}}}})",
                                    parameters));
  Animator* a = MakeAnimator("Wide");
  Step(2, kDt);
  for (int frame = 1; frame <= 3; ++frame) {
    // F65 is the neighbour of the tested float and F3 lies far from it. Both go above 0.5, so
    // mistaking either for F66 would start the walk.
    a->SetFloat("F65", static_cast<float>(frame));
    a->SetFloat("F3", static_cast<float>(frame));
    Step(1, kDt);
    EXPECT_EQ(StateOf(*a), "Idle");
  }
  a->SetFloat("F66", 1.0f);
  Step(1, kDt);
  EXPECT_EQ(StateOf(*a), "Walk");
  EXPECT_EQ(a->GetFloat("F65"), 3.0f);
  EXPECT_EQ(log().Count(LogLevel::Warning), 0);
}

// ---- broken controllers -----------------------------------------------------------------------

struct BrokenControllerCase {
  const char* what;
  const char* layers;  // the "layers" list; parameters are Speed (Float) and Go (Trigger)
  // A part of the expected error text. The file name is checked separately.
  const char* message;
};

void PrintTo(const BrokenControllerCase& row, std::ostream* out) { *out << row.what; }

class BrokenControllerTest : public AnimatorTest, public ::testing::WithParamInterface<BrokenControllerCase> {};

// The load is wrapped in a try block, not a plain throw check, because the message itself is
// examined: it has to name the file and the fault. A load that returns reaches FAIL, and another
// type of exception is not caught here and fails the test as well.
TEST_P(BrokenControllerTest, IsAContentErrorNamingTheFileAndTheProblem) {
  WriteResource("Broken", fmt::format(R"({{"asset": "AnimatorController", "fields": {{
    "parameters": [{{"name": "Speed", "type": "Float"}}, {{"name": "Go", "type": "Trigger"}}], "layers": {}}}}})",
                                      GetParam().layers));
  try {
    engine().resources().Load<AnimatorController>("Broken");
    FAIL() << "no error for " << GetParam().what;
  } catch (const ContentError& e) {
    EXPECT_NE(std::string(e.what()).find("resources/Broken.json"), std::string::npos) << e.what();
    EXPECT_NE(std::string(e.what()).find(GetParam().message), std::string::npos) << e.what();
  }
}

// Each row breaks one rule. The rows with an unknown state carry an exit time, for instance, so
// that they are not refused for lacking a condition instead.
INSTANTIATE_TEST_SUITE_P(
    Table, BrokenControllerTest,
    ::testing::Values(
        BrokenControllerCase{"unknown target", R"([{"states": [{"name": "A"}], "transitions": [{"from": "A", "to": "B", "exitTime": 1}]}])",
                             "transition 'A' -> 'B': no state 'B'"},
        BrokenControllerCase{"unknown source", R"([{"states": [{"name": "A"}], "transitions": [{"from": "Any", "to": "A", "exitTime": 1}]}])",
                             "no state 'Any'"},
        BrokenControllerCase{"unknown parameter",
                             R"([{"states": [{"name": "A"}], "transitions": [{"from": "A", "to": "A", "conditions": [{"parameter": "Sped", "mode": "Greater"}]}]}])",
                             "no parameter 'Sped'"},
        BrokenControllerCase{"comparison on a trigger",
                             R"([{"states": [{"name": "A"}], "transitions": [{"from": "A", "to": "A", "conditions": [{"parameter": "Go", "mode": "Greater"}]}]}])",
                             "parameter 'Go' cannot be tested with that mode"},
        BrokenControllerCase{"If on a float",
                             R"([{"states": [{"name": "A"}], "transitions": [{"from": "A", "to": "A", "conditions": [{"parameter": "Speed", "mode": "If"}]}]}])",
                             "parameter 'Speed' cannot be tested with that mode"},
        BrokenControllerCase{"never waits", R"([{"states": [{"name": "A"}], "transitions": [{"from": "Any State", "to": "A"}]}])",
                             "needs a condition or an exit time"},
        BrokenControllerCase{"missing default state", R"([{"defaultState": "B", "states": [{"name": "A"}]}])",
                             "default state 'B' is not a state of the layer"},
        BrokenControllerCase{"duplicate state", R"([{"states": [{"name": "A"}, {"name": "A"}]}])", "two states named 'A'"},
        BrokenControllerCase{"no states", R"([{"name": "Empty"}])", "layer 'Empty' has no states"},
        BrokenControllerCase{"unknown mode",
                             R"([{"states": [{"name": "A"}], "transitions": [{"from": "A", "to": "A", "conditions": [{"parameter": "Go", "mode": "Maybe"}]}]}])",
                             "unknown value 'Maybe'"}));

// ---- position constraint ------------------------------------------------------------------------

TEST_F(AnimatorTest, PositionConstraintFollowsTheWeightedSourcesPlusOffsetWhenLocked) {
  GameObject* a = GameObject::Create("A");
  GameObject* b = GameObject::Create("B");
  a->transform().SetPosition({0, 0, 0});
  b->transform().SetPosition({4, 0, 0});
  auto* follower = GameObject::Create("Follower")->AddComponent<PositionConstraint>();
  // Weighted mean of the live sources: (0 * 1 + 4 * 3) / (1 + 3) = 3, plus the offset of 1 in y.
  // Were the empty handle's weight of 5 counted, x would be 12 / 9.
  follower->sources = {{Handle<GameObject>(a), 1}, {Handle<GameObject>(b), 3}, {Handle<GameObject>(), 5}};
  follower->translationOffset = {0, 1, 0};
  Step();
  EXPECT_EQ(follower->transform().position(), Vector3(3, 1, 0));  // the empty source counts for nothing

  b->transform().SetPosition({8, 0, 0});
  Step();
  // B now counts 8 * 3 / 4 = 6.
  EXPECT_EQ(follower->transform().position(), Vector3(6, 1, 0));

  // Unlocked, the object stays where it is put and the offset follows it.
  follower->locked = false;
  follower->transform().SetPosition({6, 5, 0});
  Step();
  EXPECT_EQ(follower->transform().position(), Vector3(6, 5, 0));
  // The offset is taken anew as the object's position less the weighted mean: (6, 5, 0) - (6, 0,
  // 0).
  EXPECT_EQ(follower->translationOffset, Vector3(0, 5, 0));

  // Inactive, it is left alone; with its sources gone, too.
  follower->locked = true;
  follower->constraintActive = false;
  // Both sources are at the origin now, so an active constraint would pull the object to (0, 5,
  // 0).
  b->transform().SetPosition({0, 0, 0});
  Step();
  EXPECT_EQ(follower->transform().position(), Vector3(6, 5, 0));
  Destroy(a);
  Destroy(b);
  // Lets the destruction take effect while the constraint is still inactive. When it is switched
  // on again its handles are empty and the total weight is 0, so it has to leave the object alone
  // instead of dividing by that total.
  Step();
  follower->constraintActive = true;
  Step();
  EXPECT_EQ(follower->transform().position(), Vector3(6, 5, 0));
}

}  // namespace
}  // namespace engine
