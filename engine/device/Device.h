#pragma once
// What the game knows of the device it runs on, per engine: identity, application version,
// platform, network reachability, screen, language and data folders, and the two things the
// game asks of the device (open a web page, vibrate).
//
// Everything here is settable so tests and the app can describe the device. The defaults
// describe a portrait phone-sized screen (1080 x 1920) with a local-area network and English,
// so a run does not depend on the machine it happens on. Nothing here starts a process: opened
// links and vibrations are logged and recorded.

#include <filesystem>
#include <string>
#include <string_view>
#include <vector>

#include "engine/flow/Event.h"
#include "engine/content/Fields.h"
#include "engine/device/Rect.h"

namespace engine {

enum class NetworkReachability { NotReachable, ViaCarrier, ViaLocalArea };
enum class ScreenOrientation { Portrait, PortraitUpsideDown, LandscapeLeft, LandscapeRight };
enum class SystemLanguage {
  Unknown, English, Japanese, ChineseSimplified, ChineseTraditional, Korean, French, German, Spanish,
  Italian, Portuguese, Russian, Dutch, Polish, Turkish, Thai, Vietnamese, Indonesian, Arabic,
};

namespace Device {

// The application's own constants; tests may replace them.
inline constexpr std::string_view kProductName = "Ant Colony";
inline constexpr std::string_view kApplicationVersion = "1.0.0";
inline constexpr int kBuildNumber = 1;
inline constexpr std::string_view kApplicationIdentifier = "local.antcolony";
inline constexpr int kDefaultScreenWidth = 1080;
inline constexpr int kDefaultScreenHeight = 1920;

// ---- identity and build
// A random UUID-like id made on first use and kept in "device-id" in the user data directory,
// so every engine using that directory reads the same id.
std::string deviceUniqueIdentifier();
std::string productName();
std::string applicationVersion();
int buildNumber();
void SetProductName(std::string name);
void SetApplicationVersion(std::string version);
void SetBuildNumber(int number);
// The application's package identifier, as the stores know it.
std::string applicationIdentifier();
void SetApplicationIdentifier(std::string identifier);
// "Linux", "Windows" or "macOS", from the build target.
std::string platform();
void SetPlatform(std::string name);

// ---- data folders
// Default: the folder of the preferences store's default file ($XDG_DATA_HOME/antcolony or
// ~/.local/share/antcolony). Changing it drops the cached device id, which is read again from
// the new folder.
std::filesystem::path userDataDirectory();
void SetUserDataDirectory(std::filesystem::path directory);
// <user data directory>/data; created when asked for.
std::filesystem::path persistentDataPath();
// Default: <system temporary folder>/antcolony; created when asked for.
std::filesystem::path temporaryCachePath();
void SetTemporaryCachePath(std::filesystem::path directory);

// ---- network
NetworkReachability internetReachability();
// Raises reachabilityChanged when the value changes.
void SetInternetReachability(NetworkReachability reachability);
Event<NetworkReachability>& reachabilityChanged();

// ---- screen (pixels, origin bottom-left)
int screenWidth();
int screenHeight();
// Sizes below 1 pixel are refused with a warning. Resets the safe area to the whole screen.
void SetScreenSize(int width, int height);
// The part of the screen clear of notches and rounded corners; the whole screen by default.
Rect safeArea();
// Clipped to the screen.
void SetSafeArea(const Rect& area);
ScreenOrientation orientation();
// Turning between portrait and landscape swaps the screen's width and height (and resets the
// safe area to the whole screen).
void SetOrientation(ScreenOrientation orientation);

// ---- the platform's foreground activity (the window the game draws into)
// Whether it exists yet; true by default. Tests clear it to model a phone that is still starting.
bool hasCurrentActivity();
void SetHasCurrentActivity(bool exists);

// ---- language
SystemLanguage systemLanguage();
void SetSystemLanguage(SystemLanguage language);
// The language of a POSIX locale name such as "ja_JP.UTF-8" or "zh_TW"; Unknown when none fits.
// The app may feed it LANG at start-up; the default stays English so runs are reproducible.
SystemLanguage LanguageFromLocale(std::string_view locale);

// ---- requests to the device
// Accepts only http:// and https:// links with a host (the scheme in any case); anything else
// is refused with a warning. An accepted link is logged and recorded, never opened.
bool OpenURL(std::string_view url);
const std::vector<std::string>& openedURLs();
// Logged and counted.
void Vibrate();
int vibrationCount();

}  // namespace Device
}  // namespace engine

ENGINE_ENUM(engine::NetworkReachability, "NotReachable", "ViaCarrier", "ViaLocalArea");
ENGINE_ENUM(engine::ScreenOrientation, "Portrait", "PortraitUpsideDown", "LandscapeLeft", "LandscapeRight");
ENGINE_ENUM(engine::SystemLanguage, "Unknown", "English", "Japanese", "ChineseSimplified", "ChineseTraditional",
            "Korean", "French", "German", "Spanish", "Italian", "Portuguese", "Russian", "Dutch", "Polish",
            "Turkish", "Thai", "Vietnamese", "Indonesian", "Arabic");
