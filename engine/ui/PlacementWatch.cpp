#include "engine/ui/PlacementWatch.h"

#include "engine/core/GameObject.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/UiScreen.h"
#include "engine/ui/UiSystem.h"

namespace engine::ui {

void PlacementWatch::ReadCanvases(std::vector<CanvasState>& out) const {
  out.clear();
  UiSystem::Get().canvases.ForEachLive([&](const Canvas& canvas) {
    CanvasState state;
    state.canvas = &canvas;
    state.coversScreen = canvas.isRootCanvas() && canvas.renderMode != Canvas::RenderMode::WorldSpace;
    // A canvas that covers the screen is its own root: no walk up for its scale factor.
    if (state.coversScreen) state.scaleFactor = canvas.ownScaleFactor();
    state.localScale = canvas.transform().localScale();
    out.push_back(state);
  });
}

bool PlacementWatch::Stale() {
  ReadCanvases(current_);
  if (!placedOnce_ || RectTransform::inputChanges() != inputChanges_ || UiScreen::size() != screen_ ||
      current_ != canvases_) {
    return true;
  }
  bool moved = false;
  UiSystem::Get().rects.ForEachLive([&](const RectTransform& rect) { moved = moved || rect.MovedSincePlaced(); });
  return moved;
}

void PlacementWatch::Placed() {
  placedOnce_ = true;
  inputChanges_ = RectTransform::inputChanges();
  screen_ = UiScreen::size();
  canvases_.swap(current_);
}

}  // namespace engine::ui
