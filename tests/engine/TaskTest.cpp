/*
 * Drives coroutine tasks by hand through a scheduler whose Tick() is given the scaled and unscaled
 * frame time, and checks when and in what order they resume. A task runs from its call up to its
 * first suspension; after that, frame waits and completion signals resume it from Tick(). The
 * flows leave lines in a shared trace and count destroyed frames through guards, so a test can
 * tell a flow that ended from one that was torn down. The later tests cover cancellation, errors,
 * combinators, ownership and the end of the scheduler itself.
 */
#include "engine/flow/CompletionSource.h"
#include "engine/flow/FrameWait.h"
#include "engine/core/Log.h"
#include "engine/flow/Task.h"
#include "engine/flow/TaskCombinators.h"
#include "engine/flow/TaskScheduler.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <iterator>
#include <memory>
#include <optional>
#include <stdexcept>
#include <string>
#include <vector>

namespace engine {
namespace {

using Strings = std::vector<std::string>;

// One frame at 60 per second, the default for both time bases.
constexpr float kDt = 1.0f / 60.0f;

// A local whose destruction shows that a frame was torn down.
struct Guard {
  // A reference, so the counter has to outlive each frame that holds a guard.
  int& destroyed;
  ~Guard() { ++destroyed; }
};

// Looks for a whole line, not for a part of one.
bool Contains(const Strings& trace, const std::string& line) {
  return std::find(trace.begin(), trace.end(), line) != trace.end();
}

// The state the flows write to is declared before the scheduler, so frames still suspended at
// the end of a test are destroyed while it is alive.
class TaskTest : public testing::Test {
 public:
  void Tick(int times = 1, float scaledDt = kDt, float unscaledDt = kDt) {
    for (int i = 0; i < times; ++i) scheduler.Tick(scaledDt, unscaledDt);
  }
  // How many Ticks until `task` is done, or -1 when it is not done after `limit`.
  int TicksUntilDone(const Task<>& task, float scaledDt = kDt, float unscaledDt = kDt, int limit = 1000) {
    // Counts from 1 and looks after each Tick, so a task that was already done before the call
    // also gives 1.
    for (int ticks = 1; ticks <= limit; ++ticks) {
      scheduler.Tick(scaledDt, unscaledDt);
      if (task.IsDone()) return ticks;
    }
    return -1;
  }

  // Traces around one delay; its guard counts in `destroyed`.
  Task<> Step(std::string name, float seconds, CancellationToken ct = {}) {
    // Lives in the coroutine frame, so it counts whether the flow ends, throws or is destroyed
    // while suspended. The name is passed by value for a similar reason: a reference could dangle
    // after the first suspension.
    Guard guard{destroyed};
    trace.push_back(name + " start");
    co_await Delay(seconds, ct);
    trace.push_back(name + " end");
  }
  Task<> Parent(float seconds, CancellationToken ct = {}) {
    Guard guard{destroyed};
    // The child runs inside this expression and its Task is held by this frame, so destroying the
    // parent destroys the child too. Together they add 2 to the counter.
    co_await Step("child", seconds, ct);
    trace.push_back("parent end");
  }
  Task<> Failing(float seconds) {
    Guard guard{destroyed};
    // Even with 0 seconds this waits for one Tick, so the exception comes out of Tick() and not
    // out of the call.
    co_await Delay(seconds);
    throw std::runtime_error("boom");
  }
  Task<> FailingParent(float seconds) {
    Guard guard{destroyed};
    co_await Failing(seconds);
    trace.push_back("parent end");
  }
  // Takes over a child that has already started; an error it stored earlier surfaces at the
  // co_await.
  Task<> Catching(Task<> child) {
    try {
      co_await std::move(child);
    } catch (const std::exception& e) {
      trace.push_back(std::string("caught ") + e.what());
    }
  }
  // Has no suspension and no guard: it is done when the call returns and adds nothing to the
  // counter.
  Task<> Immediate() { co_return; }

  LogCapture log;
  Strings trace;
  int destroyed = 0;
  TaskScheduler scheduler;
};

TEST_F(TaskTest, StartRunsUntilTheFirstSuspensionThenOnlyTickResumes) {
  Task<> task = Step("a", 0.0f);
  // Nothing has ticked yet, so "a start" was traced by the call itself.
  EXPECT_EQ(trace, (Strings{"a start"}));
  EXPECT_EQ(task.Status(), TaskStatus::Running);
  Tick();
  EXPECT_EQ(trace, (Strings{"a start", "a end"}));
  EXPECT_EQ(task.Status(), TaskStatus::Succeeded);
}

TEST_F(TaskTest, FrameAwaitablesWaitExactlyOneTickWhenAlreadySatisfied) {
  const struct {
    const char* name;
    std::function<FrameWait()> make;
  } cases[] = {
      {"NextFrame", [] { return NextFrame(); }},
      {"Delay(0)", [] { return Delay(0.0f); }},
      {"DelayRealtime(0)", [] { return DelayRealtime(0.0f); }},
      {"Delay(-1)", [] { return Delay(-1.0f); }},
      {"WaitUntil(true)", [] { return WaitUntil([] { return true; }); }},
      {"WaitWhile(false)", [] { return WaitWhile([] { return false; }); }},
  };
  for (const auto& c : cases) {
    // ToTask() wraps the bare wait in a task, which gives it a status to ask for.
    Task<> task = ToTask(c.make());
    EXPECT_EQ(task.Status(), TaskStatus::Running) << c.name;
    // Time scale 0: no scaled time passes, yet each of them resumes at this Tick.
    EXPECT_EQ(TicksUntilDone(task, 0.0f, kDt), 1) << c.name;
  }
}

TEST_F(TaskTest, DelayResumesAtTheFirstTickWhereTheSummedTimeReachesIt) {
  const struct {
    float seconds;
    float dt;
    int ticks;
  } cases[] = {
      {0.1f, 1.0f / 60.0f, 6},  // 6/60 = 0.1: the sixth Tick, not the seventh
      {0.3f, 0.1f, 3},          // three float 0.1 steps sum to just under 0.3f: within tolerance
      {0.05f, 0.02f, 3},        // 0.04 falls short, 0.06 passes; the leftover is not carried
      {1.0f, 0.25f, 4},
      {0.1f, 1.0f, 1},  // one long frame covers the whole delay
  };
  // All rows share one scheduler, so each delay must count from its own start and not from time
  // that passed in earlier rows.
  for (const auto& c : cases) {
    Task<> task = ToTask(Delay(c.seconds));
    EXPECT_EQ(TicksUntilDone(task, c.dt, c.dt), c.ticks) << c.seconds << " s at dt " << c.dt;
  }
}

// What a Delay did when each wait summed its own frame times: the reference the scheduler's shared
// sums must match, Tick for Tick and in resume order.
class OwnSumModel {
 public:
  // One entered wait. Untimed ones ignore base and duration and end at the next Tick. The sum is
  // kept in double, so adding up many float frame times loses little.
  struct Wait {
    int task;
    bool timed;
    TimeBase base;
    double duration;
    double elapsed = 0.0;
  };
  // Appends at the end: the order of entry is also the order of resuming.
  void Enter(Wait wait) { waits_.push_back(wait); }
  // The tasks resumed by one Tick, in order; each says what it waits for next.
  template <class Next>
  std::vector<int> Tick(float scaledDt, float unscaledDt, Next&& next) {
    std::vector<Wait> kept;
    std::vector<int> resumed;
    for (Wait& wait : waits_) {
      if (wait.timed) {
        wait.elapsed += wait.base == TimeBase::Scaled ? scaledDt : unscaledDt;
        // The 1e-6 lets a sum just below the target count as reached, as when three steps of 0.1f
        // are meant to make 0.3f.
        if (!(wait.elapsed + 1e-6 >= wait.duration)) {
          kept.push_back(wait);
          continue;
        }
      }
      resumed.push_back(wait.task);
    }
    // The remaining waits go back first, then the new ones are added behind them. A wait entered
    // during this Tick therefore gets none of its frame time and is first looked at in the next
    // one.
    waits_ = std::move(kept);
    for (int task : resumed) Enter(next(task));
    return resumed;
  }

 private:
  std::vector<Wait> waits_;
};

TEST_F(TaskTest, DelaysEndOnTheTickAndInTheOrderTheirOwnSumsWouldGive) {
  const struct {
    const char* name;
    std::vector<std::pair<float, float>> frames;  // scaled, unscaled; repeated
  } rows[] = {
      {"steady frames", {{kDt, kDt}}},
      {"uneven frames", {{0.016f, 0.016f}, {0.0333f, 0.0333f}, {0.0071f, 0.0071f}, {0.1f, 0.1f}}},
      {"time scale 0 now and then", {{kDt, kDt}, {0.0f, kDt}, {0.0f, kDt}, {2 * kDt, kDt}}},
      {"long frames", {{1.0f / 3.0f, 1.0f / 3.0f}}},
      {"a negative frame", {{kDt, kDt}, {-0.05f, 0.02f}, {kDt, kDt}}},
  };
  // Each task waits in a loop for these, one after the other, over and over.
  struct Loop {
    // False means a plain NextFrame() wait, for which the base and the seconds have no effect.
    bool timed;
    TimeBase base;
    std::vector<float> seconds;
  };
  const std::vector<Loop> withFrameWait = {
      {true, TimeBase::Scaled, {0.1f, 0.3f, 0.05f}},
      {true, TimeBase::Scaled, {0.3f, 0.0f, 0.2f, 1.0f}},
      {true, TimeBase::Unscaled, {0.25f, 0.1f, -1.0f}},
      {false, TimeBase::Scaled, {0.0f}},  // NextFrame
      {true, TimeBase::Scaled, {1.0f / 60.0f, 0.5f, 0.1f, 0.1f}},
      {true, TimeBase::Unscaled, {0.05f, 0.75f}},
  };
  // Without a frame wait most Ticks end no wait: the scheduler skips its visits then.
  std::vector<Loop> timedOnly = withFrameWait;
  // Index 3 is the NextFrame loop; the other five stay the same in both sets.
  timedOnly[3] = {true, TimeBase::Scaled, {2.0f, 0.4f}};
  const struct {
    const char* name;
    const std::vector<Loop>& loops;
  } sets[] = {{"with a frame wait", withFrameWait}, {"timed waits only", timedOnly}};
  for (const auto& set : sets) {
    for (const auto& row : rows) {
      SCOPED_TRACE(std::string(set.name) + ", " + row.name);
      const std::vector<Loop>& loops = set.loops;
      const int kTasks = static_cast<int>(loops.size());
      // How many waits the model has entered for each task. The coroutine counts its own in k;
      // both start at 0 and go up by one per wait, so they choose the same seconds.
      std::vector<int> next(kTasks, 0);
      auto nextWait = [&](int task) {
        const auto& loop = loops[task];
        const float seconds = loop.seconds[static_cast<std::size_t>(next[task]++) % loop.seconds.size()];
        // Negative delays become 0, not an instant pass. In a frame of -0.05 s such a wait on
        // scaled time sums to -0.05, which is below 0, so it stays until later frames make up for
        // it.
        return OwnSumModel::Wait{task, loop.timed, loop.base, seconds > 0.0f ? seconds : 0.0};
      };
      std::vector<int> resumed;
      // This coroutine reads its captures through the closure, so the closure must live as long as
      // the tasks made from it.
      auto run = [&](int task) -> Task<> {
        for (int k = 0;; ++k) {
          const auto& loop = loops[task];
          const float seconds = loop.seconds[static_cast<std::size_t>(k) % loop.seconds.size()];
          if (loop.timed) co_await Delay(seconds, loop.base);
          else co_await NextFrame();
          // Runs inside scheduler.Tick(), so the list records the real order of resuming.
          resumed.push_back(task);
        }
      };
      OwnSumModel model;
      // Declared after run and resumed, hence destroyed before them. The loops never end, so their
      // frames are torn down here, and the next row starts without leftover waits.
      std::vector<Task<>> tasks;
      auto start = [&](int task) {
        // run() enters its first wait during the call, so entering the model's wait beside it
        // keeps both queues in the same order.
        model.Enter(nextWait(task));
        tasks.push_back(run(task));
      };
      int differing = 0;
      // Ends after three differing Ticks, because one slip would otherwise repeat itself for the
      // rest of the 600.
      for (int tick = 0; tick < 600 && differing < 3; ++tick) {
        // Half the tasks join a few Ticks late, so the waits entered apart interleave.
        if (tick == 0 || tick == 5) {
          // With six loops, tasks 0 to 2 start before the first Tick and tasks 3 to 5 before the
          // sixth.
          for (int task = tick == 0 ? 0 : kTasks / 2; task < (tick == 0 ? kTasks / 2 : kTasks); ++task) start(task);
        }
        const auto [scaled, unscaled] = row.frames[static_cast<std::size_t>(tick) % row.frames.size()];
        // Keeps the tasks of this one Tick, to match what the model returns.
        resumed.clear();
        scheduler.Tick(scaled, unscaled);
        const std::vector<int> expected = model.Tick(scaled, unscaled, nextWait);
        // Comparing the vectors checks both which tasks resumed and in which order.
        if (resumed != expected) {
          ++differing;
          ADD_FAILURE() << "Tick " << tick + 1 << " resumed other tasks than summing each delay would";
        }
      }
    }
  }
}

TEST_F(TaskTest, ScaledDelayStandsStillAtTimeScaleZeroWhileUnscaledRuns) {
  Task<> scaled = ToTask(Delay(0.5f));
  Task<> unscaled = ToTask(Delay(0.5f, TimeBase::Unscaled));
  // Two Ticks of 0.25 s make up the 0.5 s in unscaled time, while scaled time stays at 0.
  Tick(2, 0.0f, 0.25f);
  EXPECT_EQ(unscaled.Status(), TaskStatus::Succeeded);
  Tick(100, 0.0f, 0.25f);
  EXPECT_EQ(scaled.Status(), TaskStatus::Running);
  // The scaled delay needs its full 0.5 s now, so nothing leaked into it during the 102 Ticks at
  // scale 0.
  Tick(2, 0.25f, 0.25f);
  EXPECT_EQ(scaled.Status(), TaskStatus::Succeeded);
}

TEST_F(TaskTest, WaitUntilAsksItsPredicateOncePerTickFromTheNextTickOn) {
  int asked = 0;
  // The predicate counts its calls and comes true at the third, so an extra call in any Tick would
  // end the wait too early.
  Task<> task = ToTask(WaitUntil([&] { return ++asked == 3; }));
  EXPECT_EQ(asked, 0);
  Tick(2);
  EXPECT_EQ(asked, 2);
  EXPECT_EQ(task.Status(), TaskStatus::Running);
  Tick();
  EXPECT_EQ(asked, 3);
  EXPECT_EQ(task.Status(), TaskStatus::Succeeded);
  Tick();
  // Once the wait has ended the predicate is dropped; asking it again would raise the count to 4.
  EXPECT_EQ(asked, 3);
}

TEST_F(TaskTest, WaitsEnteredDuringTickAreFirstVisitedAtTheNextTick) {
  int loops = 0;
  auto loop = [&]() -> Task<> {
    for (;;) {
      ++loops;
      co_await NextFrame();
    }
  };
  auto spawner = [&]() -> Task<> {
    co_await NextFrame();
    // Enters a Delay(0) in the middle of a Tick. If the same Tick visited it, "spawned end" would
    // be traced one frame early, and loop() above would spin forever.
    Forget(Step("spawned", 0.0f));
  };
  Task<> looping = loop();
  Task<> spawning = spawner();
  Tick();
  // One pass came from the call and one from the Tick.
  EXPECT_EQ(loops, 2);
  EXPECT_EQ(trace, (Strings{"spawned start"}));
  Tick(2);
  EXPECT_EQ(loops, 4);
  EXPECT_EQ(trace, (Strings{"spawned start", "spawned end"}));
}

TEST_F(TaskTest, CancellationDestroysTheSuspendedChainAndReportsItAsCanceled) {
  for (const bool fromTask : {false, true}) {
    SCOPED_TRACE(fromTask ? "cancelled by a task inside Tick" : "cancelled outside Tick");
    trace.clear();
    destroyed = 0;
    log.Clear();
    CancellationSource source;
    Forget(Parent(10.0f, source.Token()), "tutorial");
    Tick();
    if (fromTask) {
      // The closure is a temporary that is gone after this statement. It therefore captures
      // nothing and takes the source as a parameter, which is kept in the coroutine frame.
      Forget([](CancellationSource& s) -> Task<> {
        co_await NextFrame();
        s.Cancel();
      }(source));
      Tick();
    } else {
      source.Cancel();
    }
    EXPECT_EQ(destroyed, 2);  // the child's and the parent's guards
    EXPECT_EQ(trace, (Strings{"child start"}));
    // A cancelled flow is reported as information under the name given to Forget(), not as an
    // error.
    EXPECT_TRUE(log.Contains(LogLevel::Info, "Task 'tutorial' canceled"));
    EXPECT_EQ(log.Count(LogLevel::Error), 0);
    EXPECT_EQ(scheduler.WaitingCount(), 0u);
    EXPECT_EQ(scheduler.ForgottenCount(), 0u);
    // 1000 Ticks are about 16.7 s, longer than the 10 s delay, so a wait left behind would have
    // shown itself by now.
    Tick(1000);
    EXPECT_EQ(trace, (Strings{"child start"}));
  }
}

TEST_F(TaskTest, AwaitingWithAnAlreadyCancelledTokenDestroysTheChainAtOnce) {
  CancellationSource source;
  source.Cancel();
  int canceled = 0;
  // The chain is torn down within this statement: the child runs up to its Delay, finds the token
  // cancelled and never suspends for a Tick. The handler takes the place of the usual log line.
  Forget(Parent(10.0f, source.Token()), ForgetOptions().OnCanceled([&] { ++canceled; }));
  EXPECT_EQ(trace, (Strings{"child start"}));
  EXPECT_EQ(destroyed, 2);
  EXPECT_EQ(canceled, 1);
  EXPECT_TRUE(log.Lines().empty());
  EXPECT_EQ(scheduler.WaitingCount(), 0u);
}

TEST_F(TaskTest, CancelingAHeldTaskLeavesItCanceledWithoutALogLine) {
  CancellationSource source;
  Task<> task = Parent(10.0f, source.Token());
  source.Cancel();
  // The status can still be read after both frames are gone, so the Task object must not depend on
  // a living frame.
  EXPECT_EQ(task.Status(), TaskStatus::Canceled);
  EXPECT_EQ(destroyed, 2);
  EXPECT_TRUE(log.Lines().empty());
}

TEST_F(TaskTest, TokenSharedAcrossAWhenAllIsCancelledOnce) {
  // The token's first callback destroys the whole chain, including the wait its second
  // callback was registered for.
  CancellationSource source;
  auto both = [&]() -> Task<> {
    Guard guard{destroyed};
    co_await WhenAll(Step("a", 10.0f, source.Token()), Step("b", 10.0f, source.Token()));
    trace.push_back("both end");
  };
  Forget(both(), "both");
  Tick();
  source.Cancel();
  // The guards of both() and of its two children; a frame destroyed twice would count higher.
  EXPECT_EQ(destroyed, 3);
  EXPECT_FALSE(Contains(trace, "both end"));
  EXPECT_EQ(log.Count(LogLevel::Info), 1);
  EXPECT_EQ(scheduler.WaitingCount(), 0u);
}

TEST_F(TaskTest, ExceptionPropagatesThroughAwaitsToTheParent) {
  // The flow starts here. Tick raises the error in the innermost task, and it unwinds two guarded
  // frames before Catching handles it, which is why that task still ends as succeeded.
  Task<> task = Catching(FailingParent(0.25f));
  Tick(1, 0.25f, 0.25f);
  EXPECT_EQ(trace, (Strings{"caught boom"}));
  EXPECT_EQ(destroyed, 2);
  EXPECT_EQ(task.Status(), TaskStatus::Succeeded);

  int asked = 0;
  // A throwing predicate must reach the task that waits on it instead of escaping from Tick(), and
  // it is not asked a second time.
  Task<> predicate = Catching(ToTask(WaitUntil([&]() -> bool { ++asked; throw std::runtime_error("bad predicate"); })));
  Tick();
  EXPECT_EQ(asked, 1);
  EXPECT_TRUE(Contains(trace, "caught bad predicate"));
  EXPECT_TRUE(log.Lines().empty());
}

TEST_F(TaskTest, ExceptionEscapingAForgottenTaskIsLoggedAsAnError) {
  const struct {
    const char* name;
    float seconds;
    int ticks;
  } cases[] = {
      {"after a suspension", 0.25f, 1},
      {"before the first suspension", -1.0f, 0},  // Failing throws at once: reported by Forget
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    log.Clear();
    // The co_await further down makes this a coroutine, so even the early throw is stored in the
    // task and not thrown at the caller. The fixture comes in as a parameter because the closure
    // is a temporary.
    Forget([](TaskTest& test, float seconds) -> Task<> {
      if (seconds < 0.0f) throw std::runtime_error("boom");
      co_await test.FailingParent(seconds);
    }(*this, c.seconds), "ads");
    // For the second row this runs zero Ticks, so its error has to be in the log already.
    Tick(c.ticks, 0.25f, 0.25f);
    EXPECT_TRUE(log.Contains(LogLevel::Error, "Task 'ads' failed: boom"));
    EXPECT_EQ(log.Count(LogLevel::Error), 1);
    EXPECT_EQ(log.Count(LogLevel::Info), 0);
    EXPECT_EQ(scheduler.ForgottenCount(), 0u);
  }

  std::exception_ptr seen;
  // With a handler the exception is passed on instead of being logged. The delay of 0 still takes
  // one Tick, so seen is empty until then.
  Forget(FailingParent(0.0f), ForgetOptions().OnError([&](std::exception_ptr e) { seen = e; }));
  log.Clear();
  Tick();
  ASSERT_TRUE(seen);
  EXPECT_THROW(std::rethrow_exception(seen), std::runtime_error);
  EXPECT_TRUE(log.Lines().empty());
}

TEST_F(TaskTest, FlowsThatThrowOnCancellationCanCleanUpAndAreReportedAsCanceled) {
  CancellationSource source;
  auto polite = [&](CancellationToken ct) -> Task<> {
    try {
      for (;;) {
        co_await NextFrame();  // no token: this flow checks for itself
        ThrowIfCancellationRequested(ct);
      }
    } catch (const OperationCanceledException&) {
      trace.push_back("cleanup");
      // Rethrowing is what makes the task count as canceled; swallowing the exception would let it
      // end as a success.
      throw;
    }
  };
  Forget(polite(source.Token()), "polite");
  Tick(3);
  source.Cancel();
  // The flow's wait knows nothing of the token, so Cancel() alone does not wake it. The check runs
  // after the next Tick.
  EXPECT_TRUE(trace.empty());
  Tick();
  EXPECT_EQ(trace, (Strings{"cleanup"}));
  EXPECT_TRUE(log.Contains(LogLevel::Info, "Task 'polite' canceled"));
  EXPECT_EQ(log.Count(LogLevel::Error), 0);
}

TEST_F(TaskTest, WhenAnyReturnsTheFirstFinishedAndDestroysTheOthers) {
  // The caller has started both tasks by the time they are handed over. The returned index follows
  // the order of the arguments.
  auto race = [&](Task<> a, Task<> b) -> Task<> {
    const std::size_t winner = co_await WhenAny(std::move(a), std::move(b));
    trace.push_back("winner " + std::to_string(winner) + " destroyed " + std::to_string(destroyed));
  };
  Task<> task = race(Step("slow", 1.0f), Step("fast", 0.5f));
  Tick(2, 0.25f, 0.25f);
  // The count of 2 is the winner's own guard plus that of the loser, which was destroyed while
  // suspended.
  EXPECT_TRUE(Contains(trace, "winner 1 destroyed 2"));  // the loser is gone before the parent goes on
  EXPECT_FALSE(Contains(trace, "slow end"));
  EXPECT_EQ(scheduler.WaitingCount(), 0u);

  trace.clear();
  Task<> finished = race(Step("slow", 1.0f), Immediate());
  // No Tick is needed when one task has already finished. Immediate() has no guard, so the count
  // goes from 2 to 3 through the loser alone.
  EXPECT_EQ(trace, (Strings{"slow start", "winner 1 destroyed 3"}));

  trace.clear();
  // An error also settles the race: it is passed to the parent and the slow task is destroyed.
  auto failingRace = [&]() -> Task<> { co_await WhenAny(Step("slow", 1.0f), Failing(0.25f)); };
  Task<> failing = Catching(failingRace());
  Tick(1, 0.25f, 0.25f);
  EXPECT_TRUE(Contains(trace, "caught boom"));
  EXPECT_FALSE(Contains(trace, "slow end"));
  EXPECT_EQ(scheduler.WaitingCount(), 0u);
}

TEST_F(TaskTest, WhenAllWaitsForEveryTaskAndFailsOnTheFirstError) {
  auto both = [&]() -> Task<> {
    co_await WhenAll(Step("a", 0.25f), Step("b", 0.75f));
    trace.push_back("all end");
  };
  Task<> all = both();
  // 0.25 s have passed: a is done, and b needs two more Ticks to reach 0.75 s.
  Tick(1, 0.25f, 0.25f);
  EXPECT_TRUE(Contains(trace, "a end"));
  EXPECT_FALSE(Contains(trace, "all end"));
  Tick(2, 0.25f, 0.25f);
  EXPECT_EQ(trace.back(), "all end");

  trace.clear();
  auto failingBoth = [&]() -> Task<> { co_await WhenAll(Step("slow", 1.0f), Failing(0.25f)); };
  Task<> failing = Catching(failingBoth());
  // The error comes through at 0.25 s without waiting for the slow task, whose frame is destroyed.
  Tick(1, 0.25f, 0.25f);
  EXPECT_TRUE(Contains(trace, "caught boom"));
  EXPECT_FALSE(Contains(trace, "slow end"));
  EXPECT_EQ(scheduler.WaitingCount(), 0u);
}

TEST_F(TaskTest, CompletionSourceDeliversAtTheNextTick) {
  const struct {
    const char* name;
    std::function<void(CompletionSource<int>&)> complete;
    // Expected lines from both waiters. The canceled row has none, because cancellation destroys
    // the waiting frames instead of throwing, so the catch below does not run.
    Strings trace;
  } cases[] = {
      {"result", [](CompletionSource<int>& s) { s.TrySetResult(7); }, {"value 7", "value 7"}},
      {"exception", [](CompletionSource<int>& s) { s.TrySetException(std::make_exception_ptr(std::runtime_error("no fill"))); },
       {"error no fill", "error no fill"}},
      {"canceled", [](CompletionSource<int>& s) { s.TrySetCanceled(); }, {}},
  };
  // Taking the source by value works because copies share one state: completing the original
  // reaches the waiters that hold copies.
  auto awaitSource = [&](CompletionSource<int> source) -> Task<> {
    Guard guard{destroyed};
    try {
      const int value = co_await source.GetTask();
      trace.push_back("value " + std::to_string(value));
    } catch (const std::exception& e) {
      trace.push_back(std::string("error ") + e.what());
    }
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    trace.clear();
    destroyed = 0;
    CompletionSource<int> source;
    Task<> first = awaitSource(source);
    Tick();
    c.complete(source);  // outside Tick
    Task<> late = awaitSource(source);  // the result is there already, but it still waits for Tick
    EXPECT_TRUE(trace.empty());
    // The first outcome stands, whether a value, an error or a cancellation; a later one is
    // refused with false.
    EXPECT_FALSE(source.TrySetResult(8));
    Tick();
    EXPECT_EQ(trace, c.trace);
    // Both waiters are gone, also in the canceled row, where their guards are the sole sign of it.
    EXPECT_EQ(destroyed, 2);
  }
}

// Delays that end leave gaps the scheduler squeezes out, moving the waits behind them; Ticks that
// end nothing skip the visits, yet a signal set meanwhile is still read where its wait now lies.
TEST_F(TaskTest, ASignalWaitBehindEndedDelaysIsDeliveredAtTheNextTick) {
  std::vector<Task<>> delays;
  // The delays run from 0.02 s to 0.16 s, so they end on different Ticks and leave their gaps one
  // after another in front of the signal wait.
  for (int i = 1; i <= 8; ++i) delays.push_back(Step("d" + std::to_string(i), 0.02f * static_cast<float>(i)));
  CompletionSource<int> source;
  auto awaitSource = [&]() -> Task<> { trace.push_back("value " + std::to_string(co_await source.GetTask())); };
  Task<> waiting = awaitSource();
  Task<> longer = Step("long", 5.0f);
  // 30 Ticks are 0.5 s: past the longest short delay, far from the 5 s one.
  Tick(30);
  for (const Task<>& delay : delays) EXPECT_TRUE(delay.IsDone());
  // What is left is the signal wait and the long delay.
  EXPECT_EQ(scheduler.WaitingCount(), 2u);
  EXPECT_FALSE(Contains(trace, "value 5"));
  Tick(3);  // nothing ends
  source.TrySetResult(5);  // outside Tick
  EXPECT_FALSE(Contains(trace, "value 5"));
  Tick();
  EXPECT_TRUE(Contains(trace, "value 5"));
  EXPECT_FALSE(longer.IsDone());
  // 5 s at 60 Ticks per second are 300, and 30 + 3 + 1 = 34 have run. Moving the wait must not
  // cost or gain it any time, so 266 remain.
  EXPECT_EQ(TicksUntilDone(longer, kDt, kDt, 400), 300 - 34);
}

TEST_F(TaskTest, NestedTasksReturnValues) {
  auto leaf = [](int x) -> Task<int> {
    co_await NextFrame();
    co_return x * 2;
  };
  auto now = [](int x) -> Task<int> { co_return x; };
  // A result that can be moved but not copied has to pass from the child to the parent.
  auto owned = [](int x) -> Task<std::unique_ptr<int>> {
    co_await NextFrame();
    co_return std::make_unique<int>(x);
  };
  std::optional<int> result;
  auto sum = [&]() -> Task<> {
    // leaf(1) gives 2 and leaf(2) gives 4, each after one Tick; a child starts when the line that
    // calls it is reached, so they run one after the other.
    const int a = co_await leaf(1);
    const int b = co_await leaf(a);
    const int c = co_await now(10);  // finished already: no suspension
    const std::unique_ptr<int> d = co_await owned(100);
    result = a + b + c + *d;
  };
  Task<> task = sum();
  // Uses up the two leaf waits; owned() starts in the second Tick and needs the third.
  Tick(2);
  EXPECT_FALSE(result);
  Tick();
  EXPECT_EQ(result, 2 + 4 + 10 + 100);
}

TEST_F(TaskTest, DestroyingAHeldTaskDestroysItsFrameSilently) {
  {
    Task<> task = Parent(10.0f);
    Task<> moved = std::move(task);
    // After the move one object owns the frame, so the end of the block destroys it once, together
    // with the child's.
    EXPECT_EQ(task.Status(), TaskStatus::Empty);
  }
  EXPECT_EQ(destroyed, 2);
  EXPECT_EQ(scheduler.WaitingCount(), 0u);
  EXPECT_TRUE(log.Lines().empty());

  // A failure nobody awaited must not vanish.
  { Task<> failed = Failing(0.0f); Tick(); }
  // The task failed while held and was dropped without a co_await, so its stored error is logged
  // on destruction.
  EXPECT_TRUE(log.Contains(LogLevel::Error, "never awaited: boom"));
}

TEST_F(TaskTest, TaskWhoseOwnerGoesAwayWhileItRunsEndsAtItsNextSuspension) {
  // The task drops its own Task object.
  std::optional<Task<>> holder;
  auto selfEnding = [&]() -> Task<> {
    Guard guard{destroyed};
    co_await NextFrame();
    // Destroys the Task of the coroutine that is running this very line. Its frame cannot be freed
    // while it executes, so it goes on to its next suspension and is destroyed there.
    holder.reset();
    trace.push_back("still running");
    co_await NextFrame();
    trace.push_back("never");
  };
  holder.emplace(selfEnding());
  Tick();
  EXPECT_EQ(trace, (Strings{"still running"}));
  // The count of 1 after a single Tick shows that the frame went away at the second co_await,
  // without waiting for another Tick.
  EXPECT_EQ(destroyed, 1);

  // The task cancels the flow whose frame holds it.
  trace.clear();
  destroyed = 0;
  CancellationSource source;
  auto worker = [&]() -> Task<> {
    Guard guard{destroyed};
    co_await NextFrame();
    // This tears down the owner's frame and with it w, the Task of the worker that is making the
    // call.
    source.Cancel();
    trace.push_back("after cancel");
    co_await NextFrame();
    trace.push_back("never");
  };
  auto owner = [&]() -> Task<> {
    Guard guard{destroyed};
    // Held but never awaited: the worker runs beside the owner and is tied to it through ownership
    // alone.
    Task<> w = worker();
    co_await Delay(100.0f, source.Token());
  };
  Forget(owner(), "owner");
  // One Tick does it all; the other two would let "never" appear if the worker were still waiting.
  Tick(3);
  EXPECT_EQ(trace, (Strings{"after cancel"}));
  EXPECT_EQ(destroyed, 2);
  // The one line is for the forgotten owner; the worker was held, so it ends without one.
  EXPECT_EQ(log.Count(LogLevel::Info), 1);
  EXPECT_EQ(scheduler.WaitingCount(), 0u);
}

TEST_F(TaskTest, TickCopesWithTasksThatCancelStartAndThrow) {
  CancellationSource source;
  auto chaos = [&]() -> Task<> {
    co_await NextFrame();
    source.Cancel();  // the victim waits behind this task and was due in this Tick too
    Forget(Step("spawned", 0.0f));
    throw std::runtime_error("chaos");
  };
  Forget(chaos(), "chaos");
  // Started second, so its wait lies behind that of chaos and is cancelled before the Tick gets to
  // it.
  Forget(Step("victim", 0.0f, source.Token()), "victim");
  Tick();
  EXPECT_EQ(trace, (Strings{"victim start", "spawned start"}));
  EXPECT_TRUE(log.Contains(LogLevel::Error, "Task 'chaos' failed: chaos"));
  EXPECT_TRUE(log.Contains(LogLevel::Info, "Task 'victim' canceled"));
  Tick();
  EXPECT_EQ(trace, (Strings{"victim start", "spawned start", "spawned end"}));

  // A predicate that cancels the token of its own wait: the task is not resumed.
  CancellationSource own;
  auto selfCancelling = [&]() -> Task<> {
    Guard guard{destroyed};
    // The predicate returns true, but it has cancelled its own wait first, and the cancellation
    // wins. The scheduler must not touch the wait again after the predicate returns.
    co_await WaitUntil([&] { own.Cancel(); return true; }, own.Token());
    trace.push_back("never");
  };
  destroyed = 0;
  Forget(selfCancelling(), "self");
  Tick();
  EXPECT_EQ(destroyed, 1);
  EXPECT_FALSE(Contains(trace, "never"));
  EXPECT_TRUE(log.Contains(LogLevel::Info, "Task 'self' canceled"));

  auto reentering = [&]() -> Task<> {
    co_await NextFrame();
    // A nested Tick is refused with an exception. It is thrown into the calling task, so the outer
    // Tick carries on and Catching can trace the message.
    scheduler.Tick(kDt, kDt);
  };
  Task<> task = Catching(reentering());
  Tick();
  EXPECT_EQ(trace.back(), "caught TaskScheduler::Tick called from inside Tick");
}

TEST_F(TaskTest, DestroyingTheSchedulerDestroysEverySuspendedFrame) {
  // Declared before the scheduler under test, so the source outlives the frame that waits on it.
  CompletionSource<> never;
  auto race = [&]() -> Task<> { co_await WhenAny(Step("a", 10.0f), Step("b", 10.0f)); };
  auto waitForever = [&]() -> Task<> {
    Guard guard{destroyed};
    co_await never.GetTask();
  };
  // A scheduler of its own, so it can be destroyed in mid-test while the fixture's stays alive.
  auto local = std::make_unique<TaskScheduler>();
  Task<> held;
  {
    // Makes the local scheduler the current one, so the flows started in this block wait on it.
    // The block ends before the Tick, which shows that they stay with it.
    TaskScheduler::Scope scope(*local);
    Forget(Parent(10.0f));
    Forget(race());
    Forget(waitForever());
    held = Step("held", 10.0f);
  }
  local->Tick(kDt, kDt);
  // The three forgotten flows; held belongs to the test and is not counted.
  EXPECT_EQ(local->ForgottenCount(), 3u);
  local.reset();
  // Two guards from Parent and its child, two from the steps in the race, one from waitForever and
  // one from held make 6.
  EXPECT_EQ(destroyed, 6);
  // The Task outlives its scheduler and must still answer, now as canceled.
  EXPECT_EQ(held.Status(), TaskStatus::Canceled);
  // Unlike a cancelled token, tearing down the scheduler logs nothing for the forgotten flows.
  EXPECT_TRUE(log.Lines().empty());
}

}  // namespace
}  // namespace engine
