#pragma once
// The outside services of the current engine. Each is the local stand-in, made from
// ServiceSettings::Current() on first use, unless another implementation was installed. Install
// before the game subscribes to a service's events: replacing a service drops its subscribers
// and its pending answers.

#include <memory>

#include "engine/services/AdMediation.h"
#include "engine/services/Analytics.h"
#include "engine/services/Attribution.h"
#include "engine/services/HeaderBidding.h"
#include "engine/services/StoreReview.h"

namespace engine::services {

enum class AnalyticsChannel { Primary, Secondary };

class Services {
 public:
  static AdMediation& GetAdMediation();
  static HeaderBidding& GetHeaderBidding();
  static Analytics& GetAnalytics(AnalyticsChannel channel);
  static Attribution& GetAttribution();
  static StoreReview& GetStoreReview();

  static AdMediation& Install(std::unique_ptr<AdMediation> service);
  static HeaderBidding& Install(std::unique_ptr<HeaderBidding> service);
  static Analytics& Install(AnalyticsChannel channel, std::unique_ptr<Analytics> service);
  static Attribution& Install(std::unique_ptr<Attribution> service);
  static StoreReview& Install(std::unique_ptr<StoreReview> service);
};

}  // namespace engine::services
