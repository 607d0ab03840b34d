#pragma once
// Canvases: the roots of UI trees. A root canvas in a screen-space mode covers the screen; its
// scale factor (from a CanvasScaler on the same object, else 1) turns canvas units into pixels.
// Canvases draw by sortingOrder (higher on top; equal orders by hierarchy order, later on top);
// a nested canvas draws inside its parent unless it sets overrideSorting. A screen-space canvas
// writes its local pose, so keep it a root object (or under parents at the world origin).

#include "engine/core/Component.h"
#include "engine/content/Fields.h"
#include "engine/ui/UiTypes.h"

namespace engine::ui {

class RectTransform;

class Canvas : public Component {
  ENGINE_COMPONENT(Canvas)
 public:
  // There is no camera model yet: ScreenSpaceCamera canvases behave like overlays, and
  // WorldSpace canvases are neither driven by the screen nor hit by pointer raycasts.
  enum class RenderMode { ScreenSpaceOverlay, ScreenSpaceCamera, WorldSpace };

  RenderMode renderMode() const { return renderMode_; }
  void SetRenderMode(RenderMode mode);
  int sortingOrder = 0;
  bool overrideSorting = false;  // nested canvases only
  bool pixelPerfect = false;     // kept for the renderer

  void Fields(FieldVisitor& f) override;
  void Awake() override;
  void OnEnable() override;
  void OnDisable() override;
  void OnDestroy() override;

  // No enabled-or-not Canvas above it.
  bool isRootCanvas() const;
  Canvas* rootCanvas() const;
  // Pixels per canvas unit: the root canvas's scaler decides.
  float scaleFactor() const;
  // What this canvas's own scaler gives, without looking up: scaleFactor() of a root canvas
  // that covers the screen.
  float ownScaleFactor() const;
  // The order this canvas draws at: its own for roots and override canvases, else its parent's.
  int renderOrder() const;

  // Rebuilds the layouts that changed and places every enabled RectTransform (unless nothing a
  // placement reads changed since the last time). The engine does this before the UI reads input
  // and at the end of each frame.
  static void ForceUpdateCanvases();

 private:
  RenderMode renderMode_ = RenderMode::ScreenSpaceOverlay;
};

class CanvasScaler : public Component {
  ENGINE_COMPONENT(CanvasScaler)
 public:
  enum class ScaleMode { ConstantPixelSize, ScaleWithScreenSize };
  enum class ScreenMatchMode { MatchWidthOrHeight, Expand, Shrink };

  // Each setter, and the scaler's enabling, disabling and going, count as a change of what
  // placements read.
  ScaleMode uiScaleMode() const { return uiScaleMode_; }
  void SetUiScaleMode(ScaleMode mode);
  float scaleFactor() const { return scaleFactor_; }  // ConstantPixelSize
  void SetScaleFactor(float factor);
  Vector2 referenceResolution() const { return referenceResolution_; }
  void SetReferenceResolution(Vector2 resolution);
  ScreenMatchMode screenMatchMode() const { return screenMatchMode_; }
  void SetScreenMatchMode(ScreenMatchMode mode);
  // 0 scales with the width, 1 with the height, in between blends them logarithmically.
  float matchWidthOrHeight() const { return matchWidthOrHeight_; }
  void SetMatchWidthOrHeight(float match);

  void Fields(FieldVisitor& f) override;
  void OnEnable() override;
  void OnDisable() override;
  void OnDestroy() override;

  // Pixels per canvas unit for the current UiScreen size.
  float CurrentScaleFactor() const;

 private:
  ScaleMode uiScaleMode_ = ScaleMode::ConstantPixelSize;
  float scaleFactor_ = 1.0f;
  Vector2 referenceResolution_{1080.0f, 1920.0f};
  ScreenMatchMode screenMatchMode_ = ScreenMatchMode::MatchWidthOrHeight;
  float matchWidthOrHeight_ = 0.0f;
};

// Lets pointer raycasts hit the graphics whose nearest canvas carries it.
class GraphicRaycaster : public Component {
  ENGINE_COMPONENT(GraphicRaycaster)
 public:
  bool ignoreReversedGraphics = true;  // graphics turned away from the screen are not hit

  void Fields(FieldVisitor& f) override { f("ignoreReversedGraphics", ignoreReversedGraphics); }
};

}  // namespace engine::ui

ENGINE_ENUM(engine::ui::Canvas::RenderMode, "ScreenSpaceOverlay", "ScreenSpaceCamera", "WorldSpace");
ENGINE_ENUM(engine::ui::CanvasScaler::ScaleMode, "ConstantPixelSize", "ScaleWithScreenSize");
ENGINE_ENUM(engine::ui::CanvasScaler::ScreenMatchMode, "MatchWidthOrHeight", "Expand", "Shrink");
