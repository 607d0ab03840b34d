/*
 * Writes the version and build number to the label once; without a label nothing happens.
 */
#include "shell/BuildNumberView.h"

#include <fmt/format.h>

#include "engine/device/Device.h"

void BuildNumberView::Start() {
  if (engine::ui::Text* label = versionLabel.Get()) {
    label->text = fmt::format("{} ({})", engine::Device::applicationVersion(), engine::Device::buildNumber());
  }
}
