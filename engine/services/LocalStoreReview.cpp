/*
 * Decides at the time of the request whether a review prompt counts as shown, then delivers that
 * answer through ServiceQueue. An application id must have been set by Initialize, or requests are
 * refused.
 */
#include "engine/services/LocalStoreReview.h"

#include "engine/services/ServiceQueue.h"

namespace engine::services {

LocalStoreReview::LocalStoreReview(StoreReviewSettings settings) : settings_(std::move(settings)) {}

// Drops answers still waiting in the queue; their callbacks are not called.
LocalStoreReview::~LocalStoreReview() { lifetime_.Cancel(); }

void LocalStoreReview::Initialize(const std::string& applicationId) {
  ServiceLog::Current().RecordCall(kServiceName, "Initialize", {{"applicationId", applicationId}});
  applicationId_ = applicationId;
}

void LocalStoreReview::RequestReview(std::function<void(bool)> done) {
  std::string reason;
  if (!settings_.supported) {
    reason = "not supported";
  } else if (applicationId_.empty()) {
    reason = "no application id";
  } else if (!settings_.shows) {
    reason = "declined by the platform";
  } else if (shown_ >= settings_.maxShows) {
    // With maxShows at 2, the third request that gets this far ends here; at 0 the first one does.
    reason = "shown too often";
  }
  const bool shows = reason.empty();
  if (shows) ++shown_;  // counted when asked, so two quick requests cannot both get through
  ServiceLog::Current().RecordCall(kServiceName, "RequestReview");
  // An unsupported platform answers without the latency, while the other refusals wait as long as
  // a shown prompt.
  const double delay = settings_.supported ? settings_.latency : 0;
  ServiceQueue::Current().Post(
      delay,
      [shows, reason, done = std::move(done)] {
        ServiceJson fields = {{"shown", shows}};
        if (!shows) fields["reason"] = reason;
        ServiceLog::Current().RecordEvent(kServiceName, "ReviewFinished", fields);
        if (done) done(shows);
      },
      lifetime_.Token());
}

}  // namespace engine::services
