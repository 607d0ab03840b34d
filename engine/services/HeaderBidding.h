#pragma once
// The header-bidding service: asks its demand for a bid on a banner or video slot before the
// mediation layer loads, and hands back a response (or error) to pass on to the mediation layer
// as a local parameter of the ad unit. Answers come on the frame loop after a network delay.

#include <functional>
#include <map>
#include <memory>
#include <string>

#include "engine/services/AdTypes.h"

namespace engine::services {

struct BannerBidRequest {
  int width = 320;
  int height = 50;
  std::string slotId;
};

// Interstitial and rewarded video slots.
struct VideoBidRequest {
  std::string slotId;
  int width = 320;
  int height = 480;
};

class BidResponse : public OpaquePayload {
 public:
  std::string slotId;
  double pricePoint = 0;  // USD per thousand impressions
  std::map<std::string, std::string> keyValues;  // targeting the mediation layer matches on
  ServiceJson Describe() const override;
};

class BidError : public OpaquePayload {
 public:
  int code = 0;
  std::string message;
  ServiceJson Describe() const override;
};

// Exactly one of the two is set.
struct BidResult {
  std::shared_ptr<const BidResponse> response;
  std::shared_ptr<const BidError> error;
  bool Succeeded() const { return response != nullptr; }
};

using BidCallback = std::function<void(const BidResult&)>;

namespace BidErrorCode {
constexpr int NoBid = 204;
constexpr int NotInitialised = 2001;
constexpr int InvalidRequest = 2002;
}  // namespace BidErrorCode

class HeaderBidding {
 public:
  virtual ~HeaderBidding() = default;
  virtual void Initialize(const std::string& appKey, bool testMode) = 0;
  virtual bool IsInitialised() const = 0;
  // Switches test bids on or off, before or after Initialize.
  virtual void SetTestMode(bool testMode) = 0;
  virtual void RequestBannerBid(const BannerBidRequest& request, BidCallback done) = 0;
  virtual void RequestVideoBid(const VideoBidRequest& request, BidCallback done) = 0;
};

}  // namespace engine::services
