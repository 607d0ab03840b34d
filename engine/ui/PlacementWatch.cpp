#include "engine/ui/PlacementWatch.h"

#include "engine/core/GameObject.h"
#include "engine/core/Transform.h"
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
  const bool reparented = GameObject::parentChanges() != parentChanges_;
  if (reparented) {
    for (const CanvasState& kept : canvases_) {
      if (Read(*kept.canvas) != kept) return true;
    }
    parentChanges_ = GameObject::parentChanges();
  }
  // No kept Transform changed since they were all found as kept.
  const std::uint64_t watched = Transform::watchedChanges();
  if (watchedVerified_ && watched == watchedChanges_) return false;
  if (!reparented) {
    // Nothing counted changed, so neither whether each covers the screen nor its scale factor did.
    for (const CanvasState& kept : canvases_) {
      if (kept.transform->localScale() != kept.localScale) return true;
    }
  }
  for (const PlacedSpot& spot : spots_) {
    if (spot.transform->localPosition() != spot.position) return true;
  }
  watchedChanges_ = watched;
  watchedVerified_ = true;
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
  for (const CanvasState& kept : canvases_) kept.transform->Watch();
  for (const PlacedSpot& spot : spots_) spot.transform->Watch();
  watchedVerified_ = false;
}

}  // namespace engine::ui
