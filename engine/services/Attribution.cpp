/*
 * Names the attribution enums as text and builds an ad revenue record from a mediation ad.
 */
#include "engine/services/Attribution.h"

namespace engine::services {

const char* ToString(AttributionEnvironment environment) {
  switch (environment) {
    case AttributionEnvironment::Sandbox: return "Sandbox";
    case AttributionEnvironment::Production: return "Production";
  }
  return "?";
}

const char* ToString(AttributionLogLevel level) {
  switch (level) {
    case AttributionLogLevel::Verbose: return "Verbose";
    case AttributionLogLevel::Debug: return "Debug";
    case AttributionLogLevel::Info: return "Info";
    case AttributionLogLevel::Warn: return "Warn";
    case AttributionLogLevel::Error: return "Error";
    case AttributionLogLevel::Suppress: return "Suppress";
  }
  return "?";
}

AttributionAdRevenue AttributionAdRevenue::From(const std::string& source, const AdInfo& info) {
  // Values are matched to fields by position, and the last three are all strings, so a swap would
  // still compile. The currency is fixed because AdInfo's revenue is in USD: 0.02 becomes {0.02,
  // "USD"}.
  return {source, {info.revenue, "USD"}, info.networkName, info.adUnitId, info.placement};
}

}  // namespace engine::services
