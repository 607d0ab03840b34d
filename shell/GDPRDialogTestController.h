#pragma once
// Keyboard harness for the consent dialog: A awaits ShowDialogIfNeedAsync, S calls
// ShowDialogIfNeed, D deletes the stored answer, P opens the privacy screen.

#include <string>

#include "engine/core/Component.h"
#include "engine/core/GameObject.h"
#include "engine/flow/Task.h"

namespace VostraneKit::GDPR {

class GDPRDialogTestController : public engine::Component {
  ENGINE_COMPONENT(GDPRDialogTestController)
 public:
  void Update() override;
  bool IsWaiting() const { return waiting_; }
  // Design-time set-up: the harness's object takes the harness's name.
  void Reset() { gameObject()->SetName(std::string(TypeName)); }

 private:
  engine::Task<> AwaitDialog();
  bool waiting_ = false;  // A was pressed and its dialog is not closed yet
};

}  // namespace VostraneKit::GDPR
