#pragma once
// The header-bidding stand-in: every request is answered after the configured latency, with a bid
// (at the configured chance) carrying the configured price point and key-values, or with the
// configured error. Recorded in the service log under "HeaderBidding".

#include <optional>

#include "engine/flow/Cancellation.h"
#include "engine/math/Random.h"
#include "engine/services/HeaderBidding.h"
#include "engine/services/ServiceSettings.h"

namespace engine::services {

class LocalHeaderBidding final : public HeaderBidding {
 public:
  static constexpr const char* kServiceName = "HeaderBidding";

  explicit LocalHeaderBidding(HeaderBiddingSettings settings = ServiceSettings::Current().headerBidding);
  ~LocalHeaderBidding() override;
  LocalHeaderBidding(const LocalHeaderBidding&) = delete;
  LocalHeaderBidding& operator=(const LocalHeaderBidding&) = delete;

  HeaderBiddingSettings& Settings() { return settings_; }

  void Initialize(const std::string& appKey, bool testMode) override;
  bool IsInitialised() const override { return initialised_; }
  void SetTestMode(bool testMode) override;
  bool TestMode() const { return testMode_; }
  void RequestBannerBid(const BannerBidRequest& request, BidCallback done) override;
  void RequestVideoBid(const VideoBidRequest& request, BidCallback done) override;

 private:
  // Answers request `id`; `error` set means it fails with that before any bid is drawn.
  void Answer(int id, const std::string& kind, const std::string& slotId, std::optional<BidError> error,
              BidCallback done);

  HeaderBiddingSettings settings_;
  RandomGenerator random_;
  CancellationSource lifetime_;
  bool initialised_ = false;
  bool testMode_ = false;
  int nextRequest_ = 1;
};

}  // namespace engine::services
