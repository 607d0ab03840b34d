#pragma once
// The store-review stand-in: answers a request after the configured latency, shown or not as
// configured, and at most `maxShows` times per run, as platforms limit the prompt. Recorded under
// "StoreReview".

#include "engine/flow/Cancellation.h"
#include "engine/services/ServiceSettings.h"
#include "engine/services/StoreReview.h"

namespace engine::services {

class LocalStoreReview final : public StoreReview {
 public:
  static constexpr const char* kServiceName = "StoreReview";

  explicit LocalStoreReview(StoreReviewSettings settings = ServiceSettings::Current().storeReview);
  ~LocalStoreReview() override;
  LocalStoreReview(const LocalStoreReview&) = delete;
  LocalStoreReview& operator=(const LocalStoreReview&) = delete;

  StoreReviewSettings& Settings() { return settings_; }

  void Initialize(const std::string& applicationId) override;
  bool IsSupported() const override { return settings_.supported; }
  void RequestReview(std::function<void(bool)> done = {}) override;

  int ShownCount() const { return shown_; }

 private:
  StoreReviewSettings settings_;
  CancellationSource lifetime_;
  std::string applicationId_;
  int shown_ = 0;
};

}  // namespace engine::services
