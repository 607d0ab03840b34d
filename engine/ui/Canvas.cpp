#include "engine/ui/Canvas.h"

#include <algorithm>
#include <cmath>

#include "engine/core/GameObject.h"
#include "engine/ui/LayoutRebuilder.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/UiScreen.h"
#include "engine/ui/UiSystem.h"

namespace engine::ui {

namespace {

// Placements read canvas and scaler settings: each write counts as a change of their input.
template <class T>
void SetCounted(T& field, T value) {
  RectTransform::NoteInputChange();
  field = value;
}

}  // namespace

void Canvas::Fields(FieldVisitor& f) {
  if (f.IsReading()) RectTransform::NoteInputChange();
  f("renderMode", renderMode_);
  f("sortingOrder", sortingOrder);
  f("overrideSorting", overrideSorting);
  f("pixelPerfect", pixelPerfect);
}

// Whether a rect is a canvas root depends on the canvases on it and above it, enabled or not.
void Canvas::Awake() { RectTransform::NoteInputChange(); }
void Canvas::OnDestroy() { RectTransform::NoteInputChange(); }

// Which canvases are enabled decides which rects cover the screen.
void Canvas::OnEnable() {
  RectTransform::NoteInputChange();
  UiSystem::Get().canvases.Add(this);
  // A new root canvas takes the screen at once, so world positions below it are right.
  if (auto* rect = GetComponent<RectTransform>()) rect->Refresh();
}
void Canvas::OnDisable() {
  RectTransform::NoteInputChange();
  UiSystem::Get().canvases.Remove(this);
}

void Canvas::SetRenderMode(RenderMode mode) { SetCounted(renderMode_, mode); }

bool Canvas::isRootCanvas() const {
  for (const GameObject* o = gameObject()->parent(); o; o = o->parent()) {
    if (o->GetComponent<Canvas>()) return false;
  }
  return true;
}

Canvas* Canvas::rootCanvas() const {
  Canvas* root = const_cast<Canvas*>(this);
  for (const GameObject* o = gameObject()->parent(); o; o = o->parent()) {
    if (auto* canvas = o->GetComponent<Canvas>()) root = canvas;
  }
  return root;
}

float Canvas::scaleFactor() const {
  const Canvas* root = rootCanvas();
  return root->renderMode_ == RenderMode::WorldSpace ? 1.0f : root->ownScaleFactor();
}

float Canvas::ownScaleFactor() const {
  const auto* scaler = GetComponent<CanvasScaler>();
  return scaler && scaler->enabled() ? scaler->CurrentScaleFactor() : 1.0f;
}

int Canvas::renderOrder() const {
  for (const Canvas* c = this;;) {
    if (c->overrideSorting || c->isRootCanvas()) return c->sortingOrder;
    const GameObject* o = c->gameObject()->parent();
    while (o && !o->GetComponent<Canvas>()) o = o->parent();
    if (!o) return c->sortingOrder;
    c = o->GetComponent<Canvas>();
  }
}

void Canvas::ForceUpdateCanvases() {
  UiSystem& ui = UiSystem::Get();
  // While nothing a placement reads changed since the last pass over every rect, each rect is
  // where that pass put it: the layouts' checks take those placements instead of redoing them,
  // and unless a layout is rebuilt no pass is due.
  const bool settled = !ui.placement.Stale();
  const bool rebuilt = LayoutRebuilder::RebuildChangedLayouts(settled ? ui.placement.lastPass() : 0);
  if (settled && !rebuilt) return;
  if (!ui.placement.Stale()) return;
  std::uint64_t placed = 0;
  {
    const RectTransform::PlacementPass pass;
    placed = RectTransform::PlacementPass::current();
    ui.rects.ForEach([](RectTransform& rect) { rect.Refresh(); });
  }
  ui.placement.Placed(placed);
}

void CanvasScaler::Fields(FieldVisitor& f) {
  if (f.IsReading()) RectTransform::NoteInputChange();
  f("uiScaleMode", uiScaleMode_);
  f("scaleFactor", scaleFactor_);
  f("referenceResolution", referenceResolution_);
  f("screenMatchMode", screenMatchMode_);
  f("matchWidthOrHeight", matchWidthOrHeight_);
}

// The canvas on the same object reads its first scaler, and only while it is enabled (an enabled
// one that goes is disabled first; a disabled one that goes lets the next one be read).
void CanvasScaler::OnEnable() { RectTransform::NoteInputChange(); }
void CanvasScaler::OnDisable() { RectTransform::NoteInputChange(); }
void CanvasScaler::OnDestroy() { RectTransform::NoteInputChange(); }

void CanvasScaler::SetUiScaleMode(ScaleMode mode) { SetCounted(uiScaleMode_, mode); }
void CanvasScaler::SetScaleFactor(float factor) { SetCounted(scaleFactor_, factor); }
void CanvasScaler::SetReferenceResolution(Vector2 resolution) { SetCounted(referenceResolution_, resolution); }
void CanvasScaler::SetScreenMatchMode(ScreenMatchMode mode) { SetCounted(screenMatchMode_, mode); }
void CanvasScaler::SetMatchWidthOrHeight(float match) { SetCounted(matchWidthOrHeight_, match); }

float CanvasScaler::CurrentScaleFactor() const {
  if (uiScaleMode_ == ScaleMode::ConstantPixelSize) return scaleFactor_ > 0.0f ? scaleFactor_ : 1.0f;
  if (referenceResolution_.x <= 0.0f || referenceResolution_.y <= 0.0f) return 1.0f;
  const Vector2 ratio = UiScreen::size() / referenceResolution_;
  switch (screenMatchMode_) {
    case ScreenMatchMode::Expand:
      return std::min(ratio.x, ratio.y);
    case ScreenMatchMode::Shrink:
      return std::max(ratio.x, ratio.y);
    case ScreenMatchMode::MatchWidthOrHeight:
      break;
  }
  // Blending in log space keeps the result fair: half way between 2x and 0.5x is 1x.
  const float logWidth = std::log2(ratio.x);
  const float logHeight = std::log2(ratio.y);
  return std::exp2(Mathf::LerpUnclamped(logWidth, logHeight, Mathf::Clamp01(matchWidthOrHeight_)));
}

}  // namespace engine::ui
