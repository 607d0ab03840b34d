#pragma once
// The attribution stand-in: records the start, events, sharing choices and ad revenue under
// "Attribution" (the app token masked), refuses what a real service would refuse (no token, a
// bad currency) and writes its own log lines to the configured sink.

#include "engine/flow/Cancellation.h"
#include "engine/services/Attribution.h"
#include "engine/services/ServiceSettings.h"

namespace engine::services {

class LocalAttribution final : public Attribution {
 public:
  static constexpr const char* kServiceName = "Attribution";

  LocalAttribution() = default;
  ~LocalAttribution() override;
  LocalAttribution(const LocalAttribution&) = delete;
  LocalAttribution& operator=(const LocalAttribution&) = delete;

  void Start(const AttributionConfig& config) override;
  bool IsStarted() const override { return started_; }
  // Events and ad revenue before Start are dropped (and recorded as such).
  void TrackEvent(const AttributionEvent& event) override;
  // Sharing choices apply whenever they are made, also before Start.
  void TrackThirdPartySharing(const ThirdPartySharing& sharing) override;
  void TrackAdRevenue(const AttributionAdRevenue& adRevenue) override;

  std::optional<bool> ThirdPartySharingEnabled() const { return sharingEnabled_; }

 private:
  void Emit(AttributionLogLevel level, std::string text);
  // Records a call; `problem` marks it rejected. Returns whether it went through.
  bool Record(std::string_view call, ServiceJson fields, const std::string& problem, bool needsStart);

  AttributionConfig config_;
  CancellationSource lifetime_;
  bool started_ = false;
  std::optional<bool> sharingEnabled_;
};

}  // namespace engine::services
