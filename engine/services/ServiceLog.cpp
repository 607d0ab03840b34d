/*
 * Builds one JSON object per call or event and stores it in memory, writing it to a file as well
 * while one is open. RecordCall and RecordEvent differ just in the key that holds the name, which
 * Names and Find later look for.
 */
#include "engine/services/ServiceLog.h"

#include <cmath>

#include "engine/core/Engine.h"
#include "engine/core/Log.h"
#include "engine/services/ServiceSettings.h"

namespace engine::services {

// "abcdefgh" becomes "****efgh" and "abcdefg" becomes seven stars, so the length stays visible.
std::string MaskSecret(std::string_view secret) {
  constexpr std::size_t kShown = 4;
  constexpr std::size_t kShortest = 8;
  if (secret.size() < kShortest) return std::string(secret.size(), '*');
  return std::string(secret.size() - kShown, '*') + std::string(secret.substr(secret.size() - kShown));
}

ServiceLog::ServiceLog() {
  const auto& file = ServiceSettings::Current().logFile;
  if (!file.empty()) Open(file);
}

ServiceLog& ServiceLog::Current() { return Engine::Current().Statics<ServiceLog>(); }

void ServiceLog::SetFile(const std::filesystem::path& path) { Current().Open(path); }

void ServiceLog::Open(const std::filesystem::path& path) {
  out_.close();
  // Closing a stream that has no open file sets its fail bit; this resets it before the next open.
  // path_ stays empty until an open succeeds.
  out_.clear();
  path_.clear();
  if (path.empty()) return;
  out_.open(path, std::ios::out | std::ios::trunc);
  if (!out_) {
    Log::ErrorF("Service log: cannot write '{}'; records stay in memory only", path.string());
    return;
  }
  path_ = path;
}

void ServiceLog::RecordCall(std::string_view service, std::string_view call, const ServiceJson& fields) {
  Record(service, "call", call, fields);
}

void ServiceLog::RecordEvent(std::string_view service, std::string_view event, const ServiceJson& fields) {
  Record(service, "event", event, fields);
}

void ServiceLog::Record(std::string_view service, const char* kind, std::string_view name, const ServiceJson& fields) {
  const double t = Engine::Current().time().unscaledTime;
  ServiceJson line = ServiceJson::object();
  // Rounds to milliseconds: 12.5168 becomes 12.517.
  line["t"] = std::round(t * 1000.0) / 1000.0;
  line["service"] = service;
  line[kind] = name;
  if (fields.is_object()) {
    for (const auto& [key, value] : fields.items()) line[key] = value;
  }
  if (out_.is_open()) {
    // The replace handler substitutes invalid UTF-8; the default one would throw and turn a bad
    // text into a failed service call.
    out_ << line.dump(-1, ' ', false, ServiceJson::error_handler_t::replace) << '\n';
    out_.flush();
  }
  records_.push_back(std::move(line));
}

std::vector<std::string> ServiceLog::Names(std::string_view service) const {
  std::vector<std::string> names;
  for (const auto& line : records_) {
    if (!service.empty() && line.value("service", "") != service) continue;
    names.push_back(line.contains("call") ? line["call"].get<std::string>() : line.value("event", ""));
  }
  return names;
}

// Returns copies, which survive Clear. Unlike in Names, an empty service is no wildcard here.
std::vector<ServiceJson> ServiceLog::Find(std::string_view service, std::string_view name) const {
  std::vector<ServiceJson> found;
  for (const auto& line : records_) {
    if (line.value("service", "") != service) continue;
    if (line.value("call", "") == name || line.value("event", "") == name) found.push_back(line);
  }
  return found;
}

}  // namespace engine::services
