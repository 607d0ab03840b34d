/*
 * Keeps one plugin per engine in the engine's statics and routes the review calls to it. The stub
 * is created only when a call finds the slot empty, so a plugin set earlier takes its place.
 */
#include "shell/NativeUtils.h"

#include "engine/core/Engine.h"
#include "engine/device/Device.h"
#include "shell/NativeUtilsPlugin_Stub.h"

namespace VostraneKit::Native {

namespace {
struct PluginSlot {
  std::unique_ptr<NativeUtilsPlugin> plugin;
};
PluginSlot& Slot() { return engine::Engine::Current().Statics<PluginSlot>(); }
}  // namespace

NativeUtilsPlugin& NativeUtils::plugin() {
  PluginSlot& slot = Slot();
  if (!slot.plugin) slot.plugin = std::make_unique<NativeUtilsPlugin_Stub>();
  return *slot.plugin;
}

// The plugin held before is destroyed here, so references obtained from plugin() must not be kept
// across this call. Setting null makes the next use build the stub.
void NativeUtils::SetPlugin(std::unique_ptr<NativeUtilsPlugin> plugin) { Slot().plugin = std::move(plugin); }

void NativeUtils::OpenReview(const std::string& /*iosAppID*/) {
  plugin().OpenReview(engine::Device::applicationIdentifier());
}

void NativeUtils::OpenReviewDialog(const std::string& /*iosAppID*/, const std::string& title,
                                   const std::string& message, const std::string& okButton,
                                   const std::string& cancelButton, std::function<void(bool)> callback) {
  plugin().OpenReviewDialog(engine::Device::applicationIdentifier(), title, message, okButton, cancelButton,
                            std::move(callback));
}

}  // namespace VostraneKit::Native
