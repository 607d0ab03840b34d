/*
 * Pins down what Event, OneShotEvent and ScopedConnection do when callbacks change the event that
 * is calling them. Most tests append a letter per callback to a string, so one comparison checks
 * both who ran and in which order. Removal takes effect at once, even for callbacks the running
 * dispatch has not reached, while additions wait for a later dispatch. Other tests cover
 * exceptions, an event destroyed by its own callback, cancellation tokens, and connections or
 * tokens that outlive the event.
 */
#include "engine/flow/Event.h"

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <ostream>
#include <stdexcept>
#include <string>

namespace engine {
namespace {

TEST(Event, CallsInSubscriptionOrderAndDuplicatesRunTwice) {
  Event<int> event;
  std::string log;
  const auto append = [&](int value) { log += std::to_string(value); };
  event.Add([&](int value) { log += "a" + std::to_string(value); });
  event += append;
  event += append;
  event(7);
  // "a7" from the first callback, then "7" from each of the two identical subscriptions. Adding
  // the same callable again is not merged, so the count is 3.
  EXPECT_EQ(log, "a777");
  EXPECT_EQ(event.Count(), 3u);
}

TEST(Event, RemoveIsByConnectionAndHarmlessTwice) {
  Event<> event;
  Event<> other;
  int calls = 0;
  const Connection first = event.Add([&] { ++calls; });
  const Connection second = event.Add([&] { calls += 10; });
  other.Add([] {});
  // `other` has a callback of its own, so a Remove that compared only a position or a per-event
  // number could wrongly succeed here.
  EXPECT_FALSE(other.Remove(first));
  EXPECT_TRUE(event -= first);
  EXPECT_FALSE(event.Remove(first));
  EXPECT_FALSE(event.Remove(Connection()));
  event.Invoke();
  // Only the second callback is left, and it adds 10; a surviving first one would make this 11.
  EXPECT_EQ(calls, 10);
  EXPECT_TRUE(event.Remove(second));
  EXPECT_TRUE(event.Empty());
  EXPECT_FALSE(event.Add(std::function<void()>()));  // empty callables are ignored
  EXPECT_TRUE(event.Empty());
}

// Three callbacks A, B, C; B changes the event during the first dispatch.
struct MidDispatchCase {
  const char* name;
  // Runs inside B and receives the connections of A, B itself and C, so a case can remove a
  // callback that already ran, the running one or one still to come.
  std::function<void(Event<>&, Connection a, Connection self, Connection c, std::string& log)> change;
  std::string firstDispatch;
  std::string secondDispatch;
};

// GoogleTest finds this by argument-dependent lookup and prints the case's name instead of the raw
// bytes of the struct.
void PrintTo(const MidDispatchCase& testCase, std::ostream* out) { *out << testCase.name; }

class EventMidDispatch : public testing::TestWithParam<MidDispatchCase> {};

TEST_P(EventMidDispatch, ChangesApplyAsDocumented) {
  Event<> event;
  std::string log;
  Connection a, b, c;
  bool changed = false;
  a = event.Add([&] { log += "A"; });
  b = event.Add([&] {
    log += "B";
    // The flag is set before the change runs, so B changes the event in the first dispatch only
    // and the second one shows the lasting result.
    if (!std::exchange(changed, true)) GetParam().change(event, a, b, c, log);
  });
  c = event.Add([&] { log += "C"; });

  event.Invoke();
  EXPECT_EQ(log, GetParam().firstDispatch);
  log.clear();
  event.Invoke();
  EXPECT_EQ(log, GetParam().secondDispatch);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, EventMidDispatch,
    testing::Values(
        MidDispatchCase{"RemovesItself", [](Event<>& e, Connection, Connection self, Connection, std::string&) {
                          EXPECT_TRUE(e.Remove(self));
                          // The first Remove already counts while B is still running, so a second
                          // one finds nothing.
                          EXPECT_FALSE(e.Remove(self));
                        },
                        "ABC", "AC"},
        MidDispatchCase{"RemovesLaterOne",
                        [](Event<>& e, Connection, Connection, Connection c, std::string&) { e.Remove(c); }, "AB",
                        "AB"},
        MidDispatchCase{"RemovesEarlierOne",
                        [](Event<>& e, Connection a, Connection, Connection, std::string&) { e.Remove(a); }, "ABC",
                        "BC"},
        MidDispatchCase{"AddsOne",
                        [](Event<>& e, Connection, Connection, Connection, std::string& log) {
                          // The parameter refers to the test's own string, which outlives this
                          // call, so D can still append to it in the second dispatch.
                          e.Add([&log] { log += "D"; });
                          // D is counted at once although the running dispatch will not call it.
                          EXPECT_EQ(e.Count(), 4u);
                        },
                        "ABC", "ABCD"},
        MidDispatchCase{"Clears", [](Event<>& e, Connection, Connection, Connection, std::string&) { e.Clear(); },
                        "AB", ""}),
    [](const testing::TestParamInfo<MidDispatchCase>& testInfo) { return std::string(testInfo.param.name); });

// Invoke(1) runs A, which starts Invoke(2) before B has seen depth 1. The inner dispatch logs A2
// and B2, and that B removes C and adds D. Control then returns to the outer dispatch, which logs
// B1 and finds C gone.
TEST(Event, NestedInvokeFollowsTheSameRules) {
  Event<int> event;
  std::string log;
  Connection c;
  event.Add([&](int depth) {
    log += "A" + std::to_string(depth);
    if (depth == 1) event.Invoke(2);
  });
  event.Add([&](int depth) {
    log += "B" + std::to_string(depth);
    if (depth == 2) {
      event.Remove(c);
      event.Add([&](int d) { log += "D" + std::to_string(d); });
    }
  });
  c = event.Add([&](int depth) { log += "C" + std::to_string(depth); });

  event.Invoke(1);
  // C is gone before either dispatch reaches it; D was added after both started.
  EXPECT_EQ(log, "A1A2B2B1");
  log.clear();
  event.Invoke(3);
  EXPECT_EQ(log, "A3B3D3");
}

TEST(Event, ExceptionPropagatesAndLeavesEventUsable) {
  Event<> event;
  std::string log;
  bool thrown = false;
  Connection a;
  a = event.Add([&] {
    log += "A";
    event.Remove(a);
  });
  event.Add([&] {
    log += "B";
    if (!std::exchange(thrown, true)) throw std::runtime_error("boom");
  });
  event.Add([&] { log += "C"; });

  EXPECT_THROW(event.Invoke(), std::runtime_error);
  EXPECT_EQ(log, "AB");
  // A's removal of itself holds although the dispatch was cut short by B's exception; B and C
  // remain.
  EXPECT_EQ(event.Count(), 2u);
  log.clear();
  // The unwound dispatch must leave nothing behind that blocks or skips callbacks: B no longer
  // throws, so C is reached this time.
  event.Invoke();
  EXPECT_EQ(log, "BC");
}

TEST(Event, DestroyedByItsOwnCallbackStopsTheDispatch) {
  struct Owner {
    Event<> onDone;
  };
  auto owner = std::make_unique<Owner>();
  std::string log;
  owner->onDone.Add([&] {
    log += "A";
    // Destroys the event while its Invoke is still on the stack. Invoke must notice this before it
    // looks for the next callback, or it would read freed memory.
    owner.reset();
  });
  owner->onDone.Add([&] { log += "B"; });
  owner->onDone.Invoke();
  EXPECT_EQ(log, "A");
}

TEST(Event, TokenBoundCallbackGoesWithTheToken) {
  Event<> event;
  CancellationSource owner;
  std::string log;
  event.Add([&] {
    log += "A";
    owner.Cancel();  // B's owner dies before B is reached
  });
  event.Add([&] { log += "B"; }, owner.Token());
  event.Invoke();
  EXPECT_EQ(log, "A");
  // Cancelling removed B from the event, it was not merely skipped.
  EXPECT_EQ(event.Count(), 1u);

  EXPECT_FALSE(event.Add([&] { log += "X"; }, owner.Token()));  // already cancelled: never added
  EXPECT_EQ(event.Count(), 1u);
}

TEST(Event, TokenOutlivingTheEventIsHarmless) {
  CancellationSource owner;
  int calls = 0;
  {
    Event<> event;
    event.Add([&] { ++calls; }, owner.Token());
    event.Invoke();
  }
  // The token's source must no longer reach into the destroyed event; the count stays at the 1
  // from the Invoke above.
  owner.Cancel();
  EXPECT_EQ(calls, 1);
}

TEST(ScopedConnection, RemovesOnDestructionAndMovesOwnership) {
  Event<> event;
  int calls = 0;
  {
    ScopedConnection outer;
    {
      ScopedConnection inner = event.AddScoped([&] { ++calls; });
      // After the move `inner` owns nothing, so its destructor must not unsubscribe; otherwise the
      // Invoke below would count 0.
      outer = std::move(inner);
    }
    event.Invoke();
    EXPECT_EQ(calls, 1);
  }
  event.Invoke();
  EXPECT_EQ(calls, 1);
  EXPECT_TRUE(event.Empty());

  ScopedConnection kept = event.AddScoped([&] { ++calls; });
  // Release hands back the plain connection and leaves `kept` empty. Moving the empty `kept` into
  // `gone` and destroying that therefore removes nothing, and the callback still runs.
  const Connection released = kept.Release();
  { ScopedConnection gone = std::move(kept); }
  event.Invoke();
  EXPECT_EQ(calls, 2);
  EXPECT_TRUE(event.Remove(released));
}

TEST(ScopedConnection, OutlivingTheEventIsHarmless) {
  ScopedConnection connection;
  {
    Event<> event;
    connection = event.AddScoped([] {});
  }
  connection.Reset();
  EXPECT_FALSE(connection.Get());
}

// A removes B (not reached yet) and adds D, during the fire.
struct OneShotCase {
  const char* name;
  // A plain function pointer is enough, as the lambdas in the table capture nothing.
  void (*fire)(OneShotEvent<>&);
  std::size_t countAfterFire;
  std::string secondFire;
};

void PrintTo(const OneShotCase& testCase, std::ostream* out) { *out << testCase.name; }

class OneShot : public testing::TestWithParam<OneShotCase> {};

// Both modes skip the removed B and do not call D in the first fire. They differ in what becomes
// of D: InvokeSwapped keeps it for the next fire (count 1, then "D"), InvokeThenClear drops it
// (count 0, then nothing).
TEST_P(OneShot, FiresOnceAndTreatsCallbacksAddedDuringTheFireAsDocumented) {
  OneShotEvent<> event;
  std::string log;
  Connection b;
  event.Add([&] {
    log += "A";
    event.Remove(b);
    event.Add([&] { log += "D"; });
  });
  b = event.Add([&] { log += "B"; });
  event.Add([&] { log += "C"; });

  GetParam().fire(event);
  EXPECT_EQ(log, "AC");
  EXPECT_EQ(event.Count(), GetParam().countAfterFire);
  log.clear();
  GetParam().fire(event);
  EXPECT_EQ(log, GetParam().secondFire);
  EXPECT_TRUE(event.Empty());
}

INSTANTIATE_TEST_SUITE_P(Modes, OneShot,
                         testing::Values(OneShotCase{"Swapped", [](OneShotEvent<>& e) { e.InvokeSwapped(); }, 1, "D"},
                                         OneShotCase{"ThenClear", [](OneShotEvent<>& e) { e.InvokeThenClear(); }, 0,
                                                     ""}),
                         [](const testing::TestParamInfo<OneShotCase>& testInfo) { return std::string(testInfo.param.name); });

TEST(OneShotEvent, ThrowingCallbackStillCountsAsFired) {
  for (const bool swapped : {true, false}) {
    SCOPED_TRACE(swapped ? "InvokeSwapped" : "InvokeThenClear");
    OneShotEvent<> event;
    std::string log;
    event.Add([&] { log += "A"; });
    event.Add([] { throw std::runtime_error("boom"); });
    event.Add([&] { log += "C"; });
    EXPECT_THROW(swapped ? event.InvokeSwapped() : event.InvokeThenClear(), std::runtime_error);
    EXPECT_TRUE(event.Empty());
    // Had the throw left callbacks subscribed, this fire would log A again or reach C. The log
    // stays "A", so C is lost along with the rest.
    event.InvokeSwapped();
    EXPECT_EQ(log, "A");
  }
}

TEST(OneShotEvent, TokenBoundCallbackIsNotCalledAfterCancel) {
  OneShotEvent<int> event;
  CancellationSource owner;
  int received = 0;
  event.Add([&](int value) { received = value; }, owner.Token());
  EXPECT_EQ(event.Count(), 1u);
  owner.Cancel();
  // The event is empty as soon as the token is cancelled, without waiting for a fire.
  EXPECT_TRUE(event.Empty());
  event.InvokeThenClear(5);
  EXPECT_EQ(received, 0);
}

}  // namespace
}  // namespace engine
