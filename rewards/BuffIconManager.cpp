/*
 * Switches the speed-up icon on and off and writes its remaining time; each setter does nothing
 * when its scene object is gone.
 */
#include "rewards/BuffIconManager.h"

#include <fmt/format.h>

#include <cmath>

#include "engine/core/Find.h"
#include "engine/core/GameObject.h"

void BuffIconManager::Fields(engine::FieldVisitor& f) {
  f("speedUpBuffUIObject", speedUpBuffUIObject);
  f("imgSpeedUpBuffTime", imgSpeedUpBuffTime);
}

BuffIconManager* BuffIconManager::Main() { return engine::MainInstance<BuffIconManager>(); }

void BuffIconManager::SetSpeedUpBuffIcon(bool active) {
  if (engine::GameObject* icon = speedUpBuffUIObject.Get()) icon->SetActive(active);
}

void BuffIconManager::SetSpeedUpBuffTime(float seconds) {
  if (engine::ui::Text* label = imgSpeedUpBuffTime.Get()) label->text = TimeText(seconds);
}

std::string BuffIconManager::TimeText(float seconds) {
  // Both parts are rounded down, so they agree: 119.9 s is "1:59". Minutes are not carried into
  // hours, so 3725 s is "62:05".
  const auto minutes = static_cast<long long>(std::floor(seconds / 60));
  const auto rest = static_cast<long long>(std::floor(std::fmod(seconds, 60.0f)));
  return fmt::format("{0}:{1:02}", minutes, rest);
}
