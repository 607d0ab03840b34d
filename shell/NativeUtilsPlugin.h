/*
 * Sets the contract between the facade and a platform: an abstract class of device queries and
 * actions, plus the haptic kinds passed to one of them. NativeUtils owns the implementation
 * through a pointer to this base and forwards its static calls to it. Apart from the destructor
 * the functions are pure virtual, so a new platform has to define them all, if only with empty
 * bodies.
 */
#pragma once
// The device functions one platform provides to the NativeUtils facade.

#include <functional>
#include <string>

#include "engine/content/Fields.h"

namespace VostraneKit::Native {

enum class FeedbackType {
  ImpactLight = 0,
  ImpactMedium = 1,
  ImpactHeavy = 2,
  NotificationSuccess = 3,
  NotificationWarning = 4,
  NotificationError = 5,
  Selection = 6,
};

class NativeUtilsPlugin {
 public:
  virtual ~NativeUtilsPlugin() = default;

  virtual std::string GetDataDirectory() = 0;
  virtual std::string GetCacheDirectory() = 0;
  virtual std::string GetVersion() = 0;
  virtual std::string GetBuildNumber() = 0;
  virtual float GetWidth() = 0;
  virtual float GetHeight() = 0;
  virtual float GetScale() = 0;
  virtual float GetSafeAreaTop() = 0;
  virtual float GetSafeAreaBottom() = 0;
  virtual void ShowWebView(const std::string& url) = 0;
  virtual std::string GetLanguage() = 0;
  // `appId` is the application's package identifier.
  virtual void OpenReview(const std::string& appId) = 0;
  // Callers cannot count on the callback: an implementation without a dialog, such as the stub,
  // drops it.
  virtual void OpenReviewDialog(const std::string& appId, const std::string& title, const std::string& message,
                                const std::string& okButton, const std::string& cancelButton,
                                std::function<void(bool)> callback) = 0;
  virtual void Alert(const std::string& title, const std::string& message) = 0;
  virtual bool IsHapticFeedbackSupported() = 0;
  virtual void HapticFeedback(FeedbackType type) = 0;
};

}  // namespace VostraneKit::Native

// One name per enumerator in value order, from 0 to 6; keep both lists in step.
ENGINE_ENUM(VostraneKit::Native::FeedbackType, "ImpactLight", "ImpactMedium", "ImpactHeavy", "NotificationSuccess",
            "NotificationWarning", "NotificationError", "Selection");
