#pragma once
// The device functions of every platform without a native plugin, from the engine's device
// description: its folders, version and screen, and the name of its system language. Dialogs
// and haptics do nothing here; web pages and the store page go through the device's link opener.

#include "shell/NativeUtilsPlugin.h"

namespace VostraneKit::Native {

class NativeUtilsPlugin_Stub : public NativeUtilsPlugin {
 public:
  // The store's app-details page the review opens, followed by the package identifier.
  static constexpr const char* kStorePageUrl = "https://play.google.com/store/apps/details?id=";

  std::string GetDataDirectory() override;
  std::string GetCacheDirectory() override;
  std::string GetVersion() override;
  // The version text: this platform has no separate build number.
  std::string GetBuildNumber() override;
  float GetWidth() override;
  float GetHeight() override;
  float GetScale() override { return 1; }
  float GetSafeAreaTop() override { return 0; }
  float GetSafeAreaBottom() override { return 0; }
  void ShowWebView(const std::string& url) override;
  std::string GetLanguage() override;
  void OpenReview(const std::string& appId) override;
  // No dialog: the callback is not called.
  void OpenReviewDialog(const std::string&, const std::string&, const std::string&, const std::string&,
                        const std::string&, std::function<void(bool)>) override {}
  void Alert(const std::string&, const std::string&) override {}
  bool IsHapticFeedbackSupported() override { return false; }
  void HapticFeedback(FeedbackType) override {}
};

}  // namespace VostraneKit::Native
