#pragma once
// The device functions of the shared kit, each forwarded to the platform's plugin. The plugin is
// made at the first use, per engine: this build has only the stub; an Android build would put its
// own plugin here with SetPlugin before the first use.

#include <functional>
#include <memory>
#include <string>

#include "shell/NativeUtilsPlugin.h"

namespace VostraneKit::Native {

class NativeUtils {
 public:
  using FeedbackType = Native::FeedbackType;

  // The current engine's plugin, made at the first call.
  static NativeUtilsPlugin& plugin();
  static void SetPlugin(std::unique_ptr<NativeUtilsPlugin> plugin);

  static std::string GetDataDirectory() { return plugin().GetDataDirectory(); }
  static std::string GetCacheDirectory() { return plugin().GetCacheDirectory(); }
  static std::string GetVersion() { return plugin().GetVersion(); }
  static std::string GetBuildNumber() { return plugin().GetBuildNumber(); }
  static float GetWidth() { return plugin().GetWidth(); }
  static float GetHeight() { return plugin().GetHeight(); }
  static float GetScale() { return plugin().GetScale(); }
  static float GetSafeAreaTop() { return plugin().GetSafeAreaTop(); }
  static float GetSafeAreaBottom() { return plugin().GetSafeAreaBottom(); }
  static void ShowWebView(const std::string& url) { plugin().ShowWebView(url); }
  static std::string GetLanguage() { return plugin().GetLanguage(); }
  // The plugin gets the application's own package identifier, not `iosAppID`.
  static void OpenReview(const std::string& iosAppID);
  static void OpenReviewDialog(const std::string& iosAppID, const std::string& title, const std::string& message,
                               const std::string& okButton, const std::string& cancelButton,
                               std::function<void(bool)> callback);
  static void Alert(const std::string& title, const std::string& message) { plugin().Alert(title, message); }
  static bool IsHapticFeedbackSupported() { return plugin().IsHapticFeedbackSupported(); }
  static void HapticFeedback(FeedbackType type) { plugin().HapticFeedback(type); }
};

}  // namespace VostraneKit::Native
