/*
 * Pins down how the reactive types behave: when a subscriber is called, when a subscription ends,
 * and who keeps whom alive. Most tests follow one pattern: subscribe with a callback that appends
 * to a local list or string, push values by OnNext or SetValue, then compare the log with the
 * exact expected sequence. IsDisposed on the handle and HasObservers on the source show the two
 * sides of an ended subscription. Callbacks capture those locals by reference, so the logs are
 * declared before the subscriptions that write to them.
 */
#include "engine/flow/Reactive.h"

#include <gtest/gtest.h>

#include <map>
#include <memory>
#include <string>
#include <vector>

namespace engine {
namespace {

using Values = std::vector<int>;

TEST(ReactiveProperty, SubscribeGetsCurrentValueThenOnlyChanges) {
  ReactiveProperty<int> health(10);
  Values seen;
  health.Subscribe([&](const int& value) { seen.push_back(value); });
  EXPECT_EQ(seen, Values{10});  // before Subscribe returned

  // Setting an equal value is dropped, so the list stays at one entry. SetValueAndForceNotify
  // below skips that comparison, which is why 7 is delivered twice.
  health.SetValue(10);
  EXPECT_EQ(seen, Values{10});
  health.SetValue(7);
  health.SetValueAndForceNotify(7);
  EXPECT_EQ(seen, (Values{10, 7, 7}));
  EXPECT_EQ(health.Value(), 7);
}

TEST(ReactiveProperty, ReadOnlyViewSharesTheValue) {
  auto property = std::make_shared<ReactiveProperty<int>>(1);
  // The view is the same object behind a const, read-only base pointer, so subscribing must work
  // through const and a set on the property shows in the view at once.
  std::shared_ptr<const ReadOnlyReactiveProperty<int>> view = property;
  Values seen;
  view->Subscribe([&](const int& value) { seen.push_back(value); });
  property->SetValue(2);
  EXPECT_EQ(view->Value(), 2);
  EXPECT_EQ(seen, (Values{1, 2}));
}

TEST(ReactiveProperty, SetFromASubscriberNeverDeliversAnOlderValueAfterANewerOne) {
  ReactiveProperty<int> level(0);
  std::vector<std::string> log;
  const auto record = [&](const char* name) {
    // The name is captured by value because it is a parameter of the outer lambda, which has
    // returned by the time a subscriber runs. The level and log outlive the callbacks and are
    // captured by reference.
    return [&level, &log, name](const int& value) {
      EXPECT_EQ(value, level.Value());  // every call sees the current value
      log.push_back(name + std::to_string(value));
    };
  };
  level.Subscribe(record("A"));
  level.Subscribe([&](const int& value) {
    record("B")(value);
    // The condition ends the recursion: the nested pass calls this subscriber with 2, which sets
    // nothing further.
    if (value == 1) level.SetValue(2);
  });
  level.Subscribe(record("C"));
  // Drops the entries A0, B0 and C0, which the three subscriptions logged on being made.
  log.clear();

  level.SetValue(1);
  // A and B get 1, then B sets 2 and everyone gets 2. C stands after B in the order, so its 1 is
  // already outdated and is left out; delivering it after C2 would break the promise in the test's
  // name.
  EXPECT_EQ(log, (std::vector<std::string>{"A1", "B1", "A2", "B2", "C2"}));
}

TEST(Subject, DisposeDuringDispatchSkipsTheDisposed) {
  Subject<int> subject;
  std::string log;
  // Both handles exist before the callbacks so that the first lambda can capture them by
  // reference. The handle b is still unassigned when that lambda is created, but is filled in
  // before the first OnNext runs it.
  Subscription a, b;
  a = subject.Subscribe([&](const int&) {
    log += "A";
    a.Dispose();
    b.Dispose();
  });
  b = subject.Subscribe([&](const int&) { log += "B"; });
  subject.Subscribe([&](const int&) { log += "C"; });

  subject.OnNext(1);
  subject.OnNext(2);
  // The first OnNext gives A, skips B because A has just disposed it, and still reaches C. The
  // second finds C alone.
  EXPECT_EQ(log, "ACC");
  EXPECT_TRUE(a.IsDisposed());
  EXPECT_TRUE(b.IsDisposed());
  a.Dispose();  // idempotent
}

TEST(Subject, DroppedHandleKeepsTheSubscription) {
  Subject<int> subject;
  Values seen;
  { subject.Subscribe([&](const int& value) { seen.push_back(value); }); }
  subject.OnNext(3);
  EXPECT_EQ(seen, Values{3});
  EXPECT_TRUE(subject.HasObservers());
}

TEST(Subject, CompletionEndsSubscriptionsAndLaterSubscribersGetNothing) {
  Subject<int> subject;
  Values seen;
  const Subscription subscription = subject.Subscribe([&](const int& value) { seen.push_back(value); });
  subject.OnNext(1);
  subject.OnCompleted();
  subject.OnNext(2);
  // Subscribing to a completed subject still returns a handle, but one that is already disposed,
  // so callers need no separate check for completion.
  const Subscription late = subject.Subscribe([&](const int& value) { seen.push_back(value); });
  subject.OnNext(3);

  EXPECT_EQ(seen, Values{1});
  EXPECT_TRUE(subscription.IsDisposed());
  EXPECT_TRUE(late.IsDisposed());
  EXPECT_FALSE(subject.HasObservers());
}

TEST(Subject, DestructionEndsSubscriptionsAndItsObservables) {
  // Declared outside the block so that both outlive the subject. An observable left without its
  // subject must still accept Subscribe and answer with an ended subscription, without calling the
  // callback.
  Observable<int> stream;
  Subscription subscription;
  {
    Subject<int> subject;
    stream = subject.AsObservable();
    subscription = stream.Subscribe([](const int&) {});
  }
  EXPECT_TRUE(subscription.IsDisposed());
  EXPECT_TRUE(stream.Subscribe([](const int&) { FAIL(); }).IsDisposed());
}

TEST(Subscription, EndsWithTheTokenItWasAddedTo) {
  Subject<int> subject;
  CancellationSource owner;
  Values seen;
  // AddTo hands back the subscription, so it can be chained onto Subscribe and the result still
  // kept. Here the token's cancellation ends it, and the 2 sent afterwards is not recorded.
  const Subscription subscription =
      subject.Subscribe([&](const int& value) { seen.push_back(value); }).AddTo(owner.Token());
  subject.OnNext(1);
  owner.Cancel();
  subject.OnNext(2);
  EXPECT_EQ(seen, Values{1});
  EXPECT_TRUE(subscription.IsDisposed());
  EXPECT_FALSE(subject.HasObservers());

  // A cancelled lifetime means no subscription at all, not even the property's first call.
  ReactiveProperty<int> property(5);
  EXPECT_TRUE(property.Subscribe([&](const int& value) { seen.push_back(value); }, owner.Token()).IsDisposed());
  EXPECT_EQ(seen, Values{1});
  EXPECT_FALSE(property.HasObservers());
}

TEST(CompositeSubscription, DisposesAllIncludingLateOnesAndOnDestruction) {
  Subject<int> subject;
  Subscription first, second, late, owned;
  {
    // The group covers explicit disposal and a subscription added after it, while the second
    // composite is never disposed by hand and relies on its destructor. The disposal checks
    // therefore wait until the block has closed.
    CompositeSubscription group;
    first = subject.Subscribe([](const int&) {}).AddTo(group);
    second = subject.Subscribe([](const int&) {}).AddTo(group);
    EXPECT_EQ(group.Count(), 2u);
    group.Dispose();
    late = subject.Subscribe([](const int&) {}).AddTo(group);

    CompositeSubscription scoped;
    owned = subject.Subscribe([](const int&) {}).AddTo(scoped);
  }
  EXPECT_TRUE(first.IsDisposed());
  EXPECT_TRUE(second.IsDisposed());
  EXPECT_TRUE(late.IsDisposed());
  EXPECT_TRUE(owned.IsDisposed());
  EXPECT_FALSE(subject.HasObservers());
}

TEST(Observable, MergeDeliversInArrivalOrderAndEndsWhenAllSourcesEnd) {
  Subject<int> a;
  Subject<int> b;
  ReactiveProperty<int> c(100);
  Values seen;
  // The sources may be mixed: an observable, a subject and a property. The property delivers its
  // current 100 during Subscribe, so that value comes before anything the subjects send.
  const Subscription merged =
      Merge(a.AsObservable(), b, c).Subscribe([&](const int& value) { seen.push_back(value); });
  a.OnNext(1);
  b.OnNext(2);
  a.OnNext(3);
  c.SetValue(4);
  EXPECT_EQ(seen, (Values{100, 1, 2, 3, 4}));

  a.OnCompleted();
  // One completed source leaves the merge running for the other two. A property is among them, so
  // it takes the explicit Dispose below to release b and c.
  b.OnNext(5);
  EXPECT_FALSE(merged.IsDisposed());
  merged.Dispose();
  EXPECT_FALSE(b.HasObservers());
  EXPECT_FALSE(c.HasObservers());

  Subject<int> x;
  Subject<int> y;
  // With two subjects the merge can end by itself: x completing is not enough, y completing as the
  // last source is.
  const Subscription ending = Merge(x.AsObservable(), y).Subscribe([](const int&) {});
  x.OnCompleted();
  EXPECT_FALSE(ending.IsDisposed());
  y.OnCompleted();
  EXPECT_TRUE(ending.IsDisposed());
}

TEST(Observable, OperatorStateIsPerSubscriptionEvenAcrossMergedSources) {
  Subject<int> a;
  Subject<int> b;
  Values seen;
  // The comparison sits after the merge and so sees one joined stream of 1, 1, 2. The 1 from b is
  // dropped as a repeat of the 1 from a; a memory kept per source would have let it through.
  Merge(a.AsObservable(), b).DistinctUntilChanged().Subscribe([&](const int& value) { seen.push_back(value); });
  a.OnNext(1);
  b.OnNext(1);
  a.OnNext(2);
  EXPECT_EQ(seen, (Values{1, 2}));
}

TEST(Observable, OperatorsChain) {
  Subject<int> subject;
  std::vector<std::string> seen;
  // The last Select changes the element type from int to std::string, so the subscriber takes
  // strings. The halving is integer division, which turns 1 into 0.
  subject.AsObservable()
      .Where([](const int& value) { return value != 3; })
      .Select([](const int& value) { return value / 2; })
      .DistinctUntilChanged()
      .Skip(1)
      .Select([](const int& value) { return std::to_string(value); })
      .Subscribe([&](const std::string& value) { seen.push_back(value); });
  for (int value : {1, 2, 2, 3, 4, 6}) subject.OnNext(value);
  // Where: 1 2 2 4 6 -> halves: 0 1 1 2 3 -> distinct: 0 1 2 3 -> skip one: 1 2 3
  EXPECT_EQ(seen, (std::vector<std::string>{"1", "2", "3"}));
}

TEST(Observable, FirstTakesOneValueAndEnds) {
  Subject<int> subject;
  Values seen;
  Subscription first;
  first = subject.AsObservable().First().Subscribe([&](const int& value) {
    // The subscription has to end before the callback runs, not after it. Otherwise the nested
    // OnNext(2) would enter this callback again and 2 would be recorded too.
    EXPECT_TRUE(first.IsDisposed());
    seen.push_back(value);
    subject.OnNext(value + 1);  // re-entrant value: already ended
  });
  subject.OnNext(1);
  subject.OnNext(2);
  EXPECT_EQ(seen, Values{1});
  EXPECT_FALSE(subject.HasObservers());
}

TEST(FirstValue, PropertyAnswersAtOnceAndLetsGo) {
  ReactiveProperty<int> property(4);
  Values seen;
  // The property has a value already, so the callback gets 4 inside this call and the handle comes
  // back disposed. The later 5 finds no observer.
  const Subscription waiting = FirstValue(property, [&](const int& value) { seen.push_back(value); });
  property.SetValue(5);
  EXPECT_EQ(seen, Values{4});
  EXPECT_TRUE(waiting.IsDisposed());
  EXPECT_FALSE(property.HasObservers());
}

TEST(FirstValue, CancelledBeforeTheValueNeverCalls) {
  Subject<int> subject;
  CancellationSource owner;
  Values seen;
  FirstValue(subject, [&](const int& value) { seen.push_back(value); }, owner.Token());
  // This second wait has no token and multiplies by ten, so the result shows which of the two ran:
  // 10 means that only the uncancelled one got the 1. It then ends by itself, so the 2 adds
  // nothing.
  FirstValue(subject, [&](const int& value) { seen.push_back(value * 10); });
  owner.Cancel();
  subject.OnNext(1);
  subject.OnNext(2);
  EXPECT_EQ(seen, Values{10});
  EXPECT_FALSE(subject.HasObservers());
}

// The game keeps reactive integers in registries and hands out shared pointers. Subscribers
// ignore or keep handles and capture other registry values; none of that may keep a value alive
// once the registry lets go (the leak checker also watches this).
TEST(ReactiveProperty, SubscriptionsDoNotKeepTheirSourceAlive) {
  std::weak_ptr<ReactiveProperty<int>> weakFood, weakWood, weakTotal;
  Subscription watching, merged;
  Values totals;
  {
    std::map<std::string, std::shared_ptr<ReactiveProperty<int>>> registry;
    for (const char* key : {"food", "wood", "total"}) registry[key] = std::make_shared<ReactiveProperty<int>>(0);
    // These local owners go away with the registry at the end of the block. After that, only a
    // reference held by a subscription could keep a value alive.
    const auto food = registry["food"];
    const auto wood = registry["wood"];
    const auto total = registry["total"];
    weakFood = food;
    weakWood = wood;
    weakTotal = total;

    // The callback owns wood and total, so food keeps both alive for as long as it lives itself.
    food->Subscribe([wood, total](const int& value) { total->SetValue(value + wood->Value()); });
    // Food is captured weakly here because food's own callback already owns wood. A strong capture
    // would close a circle in which neither is ever freed.
    wood->Subscribe([weakFood, total](const int& value) {
      if (const auto f = weakFood.lock()) total->SetValue(f->Value() + value);
    });
    watching = total->Subscribe([&](const int& value) { totals.push_back(value); });
    merged = Merge(food->AsObservable(), wood->AsObservable()).Subscribe([](const int&) {});
    food->SetValue(3);
    wood->SetValue(4);
  }
  // Subscribing gives 0, food at 3 gives 3 + 0 = 3, and wood at 4 gives 3 + 4 = 7.
  EXPECT_EQ(totals, (Values{0, 3, 7}));
  EXPECT_TRUE(weakFood.expired());
  EXPECT_TRUE(weakWood.expired());
  EXPECT_TRUE(weakTotal.expired());
  EXPECT_TRUE(watching.IsDisposed());
  EXPECT_TRUE(merged.IsDisposed());
}

}  // namespace
}  // namespace engine
