/*
 * Converts the engine's device values to the types the plugin interface asks for: paths to
 * strings, screen sizes to floats, the language to its name. It holds no state, so each call asks
 * the device again.
 */
#include "shell/NativeUtilsPlugin_Stub.h"

#include <cstddef>

#include "engine/device/Device.h"

namespace VostraneKit::Native {

namespace Device = engine::Device;

std::string NativeUtilsPlugin_Stub::GetDataDirectory() { return Device::persistentDataPath().string(); }
std::string NativeUtilsPlugin_Stub::GetCacheDirectory() { return Device::temporaryCachePath().string(); }
std::string NativeUtilsPlugin_Stub::GetVersion() { return Device::applicationVersion(); }
std::string NativeUtilsPlugin_Stub::GetBuildNumber() { return Device::applicationVersion(); }
float NativeUtilsPlugin_Stub::GetWidth() { return static_cast<float>(Device::screenWidth()); }
float NativeUtilsPlugin_Stub::GetHeight() { return static_cast<float>(Device::screenHeight()); }
void NativeUtilsPlugin_Stub::ShowWebView(const std::string& url) { Device::OpenURL(url); }

std::string NativeUtilsPlugin_Stub::GetLanguage() {
  // The enum value serves directly as the index, so the names must be listed from 0 without gaps.
  const auto index = static_cast<std::size_t>(Device::systemLanguage());
  return std::string(engine::EnumNames<engine::SystemLanguage>::names[index]);
}

// The identifier is appended as it is, so the constant has to end with `id=`.
void NativeUtilsPlugin_Stub::OpenReview(const std::string& appId) { Device::OpenURL(kStorePageUrl + appId); }

}  // namespace VostraneKit::Native
