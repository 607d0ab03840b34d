/*
 * Simulates bid requests: the two request methods number and record a request, check its slot and
 * size, and pass it to Answer. Answer settles the outcome at once, then posts it to ServiceQueue,
 * which records the event and calls back later. Since the result is fixed when asked, settings or
 * test mode changed during the wait do not alter it. Initialize has to come before the requests,
 * or they are refused.
 */
#include "engine/services/LocalHeaderBidding.h"

#include <fmt/format.h>

#include "engine/services/ServiceQueue.h"

namespace engine::services {

namespace {
std::optional<BidError> MakeError(int code, std::string message) {
  BidError error;
  error.code = code;
  error.message = std::move(message);
  return error;
}
}  // namespace

LocalHeaderBidding::LocalHeaderBidding(HeaderBiddingSettings settings) : settings_(std::move(settings)) {
  // With the same seed and the same order of requests, the draws in Answer repeat from run to run.
  random_.InitState(settings_.seed);
}

// Answers still in the queue are dropped, so their callbacks never run.
LocalHeaderBidding::~LocalHeaderBidding() { lifetime_.Cancel(); }

void LocalHeaderBidding::Initialize(const std::string& appKey, bool testMode) {
  ServiceJson fields = {{"appKey", MaskSecret(appKey)}, {"testMode", testMode}};
  // The repeated call's testMode is not applied either; SetTestMode is the way to change it
  // afterwards.
  if (initialised_) fields["ignored"] = "already initialised";
  ServiceLog::Current().RecordCall(kServiceName, "Initialize", fields);
  if (initialised_) return;
  initialised_ = true;
  testMode_ = testMode;
}

void LocalHeaderBidding::SetTestMode(bool testMode) {
  ServiceLog::Current().RecordCall(kServiceName, "SetTestMode", {{"testMode", testMode}});
  testMode_ = testMode;
}

void LocalHeaderBidding::RequestBannerBid(const BannerBidRequest& request, BidCallback done) {
  // Refused requests use up a number as well. The id links the call's record to its later event in
  // the log.
  const int id = nextRequest_++;
  ServiceLog::Current().RecordCall(
      kServiceName, "RequestBannerBid",
      {{"requestId", id}, {"slotId", request.slotId}, {"width", request.width}, {"height", request.height}});
  std::optional<BidError> error;
  if (request.slotId.empty() || request.width <= 0 || request.height <= 0) {
    error = MakeError(BidErrorCode::InvalidRequest, "A banner bid needs a slot id and a positive size");
  }
  Answer(id, "Banner", request.slotId, error, std::move(done));
}

void LocalHeaderBidding::RequestVideoBid(const VideoBidRequest& request, BidCallback done) {
  const int id = nextRequest_++;
  ServiceLog::Current().RecordCall(
      kServiceName, "RequestVideoBid",
      {{"requestId", id}, {"slotId", request.slotId}, {"width", request.width}, {"height", request.height}});
  std::optional<BidError> error;
  if (request.slotId.empty() || request.width <= 0 || request.height <= 0) {
    error = MakeError(BidErrorCode::InvalidRequest, "A video bid needs a slot id and a positive size");
  }
  Answer(id, "Video", request.slotId, error, std::move(done));
}

void LocalHeaderBidding::Answer(int id, const std::string& kind, const std::string& slotId,
                                std::optional<BidError> error, BidCallback done) {
  // An invalid request keeps its own error even when the service is not initialised.
  if (!error && !initialised_) error = MakeError(BidErrorCode::NotInitialised, "The service has not been started");
  // Invalid or early requests are refused at once; the others wait for the network.
  const double delay = error ? 0 : settings_.latency;
  if (!error) {
    // Rates of 1 and 0 settle the matter without drawing, so they do not advance the random
    // sequence. At a rate of 0.25, a draw of 0.1 bids and a draw of 0.25 does not.
    const bool bids = settings_.bidRate >= 1 || (settings_.bidRate > 0 && random_.value() < settings_.bidRate);
    // The delay is already fixed by now, so a lost draw takes the full latency, unlike a refusal.
    if (!bids) error = MakeError(settings_.errorCode, settings_.errorMessage);
  }
  BidResult result;
  if (error) {
    result.error = std::make_shared<const BidError>(*error);
  } else {
    auto response = std::make_shared<BidResponse>();
    response->slotId = slotId;
    response->pricePoint = settings_.pricePoint;
    response->keyValues = settings_.keyValues;
    // Written after the configured key-values are copied, so bidPrice and bidSlot replace
    // configured entries of the same name; a price of 1.5 becomes "1.50". In contrast, emplace
    // below keeps a configured bidTest.
    response->keyValues["bidPrice"] = fmt::format("{:.2f}", settings_.pricePoint);
    response->keyValues["bidSlot"] = slotId;
    if (testMode_) response->keyValues.emplace("bidTest", "1");
    result.response = std::move(response);
  }
  ServiceQueue::Current().Post(
      delay,
      [id, kind, result, done = std::move(done)] {
        ServiceJson fields = {{"requestId", id}};
        fields.update(result.Succeeded() ? result.response->Describe() : result.error->Describe());
        // Recorded before the callback runs, so the answer is in the log even if the callback
        // throws.
        ServiceLog::Current().RecordEvent(kServiceName, result.Succeeded() ? kind + "BidReceived" : kind + "BidFailed",
                                          fields);
        if (done) done(result);
      },
      lifetime_.Token());
}

}  // namespace engine::services
