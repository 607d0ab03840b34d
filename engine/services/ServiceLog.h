#pragma once
// The record of what the game said to its outside services and what they answered: one JSON
// object per call or event, kept in memory (for tests and debug screens) and, when a file is
// set, appended to it as one line each, flushed at once so a crash loses nothing.
//
//   {"t": 12.5, "service": "AdMediation", "call": "ShowRewarded", "adUnitId": "...", ...}
//   {"t": 12.517, "service": "AdMediation", "event": "Rewarded.OnDisplayed", ...}
//
// "t" is the engine's unscaled time in seconds (to the millisecond). One log per engine.

#include <nlohmann/json.hpp>

#include <filesystem>
#include <fstream>
#include <string>
#include <string_view>
#include <vector>

namespace engine::services {

// Keys keep the order they were written in, so a line reads as "t, service, call, fields".
using ServiceJson = nlohmann::ordered_json;

// A secret as it may appear in a record: all but its last 4 characters replaced by '*'. Secrets
// shorter than 8 characters are masked whole, since their last 4 would give most of them away.
std::string MaskSecret(std::string_view secret);

class ServiceLog {
 public:
  // Opens the file named by the services settings ("logFile"), if any.
  ServiceLog();
  ServiceLog(const ServiceLog&) = delete;
  ServiceLog& operator=(const ServiceLog&) = delete;

  // The current engine's log.
  static ServiceLog& Current();
  // Records from now on also go to `path` (emptied first); an empty path stops writing a file.
  // A file that cannot be opened is reported in the engine log and the capture goes on.
  static void SetFile(const std::filesystem::path& path);

  void RecordCall(std::string_view service, std::string_view call, const ServiceJson& fields = ServiceJson::object());
  void RecordEvent(std::string_view service, std::string_view event, const ServiceJson& fields = ServiceJson::object());

  // Every record so far, oldest first.
  const std::vector<ServiceJson>& Records() const { return records_; }
  // The "call" or "event" names of one service's records (of all services when empty), in order.
  std::vector<std::string> Names(std::string_view service = {}) const;
  // Records of one service with that call or event name, in order.
  std::vector<ServiceJson> Find(std::string_view service, std::string_view name) const;
  void Clear() { records_.clear(); }

  const std::filesystem::path& file() const { return path_; }

 private:
  void Open(const std::filesystem::path& path);
  void Record(std::string_view service, const char* kind, std::string_view name, const ServiceJson& fields);

  std::vector<ServiceJson> records_;
  std::filesystem::path path_;
  std::ofstream out_;
};

}  // namespace engine::services
