#pragma once
// The store's in-app review prompt. The platform decides whether the prompt really appears (it
// limits how often); the answer says whether it did, not what the user rated.

#include <functional>
#include <string>

namespace engine::services {

class StoreReview {
 public:
  virtual ~StoreReview() = default;
  virtual void Initialize(const std::string& applicationId) = 0;
  virtual bool IsSupported() const = 0;
  // `done(shown)` comes on the frame loop once the prompt has closed or was refused.
  virtual void RequestReview(std::function<void(bool)> done = {}) = 0;
};

}  // namespace engine::services
