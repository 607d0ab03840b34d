// Device description: the stable device id, reachability, screen, links and vibration.
#include <gtest/gtest.h>

#include <fstream>
#include <unistd.h>

#include "engine/device/Device.h"
#include "engine/device/DeviceId.h"
#include "engine/testing/EngineFixture.h"

namespace engine {
namespace {

namespace fs = std::filesystem;

// Checks the device description that the static Device functions give for the current engine. The
// fixture points the user data directory at a fresh temporary folder before a test body runs, and
// removes it afterwards. State such as reachability belongs to an engine, while the device id is
// kept in a file, so a second engine using the same folder reads the same id. IdInAnotherEngine
// relies on this: it makes a temporary engine current, and the fixture's engine takes over again
// when that one is destroyed.
class DeviceTest : public testing::EngineFixture {
 protected:
  DeviceTest() {
    const auto* test = ::testing::UnitTest::GetInstance()->current_test_info();
    // The process id and the test name keep test processes that run at the same time out of each
    // other's folders. Anything left in the folder is removed before use.
    dir_ = fs::temp_directory_path() / ("antcolony-device-" + std::to_string(getpid()) + "-" + test->name());
    fs::remove_all(dir_);
    Device::SetUserDataDirectory(dir_);
  }
  ~DeviceTest() override { fs::remove_all(dir_); }

  // The id another engine, using the same folder, reads.
  std::string IdInAnotherEngine(const fs::path& dir) {
    Engine other;
    // Has to follow the construction of the new engine, because the setting applies to the engine
    // that is current.
    Device::SetUserDataDirectory(dir);
    return Device::deviceUniqueIdentifier();
  }

  fs::path dir_;
};

TEST_F(DeviceTest, DeviceIdIsMadeOnceAndKeptInTheUserDataDirectory) {
  EXPECT_FALSE(fs::exists(dir_ / "device-id"));  // nothing is written until asked for
  const std::string id = Device::deviceUniqueIdentifier();
  EXPECT_TRUE(IsDeviceId(id)) << id;
  // In the 8-4-4-4-12 text form the dashes stand at 8 and 13, so index 14 is the first digit of
  // the third group, which holds the version.
  EXPECT_EQ(id[14], '4');  // version 4 layout
  EXPECT_TRUE(fs::exists(dir_ / "device-id"));
  EXPECT_EQ(Device::deviceUniqueIdentifier(), id);
  EXPECT_EQ(IdInAnotherEngine(dir_), id);
  EXPECT_EQ(Device::deviceUniqueIdentifier(), id);  // the fixture's engine is current again

  const std::string elsewhere = IdInAnotherEngine(dir_ / "other");
  EXPECT_TRUE(IsDeviceId(elsewhere));
  EXPECT_NE(elsewhere, id);
}

TEST_F(DeviceTest, ABrokenIdFileIsReplacedAndAnUnwritableFolderStillGivesAnId) {
  fs::create_directories(dir_);
  // The temporary stream is closed at the end of this statement, so the text is in the file before
  // the id is read.
  std::ofstream(dir_ / "device-id") << "not an id";
  const std::string id = Device::deviceUniqueIdentifier();
  EXPECT_TRUE(IsDeviceId(id));
  EXPECT_TRUE(log().Contains(LogLevel::Warning, "holds no valid id"));
  // The replacement was written back to the file, not just kept in memory.
  EXPECT_EQ(IdInAnotherEngine(dir_), id);

  // A folder below a plain file cannot be made.
  Device::SetUserDataDirectory(dir_ / "device-id" / "below");
  const std::string transient = Device::deviceUniqueIdentifier();
  EXPECT_TRUE(IsDeviceId(transient));
  // Changing the directory makes the engine drop the id it had. The new one cannot be saved, yet
  // it stays the same for as long as this engine keeps the folder.
  EXPECT_NE(transient, id);
  EXPECT_TRUE(log().Contains(LogLevel::Warning, "Cannot keep the device id"));
  EXPECT_EQ(Device::deviceUniqueIdentifier(), transient);  // kept for this engine
}

TEST_F(DeviceTest, DataPathsLiveUnderTheirFolders) {
  const fs::path persistent = Device::persistentDataPath();
  EXPECT_EQ(persistent.parent_path(), dir_);
  // Nothing here creates the folder, so asking for the path must have done it.
  EXPECT_TRUE(fs::is_directory(persistent));
  Device::SetTemporaryCachePath(dir_ / "cache");
  EXPECT_TRUE(fs::is_directory(Device::temporaryCachePath()));
}

TEST_F(DeviceTest, ReachabilitySwitchesAndNotifiesOnlyOnChange) {
  EXPECT_EQ(Device::internetReachability(), NetworkReachability::ViaLocalArea);
  std::vector<NetworkReachability> seen;
  Device::reachabilityChanged().Add([&](NetworkReachability r) { seen.push_back(r); });
  Device::SetInternetReachability(NetworkReachability::NotReachable);
  Device::SetInternetReachability(NetworkReachability::NotReachable);
  Device::SetInternetReachability(NetworkReachability::ViaCarrier);
  EXPECT_EQ(Device::internetReachability(), NetworkReachability::ViaCarrier);
  // Three calls give two notices, since the second call repeats the value already set.
  EXPECT_EQ(seen, (std::vector{NetworkReachability::NotReachable, NetworkReachability::ViaCarrier}));
  {
    Engine other;  // each engine describes its own device
    EXPECT_EQ(Device::internetReachability(), NetworkReachability::ViaLocalArea);
  }
}

TEST_F(DeviceTest, OpenURLAcceptsOnlyWebLinks) {
  struct Case {
    const char* url;
    bool accepted;
  };
  const Case cases[] = {
      {"https://example.com/page?x=1", true},
      {"http://example.com", true},
      {"HTTPS://Example.com/", true},
      {"https://user@example.com:8443/a", true},
      {"ftp://example.com/file", false},
      {"file:///etc/passwd", false},
      {"javascript:alert(1)", false},
      {"mailto:someone@example.com", false},
      {"intent://scan/#Intent;scheme=zxing;end", false},
      {"httpx://example.com", false},
      {"https:example.com", false},
      {"https://", false},
      {"https:///path", false},
      {"https://:443/", false},
      {" https://example.com", false},
      {"https://example.com/a b", false},
      {"https://example.com/\nInjected line", false},
      {"", false},
  };
  std::vector<std::string> opened;
  for (const Case& c : cases) {
    // A new capture for each link, so that the count below covers this call alone: one warning for
    // a refused link, none for an accepted one.
    LogCapture capture;
    EXPECT_EQ(Device::OpenURL(c.url), c.accepted) << c.url;
    EXPECT_EQ(capture.Count(LogLevel::Warning), c.accepted ? 0 : 1) << c.url;
    if (c.accepted) opened.emplace_back(c.url);
  }
  EXPECT_EQ(Device::openedURLs(), opened);
  // One of the refused links contains a line break. It must not reach the log as it is, where it
  // could pass for a separate line.
  for (const LogLine& line : log().Lines()) EXPECT_EQ(line.text.find('\n'), std::string::npos);
}

TEST_F(DeviceTest, ScreenOrientationAndSafeArea) {
  EXPECT_EQ(Device::screenWidth(), 1080);
  EXPECT_EQ(Device::screenHeight(), 1920);
  EXPECT_EQ(Device::safeArea(), (Rect{0, 0, 1080, 1920}));
  // In x the area runs from -10 to 1990 and is cut to 0 to 1080. In y it runs from 80 to 1780,
  // which fits into 1920, so the height of 1700 stays.
  Device::SetSafeArea({-10, 80, 2000, 1700});  // clipped to the screen
  EXPECT_EQ(Device::safeArea(), (Rect{0, 80, 1080, 1700}));

  Device::SetOrientation(ScreenOrientation::PortraitUpsideDown);
  EXPECT_EQ(Device::screenWidth(), 1080);
  EXPECT_EQ(Device::safeArea(), (Rect{0, 80, 1080, 1700}));  // no turn between portrait and landscape
  // Turning to landscape swaps width and height, and the safe area goes back to the full screen.
  Device::SetOrientation(ScreenOrientation::LandscapeRight);
  EXPECT_EQ(Device::screenWidth(), 1920);
  EXPECT_EQ(Device::screenHeight(), 1080);
  EXPECT_EQ(Device::safeArea(), (Rect{0, 0, 1920, 1080}));

  // A side of zero is refused as a whole: the valid height of 100 is not taken either, and the old
  // size stays.
  Device::SetScreenSize(0, 100);
  EXPECT_EQ(Device::screenWidth(), 1920);
  EXPECT_TRUE(log().Contains(LogLevel::Warning, "Screen size 0x100 refused"));
}

TEST_F(DeviceTest, VibrateIsCountedAndLogged) {
  Device::Vibrate();
  Device::Vibrate();
  EXPECT_EQ(Device::vibrationCount(), 2);
  EXPECT_TRUE(log().Contains(LogLevel::Info, "Vibrate"));
}

TEST_F(DeviceTest, LanguageFromLocaleNames) {
  struct Case {
    const char* locale;
    SystemLanguage language;
  };
  // The encoding after '.' and the modifier after '@' do not affect the result, and both '_' and
  // '-' separate the parts. For Chinese the language code is not enough: the region (CN, TW) or
  // the script (Hant) decides between the two forms.
  const Case cases[] = {
      {"ja_JP.UTF-8", SystemLanguage::Japanese},         {"en_US", SystemLanguage::English},
      {"zh_CN.UTF-8", SystemLanguage::ChineseSimplified}, {"zh_TW", SystemLanguage::ChineseTraditional},
      {"zh-Hant-HK", SystemLanguage::ChineseTraditional}, {"pt_BR@euro", SystemLanguage::Portuguese},
      {"C", SystemLanguage::Unknown},                     {"", SystemLanguage::Unknown},
  };
  for (const Case& c : cases) EXPECT_EQ(Device::LanguageFromLocale(c.locale), c.language) << c.locale;
  EXPECT_EQ(Device::systemLanguage(), SystemLanguage::English);
}

TEST_F(DeviceTest, BuildInformationIsSettable) {
  // Until they are set, version and build number are the built-in constants.
  EXPECT_EQ(Device::applicationVersion(), Device::kApplicationVersion);
  EXPECT_EQ(Device::buildNumber(), Device::kBuildNumber);
  EXPECT_EQ(Device::platform(), "Linux");
  Device::SetApplicationVersion("2.3.1");
  Device::SetBuildNumber(77);
  EXPECT_EQ(Device::applicationVersion(), "2.3.1");
  EXPECT_EQ(Device::buildNumber(), 77);
}

}  // namespace
}  // namespace engine
