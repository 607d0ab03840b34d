#pragma once
// The speed-up icon with its remaining time.

#include <string>

#include "engine/core/Component.h"
#include "engine/core/Handle.h"
#include "engine/ui/Text.h"

class BuffIconManager : public engine::Component {
  ENGINE_COMPONENT(BuffIconManager)
 public:
  engine::Handle<engine::GameObject> speedUpBuffUIObject;
  engine::Handle<engine::ui::Text> imgSpeedUpBuffTime;

  void Fields(engine::FieldVisitor& f) override;
  static BuffIconManager* Main();

  void Init() { SetSpeedUpBuffIcon(false); }
  void SetSpeedUpBuffIcon(bool active);
  void SetSpeedUpBuffTime(float seconds);
  // "m:ss" of whole seconds: 125 s is "2:05", 59.9 s is "0:59".
  static std::string TimeText(float seconds);
};
