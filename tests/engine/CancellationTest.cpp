/*
 * Checks when cancelling a source runs the callbacks registered on its tokens. Registering returns
 * an object that keeps the callback in place only while it lives and is not reset. Cancelling runs
 * the callbacks once, in order, and a linked source is cancelled by its parents.
 */
#include "engine/flow/Cancellation.h"

#include <gtest/gtest.h>

namespace engine {
namespace {

TEST(Cancellation, CallbacksRunOnceInOrderAndLateOnesAtOnce) {
  CancellationSource source;
  std::vector<int> calls;
  auto a = source.Token().Register([&] { calls.push_back(1); });
  auto b = source.Token().Register([&] { calls.push_back(2); });
  source.Cancel();
  source.Cancel();
  EXPECT_EQ(calls, (std::vector<int>{1, 2}));
  auto c = source.Token().Register([&] { calls.push_back(3); });
  EXPECT_EQ(calls, (std::vector<int>{1, 2, 3}));
}

TEST(Cancellation, ResetRegistrationIsNotCalled) {
  CancellationSource source;
  int calls = 0;
  {
    // The registration dies at the end of this block, which withdraws the callback before Cancel.
    auto reg = source.Token().Register([&] { ++calls; });
  }
  source.Cancel();
  EXPECT_EQ(calls, 0);
  EXPECT_TRUE(source.Token().IsCancellationRequested());
  EXPECT_FALSE(CancellationToken::None().IsCancellationRequested());
}

TEST(Cancellation, RegistrationResetByAnEarlierCallbackIsNotCalled) {
  CancellationSource source;
  std::vector<int> calls;
  CancellationRegistration second;
  auto first = source.Token().Register([&] {
    calls.push_back(1);
    // Captured by reference, because second is only filled in further down.
    second.Reset();
  });
  second = source.Token().Register([&] { calls.push_back(2); });
  source.Cancel();
  EXPECT_EQ(calls, (std::vector<int>{1}));
}

TEST(Cancellation, LinkedSourceFollowsAnyParent) {
  CancellationSource a, b;
  auto linked = CancellationSource::CreateLinked({a.Token(), b.Token()});
  int calls = 0;
  auto reg = linked.Token().Register([&] { ++calls; });
  b.Cancel();
  EXPECT_TRUE(linked.IsCancellationRequested());
  // The linked source is already cancelled, so this second parent changes nothing.
  a.Cancel();
  EXPECT_EQ(calls, 1);
}

}  // namespace
}  // namespace engine
