#pragma once
// Tells whether placing every enabled rect could change anything since the last time it was
// done, so a frame where no rect, canvas or screen changed skips that pass. What a placement
// reads: the rects' own values, presence and parents and which canvases are enabled (counted by
// RectTransform, as are the canvases' and their scalers' settings), Transforms moved by someone
// else (read back by the next placement), the screen size, and per enabled canvas whether it
// covers the screen, its scale factor and its Transform's scale. Whether a canvas covers the
// screen and its scale factor follow from those counted inputs and the hierarchy, so they are read
// again only after a re-parent somewhere. What the last pass left is kept in dense lists, so the
// check touches no rect. The Transforms in those lists are watched (Transform::Watch): while
// none of them changed since a check found them all as kept, the next check reads none.

#include <cstdint>
#include <vector>

#include "engine/math/Math.h"

namespace engine {
class Transform;
}

namespace engine::ui {

class Canvas;

class PlacementWatch {
 public:
  // True when a pass over every rect is due; then call Placed() once it ran.
  bool Stale() const;
  void Placed(std::uint64_t pass);
  // The pass (see RectTransform::PlacementPass) that last placed every rect; 0 before the first.
  std::uint64_t lastPass() const { return lastPass_; }

 private:
  struct CanvasState {
    const Canvas* canvas = nullptr;
    const Transform* transform = nullptr;
    bool coversScreen = false;
    float scaleFactor = 1.0f;
    Vector3 localScale{1.0f};
    bool operator==(const CanvasState&) const = default;
  };
  static CanvasState Read(const Canvas& canvas);

  // Where the last pass placed each enabled rect, read without touching the rects: the check for
  // Transforms moved by someone else reads this list and each Transform.
  struct PlacedSpot {
    const Transform* transform;
    Vector3 position;
  };

  bool placedOnce_ = false;
  std::uint64_t lastPass_ = 0;
  std::uint64_t inputChanges_ = 0;
  std::uint64_t placedPositionChanges_ = 0;
  // GameObject::parentChanges() when the canvases were last found as kept.
  mutable std::uint64_t parentChanges_ = 0;
  // Transform::watchedChanges() when every kept Transform was last found as kept; whether it
  // was, since the last pass (which may leave a rect's Transform off its placed position).
  mutable std::uint64_t watchedChanges_ = 0;
  mutable bool watchedVerified_ = false;
  std::vector<PlacedSpot> spots_;
  Vector2 screen_{0.0f, 0.0f};
  std::vector<CanvasState> canvases_;  // as the last pass left them
};

}  // namespace engine::ui
