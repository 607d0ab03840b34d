#pragma once
// Awaiting tweens and reactive values from async flows.

#include "engine/flow/CompletionSource.h"
#include "engine/flow/Reactive.h"
#include "engine/flow/Task.h"
#include "engine/flow/Tween.h"

namespace engine {

// Resumes when the tween completes or dies (a kill counts as the end too); at the next frame if
// it is already gone.
inline Task<> AwaitTween(Tween tween, CancellationToken ct = {}) {
  CompletionSource<void> done;
  if (!tween.IsActive()) {
    done.TrySetResult();
  } else {
    tween.OnComplete([done]() mutable { done.TrySetResult(); });
    tween.OnKill([done]() mutable { done.TrySetResult(); });
  }
  co_await done.GetTask(ct);
}

// The first value the source sends after the await starts (a reactive property sends its current
// value at once). Cancelling `ct` ends the subscription and the waiting flow.
template <class T, class Source>
Task<T> FirstValueAsync(const Source& source, CancellationToken ct = {}) {
  CompletionSource<T> first;
  Subscription subscription = FirstValue(source, [first](const T& value) mutable { first.TrySetResult(value); }, ct);
  CompositeSubscription keep;  // disposes the subscription when this frame ends, however it ends
  keep.Add(subscription);
  T value = co_await first.GetTask(ct);
  co_return value;
}

}  // namespace engine
