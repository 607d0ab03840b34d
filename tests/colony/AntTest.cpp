// Ant bodies: animation parameters, the wait that ends the attack animation, walking and
// arrival callbacks of the walk in progress, facing, path queries, the leaning avatar and the level equipment.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <functional>
#include <limits>
#include <ostream>
#include <string>
#include <vector>

#include "AntFixture.h"
#include "engine/flow/Task.h"
#include "engine/testing/MathAssertions.h"

#include <glm/gtx/string_cast.hpp>

namespace colony_test {
namespace {

using engine::testing::Near;
using Motion = Ant::Motion;

// Helpers shared by the suites below. SetMotion drops the task, yet tests check its effects on the
// next line, so a motion change that needs no wait must happen within the call itself.
class AntTest : public AntFixture {
 protected:
  static int MotionNumber(const Ant& ant) { return ant.animator->GetInteger("MotionNumber"); }
  static void SetMotion(Ant& ant, Motion motion) { engine::Forget(ant.SetMotionAsync(motion, ant.Ct)); }
  // Layer 0 is the controller's only layer, so this asks about the state the whole body is in.
  static bool InState(const Ant& ant, const char* state) {
    return ant.animator->GetCurrentAnimatorStateInfo(0).IsName(state);
  }
  // An ant that has fought for two frames of its one-second Battle animation.
  Ant* FightingAnt(const AntOptions& options = {}) {
    // The floor must exist before the ant is made and stepped, so that its agent stands on a mesh
    // and can walk afterwards.
    MakeFloor();
    Ant* ant = MakeAnt("Ant", options);
    Frames();
    SetMotion(*ant, Motion::Battle);
    // With frames of 0.125 s this leaves the animation well short of its 1 s end, so a motion
    // change right after it still meets a running attack.
    Frames(2);
    EXPECT_TRUE(InState(*ant, "Battle"));
    return ant;
  }
};

// ---- animation parameters --------------------------------------------------------------------

TEST_F(AntTest, MotionChangesWriteTheMotionNumberOnlyWhenTheMotionChanges) {
  // No agent and no floor are needed, because these checks touch only the animator's parameter.
  Ant* ant = MakeAnt("Ant", {.agent = false});
  Frames();
  EXPECT_EQ(ant->_beginMotion, Motion::Move);
  // The enum's numbers are what the animator's conditions compare with: 0 is Move and 1 is
  // AnyWork. Each step asks for a motion other than the one in force, ending back at Move.
  for (Motion motion : {Motion::AnyWork, Motion::Weak, Motion::Down, Motion::Move}) {
    SetMotion(*ant, motion);
    EXPECT_EQ(MotionNumber(*ant), static_cast<int>(motion));
  }
  // Asking again for the motion in force leaves the parameter alone.
  ant->animator->SetInteger("MotionNumber", 3);
  // The ant is already in Move, so the 3 planted by hand must survive; a repeated write would put
  // back 0.
  SetMotion(*ant, Motion::Move);
  EXPECT_EQ(MotionNumber(*ant), 3);
}

// Without an animator there is no attack to wait for, and the request for Battle isn't recorded
// either. Going back to Move must therefore not start a wait that nothing could end.
TEST_F(AntTest, AnAntWithoutAnimatorKeepsItsMotion) {
  Ant* ant = MakeAnt("Ant", {.agent = false, .animator = false});
  Frames();
  SetMotion(*ant, Motion::Battle);
  SetMotion(*ant, Motion::Move);
  EXPECT_EQ(ant->_beginMotion, Motion::Move);
  EXPECT_FALSE(ant->IsWaitingAnimation);
}

TEST_F(AntTest, SpeedParameterFollowsTheWalkingSpeed) {
  MakeFloor();
  Ant* ant = MakeAnt("Ant", {.position = {-5, 0, 0}});
  Frames(2);
  EXPECT_FLOAT_EQ(ant->animator->GetFloat("Speed"), 1.0f);  // standing
  engine::Forget(ant->MoveToAsync(Vector3(5, 0, 0), ant->Ct));
  // Half a second into a 10-unit walk at a top speed of 4, the ant is well under way and far from
  // arriving.
  Frames(4);
  ASSERT_GT(ant->MoveSpeed(), 1.0f);
  // The animation runs faster with the walk: standing gives 1, and at the agent's full speed of 4
  // the parameter is 4 * 0.5 + 1 = 3.
  EXPECT_FLOAT_EQ(ant->animator->GetFloat("Speed"), ant->MoveSpeed() * 0.5f + 1.0f);
}

// ---- leaving the Battle motion ---------------------------------------------------------------

struct BattleExitCase {
  // Whether leaving Battle for a walk waits for the animation depends on who controls the ant: an
  // ant tagged Player sets off at once.
  const char* name;
  bool player;
  bool waits;
};

// GoogleTest picks up this overload, and those for the other rows below, by argument-dependent
// lookup, so a failed row is reported by name.
void PrintTo(const BattleExitCase& row, std::ostream* out) { *out << row.name; }

class AntBattleExitTest : public AntTest, public ::testing::WithParamInterface<BattleExitCase> {};

// Starting a walk asks for the Move motion, and that request is what meets the running attack. The
// AI ant holds its agent stopped for the rest of the animation, while the player's ant walks at
// once.
TEST_P(AntBattleExitTest, AnAIAntStandsUntilTheAttackAnimationHasPlayedOnce) {
  const BattleExitCase& row = GetParam();
  Ant* ant = FightingAnt({.position = {-5, 0, 0}, .player = row.player});
  int arrivals = 0;
  engine::Forget(ant->MoveToActionAsync(Vector3(5, 0, 0), [&] { ++arrivals; }, ant->Ct));
  EXPECT_EQ(ant->IsWaitingAnimation, row.waits);
  EXPECT_EQ(ant->nav->isStopped(), row.waits);
  // The number stays at 2 during the wait. Writing 0 at once would let the controller's Any State
  // transition leave Battle and cut the attack short.
  EXPECT_EQ(MotionNumber(*ant), row.waits ? 2 : 0);
  if (row.waits) {
    const Vector3 start = ant->transform().position();
    const int frames = FramesUntil([&] { return !ant->IsWaitingAnimation; });
    EXPECT_EQ(frames, 7);  // the 7/8 s left of the 1 s animation
    // Standing still is checked apart from isStopped, so a body that slides on during the wait is
    // noticed too.
    EXPECT_TRUE(Near(ant->transform().position(), start));
    EXPECT_EQ(arrivals, 0);
    EXPECT_FALSE(ant->nav->isStopped());
    EXPECT_EQ(MotionNumber(*ant), 0);
  }
  // The frame count isn't checked here, because a timeout shows up as zero arrivals on the next
  // line. The 10 units take about 2.5 s, or 20 frames, of the 200 allowed.
  FramesUntil([&] { return arrivals > 0; });
  EXPECT_EQ(arrivals, 1);
  // The tolerance leaves room for the agent's stopping distance of 0.1.
  EXPECT_TRUE(Near(ant->transform().position(), Vector3(5, 0, 0), 0.2f));
}

// The last argument builds each test's name from the row, so the names must be unique and hold
// only characters GoogleTest accepts.
INSTANTIATE_TEST_SUITE_P(Ants, AntBattleExitTest,
                         ::testing::Values(BattleExitCase{"AIAnt", false, true}, BattleExitCase{"PlayerAnt", true, false}),
                         [](const ::testing::TestParamInfo<BattleExitCase>& param) { return std::string(param.param.name); });

// Both requests fall into the same wait. When it ends, only the later one may be applied, so the
// ant must end up in AnyWork and not in the Move that started the wait.
TEST_F(AntTest, ALaterMotionRequestDuringTheWaitWins) {
  Ant* ant = FightingAnt();
  SetMotion(*ant, Motion::Move);
  ASSERT_TRUE(ant->IsWaitingAnimation);
  SetMotion(*ant, Motion::AnyWork);
  FramesUntil([&] { return !ant->IsWaitingAnimation; });
  // The number is written when the wait ends, and the animator needs a further frame to follow it
  // into the Work state.
  Frames();
  EXPECT_EQ(ant->_beginMotion, Motion::AnyWork);
  EXPECT_EQ(MotionNumber(*ant), 1);
  EXPECT_TRUE(InState(*ant, "Work"));
}

struct BattleInterruptCase {
  const char* name;
  // True hides the avatar that carries the animator, so the animation stops advancing. False plays
  // Attack, so Battle is no longer the current state.
  bool hide;  // else another state is played
};

void PrintTo(const BattleInterruptCase& row, std::ostream* out) { *out << row.name; }

class AntBattleInterruptTest : public AntTest, public ::testing::WithParamInterface<BattleInterruptCase> {};

// A wait that only watched for the end of Battle would hang in both rows and leave the ant
// standing for good. It must end early, let the agent go and still apply the pending Move.
TEST_P(AntBattleInterruptTest, TheWaitEndsWhenTheAnimationCannotFinish) {
  Ant* ant = FightingAnt();
  SetMotion(*ant, Motion::Move);
  ASSERT_TRUE(ant->IsWaitingAnimation);
  if (GetParam().hide) {
    // Only the avatar is hidden; the ant itself stays active and keeps being updated.
    ant->animator->gameObject()->SetActive(false);
  } else {
    ant->animator->Play("Attack");
  }
  // One frame is far less than the 7 an undisturbed wait takes, so the wait can't have ended
  // because the attack finished.
  Frames();
  EXPECT_FALSE(ant->IsWaitingAnimation);
  EXPECT_FALSE(ant->nav->isStopped());
  EXPECT_EQ(MotionNumber(*ant), 0);
}

INSTANTIATE_TEST_SUITE_P(Interruptions, AntBattleInterruptTest,
                         ::testing::Values(BattleInterruptCase{"AnimatorHidden", true},
                                           BattleInterruptCase{"StateChanged", false}),
                         [](const ::testing::TestParamInfo<BattleInterruptCase>& param) {
                           return std::string(param.param.name);
                         });

// The wait is given a token that outlives the ant, so cancelling by that token alone would not
// stop it. It must also be tied to the ant's own lifetime.
TEST_F(AntTest, AWaitStartedWithAnotherTokenStillEndsWithTheAnt) {
  Ant* ant = FightingAnt();
  engine::CancellationSource longLived;
  engine::Forget(ant->SetMotionAsync(Motion::Move, longLived.Token()), "leave battle");
  ASSERT_TRUE(ant->IsWaitingAnimation);
  engine::Destroy(ant->gameObject());
  Frames(10);  // nothing resumes on the destroyed ant (the sanitizers would tell)
  // The task has no cancel handler, so its cancellation is logged under the name given to Forget.
  // That shows the wait was ended and not merely left behind, and it must not count as an error.
  EXPECT_TRUE(log().Contains("Task 'leave battle' canceled"));
  EXPECT_EQ(log().Count(engine::LogLevel::Error), 0);
}

// ---- walking ---------------------------------------------------------------------------------

// Arrival callbacks belong to their walk: each new walk drops the callback of the one before,
// whose task ends cancelled, so the list never grows and only the walk in progress reports.
TEST_F(AntTest, ManyWalksInARowKeepOnlyTheLastWalksCallback) {
  MakeFloor();
  Ant* ant = MakeAnt("Ant", {.position = {-5, 0, 0}});
  Frames();
  std::vector<int> arrived;
  int everyArrival = 0;
  int canceled = 0;
  // Counts each arrival the ant reports, apart from the callbacks of single walks, so an arrival
  // credited to a replaced walk would show here as well.
  ant->OnNavMoveCompleted += [&] { ++everyArrival; };
  constexpr int kWalks = 40;
  for (int walk = 0; walk < kWalks; ++walk) {
    // Either target is about 11.7 units from the start. The loop runs a frame on every fourth
    // walk, 10 in all or 1.25 s, which at speed 4 covers at most 5 units.
    const Vector3 destination(6, 0, walk % 2 == 0 ? 4.0f : -4.0f);  // far: none arrives on the way
    engine::Forget(ant->MoveToActionAsync(destination, [&arrived, walk] { arrived.push_back(walk); }, ant->Ct),
                   engine::ForgetOptions("walk").OnCanceled([&] { ++canceled; }));
    // Checked after every start, since a list that grew and was emptied on arrival would still
    // look right at the end.
    ASSERT_LE(ant->ArrivalCallCount(), 1u) << "walk " << walk;
    if (walk % 4 == 0) Frames();  // some replaced at once, some on the way
  }
  // FramesUntil returns -1 when it runs out of frames, so this stops the test if no walk arrives.
  ASSERT_GE(FramesUntil([&] { return !arrived.empty(); }), 0);
  // Time for a late or second arrival to show up before the counts are compared.
  Frames(10);
  EXPECT_EQ(arrived, std::vector<int>{kWalks - 1});
  EXPECT_EQ(everyArrival, 1);
  // Of 40 walks, 39 are replaced and the last, number 39, arrives. Being odd, it heads for z = -4,
  // which the position check below confirms.
  EXPECT_EQ(canceled, kWalks - 1);
  EXPECT_EQ(ant->ArrivalCallCount(), 0u);
  EXPECT_TRUE(Near(ant->transform().position(), Vector3(6, 0, -4), 0.2f));
}

// What replaces a walk that has a callback: another such walk, a plain walk, or a stop.
struct ReplacingWalk {
  const char* name;
  // Starts the replacement on the given ant; a plain function is enough, as the rows need no state
  // of their own.
  std::function<void(Ant&)> start;
};

void PrintTo(const ReplacingWalk& row, std::ostream* out) { *out << row.name; }

class AntReplacedWalkTest : public AntTest, public ::testing::WithParamInterface<ReplacingWalk> {};

// The first walk is 3 units long, about 6 frames at speed 4, so after 2 frames it is still under
// way when it is replaced. Its callback must go, and its task must end cancelled, whatever
// replaces it.
TEST_P(AntReplacedWalkTest, TheReplacedWalksCallbackNeverFires) {
  MakeFloor();
  Ant* ant = MakeAnt("Ant", {.position = {-5, 0, 0}});
  Frames();
  int replacedCalls = 0;
  bool replacedCanceled = false;
  engine::Forget(ant->MoveToActionAsync(Vector3(-2, 0, 0), [&] { ++replacedCalls; }, ant->Ct),
                 engine::ForgetOptions("replaced").OnCanceled([&] { replacedCanceled = true; }));
  Frames(2);
  GetParam().start(*ant);
  Frames(60);  // long enough for any walk here to arrive, also at the replaced walk's target
  // The plain walk heads for the very point of the replaced one, so a callback that was kept would
  // fire there.
  EXPECT_EQ(replacedCalls, 0);
  EXPECT_TRUE(replacedCanceled);
  EXPECT_EQ(ant->ArrivalCallCount(), 0u);
}

INSTANTIATE_TEST_SUITE_P(
    Walks, AntReplacedWalkTest,
    ::testing::Values(ReplacingWalk{"WalkWithCallback",
                                    [](Ant& ant) {
                                      // The replacement has an empty callback of its own, so a
                                      // count of 0 at the end also shows that a callback is
                                      // removed once it has fired.
                                      engine::Forget(ant.MoveToActionAsync(Vector3(-2, 0, 2), [] {}, ant.Ct), "next");
                                    }},
                      ReplacingWalk{"PlainWalk", [](Ant& ant) { engine::Forget(ant.MoveToAsync(Vector3(-2, 0, 0), ant.Ct)); }},
                      ReplacingWalk{"Stop", [](Ant& ant) { ant.MoveCancel(); }}),
    [](const ::testing::TestParamInfo<ReplacingWalk>& param) { return std::string(param.param.name); });

// The subtle case: the first walk still waits for the attack animation when the second one starts,
// and must not add its callback once the wait ends.
TEST_F(AntTest, AWalkReplacedWhileWaitingForTheAttackAnimationAddsNoCallback) {
  // The ant starts in Battle, so the first walk is held up before it has registered its callback
  // and there is nothing yet for the second walk to drop. The first must notice by itself, after
  // the wait, that it has been replaced.
  Ant* ant = FightingAnt({.position = {-5, 0, 0}});
  std::vector<std::string> calls;
  engine::Forget(ant->MoveToActionAsync(Vector3(5, 0, 0), [&] { calls.push_back("first"); }, ant->Ct), "first");
  ASSERT_TRUE(ant->IsWaitingAnimation);
  engine::Forget(ant->MoveToActionAsync(Vector3(5, 0, 3), [&] { calls.push_back("second"); }, ant->Ct), "second");
  // Ends at the first call of either walk; the 5 frames after it give a second, unwanted call the
  // chance to appear.
  ASSERT_GE(FramesUntil([&] { return !calls.empty(); }), 0);
  Frames(5);
  EXPECT_EQ(calls, std::vector<std::string>{"second"});
  EXPECT_TRUE(Near(ant->transform().position(), Vector3(5, 0, 3), 0.2f));
  EXPECT_TRUE(log().Contains("Task 'first' canceled"));
  // Both walks go through the same wait, so the log is checked for the second one too: ending the
  // first must not take the second with it.
  EXPECT_FALSE(log().Contains("Task 'second' canceled"));
}

// An arrival callback that sends the ant on (as a re-plan does) does not cancel the walk that
// has just arrived; the next walk reports its own arrival.
TEST_F(AntTest, AWalkStartedByAnArrivalCallbackLeavesTheArrivedWalkComplete) {
  // The second walk starts inside the first one's arrival call, while the first is still
  // finishing. The first must already count as arrived by then, or the new walk would cancel it
  // like any walk in progress.
  MakeFloor();
  Ant* ant = MakeAnt("Ant", {.position = {-5, 0, 0}});
  Frames();
  std::vector<std::string> calls;
  engine::Forget(ant->MoveToActionAsync(Vector3(0, 0, 0),
                                        [&] {
                                          calls.push_back("first");
                                          engine::Forget(ant->MoveToActionAsync(
                                                             Vector3(3, 0, 0), [&] { calls.push_back("second"); }, ant->Ct),
                                                         "second");
                                        },
                                        ant->Ct),
                 "first");
  ASSERT_GE(FramesUntil([&] { return calls.size() == 2; }), 0);
  Frames(5);
  EXPECT_EQ(calls, (std::vector<std::string>{"first", "second"}));
  // Neither task has a cancel handler, so a cancellation of either would leave its line in the
  // log.
  EXPECT_FALSE(log().Contains("canceled"));
}

// The two ways a walk whose end nobody awaits is started: its task handed to the scheduler, or
// without a task while the ant can set off at once. Nothing the walk does may tell them apart.
struct UnawaitedWalk {
  const char* name;
  // Takes the ant, the destination and the arrival call, so the test body can't tell which way of
  // starting it is driving.
  std::function<void(Ant&, Vector3, std::function<void()>)> start;
};

void PrintTo(const UnawaitedWalk& row, std::ostream* out) { *out << row.name; }

class AntUnawaitedWalkTest : public AntTest, public ::testing::WithParamInterface<UnawaitedWalk> {};

// One long run through the cases that could differ between the two ways: waiting for the attack,
// replacement during the wait, walking on from an arrival call, replacement on the way, and
// destruction while walking.
TEST_P(AntUnawaitedWalkTest, WaitsForTheAttackAnimationCallsOnlyTheLastWalkOnArrivalAndNothingOnceTheAntIsGone) {
  Ant* ant = FightingAnt({.position = {-5, 0, 0}});
  std::vector<std::string> calls;
  const auto start = [&](Vector3 destination, std::function<void()> call) { GetParam().start(*ant, destination, std::move(call)); };
  // Builds an arrival call that appends its name. The calls list is captured by reference and the
  // name by value, so the call may run long after record has returned.
  const auto record = [&](const char* name) { return [&calls, name] { calls.emplace_back(name); }; };

  start(Vector3(5, 0, 0), record("first"));
  EXPECT_TRUE(ant->IsWaitingAnimation);
  // During the wait the callback is not registered yet; it is added only once the ant can set off.
  EXPECT_EQ(ant->ArrivalCallCount(), 0u);
  start(Vector3(5, 0, 3), record("second"));  // replaced while the first still waits
  ASSERT_GE(FramesUntil([&] { return !calls.empty(); }), 0);
  Frames(5);
  EXPECT_EQ(calls, std::vector<std::string>{"second"});
  EXPECT_TRUE(Near(ant->transform().position(), Vector3(5, 0, 3), 0.2f));

  // An arrival call that sends the ant on, as a re-plan does; then a walk replaced on its way.
  calls.clear();
  start(Vector3(0, 0, 3), [&] {
    calls.emplace_back("third");
    start(Vector3(0, 0, -3), record("fourth"));
  });
  ASSERT_GE(FramesUntil([&] { return calls.size() == 2; }), 0);
  // The fifth walk is 5 units long and gets 2 frames, at most 1 unit, before the sixth replaces
  // it, so its name must be missing from the list.
  start(Vector3(-5, 0, -3), record("fifth"));
  Frames(2);
  start(Vector3(-5, 0, 3), record("sixth"));
  ASSERT_GE(FramesUntil([&] { return calls.size() == 3; }), 0);
  Frames(5);
  EXPECT_EQ(calls, (std::vector<std::string>{"third", "fourth", "sixth"}));
  EXPECT_EQ(ant->ArrivalCallCount(), 0u);

  start(Vector3(5, 0, 0), record("gone"));
  // This time the ant is out of Battle and sets off at once, so the callback is registered within
  // the call, unlike at the start of the test.
  EXPECT_EQ(ant->ArrivalCallCount(), 1u);
  engine::Destroy(ant->gameObject());
  Frames(60);
  // Still third, fourth and sixth: the call of the destroyed ant's walk must not run, even long
  // after the time it would have arrived.
  EXPECT_EQ(calls.size(), 3u);
  EXPECT_FALSE(log().Contains("canceled"));
}

INSTANTIATE_TEST_SUITE_P(
    Starts, AntUnawaitedWalkTest,
    ::testing::Values(UnawaitedWalk{"Task",
                                    [](Ant& ant, Vector3 destination, std::function<void()> call) {
                                      // The empty cancel handler keeps replaced walks out of the
                                      // log. The test can then demand a log without cancellations
                                      // for both ways of starting.
                                      engine::Forget(ant.MoveToActionAsync(destination, std::move(call), ant.Ct),
                                                     engine::ForgetOptions("walk").OnCanceled([] {}));
                                    }},
                      UnawaitedWalk{"WithoutTask",
                                    [](Ant& ant, Vector3 destination, std::function<void()> call) {
                                      // No token is passed, so this walk hangs on the ant alone;
                                      // the last argument is only its label.
                                      ant.StartMoveToAction(destination, std::move(call), "walk");
                                    }}),
    [](const ::testing::TestParamInfo<UnawaitedWalk>& param) { return std::string(param.param.name); });

// How the arrival call of a walk ends: it fires, and what it does then; or the lifetime it was
// given ends first. Each row counts the arrivals reported over many frames after that.
struct ArrivalEnd {
  const char* name;
  // Starts the walk to `destination`; `next` runs as its arrival call. `lifetime` ends with the test.
  void (*start)(Ant& ant, Vector3 destination, std::function<void()> next, engine::CancellationSource& lifetime);
  bool endLifetime;  // the lifetime ends on the way
  bool walkOn;       // the arrival call sends the ant on, calling back again on arrival
  int completed;     // arrivals reported
  // How often an arrival call ran, counting both the first walk's and the one of the walk it may
  // start.
  int calls;
};

void PrintTo(const ArrivalEnd& row, std::ostream* out) { *out << row.name; }

class AntArrivalEndTest : public AntTest, public ::testing::WithParamInterface<ArrivalEnd> {};

// Compares two counters that should agree: arrivals reported by the ant and arrival calls run. A
// walk whose lifetime ends on the way must add to neither, even if the body still gets to its
// destination.
TEST_P(AntArrivalEndTest, EachArrivalIsReportedOnceAndAWalkWhoseCallWentIsNone) {
  const ArrivalEnd& row = GetParam();
  MakeFloor();
  Ant* ant = MakeAnt("Ant", {.position = {-5, 0, 0}});
  Frames();
  int completed = 0;
  int calls = 0;
  ant->OnNavMoveCompleted += [&] { ++completed; };
  engine::CancellationSource lifetime;
  row.start(*ant, Vector3(-1, 0, 0),
            [&] {
              ++calls;
              // The second walk's call only counts and starts nothing, so a row that walks on ends
              // at exactly 2 arrivals and 2 calls.
              if (row.walkOn) ant->StartMoveToAction(Vector3(-1, 0, 3), [&] { ++calls; }, "on");
            },
            lifetime);
  // The walk is 4 units, about 8 frames at speed 4, so after 3 frames it is still on its way when
  // the lifetime is ended.
  Frames(3);
  if (row.endLifetime) lifetime.Cancel();
  Frames(120);  // every walk here has long arrived
  EXPECT_EQ(completed, row.completed);
  EXPECT_EQ(calls, row.calls);
  EXPECT_EQ(ant->ArrivalCallCount(), 0u);
  // The walk number tells whether the ant has started or ended a walk since. It must stand still
  // now, or an ant at rest would go on reporting arrivals.
  const std::uint64_t walk = ant->WalkNumber();
  Frames(10);
  EXPECT_EQ(ant->WalkNumber(), walk);  // standing, nothing arrives again
}

// The lifetime is ignored, since this way of starting takes no token; the parameter is there only
// so both starters fit the row's function pointer. That is why the row that ends the lifetime uses
// the task.
void StartWithoutTask(Ant& ant, Vector3 destination, std::function<void()> next, engine::CancellationSource&) {
  ant.StartMoveToAction(destination, std::move(next), "walk");
}
// The task is bound to the given lifetime and not to the ant's token, so the test can end the walk
// while the ant lives on.
void StartAsTask(Ant& ant, Vector3 destination, std::function<void()> next, engine::CancellationSource& lifetime) {
  engine::Forget(ant.MoveToActionAsync(destination, std::move(next), lifetime.Token()),
                 engine::ForgetOptions("walk").OnCanceled([] {}));
}

INSTANTIATE_TEST_SUITE_P(
    Ends, AntArrivalEndTest,
    ::testing::Values(ArrivalEnd{"WithoutTaskFires", StartWithoutTask, false, false, 1, 1},
                      ArrivalEnd{"WithoutTaskWalksOn", StartWithoutTask, false, true, 2, 2},
                      ArrivalEnd{"TaskFires", StartAsTask, false, false, 1, 1},
                      ArrivalEnd{"TaskWalksOn", StartAsTask, false, true, 2, 2},
                      ArrivalEnd{"TaskLifetimeEnds", StartAsTask, true, false, 0, 0}),
    [](const ::testing::TestParamInfo<ArrivalEnd>& param) { return std::string(param.param.name); });

struct OffMeshCase {
  const char* name;
  // With an agent but no floor the agent has no mesh to stand on; without one there is nothing to
  // walk with. Both must behave alike.
  bool agent;
};

void PrintTo(const OffMeshCase& row, std::ostream* out) { *out << row.name; }

class AntOffMeshTest : public AntTest, public ::testing::WithParamInterface<OffMeshCase> {};

// The two kinds of walk differ off the mesh. A plain walk leaves the ant where it stands, while a
// walk with an arrival call warps it to the goal and calls back, so whoever waits for the arrival
// isn't left hanging.
TEST_P(AntOffMeshTest, AnAntOffTheMeshWarpsAndArrivesAtOnce) {
  Ant* ant = MakeAnt("Ant", {.agent = GetParam().agent});  // no floor anywhere
  Frames();
  ASSERT_FALSE(ant->IsNavOnLine());
  engine::Forget(ant->MoveToAsync(Vector3(3, 0, 0), ant->Ct));
  EXPECT_TRUE(Near(ant->transform().position(), Vector3(0)));
  int arrivals = 0;
  engine::Forget(ant->MoveToActionAsync(Vector3(3, 0, 0), [&] { ++arrivals; }, ant->Ct));
  // No frame has run since the call, so the warp and the callback both happened inside it.
  EXPECT_EQ(arrivals, 1);
  EXPECT_TRUE(Near(ant->transform().position(), Vector3(3, 0, 0)));
  EXPECT_EQ(ant->ArrivalCallCount(), 0u);
}

INSTANTIATE_TEST_SUITE_P(Bodies, AntOffMeshTest,
                         ::testing::Values(OffMeshCase{"NoFloor", true}, OffMeshCase{"NoAgent", false}),
                         [](const ::testing::TestParamInfo<OffMeshCase>& param) { return std::string(param.param.name); });

TEST_F(AntTest, MoveCancelStopsTheWalkWhereTheAntStands) {
  MakeFloor();
  Ant* ant = MakeAnt("Ant", {.position = {-5, 0, 0}});
  Frames();
  engine::Forget(ant->MoveToAsync(Vector3(5, 0, 0), ant->Ct));
  Frames(4);
  // Puts the ant into another motion first, so that the return to Move below is the work of
  // MoveCancel.
  SetMotion(*ant, Motion::AnyWork);
  ant->MoveCancel();
  EXPECT_EQ(ant->_beginMotion, Motion::Move);
  Frames(10);
  // After 4 frames the ant has covered at most 2 units from x = -5. Had it gone on for the other
  // 10 frames, it would have covered about 7 and be near x = 2.
  EXPECT_LT(ant->transform().position().x, 0.0f);
  EXPECT_LE(ant->MoveSpeed(), 0.1f);
}

// ---- path queries ----------------------------------------------------------------------------

TEST_F(AntTest, PathQueriesMeasureOverTheMeshAndSortUnreachableTargetsLast) {
  // The floor reaches 10 units from the centre each way, so (5, 0, 0) lies on it and (100, 0, 100)
  // far outside.
  MakeFloor();
  Ant* ant = MakeAnt("Ant", {.position = {-5, 0, 0}});
  Ant* bodiless = MakeAnt("Bodiless", {.agent = false});
  Frames();
  EXPECT_NEAR(ant->NavMoveDistanceForTarget(Vector3(5, 0, 0)), 10.0f, 0.05f);
  // An unreachable target counts as the largest float, so it loses any comparison for the nearest
  // one. An ant without an agent gives the same answer.
  EXPECT_EQ(ant->NavMoveDistanceForTarget(Vector3(100, 0, 100)), std::numeric_limits<float>::max());
  EXPECT_EQ(bodiless->NavMoveDistanceForTarget(Vector3(5, 0, 0)), 3.4028235e38f);
  EXPECT_TRUE(Near(ant->GetNextDirection(Vector3(5, 0, 0)), Vector3(1, 0, 0), 0.01f));
  // Without a path the direction is straight up, which no step along a flat floor can give, so a
  // caller can tell the two apart.
  EXPECT_TRUE(Near(ant->GetNextDirection(Vector3(100, 0, 100)), Vector3(0, 1, 0)));
  EXPECT_TRUE(Near(bodiless->GetNextDirection(Vector3(5, 0, 0)), Vector3(0, 1, 0)));
  EXPECT_EQ(bodiless->GetNavGoalDistance(), 0.0f);
}

// The navigation finds a partial path to the island, ending at the near floor's edge; that is
// no way to the island.
TEST_F(AntTest, ATargetOnAnUnconnectedFloorIsUnreachableThoughAPartialPathExists) {
  MakeFloor();
  GameObject* island = GameObject::Create("Island");
  island->transform().SetPosition(Vector3(20, -0.5f, 0));
  // The island spans x = 17 to 23 while the main floor ends at x = 10, which leaves a gap of 7
  // units.
  island->AddComponent<engine::NavFloor>()->size = Vector3(6, 1, 6);
  Ant* ant = MakeAnt("Ant", {.position = {-5, 0, 0}});
  Frames();
  engine::NavMeshPath partial;
  // CalculatePath reports success for a partial path as well, so its return value alone doesn't
  // say that the target can be reached. These two checks make sure the test really meets that
  // case.
  ASSERT_TRUE(ant->nav->CalculatePath(Vector3(20, 0, 0), partial));
  ASSERT_EQ(partial.status, engine::NavMeshPathStatus::Partial);
  EXPECT_EQ(ant->NavMoveDistanceForTarget(Vector3(20, 0, 0)), 3.4028235e38f);
  // A reachable target is still measured properly after the partial one.
  EXPECT_NEAR(ant->NavMoveDistanceForTarget(Vector3(5, 0, 0)), 10.0f, 0.05f);
}

// GetPathLength is static and works on the corners alone, so no engine or fixture is needed. No
// corners or a single one make no pieces and give 0.
TEST(AntPathLength, SumsTheStraightPiecesBetweenCorners) {
  engine::NavMeshPath path;
  EXPECT_EQ(Ant::GetPathLength(path), 0.0f);
  path.corners = {Vector3(1, 0, 1)};
  EXPECT_EQ(Ant::GetPathLength(path), 0.0f);
  // The pieces are 3 and 4 long, which makes 7; the straight line from first to last corner would
  // be 5.
  path.corners = {Vector3(0), Vector3(3, 0, 0), Vector3(3, 0, 4)};
  EXPECT_FLOAT_EQ(Ant::GetPathLength(path), 7.0f);
}

// ---- facing and the avatar -------------------------------------------------------------------

struct FacingCase {
  const char* name;
  Vector3 target;
  Vector3 forward;  // after a second
};

void PrintTo(const FacingCase& row, std::ostream* out) { *out << row.name; }

class AntFacingTest : public AntTest, public ::testing::WithParamInterface<FacingCase> {};

// Height is left out of the direction, so a target at (5, 3, 0) turns the ant to (1, 0, 0) without
// tilting it. A target straight above leaves no direction at all, and the ant keeps its heading.
TEST_P(AntFacingTest, AStandingAntTurnsToItsLookTargetOnTheFlat) {
  Ant* ant = MakeAnt("Ant", {.agent = false});
  GameObject* target = GameObject::Create("Target");
  target->transform().SetPosition(GetParam().target);
  ant->SetLookTarget(target);
  // Eight frames of 0.125 s make the second in which the turn must be done, including the half
  // turn to a target behind.
  Frames(8);
  EXPECT_TRUE(Near(ant->transform().forward(), GetParam().forward, 1e-3f));
}

INSTANTIATE_TEST_SUITE_P(Targets, AntFacingTest,
                         ::testing::Values(FacingCase{"ToTheSide", {5, 3, 0}, {1, 0, 0}},
                                           FacingCase{"Behind", {0, -2, -4}, {0, 0, -1}},
                                           FacingCase{"StraightAbove", {0, 5, 0}, {0, 0, 1}}),
                         [](const ::testing::TestParamInfo<FacingCase>& param) { return std::string(param.param.name); });

// An ant that has turned as far as it turns stops working it out; each of these wakes it again.
struct SettledTurnCase {
  const char* name;
  // Changes one thing the settled turn depends on: the target, the ant's own rotation, or that of
  // its parent.
  void (*disturb)(Ant& ant, GameObject& target, GameObject& holder);
  Vector3 forward;  // in the world, once turned again
};

void PrintTo(const SettledTurnCase& row, std::ostream* out) { *out << row.name; }

class AntSettledTurnTest : public AntTest, public ::testing::WithParamInterface<SettledTurnCase> {};

// First proves that the ant has settled, then disturbs it and expects it to face its target again.
// An ant that had stopped checking would stay as the disturbance left it.
TEST_P(AntSettledTurnTest, ASettledAntTurnsAgainOnceItOrWhatItLooksAtChanges) {
  GameObject* holder = GameObject::Create("Holder");
  Ant* ant = MakeAnt("Ant", {.agent = false});
  // Under a parent, the ant's world rotation can change without a write to the ant itself.
  ant->gameObject()->SetParent(holder, true);
  GameObject* target = GameObject::Create("Target");
  target->transform().SetPosition(Vector3(5, 0, 0));
  ant->SetLookTarget(target);
  Frames(120);
  ASSERT_TRUE(Near(ant->transform().forward(), Vector3(1, 0, 0), 1e-4f));
  const engine::Quaternion settled = ant->transform().rotation();
  Frames();
  // Exact equality is meant: a settled ant must not drift even by a rounding error from one frame
  // to the next.
  ASSERT_EQ(ant->transform().rotation(), settled);  // nothing left to turn
  GetParam().disturb(*ant, *target, *holder);
  Frames(120);
  EXPECT_TRUE(Near(ant->transform().forward(), GetParam().forward, 1e-3f));
}

INSTANTIATE_TEST_SUITE_P(
    Changes, AntSettledTurnTest,
    ::testing::Values(
        SettledTurnCase{"TargetMoves",
                        [](Ant&, GameObject& target, GameObject&) { target.transform().SetPosition(Vector3(0, 0, -5)); },
                        {0, 0, -1}},
        SettledTurnCase{"TurnedBySomeoneElse",
                        [](Ant& ant, GameObject&, GameObject&) {
                          // Turns the ant to face -z while the target stays at (5, 0, 0), so it
                          // has to come back to +x.
                          ant.transform().SetRotation(engine::Quat::Euler(0, 180, 0));
                        },
                        {1, 0, 0}},
        SettledTurnCase{"ParentTurns",
                        [](Ant&, GameObject&, GameObject& holder) {
                          // Turning the holder by 90 degrees swings the ant from +x to -z in the
                          // world although its local rotation is unchanged, so watching only the
                          // local value would miss it.
                          holder.transform().SetRotation(engine::Quat::Euler(0, 90, 0));
                        },
                        {1, 0, 0}}),
    [](const ::testing::TestParamInfo<SettledTurnCase>& param) { return std::string(param.param.name); });

// The ant starts with a heading of 90 degrees and a roll of 40. Only the roll may go: forward
// stays +x while up returns to +y.
TEST_F(AntTest, WithoutLookTargetAnAntLosesItsRollButKeepsItsHeading) {
  Ant* ant = MakeAnt("Ant", {.agent = false});
  ant->transform().SetRotation(engine::Quat::Euler(0, 90, 40));
  Frames(8);
  EXPECT_TRUE(Near(ant->transform().forward(), Vector3(1, 0, 0), 1e-3f));
  EXPECT_TRUE(Near(ant->transform().up(), Vector3(0, 1, 0), 1e-3f));
}

struct LeanCase {
  const char* name;
  // The surface under the ant is told from its z alone: strictly between 0 and 0.2 counts as wall
  // with +z as up, the rest as floor. The row at exactly 0 fixes the lower edge.
  float z;
  Vector3 up;
};

void PrintTo(const LeanCase& row, std::ostream* out) { *out << row.name; }

class AntLeanTest : public AntTest, public ::testing::WithParamInterface<LeanCase> {};

// Position and lean are checked separately: the avatar takes the ant's position as it is and its
// up from the surface, while its forward stays with the ant's heading.
TEST_P(AntLeanTest, TheAvatarFollowsTheAntAndLeansToTheSurface) {
  Ant* ant = MakeAnt("Ant", {.position = {1, 0, GetParam().z}, .agent = false});
  ant->transform().SetRotation(engine::Quat::Euler(0, 90, 0));  // walking along +x
  Frames(8);
  const engine::Transform& avatar = ant->avatarParent->transform();
  // The avatar has been moved from the ant to the manager's object, so it no longer inherits the
  // ant's transform and must be placed by the ant each frame.
  EXPECT_EQ(ant->avatarParent->parent(), manager->gameObject());
  EXPECT_TRUE(Near(avatar.position(), ant->transform().position()));
  EXPECT_TRUE(Near(avatar.up(), GetParam().up, 1e-3f));
  EXPECT_TRUE(Near(avatar.forward(), Vector3(1, 0, 0), 1e-3f));
  // The ant's own turn does not carry the avatar along.
  ant->transform().SetPosition(Vector3(2, 0, GetParam().z));
  Frames();
  EXPECT_TRUE(Near(avatar.position(), Vector3(2, 0, GetParam().z)));
}

INSTANTIATE_TEST_SUITE_P(Surfaces, AntLeanTest,
                         ::testing::Values(LeanCase{"Floor", 1.0f, {0, 1, 0}}, LeanCase{"Wall", 0.1f, {0, 0, 1}},
                                           LeanCase{"WallEdgeIsFloor", 0.0f, {0, 1, 0}}),
                         [](const ::testing::TestParamInfo<LeanCase>& param) { return std::string(param.param.name); });

struct DisturbCase {
  const char* name;
  // Gets the manager's object as well, since that is the avatar's parent and moving it carries the
  // avatar away without touching the ant.
  std::function<void(Ant&, engine::GameObject& manager)> disturb;
};

void PrintTo(const DisturbCase& row, std::ostream* out) { *out << row.name; }

class AntAvatarDisturbedTest : public AntTest, public ::testing::WithParamInterface<DisturbCase> {};

// A standing ant whose avatar has settled leaves it alone, but not once anything moved it.
TEST_P(AntAvatarDisturbedTest, ASettledAvatarMovedBySomeoneElseFollowsAgain) {
  Ant* ant = MakeAnt("Ant", {.position = {1, 0, 3}, .agent = false});
  ant->transform().SetRotation(engine::Quat::Euler(0, 90, 0));
  // Long enough for the lean to come to rest, so the ant has stopped writing the avatar before the
  // disturbance.
  Frames(120);
  const engine::Transform& avatar = ant->avatarParent->transform();
  // The settled up direction is the expected value, taken before the disturbance because avatar
  // refers to the live transform.
  const Vector3 up = avatar.up();
  GetParam().disturb(*ant, *manager->gameObject());
  Frames(60);
  EXPECT_TRUE(Near(avatar.position(), ant->transform().position()));
  EXPECT_TRUE(Near(avatar.up(), up, 1e-3f));
  EXPECT_TRUE(Near(avatar.forward(), Vector3(1, 0, 0), 1e-3f));
}

INSTANTIATE_TEST_SUITE_P(
    Disturbances, AntAvatarDisturbedTest,
    ::testing::Values(
        DisturbCase{"AvatarMoved",
                    [](Ant& ant, engine::GameObject&) { ant.avatarParent->transform().SetPosition({4, 0, 4}); }},
        DisturbCase{"AvatarTurned",
                    [](Ant& ant, engine::GameObject&) {
                      ant.avatarParent->transform().SetRotation(engine::Quat::Euler(30, 0, 0));
                    }},
        DisturbCase{"ItsParentMoved",
                    [](Ant&, engine::GameObject& manager) { manager.transform().SetPosition({0, 2, 0}); }}),
    [](const ::testing::TestParamInfo<DisturbCase>& param) { return std::string(param.param.name); });

// ---- the frame's shortcuts against the plain computation --------------------------------------

// Each frame an ant skips what it finds settled and reuses what it worked out before; the plain
// computation works everything out again from the poses the frame starts from. Both must give
// the same bits, frame after frame, while walking, standing, looking and after disturbances.
struct PlainFrameCase {
  const char* name;
  AntOptions ant;
  bool looks;                // a look target at (4, 1, 2)
  Vector3 destination;       // walked to from the start, for an ant with an agent
  // Runs before the step, so a change made here belongs to the poses from which that frame starts.
  void (*act)(int frame, Ant& ant, GameObject& target, GameObject& manager);  // before each frame
};

void PrintTo(const PlainFrameCase& row, std::ostream* out) { *out << row.name; }

class AntPlainFrameTest : public AntTest, public ::testing::WithParamInterface<PlainFrameCase> {
 protected:
  // Compares raw bytes, which is stricter than ==: 0 and -0 count as different, so even a sign
  // lost in a shortcut shows.
  static bool SameBits(const engine::Quaternion& a, const engine::Quaternion& b) {
    return std::memcmp(&a, &b, sizeof(a)) == 0;
  }
  static bool SameBits(const Vector3& a, const Vector3& b) { return std::memcmp(&a, &b, sizeof(a)) == 0; }
};

// Repeats the whole turn and lean from the frame's starting poses with the same operations in the
// same order, then demands identical bits. Changing the order of the arithmetic in either place
// can break the match without being visibly wrong.
TEST_P(AntPlainFrameTest, TurnAndAvatarHaveTheBitsOfThePlainComputation) {
  using engine::Quaternion;
  namespace Quat = engine::Quat;
  namespace Vec3 = engine::Vec3;
  constexpr float kStep = 1.0f / 60.0f;  // turns and leans part of the way each frame
  const PlainFrameCase& row = GetParam();
  MakeFloor();
  Ant* ant = MakeAnt("Ant", row.ant);
  GameObject* target = GameObject::Create("Target");
  target->transform().SetPosition(Vector3(4, 1, 2));
  if (row.looks) ant->SetLookTarget(target);
  // Beside the avatar, under the same parent: its writes and reads round off as the avatar's do.
  GameObject* avatarTwin = GameObject::Create("AvatarTwin");
  avatarTwin->SetParent(manager->gameObject(), false);
  // Has no parent, like the ant, so writing a rotation and reading it back rounds in the same way.
  GameObject* antTwin = GameObject::Create("AntTwin");
  Step(1, kStep);
  if (row.ant.agent) ant->StartMoveTo(row.destination, "plain frame walk");
  // The pose the update pass starts from: after the navigation step's write-back.
  Quaternion turnFrom;
  float speed = 0.0f;
  // The agent may turn the ant during navigation, so the rotation from before the step would be
  // the wrong start. The hook also keeps the speed that decides between facing the target and
  // walking on.
  engine().AddPhaseHook(engine::FramePhase::Navigation, [&] {
    turnFrom = ant->transform().rotation();
    speed = ant->MoveSpeed();
  });
  const engine::Transform& avatar = ant->avatarParent->transform();
  int walkingFrames = 0;
  for (int frame = 0; frame < 300; ++frame) {
    SCOPED_TRACE("frame " + std::to_string(frame));
    row.act(frame, *ant, *target, *manager->gameObject());
    // Read after the row's act and before the step, so a disturbance of the avatar or its parent
    // is part of the starting pose.
    const Quaternion leanFrom = avatar.rotation();
    Step(1, kStep);
    if (speed > 0.0f) ++walkingFrames;

    const Vector3 position = ant->transform().position();
    // At 1/60 s this is 0.5, so the ant turns half of what is left each frame; the cap at 1 keeps
    // a long frame from overshooting.
    const float factor = std::min(kStep * 30.0f, 1.0f);
    Quaternion turned = turnFrom;
    // A look target counts only while the ant stands. A walking ant takes the other branch and
    // merely loses its roll.
    if (row.looks && speed <= 0.0f) {
      Vector3 direction = Vec3::Normalized(target->transform().position() - position);
      // Flattened after normalising and not normalised again. A target straight above leaves a
      // zero vector, and then the rotation is kept, as no heading can be made from it.
      direction.y = 0.0f;
      if (Vec3::Magnitude(direction) > 0.0f) turned = Quat::Slerp(turnFrom, Quat::LookRotation(direction), factor);
    } else {
      // Aims at the same forward direction with up set to +y, which takes out the roll and keeps
      // the heading.
      turned = Quat::Slerp(turnFrom, Quat::LookRotation(turnFrom * Vec3::Forward, Vec3::Up), factor);
    }
    Quaternion expectedTurn = turnFrom;
    // Written only when it differs, as the read-back value may be rounded: an unchanged rotation
    // must keep its exact bits and not pass through the transform again.
    if (turned != turnFrom) {
      antTwin->transform().SetRotation(turned);
      expectedTurn = antTwin->transform().rotation();
    }
    ASSERT_TRUE(SameBits(ant->transform().rotation(), expectedTurn))
        << glm::to_string(ant->transform().rotation()) << " expected " << glm::to_string(expectedTurn);

    // Here 15 / 60 gives 0.25, so the avatar leans more slowly than the ant turns.
    const float weight = std::min(kStep * 15.0f, 1.0f);
    // Taken after the step, so the lean follows the heading the ant has already turned to in this
    // frame.
    const Vector3 forward = ant->transform().forward();
    const Vector3 normal = position.z > 0.0f && position.z < 0.2f ? Vec3::Forward : Vec3::Up;
    // Removes the part of forward that points out of the surface, leaving the heading within it.
    // On the wall band with normal +z, a walk along +x stays +x.
    const Vector3 along = Vec3::Normalized(forward - normal * Vec3::Dot(normal, forward));
    const Quaternion leaned = Quat::Lerp(leanFrom, Quat::LookRotation(along, normal), weight);
    // The twin gets its position each frame but its rotation only on a change, the same pattern as
    // for the ant's turn.
    avatarTwin->transform().SetPosition(position);
    Quaternion expectedLean = leanFrom;
    if (leaned != leanFrom) {
      avatarTwin->transform().SetRotation(leaned);
      expectedLean = avatarTwin->transform().rotation();
    }
    ASSERT_TRUE(SameBits(avatar.position(), avatarTwin->transform().position()))
        << glm::to_string(avatar.position()) << " expected " << glm::to_string(avatarTwin->transform().position());
    ASSERT_TRUE(SameBits(avatar.rotation(), expectedLean))
        << glm::to_string(avatar.rotation()) << " expected " << glm::to_string(expectedLean);
  }
  // The walks are long enough to be seen walking, and short enough to be seen standing after.
  if (row.ant.agent) {
    // The walks are 8 to 12 units long, about 120 to 175 of the 300 frames at speed 4, so both
    // limits leave plenty of room.
    EXPECT_GT(walkingFrames, 30);
    EXPECT_LT(walkingFrames, 280);
  }
}

INSTANTIATE_TEST_SUITE_P(
    Frames, AntPlainFrameTest,
    ::testing::Values(
        PlainFrameCase{"WalksOnTheFloor", {.position = {-4, 0, 3}}, false, {4, 0, -3},
                       [](int, Ant&, GameObject&, GameObject&) {}},
        PlainFrameCase{"WalksAlongTheWallBand", {.position = {-4, 0, 0.1f}}, false, {4, 0, 0.1f},
                       [](int, Ant&, GameObject&, GameObject&) {}},
        PlainFrameCase{"WalksPastItsLookTargetThenFacesIt", {.position = {-4, 0, -2}}, true, {6, 0, 4},
                       [](int frame, Ant&, GameObject& target, GameObject&) {
                         // By frame 200 the walk of about 11.7 units is over, so the ant stands
                         // and has to turn again to the moved target.
                         if (frame == 200) target.transform().SetPosition(Vector3(-3, 0, 5));
                       }},
        PlainFrameCase{"StandsAndLosesItsRoll", {.position = {1, 0, 3}, .agent = false}, false, {},
                       [](int frame, Ant& ant, GameObject&, GameObject&) {
                         if (frame == 0) ant.transform().SetRotation(engine::Quat::Euler(0, 90, 40));
                         // Brings in a pitch of 10 degrees besides heading and roll, once the
                         // first roll has long been worked out.
                         if (frame == 150) ant.transform().SetRotation(engine::Quat::Euler(10, 200, -30));
                       }},
        PlainFrameCase{"StandsOnTheWallBand", {.position = {1, 0, 0.1f}, .agent = false}, false, {},
                       [](int frame, Ant& ant, GameObject&, GameObject&) {
                         if (frame == 0) ant.transform().SetRotation(engine::Quat::Euler(0, 90, 0));
                         // Leaves the wall band for the floor and later comes back to z = 0.15, so
                         // a settled avatar must change its surface in both directions.
                         if (frame == 120) ant.transform().SetPosition(Vector3(1, 0, 2));
                         if (frame == 200) ant.transform().SetPosition(Vector3(1, 0, 0.15f));
                       }},
        PlainFrameCase{"StandsLookingAtAMovingTarget", {.position = {0, 0, 0}, .agent = false}, true, {},
                       [](int frame, Ant&, GameObject& target, GameObject&) {
                         const float angle = 0.05f * static_cast<float>(frame);
                         // The target circles at radius 3 by 0.05 radians a frame, nearly one full
                         // turn in 120 frames, so the ant can't settle while it moves.
                         if (frame < 120) target.transform().SetPosition(Vector3(3 * std::cos(angle), 1, 3 * std::sin(angle)));
                         if (frame == 200) target.transform().SetPosition(Vector3(-3, 0, -1));  // once settled
                         // The flattened direction is now zero, so the ant must keep the rotation
                         // it has at that moment.
                         if (frame == 260) target.transform().SetPosition(Vector3(0, 5, 0));   // straight above
                       }},
        PlainFrameCase{"TheAvatarsParentMovesAndTurns", {.position = {2, 0, 1}, .agent = false}, true, {},
                       [](int frame, Ant&, GameObject&, GameObject& manager) {
                         if (frame == 100) manager.transform().SetPosition(Vector3(0.5f, 0.25f, -1));
                         // With a turned parent the avatar's world rotation is no longer its local
                         // one, so writing and reading it back goes through a real conversion.
                         if (frame == 180) manager.transform().SetRotation(engine::Quat::Euler(0, 30, 0));
                       }}),
    [](const ::testing::TestParamInfo<PlainFrameCase>& param) { return std::string(param.param.name); });

// ---- level and equipment ---------------------------------------------------------------------

struct EquipmentCase {
  const char* name;
  int equipments;
  int level;
  // The index of the one equipment expected to be visible. It isn't simply the level, since level
  // 7 with 3 equipments still shows number 2.
  int shown;  // -1: none
};

void PrintTo(const EquipmentCase& row, std::ostream* out) { *out << row.name; }

class AntEquipmentTest : public AntTest, public ::testing::WithParamInterface<EquipmentCase> {};

// Each equipment is checked, so a second one left visible fails as well. Levels past the end show
// the last one, and a negative level shows none.
TEST_P(AntEquipmentTest, ShowsTheEquipmentOfTheSavedLevel) {
  const EquipmentCase& row = GetParam();
  Ant* ant = MakeAnt("Ant", {.agent = false, .level = row.level, .equipments = row.equipments});
  Frames();
  for (int i = 0; i < row.equipments; ++i) {
    EXPECT_EQ(ant->levelEquipments[static_cast<std::size_t>(i)]->activeSelf(), i == row.shown) << "equipment " << i;
  }
  // Level 0 shows its equipment but doesn't count as active; activity starts at level 1 and
  // doesn't depend on having equipment.
  EXPECT_EQ(ant->IsActive(), row.level > 0);
}

INSTANTIATE_TEST_SUITE_P(Levels, AntEquipmentTest,
                         ::testing::Values(EquipmentCase{"First", 3, 0, 0}, EquipmentCase{"Last", 3, 2, 2},
                                           EquipmentCase{"BeyondTheLast", 3, 7, 2},
                                           EquipmentCase{"NegativeHidesAll", 3, -1, -1},
                                           EquipmentCase{"NoEquipment", 0, 4, -1}),
                         [](const ::testing::TestParamInfo<EquipmentCase>& param) { return std::string(param.param.name); });

// Turning the automatic update off stops only the change of equipment. The level itself still
// rises from 1 to 2, while equipment 1 stays on show.
TEST_F(AntTest, LevelChangesSwitchTheEquipmentUnlessAutoUpdateIsOff) {
  Ant* ant = MakeAnt("Ant", {.agent = false, .level = 0, .equipments = 3});
  Frames();
  ant->LevelUp();
  EXPECT_EQ(ant->MyLevel()->Value(), 1);
  EXPECT_TRUE(ant->levelEquipments[1]->activeSelf());
  EXPECT_FALSE(ant->levelEquipments[0]->activeSelf());
  ant->isAutoUpdateAvatar = false;
  ant->LevelUp();
  EXPECT_EQ(ant->MyLevel()->Value(), 2);
  EXPECT_TRUE(ant->levelEquipments[1]->activeSelf());
}

TEST_F(AntTest, LevelUpAndSetLevelStopAtTheLastEquipment) {
  Ant* ant = MakeAnt("Ant", {.agent = false, .level = 0, .equipments = 3});
  Ant* plain = MakeAnt("Plain", {.agent = false, .level = 0});
  Frames();
  // With 3 equipments the last index is 2, so the four calls give 1, 2, 2 and 2.
  for (int i = 0; i < 4; ++i) ant->LevelUp();
  EXPECT_EQ(ant->MyLevel()->Value(), 2);
  // Asking for a lower level has no effect here: the ant stays at 2.
  ant->SetLevel(0);
  EXPECT_EQ(ant->MyLevel()->Value(), 2);
  // Without equipment nothing caps the level.
  plain->LevelUp();
  plain->LevelUp();
  EXPECT_EQ(plain->MyLevel()->Value(), 2);
  plain->SetLevel(7);
  EXPECT_EQ(plain->MyLevel()->Value(), 7);
  // ... but the end of int does.
  plain->SetLevel(std::numeric_limits<int>::max());
  // One more step would overflow a signed int, which is undefined in C++, so LevelUp has to stop
  // at the largest value.
  plain->LevelUp();
  EXPECT_EQ(plain->MyLevel()->Value(), std::numeric_limits<int>::max());
}

}  // namespace
}  // namespace colony_test
