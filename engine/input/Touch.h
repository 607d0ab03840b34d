#pragma once
// One finger on the screen, as seen in one frame.

#include "engine/content/Fields.h"
#include "engine/math/Math.h"

namespace engine {

// Began: first frame down. Moved / Stationary: later frames, whether it moved since the last
// frame. Ended / Canceled: the frame it lifted (or the system took it away); the frame after,
// it is gone.
enum class TouchPhase { Began, Moved, Stationary, Ended, Canceled };

struct Touch {
  int fingerId = 0;
  TouchPhase phase = TouchPhase::Began;
  Vector2 position{0.0f};       // screen pixels, origin bottom-left
  Vector2 deltaPosition{0.0f};  // moved since the last frame; zero on the first frame
};

}  // namespace engine

ENGINE_ENUM(engine::TouchPhase, "Began", "Moved", "Stationary", "Ended", "Canceled");
