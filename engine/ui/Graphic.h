#pragma once
// Something drawn in a canvas: a colour and whether pointer raycasts hit it. Draw order is
// hierarchy order inside its canvas (later siblings on top).

#include <memory>
#include <vector>

#include "engine/math/Color.h"
#include "engine/core/Component.h"
#include "engine/content/Fields.h"
#include "engine/render/Material.h"
#include "engine/ui/UiMesh.h"

namespace engine::ui {

class Canvas;
class RectTransform;

class Graphic : public Component {
  ENGINE_COMPONENT(Graphic)
 public:
  Color color = Color::White;
  bool raycastTarget = true;
  // Null: the default UI material.
  std::shared_ptr<Material> material;

  void Fields(FieldVisitor& f) override {
    f("color", color);
    f("raycastTarget", raycastTarget);
  }

  RectTransform* rectTransform() const;
  // The nearest canvas at or above this object.
  Canvas* canvas() const;
  // Colour alpha times the alpha of the canvas groups above.
  float EffectiveAlpha() const;

  // The vertices as drawn, mesh effects applied; built first when marked.
  const std::vector<UIVertex>& mesh();
  // Marks the mesh for a rebuild (at the end of the frame, or when it is next asked for).
  void SetVerticesDirty();
  bool verticesDirty() const { return meshDirty_; }
  // Builds the mesh now.
  void RebuildMesh();
  // Rebuilds every marked graphic of the current engine; the UI's end-of-frame hook.
  static void RebuildMarkedMeshes();

 protected:
  // Lays out the graphic's own vertices: one quad over its rect in its colour (bottom left, top
  // left, top right, bottom right); nothing without a rect.
  virtual void PopulateMesh(std::vector<UIVertex>& vertices) const;
  // The rect's four corners in that order, in `tint`.
  static void AddQuad(std::vector<UIVertex>& vertices, Vector2 min, Vector2 max, Color32 tint);

 private:
  std::vector<UIVertex> mesh_;
  bool meshDirty_ = true;
};

}  // namespace engine::ui
