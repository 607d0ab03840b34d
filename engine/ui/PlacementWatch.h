#pragma once
// Tells whether placing every enabled rect could change anything since the last time it was
// done, so a frame where no rect, canvas or screen changed skips that pass. What a placement
// reads: the rects' own values, presence and parents (counted by RectTransform), Transforms moved
// by someone else (read back by the next placement), the screen size, and per enabled canvas
// whether it covers the screen, its scale factor and its Transform's scale.

#include <cstdint>
#include <vector>

#include "engine/math/Math.h"

namespace engine::ui {

class Canvas;

class PlacementWatch {
 public:
  // True when a pass over every rect is due; then call Placed() once it ran.
  bool Stale();
  void Placed();

 private:
  struct CanvasState {
    const Canvas* canvas = nullptr;
    bool coversScreen = false;
    float scaleFactor = 1.0f;
    Vector3 localScale{1.0f};
    bool operator==(const CanvasState&) const = default;
  };
  void ReadCanvases(std::vector<CanvasState>& out) const;

  bool placedOnce_ = false;
  std::uint64_t inputChanges_ = 0;
  Vector2 screen_{0.0f, 0.0f};
  std::vector<CanvasState> canvases_;  // as of the last pass
  std::vector<CanvasState> current_;   // read by the last Stale()
};

}  // namespace engine::ui
