#include "engine/services/Services.h"

#include <cassert>

#include "engine/core/Engine.h"
#include "engine/services/LocalAdMediation.h"
#include "engine/services/LocalAnalytics.h"
#include "engine/services/LocalAttribution.h"
#include "engine/services/LocalHeaderBidding.h"
#include "engine/services/LocalStoreReview.h"

namespace engine::services {

namespace {

// A null pointer means that the service has been neither requested nor installed yet.
struct InstalledServices {
  std::unique_ptr<AdMediation> adMediation;
  std::unique_ptr<HeaderBidding> headerBidding;
  std::unique_ptr<Analytics> primaryAnalytics;
  std::unique_ptr<Analytics> secondaryAnalytics;
  std::unique_ptr<Attribution> attribution;
  std::unique_ptr<StoreReview> storeReview;
};

// Looked up through the current engine on each call, so nothing here holds on to the slots of an
// earlier engine.
InstalledServices& Installed() { return Engine::Current().Statics<InstalledServices>(); }

// If make throws, the slot stays empty and the next call tries again.
template <class T, class Make>
T& GetOrMake(std::unique_ptr<T>& slot, Make make) {
  if (!slot) slot = make();
  return *slot;
}

// Assigning destroys the service that was in the slot, so references handed out for it earlier
// dangle.
template <class T>
T& Put(std::unique_ptr<T>& slot, std::unique_ptr<T> service) {
  assert(service && "installing no service");
  slot = std::move(service);
  return *slot;
}

// Returns the slot itself, not the service, so that getting and installing share one choice of
// channel.
std::unique_ptr<Analytics>& AnalyticsSlot(AnalyticsChannel channel) {
  return channel == AnalyticsChannel::Primary ? Installed().primaryAnalytics : Installed().secondaryAnalytics;
}

}  // namespace

AdMediation& Services::GetAdMediation() {
  return GetOrMake(Installed().adMediation, [] { return std::make_unique<LocalAdMediation>(); });
}

HeaderBidding& Services::GetHeaderBidding() {
  return GetOrMake(Installed().headerBidding, [] { return std::make_unique<LocalHeaderBidding>(); });
}

Analytics& Services::GetAnalytics(AnalyticsChannel channel) {
  // The settings are read inside the lambda, so a filled slot returns without touching them.
  return GetOrMake(AnalyticsSlot(channel), [channel] {
    const auto& settings = ServiceSettings::Current();
    return std::make_unique<LocalAnalytics>(channel == AnalyticsChannel::Primary ? settings.primaryAnalytics
                                                                                 : settings.secondaryAnalytics);
  });
}

Attribution& Services::GetAttribution() {
  return GetOrMake(Installed().attribution, [] { return std::make_unique<LocalAttribution>(); });
}

StoreReview& Services::GetStoreReview() {
  return GetOrMake(Installed().storeReview, [] { return std::make_unique<LocalStoreReview>(); });
}

AdMediation& Services::Install(std::unique_ptr<AdMediation> service) {
  return Put(Installed().adMediation, std::move(service));
}

HeaderBidding& Services::Install(std::unique_ptr<HeaderBidding> service) {
  return Put(Installed().headerBidding, std::move(service));
}

Analytics& Services::Install(AnalyticsChannel channel, std::unique_ptr<Analytics> service) {
  return Put(AnalyticsSlot(channel), std::move(service));
}

Attribution& Services::Install(std::unique_ptr<Attribution> service) {
  return Put(Installed().attribution, std::move(service));
}

StoreReview& Services::Install(std::unique_ptr<StoreReview> service) {
  return Put(Installed().storeReview, std::move(service));
}

}  // namespace engine::services
