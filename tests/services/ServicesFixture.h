/*
 * Builds a throwaway content folder on disk and starts an engine over it, so a test can run the
 * analytics channels and read back what they logged. MakeContent runs first, as the argument to
 * the base constructor. The constructor body then points both channels at the files it wrote.
 * Tests read the shared service log through Records and can build the expected side with Parse.
 * The destructor removes the folder.
 */
#pragma once
// A fresh engine over a content folder of the test's own: the A/B asset, a remote configuration
// for each analytics channel, and the channels' settings as the tests need them.

#include <unistd.h>

#include <atomic>
#include <cmath>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "engine/services/ServiceLog.h"
#include "engine/services/ServiceSettings.h"
#include "engine/testing/EngineFixture.h"
#include "services/ServicesTypes.h"

namespace services_test {

namespace fs = std::filesystem;
using engine::services::ServiceJson;
using engine::services::ServiceLog;
using engine::services::ServiceSettings;

// The service log names of the two providers' channels (the stand-ins' default names).
inline constexpr const char* kByteBrewLog = "PrimaryAnalytics";
inline constexpr const char* kGameAnalyticsLog = "SecondaryAnalytics";

// The process id and the serial keep folders apart between processes and between fixtures in one
// process. The asset lists adInterval twice (120, then 5) and has a key that neither configuration
// holds; shopVariant is missing from the second configuration only.
inline fs::path MakeContent() {
  static std::atomic<int> serial{0};
  const fs::path dir = fs::temp_directory_path() /
                       ("services-tests-" + std::to_string(::getpid()) + "-" + std::to_string(serial++));
  fs::create_directories(dir / "resources");
  std::ofstream(dir / "resources" / "New AB Test States.json") << R"({"asset": "ABTestStates", "fields": {"values": [
      {"key": "adInterval", "errorValue": "120"},
      {"key": "shopVariant", "errorValue": "A"},
      {"key": "adInterval", "errorValue": "5"},
      {"key": "notInConfig", "errorValue": "fallback"}]}})";
  std::ofstream(dir / "resources" / "ByteBrewConfig.json") << R"({"values": {"adInterval": 90, "shopVariant": "B"}})";
  std::ofstream(dir / "resources" / "GameAnalyticsConfig.json") << R"({"values": {"adInterval": "60"}})";
  return dir;
}

class ServicesFixture : public engine::testing::EngineFixture {
 protected:
  static constexpr double kRemoteConfigDelay = 1.5;

  ServicesFixture() : EngineFixture(MakeContent()) {
    RegisterServicesTypes();
    auto& settings = ServiceSettings::Current();
    // Must match the file name that MakeContent writes, without ".json".
    settings.primaryAnalytics.remoteConfig = "ByteBrewConfig";
    settings.primaryAnalytics.remoteConfigDelay = kRemoteConfigDelay;
    settings.secondaryAnalytics.remoteConfig = "GameAnalyticsConfig";
    settings.secondaryAnalytics.remoteConfigDelay = kRemoteConfigDelay;
  }
  // Runs before the base destructor, while engine() can still be asked for its folder.
  ~ServicesFixture() override { fs::remove_all(engine().options().contentRoot); }

  // Rounds up, so a partly used frame counts whole: a quotient of 90.2 gives 91. The 1e-6 absorbs
  // floating-point error, so 90.0000001 stays 90.
  static int FramesFor(double seconds) { return static_cast<int>(std::ceil(seconds / kFrame - 1e-6)); }

  // Every record since the last Clear, without its time.
  static std::vector<ServiceJson> Records() {
    // A local copy, so erasing "t" leaves the log's own records as they were.
    std::vector<ServiceJson> records = ServiceLog::Current().Records();
    for (ServiceJson& record : records) record.erase("t");
    return records;
  }
  static std::vector<ServiceJson> Parse(const std::vector<const char*>& texts) {
    std::vector<ServiceJson> parsed;
    for (const char* text : texts) parsed.push_back(ServiceJson::parse(text));
    return parsed;
  }
  static std::string Dump(const std::vector<ServiceJson>& records) {
    std::string text;
    for (const ServiceJson& record : records) text += record.dump() + "\n";
    return text;
  }
};

}  // namespace services_test
