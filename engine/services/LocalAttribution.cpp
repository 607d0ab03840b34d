/*
 * Turns each attribution call into a JSON record in ServiceLog and, when the call is accepted,
 * into a log line for the sink in the configuration. The tracking methods build their fields
 * first, then hand them to Record, whose return value decides whether they go on. An accepted
 * Start sets config_ and started_ together; events and ad revenue depend on started_, sharing
 * choices do not. Sink lines travel through ServiceQueue under the lifetime_ token, so they arrive
 * on a later queue run and not inside the call that caused them.
 */
#include "engine/services/LocalAttribution.h"

#include <fmt/format.h>

#include <algorithm>
#include <cctype>

#include "engine/core/Log.h"
#include "engine/services/ServiceQueue.h"

namespace engine::services {

namespace {

// Returns an empty text when the revenue is acceptable, otherwise the first problem found, the
// currency being checked before the amount. "USD" passes while "usd" and "US" do not; the code is
// tested for its shape alone, not against a list of currencies.
std::string RevenueProblem(const Revenue& revenue) {
  const bool code = revenue.currency.size() == 3 &&
                    std::all_of(revenue.currency.begin(), revenue.currency.end(),
                                [](char c) { return std::isupper(static_cast<unsigned char>(c)) != 0; });
  if (!code) return "the currency must be a three-letter code such as USD";
  // Written as a negated comparison so that NaN is refused too: `amount < 0` would be false for
  // it. Zero is accepted.
  if (!(revenue.amount >= 0)) return "the revenue amount is negative";
  return {};
}

ServiceJson ToJson(const Revenue& revenue) { return {{"amount", revenue.amount}, {"currency", revenue.currency}}; }

}  // namespace

// Makes ServiceQueue drop the sink lines still waiting, so the sink is not called on behalf of a
// destroyed instance.
LocalAttribution::~LocalAttribution() { lifetime_.Cancel(); }

void LocalAttribution::Start(const AttributionConfig& config) {
  ServiceJson fields = {{"appToken", MaskSecret(config.appToken)},
                        {"environment", ToString(config.environment)},
                        {"logLevel", ToString(config.logLevel)},
                        {"externalDeviceId", config.externalDeviceId},
                        {"sendInBackground", config.sendInBackground}};
  // A repeated Start is recorded but leaves config_ untouched, so the first accepted configuration
  // stays in force.
  if (started_) {
    fields["ignored"] = "already started";
    ServiceLog::Current().RecordCall(kServiceName, "Start", fields);
    return;
  }
  // Read from the live settings at the time of the call, so a changed startAnswer affects the next
  // attempt.
  const StartAnswer answer = ServiceSettings::Current().attribution.startAnswer;
  if (answer == StartAnswer::Fails) {
    // Recorded before the throw so the log shows the failed attempt. started_ stays false, which
    // leaves a later Start free to try again.
    Record("Start", std::move(fields), "startAnswer Fails", false);
    throw ServiceStartError("Attribution: the service failed to start (startAnswer Fails)");
  }
  // The token is checked before the Silent answer, so an empty token is marked rejected even when
  // the service is set never to start.
  if (!Record("Start", std::move(fields), config.appToken.empty() ? "the app token is empty" : "", false)) return;
  if (answer == StartAnswer::Silent) return;  // never starts
  // Has to be stored before the Emit calls below, which take their sink and level from config_.
  config_ = config;
  started_ = true;
  Emit(AttributionLogLevel::Info, fmt::format("Started in {} with app token {}", ToString(config_.environment),
                                              MaskSecret(config_.appToken)));
  if (config_.environment == AttributionEnvironment::Sandbox) {
    Emit(AttributionLogLevel::Warn, "Sandbox: nothing is attributed; switch to Production for release");
  }
}

void LocalAttribution::TrackEvent(const AttributionEvent& event) {
  ServiceJson parameters = ServiceJson::object();
  for (const auto& [key, value] : event.callbackParameters) parameters[key] = value;
  ServiceJson fields = {{"token", event.token}, {"callbackParameters", parameters}};
  // One problem is reported per call, and a missing token takes precedence over bad revenue.
  std::string problem = event.token.empty() ? "the event token is empty" : "";
  if (event.revenue) {
    fields["revenue"] = ToJson(*event.revenue);
    if (problem.empty()) problem = RevenueProblem(*event.revenue);
  }
  if (!Record("TrackEvent", std::move(fields), problem, true)) return;
  Emit(AttributionLogLevel::Info, fmt::format("Event {} tracked", event.token));
  if (!event.callbackParameters.empty()) Emit(AttributionLogLevel::Verbose, "Callback parameters: " + parameters.dump());
}

void LocalAttribution::TrackThirdPartySharing(const ThirdPartySharing& sharing) {
  ServiceJson fields = ServiceJson::object();
  if (sharing.enabled) fields["enabled"] = *sharing.enabled;
  fields["granularOptions"] = sharing.granularOptions;
  if (!Record("TrackThirdPartySharing", std::move(fields), {}, false)) return;
  // A request that carries just granular options leaves the earlier choice standing; an absent
  // value does not reset it.
  if (sharing.enabled) sharingEnabled_ = sharing.enabled;
  if (started_) Emit(AttributionLogLevel::Info, "Third-party sharing settings sent");
}

void LocalAttribution::TrackAdRevenue(const AttributionAdRevenue& adRevenue) {
  ServiceJson fields = {{"source", adRevenue.source},
                        {"revenue", ToJson(adRevenue.revenue)},
                        {"network", adRevenue.network},
                        {"adUnitId", adRevenue.adUnitId},
                        {"placement", adRevenue.placement}};
  std::string problem = adRevenue.source.empty() ? "the ad revenue has no source" : RevenueProblem(adRevenue.revenue);
  if (!Record("TrackAdRevenue", std::move(fields), problem, true)) return;
  Emit(AttributionLogLevel::Info, fmt::format("Ad revenue from {} tracked", adRevenue.source));
}

// Writes the call to the log whatever the outcome, adding "ignored" or "rejected" to its fields.
// The start check comes first: an event with an empty token sent before Start is marked "ignored",
// not "rejected".
bool LocalAttribution::Record(std::string_view call, ServiceJson fields, const std::string& problem, bool needsStart) {
  bool accepted = true;
  if (needsStart && !started_) {
    fields["ignored"] = "not started";
    Log::WarningF("{}: {} before Start is dropped", kServiceName, call);
    accepted = false;
  } else if (!problem.empty()) {
    fields["rejected"] = problem;
    Log::WarningF("{}: {} rejected: {}", kServiceName, call, problem);
    Emit(AttributionLogLevel::Error, fmt::format("{} refused: {}", call, problem));
    accepted = false;
  }
  ServiceLog::Current().RecordCall(kServiceName, call, fields);
  return accepted;
}

void LocalAttribution::Emit(AttributionLogLevel level, std::string text) {
  // Suppress silences everything and is tested apart from the ordering; otherwise levels that
  // compare below the configured one are dropped.
  if (!config_.logSink || config_.logLevel == AttributionLogLevel::Suppress || level < config_.logLevel) return;
  std::string line = fmt::format("[{}] {}: {}", kServiceName, ToString(level), text);
  // The closure owns copies of the sink and the line and does not hold `this`, so it stays valid
  // whatever happens to config_ in the meantime.
  ServiceQueue::Current().Post(0, [sink = config_.logSink, line = std::move(line)] { sink(line); }, lifetime_.Token());
}

}  // namespace engine::services
