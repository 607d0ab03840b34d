/*
 * Answers questions about the device from one settable DeviceState per engine, which State()
 * fetches for the current engine at each call. Folders and the device id start out unset and are
 * filled on first request, so building the state touches no file. Screen size, safe area and
 * orientation are linked: a turn between portrait and landscape goes through SetScreenSize, which
 * resets the safe area. A caller that wants its own safe area must therefore set it last. Bad
 * input to the setters and links is refused or clipped with the state kept valid, rather than
 * thrown back.
 */
#include "engine/device/Device.h"

#include <algorithm>
#include <cctype>
#include <optional>
#include <system_error>
#include <utility>

#include "engine/core/Engine.h"
#include "engine/core/Log.h"
#include "engine/store/PrefsStore.h"
#include "engine/device/DeviceId.h"

namespace engine {

namespace fs = std::filesystem;

namespace {

// Chosen at compile time: every Apple target reports "macOS", and whatever is neither Windows nor
// Apple reports "Linux".
std::string BuildPlatform() {
#if defined(_WIN32)
  return "Windows";
#elif defined(__APPLE__)
  return "macOS";
#else
  return "Linux";
#endif
}

// Falls back in two steps when the preferences store cannot name its file: first the system
// temporary folder, then the working directory. Only StoreError is caught; other exceptions reach
// the caller.
fs::path DefaultUserDataDirectory() {
  try {
    return PrefsStore::DefaultPath().parent_path();
  } catch (const StoreError&) {
    std::error_code ec;
    const fs::path temp = fs::temp_directory_path(ec);
    return (ec ? fs::path(".") : temp) / "antcolony";
  }
}

fs::path DefaultTemporaryCachePath() {
  std::error_code ec;
  // The error_code overload reports a missing temporary folder through ec instead of throwing.
  const fs::path temp = fs::temp_directory_path(ec);
  return (ec ? fs::path(".") : temp) / "antcolony";
}

// The engine's device description; files are touched only when asked for.
struct DeviceState {
  std::string productName{Device::kProductName};
  std::string applicationVersion{Device::kApplicationVersion};
  int buildNumber = Device::kBuildNumber;
  std::string applicationIdentifier{Device::kApplicationIdentifier};
  std::string platform = BuildPlatform();
  std::optional<fs::path> userDataDirectory;
  std::optional<fs::path> temporaryCachePath;
  // Belongs to userDataDirectory: whatever replaces that folder must also reset this.
  std::optional<std::string> deviceId;
  NetworkReachability reachability = NetworkReachability::ViaLocalArea;
  Event<NetworkReachability> reachabilityChanged;
  int screenWidth = Device::kDefaultScreenWidth;
  int screenHeight = Device::kDefaultScreenHeight;
  Rect safeArea{0.0f, 0.0f, static_cast<float>(Device::kDefaultScreenWidth),
                static_cast<float>(Device::kDefaultScreenHeight)};
  ScreenOrientation orientation = ScreenOrientation::Portrait;
  SystemLanguage language = SystemLanguage::English;
  std::vector<std::string> openedUrls;
  int vibrations = 0;
  bool hasCurrentActivity = true;
};

DeviceState& State() { return Engine::Current().Statics<DeviceState>(); }

// Returns the path even when the folder could not be made, so a caller must still expect its own
// file operations to fail there. A folder that already exists is no error.
fs::path Created(const fs::path& directory) {
  std::error_code ec;
  fs::create_directories(directory, ec);
  if (ec) Log::WarningF("Cannot create the folder '{}': {}", directory.string(), ec.message());
  return directory;
}

bool IsPortrait(ScreenOrientation o) {
  return o == ScreenOrientation::Portrait || o == ScreenOrientation::PortraitUpsideDown;
}

std::string Lower(std::string_view text) {
  std::string lower(text);
  // The lambda takes unsigned char because std::tolower is undefined for negative values, which a
  // plain char may hold.
  std::transform(lower.begin(), lower.end(), lower.begin(),
                 [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
  return lower;
}

// A link as it may appear in a log line: control characters escaped, long links cut.
std::string Printable(std::string_view url) {
  std::string out;
  // The cut counts input bytes, before escaping. A newline becomes the four characters \x0a, so
  // 200 control characters give 800 characters of output, plus the dots if the link was longer.
  for (unsigned char c : url.substr(0, 200)) {
    if (c < 0x20 || c == 0x7F) out += fmt::format("\\x{:02x}", c); else out += static_cast<char>(c);
  }
  if (url.size() > 200) out += "...";
  return out;
}

// Why a link may not be opened, or nullopt when it may.
std::optional<std::string> RefusalReason(std::string_view url) {
  if (url.empty()) return "it is empty";
  for (unsigned char c : url) {
    // Unlike Printable's test, this one includes 0x20, so a plain space is refused too. Bytes
    // above 0x7F pass.
    if (c <= 0x20 || c == 0x7F) return "it contains spaces or control characters";
  }
  const auto separator = url.find("://");
  if (separator == std::string_view::npos) return "it has no http or https scheme";
  const std::string scheme = Lower(url.substr(0, separator));
  if (scheme != "http" && scheme != "https") return "the scheme '" + scheme + "' is not http or https";
  const std::string_view rest = url.substr(separator + 3);
  // The authority ends at the first slash, question mark or hash; with none of them, find_first_of
  // gives npos and substr takes all the rest.
  std::string_view authority = rest.substr(0, rest.find_first_of("/?#"));
  if (const auto at = authority.rfind('@'); at != std::string_view::npos) authority.remove_prefix(at + 1);
  if (authority.empty() || authority.front() == ':') return "it names no host";
  return std::nullopt;
}

}  // namespace

namespace Device {

std::string deviceUniqueIdentifier() {
  DeviceState& s = State();
  // The id is cached even when its file could not be written, so it stays the same for this engine
  // until the data folder is set again.
  if (!s.deviceId) s.deviceId = LoadOrCreateDeviceId(userDataDirectory() / "device-id");
  return *s.deviceId;
}

std::string productName() { return State().productName; }
bool hasCurrentActivity() { return State().hasCurrentActivity; }
void SetHasCurrentActivity(bool exists) { State().hasCurrentActivity = exists; }
std::string applicationVersion() { return State().applicationVersion; }
int buildNumber() { return State().buildNumber; }
void SetProductName(std::string name) { State().productName = std::move(name); }
void SetApplicationVersion(std::string version) { State().applicationVersion = std::move(version); }
void SetBuildNumber(int number) { State().buildNumber = number; }
std::string applicationIdentifier() { return State().applicationIdentifier; }
void SetApplicationIdentifier(std::string identifier) { State().applicationIdentifier = std::move(identifier); }
std::string platform() { return State().platform; }
void SetPlatform(std::string name) { State().platform = std::move(name); }

fs::path userDataDirectory() {
  DeviceState& s = State();
  if (!s.userDataDirectory) s.userDataDirectory = DefaultUserDataDirectory();
  return *s.userDataDirectory;
}

void SetUserDataDirectory(fs::path directory) {
  DeviceState& s = State();
  s.userDataDirectory = std::move(directory);
  // Reset even if the same folder is set again; the next request then reads the file once more.
  s.deviceId.reset();
}

// Built from the current user data directory at each call, so it follows SetUserDataDirectory and
// makes the folder again if it was deleted meanwhile.
fs::path persistentDataPath() { return Created(userDataDirectory() / "data"); }

fs::path temporaryCachePath() {
  DeviceState& s = State();
  if (!s.temporaryCachePath) s.temporaryCachePath = DefaultTemporaryCachePath();
  return Created(*s.temporaryCachePath);
}

void SetTemporaryCachePath(fs::path directory) { State().temporaryCachePath = std::move(directory); }

NetworkReachability internetReachability() { return State().reachability; }

void SetInternetReachability(NetworkReachability reachability) {
  DeviceState& s = State();
  if (s.reachability == reachability) return;
  // Stored before the event is raised, so a handler that calls internetReachability() already gets
  // the new value.
  s.reachability = reachability;
  s.reachabilityChanged.Invoke(reachability);
}

Event<NetworkReachability>& reachabilityChanged() { return State().reachabilityChanged; }

int screenWidth() { return State().screenWidth; }
int screenHeight() { return State().screenHeight; }

void SetScreenSize(int width, int height) {
  if (width < 1 || height < 1) {
    Log::WarningF("Screen size {}x{} refused: both sides must be at least 1 pixel", width, height);
    return;
  }
  DeviceState& s = State();
  s.screenWidth = width;
  s.screenHeight = height;
  // The old safe area may reach beyond the new screen, so it is not carried over.
  s.safeArea = Rect{0.0f, 0.0f, static_cast<float>(width), static_cast<float>(height)};
}

Rect safeArea() { return State().safeArea; }

void SetSafeArea(const Rect& area) {
  DeviceState& s = State();
  const float w = static_cast<float>(s.screenWidth);
  const float h = static_cast<float>(s.screenHeight);
  const float x0 = Mathf::Clamp(area.xMin(), 0.0f, w);
  const float y0 = Mathf::Clamp(area.yMin(), 0.0f, h);
  // The far edges are clamped from the near ones, not from 0, so the size never turns negative. On
  // a 1080 pixel wide screen, edges -50 and 1200 become 0 and 1080; edges 1200 and 1300 both
  // become 1080, leaving a width of 0.
  const float x1 = Mathf::Clamp(area.xMax(), x0, w);
  const float y1 = Mathf::Clamp(area.yMax(), y0, h);
  s.safeArea = Rect{x0, y0, x1 - x0, y1 - y0};
}

ScreenOrientation orientation() { return State().orientation; }

void SetOrientation(ScreenOrientation value) {
  DeviceState& s = State();
  // Must run before the new value is stored, as it compares old and new. Portrait to LandscapeLeft
  // turns 1080 x 1920 into 1920 x 1080; LandscapeLeft to LandscapeRight keeps both the size and
  // the safe area.
  if (IsPortrait(s.orientation) != IsPortrait(value)) SetScreenSize(s.screenHeight, s.screenWidth);
  s.orientation = value;
}

SystemLanguage systemLanguage() { return State().language; }
void SetSystemLanguage(SystemLanguage language) { State().language = language; }

SystemLanguage LanguageFromLocale(std::string_view locale) {
  // Cuts the encoding and modifier, then the region: "ja_JP.UTF-8" becomes "ja_jp", then "ja". The
  // region stays in lower, since Chinese needs it to pick the script.
  const std::string lower = Lower(locale.substr(0, locale.find_first_of(".@")));
  const std::string language = lower.substr(0, lower.find_first_of("_-"));
  if (language == "zh") {
    // "zh_TW" and "zh-Hant" give the traditional script; "zh_CN" and a bare "zh" fall through to
    // the simplified one.
    const bool traditional = lower.find("tw") != std::string::npos || lower.find("hk") != std::string::npos ||
                             lower.find("mo") != std::string::npos || lower.find("hant") != std::string::npos;
    return traditional ? SystemLanguage::ChineseTraditional : SystemLanguage::ChineseSimplified;
  }
  static constexpr std::pair<std::string_view, SystemLanguage> kCodes[] = {
      {"en", SystemLanguage::English},    {"ja", SystemLanguage::Japanese},   {"ko", SystemLanguage::Korean},
      {"fr", SystemLanguage::French},     {"de", SystemLanguage::German},     {"es", SystemLanguage::Spanish},
      {"it", SystemLanguage::Italian},    {"pt", SystemLanguage::Portuguese}, {"ru", SystemLanguage::Russian},
      {"nl", SystemLanguage::Dutch},      {"pl", SystemLanguage::Polish},     {"tr", SystemLanguage::Turkish},
      {"th", SystemLanguage::Thai},       {"vi", SystemLanguage::Vietnamese}, {"id", SystemLanguage::Indonesian},
      {"ar", SystemLanguage::Arabic},
  };
  for (const auto& [code, value] : kCodes) {
    // The whole code must match, so "C.UTF-8", reduced to "c", ends as Unknown, as does an empty
    // locale.
    if (language == code) return value;
  }
  return SystemLanguage::Unknown;
}

bool OpenURL(std::string_view url) {
  if (const auto reason = RefusalReason(url)) {
    Log::WarningF("OpenURL refused '{}': {}", Printable(url), *reason);
    return false;
  }
  // Needs no Printable: RefusalReason has already turned down control characters. The link is
  // logged at full length.
  Log::InfoF("OpenURL: {}", url);
  State().openedUrls.emplace_back(url);
  return true;
}

// Refers to the live list: later accepted links show up in it, and adding one may invalidate
// iterators and references to its elements.
const std::vector<std::string>& openedURLs() { return State().openedUrls; }

void Vibrate() {
  DeviceState& s = State();
  s.vibrations += 1;
  Log::InfoF("Vibrate ({})", s.vibrations);
}

int vibrationCount() { return State().vibrations; }

}  // namespace Device
}  // namespace engine
