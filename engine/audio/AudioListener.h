#pragma once
// The ears of the scene. 3D sounds are heard from the enabled listener; the global pause and
// volume apply to every source.

#include <vector>

#include "engine/core/Component.h"

namespace engine {

class AudioListener : public Component {
  ENGINE_COMPONENT(AudioListener)
 public:
  void OnEnable() override;
  void OnDisable() override;

  // The first listener enabled that still is, or nullptr. A second enabled listener logs one
  // warning per engine; the first keeps hearing.
  static AudioListener* Current();

  // While paused, sources stand still (they keep playing) unless they ignore the pause.
  static bool pause();
  static void SetPause(bool paused);
  // Master volume in [0, 1], for the front end to apply.
  static float volume();
  static void SetVolume(float volume);
};

}  // namespace engine
