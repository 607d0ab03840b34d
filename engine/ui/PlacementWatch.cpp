#include "engine/ui/PlacementWatch.h"

#include "engine/core/GameObject.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/UiScreen.h"
#include "engine/ui/UiSystem.h"

namespace engine::ui {

PlacementWatch::CanvasState PlacementWatch::Read(const Canvas& canvas) {
  CanvasState state;
  state.canvas = &canvas;
  state.transform = &canvas.transform();
  state.coversScreen = canvas.isRootCanvas() && canvas.renderMode() != Canvas::RenderMode::WorldSpace;
  // A canvas that covers the screen is its own root: no walk up for its scale factor.
  if (state.coversScreen) state.scaleFactor = canvas.ownScaleFactor();
  state.localScale = state.transform->localScale();
  return state;
}

bool PlacementWatch::Stale() const {
  if (!placedOnce_ || RectTransform::inputChanges() != inputChanges_ ||
      RectTransform::placedPositionChanges() != placedPositionChanges_ || UiScreen::size() != screen_) {
    return true;
  }
  // No canvas or rect came, went or was placed elsewhere since: the lists hold the enabled ones.
  if (GameObject::parentChanges() != parentChanges_) {
    for (const CanvasState& kept : canvases_) {
      if (Read(*kept.canvas) != kept) return true;
    }
    parentChanges_ = GameObject::parentChanges();
  } else {
    // Nothing counted changed, so neither whether each covers the screen nor its scale factor did.
    for (const CanvasState& kept : canvases_) {
      if (kept.transform->localScale() != kept.localScale) return true;
    }
  }
  for (const PlacedSpot& spot : spots_) {
    if (spot.transform->localPosition() != spot.position) return true;
  }
  return false;
}

void PlacementWatch::Placed(std::uint64_t pass) {
  placedOnce_ = true;
  lastPass_ = pass;
  inputChanges_ = RectTransform::inputChanges();
  placedPositionChanges_ = RectTransform::placedPositionChanges();
  parentChanges_ = GameObject::parentChanges();
  screen_ = UiScreen::size();
  canvases_.clear();
  UiSystem::Get().canvases.ForEachLive([&](const Canvas& canvas) { canvases_.push_back(Read(canvas)); });
  spots_.clear();
  UiSystem::Get().rects.ForEachLive(
      [&](const RectTransform& rect) { spots_.push_back({&rect.transform(), rect.placedPosition()}); });
}

}  // namespace engine::ui
