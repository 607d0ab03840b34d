#pragma once
// Pointer raycasts against the UI: every graphic under a screen point, topmost first.
//
// A graphic is hit when it is enabled on an active object, a raycast target, inside an enabled
// screen-space canvas whose nearest canvas carries an enabled GraphicRaycaster, not under a
// canvas group that stops blocking raycasts, inside every mask above it, and its rect contains
// the point. Order: canvases by sorting order (higher first; equal orders, the later in hierarchy
// order first), then inside a canvas later in hierarchy order first (later siblings draw on top).

#include <vector>

#include "engine/ui/PointerEvents.h"

namespace engine::ui {

std::vector<RaycastResult> RaycastAll(Vector2 screenPoint);

}  // namespace engine::ui
