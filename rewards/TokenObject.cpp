/*
 * Hands out tokens from one replaceable cancellation source; without a source, Cancel does
 * nothing.
 */
#include "rewards/TokenObject.h"

void TokenObject::ResetToken() { _cancellation.emplace(); }

engine::CancellationToken TokenObject::CancelToken() const {
  return _cancellation ? _cancellation->Token() : engine::CancellationToken::None();
}

void TokenObject::Cancel() {
  if (_cancellation) _cancellation->Cancel();
}
