/*
 * Records analytics calls in the service log and serves remote configuration values read from a
 * JSON file. The event and user methods build their fields and a problem text, then hand them to
 * Configure or Track, which mark and log them; a bad event is reported there and not thrown. Track
 * also needs a finished Initialize, while Configure works at any time. Initialize reads the
 * configuration at once but releases it only after a delay, when OnRemoteConfigUpdated is raised.
 */
#include "engine/services/LocalAnalytics.h"

#include <fstream>

#include "engine/content/ContentError.h"
#include "engine/content/ParsedJsonCache.h"
#include "engine/core/Engine.h"
#include "engine/core/Log.h"
#include "engine/services/ServiceQueue.h"

namespace engine::services {

namespace {

// The limits are also written out in the rejection texts below, which must change with them.
constexpr int kMaxDesignParts = 5;
constexpr int kDimensionSlots = 3;

// Keeps empty parts so that the caller can reject them: "a::b" gives "a", "" and "b", and an empty
// id gives one empty part.
std::vector<std::string> SplitParts(const std::string& eventId) {
  std::vector<std::string> parts;
  std::size_t start = 0;
  while (true) {
    const std::size_t colon = eventId.find(':', start);
    parts.push_back(eventId.substr(start, colon == std::string::npos ? std::string::npos : colon - start));
    if (colon == std::string::npos) return parts;
    start = colon + 1;
  }
}

bool IsFlatObject(const ServiceJson& json) {
  if (!json.is_object()) return false;
  for (const auto& [key, value] : json.items()) {
    // The JSON library counts null as primitive, so it needs its own test.
    if (!value.is_primitive() || value.is_null()) return false;
  }
  return true;
}

}  // namespace

LocalAnalytics::LocalAnalytics(AnalyticsSettings settings) : settings_(std::move(settings)) {}

// Queued calls capture this and must not run once it is gone.
LocalAnalytics::~LocalAnalytics() { lifetime_.Cancel(); }

void LocalAnalytics::Initialize(const std::string& appKey, const std::string& secretKey) {
  ServiceJson fields = {{"appKey", MaskSecret(appKey)}, {"secretKey", MaskSecret(secretKey)}};
  if (initialised_) fields["ignored"] = "already initialised";
  if (!initialised_ && settings_.initAnswer == StartAnswer::Fails) fields["rejected"] = "initAnswer Fails";
  ServiceLog::Current().RecordCall(Name(), "Initialize", fields);
  if (initialised_) return;
  // The attempt is logged before this throw, and initialised_ is still false, so Initialize may be
  // called again.
  if (settings_.initAnswer == StartAnswer::Fails) {
    throw ServiceStartError(Name() + ": the service failed to start (initAnswer Fails)");
  }
  if (settings_.initAnswer == StartAnswer::Silent) return;  // never reports itself initialised
  // A ContentError from here leaves initialised_ false, so a broken file does not count as a
  // start.
  remoteConfig_ = ReadRemoteConfig(settings_);
  initialised_ = true;
  ServiceQueue::Current().Post(
      settings_.remoteConfigDelay,
      [this] {
        // Set before the event, so handlers of OnRemoteConfigUpdated already read the new values.
        remoteConfigReady_ = true;
        ServiceJson keys = ServiceJson::array();
        for (const auto& [key, value] : remoteConfig_) keys.push_back(key);
        ServiceLog::Current().RecordEvent(Name(), "OnRemoteConfigUpdated", {{"keys", keys}});
        OnRemoteConfigUpdated.Invoke();
      },
      lifetime_.Token());
}

std::map<std::string, std::string> LocalAnalytics::ReadRemoteConfig(const AnalyticsSettings& settings) {
  // No name means no remote configuration, so every lookup gives its default.
  if (settings.remoteConfig.empty()) return {};
  const std::filesystem::path name(settings.remoteConfig);
  const auto resources = Engine::Current().options().contentRoot / "resources";
  // The name is normalised first, so "a/../b" is accepted as "b" while "a/../../b" becomes "../b"
  // and is refused.
  if (name.is_absolute() || (!name.empty() && *name.lexically_normal().begin() == "..")) {
    throw ContentError(settings.name + ": remote configuration '" + settings.remoteConfig +
                       "' would leave the resources folder");
  }
  return ReadRemoteConfig(resources / (settings.remoteConfig + ".json"));
}

std::map<std::string, std::string> LocalAnalytics::ReadRemoteConfig(const std::filesystem::path& file) {
  std::ifstream in(file);
  if (!in) throw ContentError(file.string() + ": remote configuration file not found");
  const nlohmann::json json = ReadContentJson(in, file, file.string());
  const auto values = json.is_object() ? json.find("values") : json.end();
  // The object test comes first, so values is dereferenced only when it points to a member of an
  // object.
  if (!json.is_object() || values == json.end() || !values->is_object()) {
    throw ContentError(file.string() + ": field 'values': expected an object of keys and values");
  }
  // Any other top-level field is an error, so a misspelt or misplaced key is noticed instead of
  // ignored.
  for (const auto& [key, value] : json.items()) {
    if (key != "values") throw ContentError(file.string() + ": field '" + key + "': unknown field");
  }
  std::map<std::string, std::string> read;
  for (const auto& [key, value] : values->items()) {
    // Strings are taken as they are because dump would add quotes; numbers and booleans become
    // their JSON text, 3 giving "3" and true giving "true". Null, arrays and nested objects are
    // refused.
    if (value.is_string()) {
      read[key] = value.get<std::string>();
    } else if (value.is_number() || value.is_boolean()) {
      read[key] = value.dump();
    } else {
      throw ContentError(file.string() + ": field 'values." + key + "': expected a text, a number or true/false");
    }
  }
  return read;
}

std::string LocalAnalytics::GetRemoteConfigValue(const std::string& key, const std::string& defaultValue) const {
  // Until the delay ends, even keys present in the file give the default.
  if (!remoteConfigReady_) return defaultValue;
  const auto it = remoteConfig_.find(key);
  return it == remoteConfig_.end() ? defaultValue : it->second;
}

// Answers Authorized through the queue, whether or not Initialize has run; an empty done is
// allowed.
void LocalAnalytics::RequestTrackingAuthorization(std::function<void(TrackingStatus)> done) {
  ServiceLog::Current().RecordCall(Name(), "RequestTrackingAuthorization");
  ServiceQueue::Current().Post(
      0,
      [this, done = std::move(done)] {
        const TrackingStatus status = TrackingStatus::Authorized;
        ServiceLog::Current().RecordEvent(Name(), "TrackingAuthorization", {{"status", ToString(status)}});
        if (done) done(status);
      },
      lifetime_.Token());
}

// Who the user is may be set before Initialize: it applies to everything sent afterwards.
void LocalAnalytics::SetUserId(const std::string& userId) { Configure("SetUserId", {{"userId", userId}}); }

void LocalAnalytics::SetUserAttribute(const std::string& key, const std::string& value) {
  Configure("SetUserAttribute", {{"key", key}, {"value", value}}, key.empty() ? "the attribute has no key" : "");
}

void LocalAnalytics::SetCustomDimension(int slot, const std::string& value) {
  // Slots count from 1: 1, 2 and 3 pass, 0 and 4 are rejected.
  const bool valid = slot >= 1 && slot <= kDimensionSlots;
  Configure("SetCustomDimension", {{"slot", slot}, {"value", value}}, valid ? "" : "custom dimension slots are 1 to 3");
}

void LocalAnalytics::TrackProgression(ProgressionStatus status, const std::string& progression1,
                                      const std::string& progression2, const std::string& progression3,
                                      std::optional<int> score) {
  ServiceJson fields = {{"status", ToString(status)}, {"progression1", progression1}};
  if (!progression2.empty()) fields["progression2"] = progression2;
  if (!progression3.empty()) fields["progression3"] = progression3;
  if (score) fields["score"] = *score;
  // A later check replaces an earlier problem, so one reason is logged: with an undefined status
  // and an empty progression1, the status is named.
  std::string problem;
  if (progression1.empty()) problem = "progression1 is empty";
  if (!progression3.empty() && progression2.empty()) problem = "progression3 is set without progression2";
  if (status == ProgressionStatus::Undefined) problem = "the progression status is undefined";
  Track("TrackProgression", std::move(fields), problem);
}

void LocalAnalytics::TrackDesignEvent(const std::string& eventId, std::optional<float> value) {
  const auto parts = SplitParts(eventId);
  ServiceJson fields = {{"eventId", eventId}, {"parts", parts}};
  if (value) fields["value"] = *value;
  std::string problem;
  if (static_cast<int>(parts.size()) > kMaxDesignParts) problem = "more than 5 parts";
  // An empty part replaces the count problem. "a:b:c:d:e" passes, a sixth part gives "more than 5
  // parts", and "a:" fails for its empty end.
  for (const auto& part : parts) {
    if (part.empty()) problem = "an empty part";
  }
  Track("TrackDesignEvent", std::move(fields), problem);
}

void LocalAnalytics::TrackAdEvent(AdAction action, AdType type, const std::string& network,
                                  const std::string& placement) {
  Track("TrackAdEvent",
        {{"action", ToString(action)}, {"adType", ToString(type)}, {"network", network}, {"placement", placement}});
}

void LocalAnalytics::TrackCustomEvent(const std::string& name, const EventParameters& parameters) {
  // Null stands for no parameters and becomes an empty object, which IsFlatObject accepts.
  const EventParameters given = parameters.is_null() ? EventParameters::object() : parameters;
  std::string problem;
  if (name.empty()) problem = "the event has no name";
  if (!IsFlatObject(given)) problem = "parameters must be names with texts, numbers or true/false";
  Track("TrackCustomEvent", {{"name", name}, {"parameters", given}}, problem);
}

void LocalAnalytics::TrackAdRevenue(const AdInfo& info) { Track("TrackAdRevenue", ToJson(info)); }

void LocalAnalytics::TrackImpression(const std::string& source, const ServiceJson& impressionData) {
  Track("TrackImpression", {{"source", source}, {"impressionData", impressionData}},
        impressionData.is_object() ? "" : "impression data must be a JSON object");
}

// A rejected call is still recorded, with its reason beside the fields.
void LocalAnalytics::Configure(std::string_view call, ServiceJson fields, const std::string& problem) {
  if (!problem.empty()) {
    fields["rejected"] = problem;
    Log::WarningF("{}: {} rejected: {}", Name(), call, problem);
  }
  ServiceLog::Current().RecordCall(Name(), call, fields);
}

// A missing start is tested before the problem, so a call is marked ignored or rejected but not
// both. It is recorded either way, and the caller gets no error.
void LocalAnalytics::Track(std::string_view call, ServiceJson fields, const std::string& problem) {
  if (!initialised_) {
    fields["ignored"] = "not initialised";
    Log::WarningF("{}: {} before Initialize is dropped", Name(), call);
  } else if (!problem.empty()) {
    fields["rejected"] = problem;
    Log::WarningF("{}: {} rejected: {}", Name(), call, problem);
  }
  ServiceLog::Current().RecordCall(Name(), call, fields);
}

}  // namespace engine::services
