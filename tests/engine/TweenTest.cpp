/*
 * Drives a tween scheduler by hand with chosen time steps and checks the values it writes, the
 * callbacks it runs and what the handles report. A test builds a tween or a sequence, ticks a
 * known number of times and compares with numbers worked out from the elapsed time. Callbacks
 * write into the test's locals by reference, so those locals are the record of what happened and
 * must outlive the ticks that reach them. Rows of a table share one scheduler, so a row finishes
 * or kills what it started before the next begins.
 */
#include "engine/flow/TweenScheduler.h"

#include "engine/flow/Cancellation.h"
#include "engine/core/Log.h"

#include <gtest/gtest.h>

#include <functional>
#include <stdexcept>
#include <string>
#include <vector>

namespace engine {
namespace {

// 1/60 has no exact float value, so sums of this step drift slightly; the delay table below leans
// on that.
constexpr float kFrame = 1.0f / 60.0f;

// GoogleTest builds a new fixture object for each test, so the scheduler starts empty and nothing
// carries over between tests.
class TweenTest : public ::testing::Test {
 protected:
  // A linear tween of `target` (from wherever it is when the tween starts) to `end`.
  Tween Move(float& target, float end, float duration) {
    // Both lambdas hold a reference to the caller's float, so it must outlive the last tick that
    // moves it. Linear easing keeps expected values plain fractions: 0.25 s of a 1 s tween from 0
    // to 1 gives 0.25.
    return scheduler.To([&target] { return target; }, [&target](float v) { target = v; }, end, duration)
        .SetEase(Ease::Linear);
  }
  // Passes one dt as both scaled and unscaled time, so the time base makes no difference here;
  // tests that need the two apart call Tick themselves.
  void Run(int frames, float dt) {
    for (int i = 0; i < frames; ++i) scheduler.Tick(dt, dt);
  }

  TweenScheduler scheduler;
};

TEST_F(TweenTest, DelayedCallFiresOnceOnTheFrameItIsDue) {
  struct Case {
    float delay;
    int frame;
  };
  // 30 frames of 1/60 s add up to a hair under 0.5 s in floats; that still counts as due.
  const Case cases[] = {{0.0f, 1}, {kFrame, 1}, {0.1f, 6}, {0.5f, 30}, {1.0f, 60}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.delay);
    std::vector<int> firedOn;
    int frame = 0;
    // The callback reads `frame` by reference when it fires, so a call made before the first tick
    // would log 0 and fail the row. Ninety ticks last 1.5 s, past the longest delay, so a second
    // firing would show up as a second entry.
    Tween call = scheduler.DelayedCall(c.delay, [&] { firedOn.push_back(frame); });
    for (frame = 1; frame <= 90; ++frame) scheduler.Tick(kFrame, kFrame);
    EXPECT_EQ(firedOn, std::vector<int>{c.frame});
    EXPECT_FALSE(call.IsActive());
  }
}

// Two ticks reach 0.08 s, still inside the 0.1 s delay. The third reaches 0.12 s, which leaves
// 0.02 s for a 1 s tween, so x becomes 0.02; dropping the remainder would leave it at 0.
TEST_F(TweenTest, TimeLeftOverFromTheDelayMovesTheTween) {
  float x = 0.0f;
  int starts = 0;
  Move(x, 1.0f, 1.0f).SetDelay(0.1f).OnStart([&] { ++starts; });
  Run(2, 0.04f);
  EXPECT_EQ(x, 0.0f);
  EXPECT_EQ(starts, 0);
  Run(1, 0.04f);
  EXPECT_EQ(starts, 1);
  EXPECT_NEAR(x, 0.02f, 1e-5f);
}

TEST_F(TweenTest, LoopsCarryLeftoverTimeIntoTheNextLoop) {
  struct Case {
    LoopType type;
    float afterThree, afterSix, atEnd;  // ticks of 0.04 s through three loops of 0.1 s
  };
  // Three ticks make 0.12 s, which is 0.02 s or a fifth into the second loop: Restart gives 0.2,
  // Yoyo runs back to 1 - 0.2, Incremental builds on the first loop's end with 1 + 0.2. Six ticks
  // make 0.24 s, two fifths into the third loop, which Yoyo runs forward again. Nine pass the end
  // at 0.3 s.
  const Case cases[] = {
      {LoopType::Restart, 0.2f, 0.4f, 1.0f},
      {LoopType::Yoyo, 0.8f, 0.4f, 1.0f},
      {LoopType::Incremental, 1.2f, 2.4f, 3.0f},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(static_cast<int>(c.type));
    float x = 0.0f;
    int steps = 0, completions = 0;
    Move(x, 1.0f, 0.1f).SetLoops(3, c.type).OnStepComplete([&] { ++steps; }).OnComplete([&] { ++completions; });
    Run(3, 0.04f);
    EXPECT_NEAR(x, c.afterThree, 1e-4f);
    EXPECT_EQ(steps, 1);
    Run(3, 0.04f);
    EXPECT_NEAR(x, c.afterSix, 1e-4f);
    Run(3, 0.04f);
    EXPECT_EQ(x, c.atEnd);
    EXPECT_EQ(steps, 3);
    EXPECT_EQ(completions, 1);
  }
  EXPECT_EQ(scheduler.ActiveCount(), 0);
}

TEST_F(TweenTest, CompleteRunsTheCompletionAndKillDoesNot) {
  struct Case {
    const char* name;
    std::function<void(Tween&)> action;
    float value;
    int completions;
  };
  // The action comes after 0.5 s of a 1 s tween. Completing jumps to the end value and runs
  // OnComplete; a plain Kill leaves x half way and skips it. OnKill runs once in each of the three
  // cases.
  const Case cases[] = {
      {"Complete", [](Tween& t) { t.Complete(); }, 1.0f, 1},
      {"Kill", [](Tween& t) { t.Kill(); }, 0.5f, 0},
      {"Kill(true)", [](Tween& t) { t.Kill(true); }, 1.0f, 1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    float x = 0.0f;
    int completions = 0, kills = 0;
    Tween tween = Move(x, 1.0f, 1.0f).OnComplete([&] { ++completions; }).OnKill([&] { ++kills; });
    Run(2, 0.25f);
    c.action(tween);
    EXPECT_FLOAT_EQ(x, c.value);
    EXPECT_FALSE(tween.IsActive());
    // Another second of ticks would carry a tween that was still alive to its end, so an unchanged
    // x shows that it is really gone.
    Run(4, 0.25f);
    EXPECT_FLOAT_EQ(x, c.value);
    EXPECT_EQ(completions, c.completions);
    EXPECT_EQ(kills, 1);
  }

  // The two calls add different amounts to tell them apart: the first is not due for 5 s, so its 1
  // can come only from Complete, and the killed one would have added 10 on the next tick.
  int calls = 0;
  scheduler.DelayedCall(5.0f, [&] { ++calls; }).Complete();
  scheduler.DelayedCall(0.0f, [&] { calls += 10; }).Kill();
  Run(1, kFrame);
  EXPECT_EQ(calls, 1);
}

TEST_F(TweenTest, CompletingAnEndlessLoopStopsItAtTheEnd) {
  float x = 0.0f;
  int steps = 0, completions = 0;
  Tween tween = Move(x, 1.0f, 1.0f).SetLoops(-1).OnStepComplete([&] { ++steps; }).OnComplete([&] { ++completions; });
  Run(10, 0.25f);  // half way through the third loop
  EXPECT_NEAR(x, 0.5f, 1e-6f);
  // Complete takes the loop in progress to its end value. The cut-short third loop does not count
  // as a step, so steps stays at the two loops that ran out, yet OnComplete still runs once.
  tween.Complete();
  EXPECT_EQ(x, 1.0f);
  EXPECT_EQ(steps, 2);
  EXPECT_EQ(completions, 1);
  EXPECT_FALSE(tween.IsActive());
}

TEST_F(TweenTest, CancellingTheLinkKillsWithoutCompleting) {
  CancellationSource owner;
  float x = 0.0f;
  int completions = 0, kills = 0;
  Tween tween = Move(x, 1.0f, 1.0f).SetLink(owner.Token()).OnComplete([&] { ++completions; }).OnKill([&] { ++kills; });
  Run(2, 0.25f);
  owner.Cancel();
  // The handle is dead as soon as Cancel returns, with no tick in between.
  EXPECT_FALSE(tween.IsActive());
  Run(4, 0.25f);
  EXPECT_FLOAT_EQ(x, 0.5f);
  EXPECT_EQ(completions, 0);
  EXPECT_EQ(kills, 1);

  // Linking to an object that is already gone kills at once.
  Tween late = Move(x, 0.0f, 1.0f).SetLink(owner.Token());
  EXPECT_FALSE(late.IsActive());
}

TEST_F(TweenTest, EachTweenRunsOnItsTimeBaseTimesItsScale) {
  struct Case {
    const char* name;
    std::function<void(Tween&)> setup;
    float scaledDt, unscaledDt;
    float expected;
  };
  // The expected value is the dt of the tween's own time base times its scale, as the tween covers
  // 1 unit in 1 s. With scale 2 that is 0.25 * 2 = 0.5; unscaled at half speed it is 0.5 * 0.5 =
  // 0.25, although scaled time stands still.
  const Case cases[] = {
      {"scaled", [](Tween&) {}, 0.25f, 0.5f, 0.25f},
      {"scaled, game paused", [](Tween&) {}, 0.0f, 0.5f, 0.0f},
      {"time scale 2", [](Tween& t) { t.SetTimeScale(2.0f); }, 0.25f, 0.5f, 0.5f},
      {"unscaled while paused", [](Tween& t) { t.SetUpdate(true); }, 0.0f, 0.25f, 0.25f},
      {"unscaled, scale 0.5", [](Tween& t) { t.SetTimeBase(TimeBase::Unscaled).SetTimeScale(0.5f); }, 0.0f, 0.5f,
       0.25f},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    float x = 0.0f;
    Tween tween = Move(x, 1.0f, 1.0f);
    c.setup(tween);
    scheduler.Tick(c.scaledDt, c.unscaledDt);
    EXPECT_FLOAT_EQ(x, c.expected);
    // The tween is still unfinished and writes to this row's x; left alive, it would be ticked by
    // the next row after that x is gone.
    tween.Kill();
  }
}

TEST_F(TweenTest, SequenceStepsFireInTimeOrderAndHandOnLeftoverTime) {
  float a = 0, b = 0, c = 0, d = 0;
  int tick = 0;
  std::vector<std::string> log;
  // Builds a callback that logs the number of the tick it fires in. `tick` is read through a
  // reference at that moment, while `what` is copied and points at a string literal.
  auto note = [&](const char* what) { return [&log, &tick, what] { log.push_back(std::to_string(tick) + ":" + what); }; };

  TweenSequence sequence = scheduler.Sequence();
  sequence.Append(Move(a, 1.0f, 1.0f).OnComplete(note("A")))            // 0 .. 1
      .Join(Move(b, 1.0f, 0.5f).OnComplete(note("B")))                   // 0 .. 0.5
      .Append(Move(c, 1.0f, 0.5f).OnComplete(note("C")))                 // 1 .. 1.5
      .AppendInterval(0.5f)                                              // 1.5 .. 2
      .AppendCallback(note("callback"))                                  // 2
      .InsertCallback(0.75f, note("inserted"))                           // 0.75
      .Insert(0.25f, Move(d, 1.0f, 0.25f).OnComplete(note("D")));        // 0.25 .. 0.5
  sequence.OnComplete(note("sequence"));
  EXPECT_FLOAT_EQ(sequence.Duration(), 2.0f);
  EXPECT_EQ(scheduler.ActiveCount(), 1);  // the steps run only inside it

  // Frames of 0.375 s cross the step boundaries in the middle.
  auto step = [&] {
    // Counted up before the tick, so callbacks log the number of the tick they run in. 0.375 is
    // exact in binary, so two ticks land on 0.75 precisely and the inserted callback is due on
    // tick 2.
    ++tick;
    scheduler.Tick(0.375f, 0.375f);
  };
  // After 0.375 s, b is 0.375 / 0.5 = 0.75 of the way, and d, which started at 0.25 s, is 0.125 /
  // 0.25 = 0.5.
  step();
  EXPECT_FLOAT_EQ(a, 0.375f);
  EXPECT_FLOAT_EQ(b, 0.75f);
  EXPECT_FLOAT_EQ(d, 0.5f);
  EXPECT_EQ(c, 0.0f);
  step();
  step();  // 1.125: A ended at 1 and C has had the remaining 0.125
  EXPECT_FLOAT_EQ(a, 1.0f);
  EXPECT_FLOAT_EQ(c, 0.25f);
  step();
  step();
  EXPECT_TRUE(sequence.IsActive());
  step();
  // B and D both end at 0.5 s and are logged in the order they were added; the sequence's own
  // completion comes after its last callback.
  EXPECT_EQ(log, (std::vector<std::string>{"2:B", "2:D", "2:inserted", "3:A", "4:C", "6:callback", "6:sequence"}));
  EXPECT_FALSE(sequence.IsActive());
  EXPECT_EQ(scheduler.ActiveCount(), 0);
}

TEST_F(TweenTest, SequenceLoopsReplayOrReverseTheirSteps) {
  struct Case {
    LoopType type;
    float inSecondLoop, atEnd;
    int stepCompletions;
  };
  // Five ticks of 0.25 s stand 0.25 s into the second 1 s loop. Restart gives 0.25, so the step
  // goes back to its first start value instead of reading x again, which would be 1 by then. Yoyo
  // gives 0.75 and ends at 0; its backward run does not complete the step a second time.
  const Case cases[] = {{LoopType::Restart, 0.25f, 1.0f, 2}, {LoopType::Yoyo, 0.75f, 0.0f, 1}};
  for (const Case& c : cases) {
    SCOPED_TRACE(static_cast<int>(c.type));
    float x = 0.0f;
    int stepCompletions = 0, loops = 0;
    TweenSequence sequence = scheduler.Sequence();
    sequence.Append(Move(x, 1.0f, 1.0f).OnComplete([&] { ++stepCompletions; }));
    sequence.SetLoops(2, c.type).OnStepComplete([&] { ++loops; });
    Run(5, 0.25f);
    EXPECT_FLOAT_EQ(x, c.inSecondLoop);
    Run(4, 0.25f);
    EXPECT_FLOAT_EQ(x, c.atEnd);
    EXPECT_EQ(loops, 2);
    EXPECT_EQ(stepCompletions, c.stepCompletions);
    EXPECT_FALSE(sequence.IsActive());
  }
}

TEST_F(TweenTest, KillingASequenceKillsItsSteps) {
  float x = 0.0f;
  int kills = 0;
  Tween step = Move(x, 1.0f, 1.0f).OnKill([&] { ++kills; });
  TweenSequence sequence = scheduler.Sequence();
  sequence.Append(step);
  {
    LogCapture capture;
    // The second Append is refused and the step stays with its first owner, which is why killing
    // that owner below still kills it, and once.
    scheduler.Sequence().Append(step);  // already owned
    EXPECT_TRUE(capture.Contains(LogLevel::Error, "already in a sequence"));
  }
  Run(1, 0.25f);
  sequence.Kill();
  EXPECT_FALSE(step.IsActive());
  EXPECT_EQ(kills, 1);
  EXPECT_FLOAT_EQ(x, 0.25f);
}

TEST_F(TweenTest, TweensCreatedDuringATickStartOnTheNextOne) {
  float x = 0.0f;
  int starts = 0, calls = 0;
  Move(x, 1.0f, 0.1f).OnComplete([&] {
    Move(x, 0.0f, 1.0f).OnStart([&] { ++starts; });
    scheduler.DelayedCall(0.0f, [&] { ++calls; });
  });
  // The tick is 0.05 s longer than the tween, so there is leftover time that the newly made tween
  // could wrongly pick up; x would then read 0.45 after the next tick, not 0.5.
  scheduler.Tick(0.15f, 0.15f);
  EXPECT_EQ(x, 1.0f);
  EXPECT_EQ(starts, 0);
  EXPECT_EQ(calls, 0);
  scheduler.Tick(0.5f, 0.5f);
  EXPECT_EQ(starts, 1);
  EXPECT_EQ(calls, 1);
  EXPECT_FLOAT_EQ(x, 0.5f);  // no leftover from the tick it was made in
}

TEST_F(TweenTest, CallbacksMayKillOtherTweensAndThemselves) {
  float a = 0, b = 0, c = 0;
  int updatesA = 0, updatesC = 0, killsC = 0, completionsB = 0;
  Tween first = Move(a, 1.0f, 1.0f).OnUpdate([&] { ++updatesA; });
  // Declared ahead of the callback that refers to it, but made after the second tween, so that its
  // turn in a tick comes later.
  Tween third;
  Tween second = Move(b, 1.0f, 1.0f);
  second.OnUpdate([&] {
    first.Kill();
    third.Kill();
    second.Kill();
  });
  second.OnComplete([&] { ++completionsB; });
  third = Move(c, 1.0f, 1.0f).OnUpdate([&] { ++updatesC; }).OnKill([&] { ++killsC; });

  // Three ticks make 0.75 s, short of the 1 s the tweens need, so none can end by itself and the
  // count of 0 is down to the kills.
  Run(3, 0.25f);
  EXPECT_EQ(updatesA, 1);  // ran before the second tween's callback
  EXPECT_EQ(updatesC, 0);  // killed before its turn
  EXPECT_EQ(killsC, 1);
  EXPECT_EQ(completionsB, 0);
  EXPECT_EQ(scheduler.ActiveCount(), 0);

  // KillAll from inside a callback, sparing what that callback creates afterwards.
  Tween doomed = Move(a, 0.0f, 1.0f);
  Tween survivor;
  scheduler.DelayedCall(0.0f, [&] {
    scheduler.KillAll();
    survivor = Move(b, 0.0f, 1.0f);
  });
  Run(1, 0.25f);
  EXPECT_FALSE(doomed.IsActive());
  EXPECT_TRUE(survivor.IsActive());
  EXPECT_EQ(scheduler.ActiveCount(), 1);
}

TEST_F(TweenTest, TweenThatIsNotAutoKilledWaitsAtItsEndForARestart) {
  float x = 0.0f;
  int completions = 0;
  Tween tween = Move(x, 1.0f, 0.5f).SetDelay(0.25f).SetAutoKill(false).OnComplete([&] { ++completions; });
  // 0.25 s of delay and 0.5 s of movement end exactly on the third tick.
  Run(3, 0.25f);
  EXPECT_EQ(x, 1.0f);
  EXPECT_TRUE(tween.IsActive());
  EXPECT_TRUE(tween.IsComplete());
  EXPECT_FALSE(tween.IsPlaying());
  Run(4, 0.25f);
  EXPECT_EQ(completions, 1);
  EXPECT_EQ(scheduler.ActiveCount(), 1);

  // The value is back at its start at once, before a tick. Without the delay, one tick covers half
  // of the 0.5 s; in the later Restart the first tick goes to the delay and the second does that
  // half.
  tween.Restart(false);  // skipping the delay
  EXPECT_EQ(x, 0.0f);
  EXPECT_TRUE(tween.IsPlaying());
  Run(1, 0.25f);
  EXPECT_FLOAT_EQ(x, 0.5f);
  Run(1, 0.25f);
  EXPECT_EQ(completions, 2);

  tween.Restart();  // with the delay
  Run(1, 0.25f);
  EXPECT_EQ(x, 0.0f);
  Run(1, 0.25f);
  EXPECT_FLOAT_EQ(x, 0.5f);
}

TEST_F(TweenTest, JumpHopsOnTheWayToItsEnd) {
  glm::vec3 p(0.0f);
  const glm::vec3 end(4.0f, 1.0f, 2.0f);
  scheduler.Jump([&] { return p; }, [&](glm::vec3 v) { p = v; }, end, 1.5f, 2, 1.0f).SetEase(Ease::Linear);
  struct Case {
    glm::vec3 expected;  // after each 0.25 s
  };
  // Two hops in 1 s take 0.5 s each, so ticks of 0.25 s alternate between a top and a landing. The
  // hop height of 1.5 is added to the straight line towards the end: after the first tick y is a
  // quarter of 1 plus 1.5.
  const Case cases[] = {
      {{1.0f, 0.25f + 1.5f, 0.5f}},  // top of the first hop
      {{2.0f, 0.5f, 1.0f}},          // landing between hops
      {{3.0f, 0.75f + 1.5f, 1.5f}},  // top of the second hop
  };
  for (const Case& c : cases) {
    Run(1, 0.25f);
    EXPECT_NEAR(p.x, c.expected.x, 1e-5f);
    EXPECT_NEAR(p.y, c.expected.y, 1e-5f);
    EXPECT_NEAR(p.z, c.expected.z, 1e-5f);
  }
  Run(1, 0.25f);
  EXPECT_EQ(p, end);
}

TEST_F(TweenTest, ThrowingCallbackIsLoggedAndTheRestRun) {
  LogCapture capture;
  float x = 0.0f, y = 0.0f;
  int laterCallback = 0, otherTween = 0, sequenceCallbacks = 0;
  // The throwing callback is added first; in the other order the second would have run before the
  // throw and proved nothing. Both belong to one tween, so adding OnComplete keeps the earlier
  // one.
  Move(x, 1.0f, 0.25f).OnComplete([] { throw std::runtime_error("boom"); }).OnComplete([&] { ++laterCallback; });
  Move(y, 1.0f, 0.25f).OnComplete([&] { ++otherTween; });
  scheduler.Sequence()
      .AppendCallback([] { throw std::logic_error("bad step"); })
      .AppendCallback([&] { ++sequenceCallbacks; });
  Run(1, 0.25f);
  EXPECT_TRUE(capture.Contains(LogLevel::Error, "OnComplete threw: boom"));
  EXPECT_TRUE(capture.Contains(LogLevel::Error, "sequence callback threw: bad step"));
  EXPECT_EQ(laterCallback, 1);
  EXPECT_EQ(otherTween, 1);
  EXPECT_EQ(sequenceCallbacks, 1);
  EXPECT_EQ(scheduler.ActiveCount(), 0);
}

TEST_F(TweenTest, ZeroDurationCompletesOnTheFirstTickEvenWithNoTime) {
  float x = 0.0f;
  int completions = 0;
  Move(x, 3.0f, 0.0f).OnComplete([&] { ++completions; });
  scheduler.Tick(0.0f, 0.0f);
  EXPECT_EQ(x, 3.0f);
  EXPECT_EQ(completions, 1);
}

TEST_F(TweenTest, PausedTweenHoldsUntilPlayed) {
  float x = 0.0f;
  Tween tween = Move(x, 1.0f, 1.0f);
  Run(1, 0.25f);
  tween.Pause();
  EXPECT_FALSE(tween.IsPlaying());
  Run(2, 0.25f);
  EXPECT_FLOAT_EQ(x, 0.25f);
  tween.Play();
  Run(1, 0.25f);
  EXPECT_FLOAT_EQ(x, 0.5f);
  // The two paused ticks do not count as elapsed time.
  EXPECT_FLOAT_EQ(tween.Elapsed(), 0.5f);
}

TEST_F(TweenTest, CurveCanServeAsTheEase) {
  float x = 0.0f;
  // Holds until half way, then snaps to the end.
  const AnimationCurve snap{Keyframe{0.0f, 0.0f, 0.0f, std::numeric_limits<float>::infinity()},
                            Keyframe{0.5f, 1.0f, 0.0f, 0.0f}};
  // The infinite tangent turns the stretch between the keys into a step. A quarter of the way the
  // curve still gives 0, where a sloped curve would have moved x; at half time it gives 1, so x is
  // the full 10.
  Move(x, 10.0f, 1.0f).SetEase(snap);
  Run(1, 0.25f);
  EXPECT_EQ(x, 0.0f);
  Run(1, 0.25f);
  EXPECT_EQ(x, 10.0f);
}

// Two ways of being dead are covered: a handle that was not given a tween, and one whose scheduler
// has been destroyed. Calls that change something do nothing, chaining still works, and queries
// return false or 0.
TEST(TweenHandle, DeadHandlesAreHarmless) {
  Tween empty;
  Tween gone;
  {
    TweenScheduler scheduler;
    float x = 0.0f;
    gone = scheduler.To([&] { return x; }, [&](float v) { x = v; }, 1.0f, 1.0f);
  }
  for (Tween* handle : {&empty, &gone}) {
    // FAIL turns a completion run by Complete or Kill(true) below into a test failure.
    handle->SetEase(Ease::InBack).SetLoops(3).OnComplete([] { FAIL(); }).Pause().Play();
    handle->Complete();
    handle->Restart();
    handle->Kill(true);
    EXPECT_FALSE(handle->IsActive());
    EXPECT_FALSE(handle->IsPlaying());
    EXPECT_FALSE(handle->IsComplete());
    EXPECT_EQ(handle->Elapsed(), 0.0f);
    EXPECT_EQ(handle->Duration(), 0.0f);
  }
}

}  // namespace
}  // namespace engine
