#pragma once
// The vertices a UI graphic hands to the renderer, and the mesh effects that change them.
//
// A graphic builds its mesh when it is first asked for it and again after SetVerticesDirty()
// (the UI rebuilds marked graphics at the end of the frame): the graphic lays out its vertices,
// then every enabled mesh effect on its object changes them, in component order.

#include <vector>

#include "engine/core/Component.h"
#include "engine/math/Color.h"
#include "engine/math/Math.h"

namespace engine::ui {

class Graphic;

struct UIVertex {
  Vector3 position{0.0f};  // in the graphic's rect space
  Vector3 normal{0.0f, 0.0f, -1.0f};
  Vector4 tangent{1.0f, 0.0f, 0.0f, -1.0f};
  Color32 color{255, 255, 255, 255};
  Vector4 uv0{0.0f};
  Vector4 uv1{0.0f};
};

class BaseMeshEffect : public Component {
  ENGINE_COMPONENT(BaseMeshEffect)
 public:
  // Changes the graphic's vertices in place. Only called while the effect is enabled.
  virtual void ModifyMesh(std::vector<UIVertex>& vertices) { (void)vertices; }

  void OnEnable() override { MarkGraphicDirty(); }
  void OnDisable() override { MarkGraphicDirty(); }

  // The graphic on the same object, if any.
  Graphic* graphic() const;

 protected:
  void MarkGraphicDirty() const;
};

}  // namespace engine::ui
