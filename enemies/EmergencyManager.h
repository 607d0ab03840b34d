#pragma once
// The incoming-wave banner, with its boss form for boss waves. The wave manager shows it before a
// wave spawns, waits EmergencyDuration, and hides it when the wave's cut-in reaches its edge.

#include "engine/content/Fields.h"
#include "engine/core/Component.h"
#include "engine/core/GameObject.h"
#include "engine/core/Handle.h"

class EmergencyManager : public engine::Component {
  ENGINE_COMPONENT(EmergencyManager)
 public:
  float emergencyDuration = 3;  // seconds the banner stays before the wave spawns
  engine::Handle<engine::GameObject> emergencyUI;
  engine::Handle<engine::GameObject> isBossUI;

  static EmergencyManager* Main();

  void Fields(engine::FieldVisitor& f) override;

  // Plays the warning sound and shows the banner, in its boss form exactly when isBossLevel.
  void Show(bool isBossLevel);
  void Hide();
  float EmergencyDuration() const { return emergencyDuration; }
};
