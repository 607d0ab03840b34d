#pragma once
// What the ad manager hands to the analytics facade about one shown ad: the fields the display
// and revenue events read. The format is the mediation service's label ("INTER", "REWARDED",
// "BANNER", and others such as "NATIVE" from networks the game does not use).

#include <string>

#include "engine/services/AdTypes.h"

struct AdInformation {
  std::string networkName;
  std::string placement;
  double revenue = 0;
  std::string adFormat;
  std::string adUnitIdentifier;

  // The record of an ad as the ad-mediation service reported it.
  static AdInformation From(const engine::services::AdInfo& info);
  // The mediation service's label of an ad format.
  static const char* FormatLabel(engine::services::AdFormat format);
};
