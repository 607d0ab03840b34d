/*
 * Converts the mediation service's ad report into the record that analytics reads.
 */
#include "services/AdInformation.h"

using engine::services::AdFormat;

const char* AdInformation::FormatLabel(AdFormat format) {
  switch (format) {
    case AdFormat::Interstitial: return "INTER";
    case AdFormat::Rewarded: return "REWARDED";
    case AdFormat::Banner: return "BANNER";
  }
  return "";
}

AdInformation AdInformation::From(const engine::services::AdInfo& info) {
  // The values are positional, so their order must match the member order of AdInformation.
  return {info.networkName, info.placement, info.revenue, FormatLabel(info.format), info.adUnitId};
}
