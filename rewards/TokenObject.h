#pragma once
// The cancellation of one rewarded-ad request, carried by the object that asked for it (the ad
// button). The request ends when the object is disabled or destroyed, or when Cancel is called.

#include <optional>

#include "engine/core/Component.h"
#include "engine/flow/Cancellation.h"

class TokenObject : public engine::Component {
  ENGINE_COMPONENT(TokenObject)
 public:
  // Drops the previous source (its token is no longer cancelled by this object) and makes a new one.
  void ResetToken();
  // The current source's token; a never-cancelled token before the first ResetToken.
  engine::CancellationToken CancelToken() const;
  void Cancel();

  void OnDisable() override { Cancel(); }
  void OnDestroy() override { _cancellation.reset(); }

 private:
  std::optional<engine::CancellationSource> _cancellation;
};
