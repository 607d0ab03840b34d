#pragma once
// What the wave manager asks of the wave banners and the wanted board. An unset hook does nothing
// (and the banner lasts DefaultEmergencyDuration); the banner code installs its own at application
// start, tests may install theirs first.

#include <functional>

#include "enemies/EnemyListRef.h"
#include "engine/core/Engine.h"

struct WaveServices {
  static constexpr float DefaultEmergencyDuration = 3;

  std::function<void()> hideEmergency;              // hides the incoming banners
  std::function<void(bool isBoss)> showEmergency;   // the incoming banner, boss form on boss waves
  std::function<float()> emergencyDuration;         // seconds the incoming banner stays
  std::function<void()> hideComplete;               // hides the wave-complete banner
  std::function<void(int waveNumber)> showComplete;  // analytics, sound and the wave-complete banner
  // The wanted list of the given enemies, with its dialog or without. The list is read in place
  // from then on, so the wanted list follows its later changes.
  std::function<void(EnemyListRef enemies, bool withDialog)> showWanted;

  float EmergencyDuration() const { return emergencyDuration ? emergencyDuration() : DefaultEmergencyDuration; }

  static WaveServices& Current() { return engine::Engine::Current().Statics<WaveServices>(); }
};
