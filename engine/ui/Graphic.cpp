/*
 * Builds and caches the vertices of a graphic. SetVerticesDirty flags the mesh and queues a handle
 * in a list kept per engine; RebuildMarkedMeshes works that list off, while mesh() rebuilds at
 * once if asked earlier. Either way RebuildMesh fills the vertices through PopulateMesh and then
 * lets the enabled effects change them in component order.
 */
#include "engine/ui/Graphic.h"

#include "engine/core/Engine.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/RectTransform.h"

namespace engine::ui {

RectTransform* Graphic::rectTransform() const { return GetComponent<RectTransform>(); }

Canvas* Graphic::canvas() const { return GetComponentInParent<Canvas>(true); }

float Graphic::EffectiveAlpha() const { return color.a * CanvasGroup::Effective(*gameObject()).alpha; }

namespace {
struct MarkedMeshes {
  std::vector<Handle<Graphic>> graphics;
};
MarkedMeshes& Marked() { return Engine::Current().Statics<MarkedMeshes>(); }
}  // namespace

const std::vector<UIVertex>& Graphic::mesh() {
  if (meshDirty_) RebuildMesh();
  return mesh_;
}

void Graphic::SetVerticesDirty() {
  // Only the change from clean to dirty queues the graphic, so repeated calls before a rebuild add
  // one handle.
  if (!meshDirty_) Marked().graphics.emplace_back(this);
  meshDirty_ = true;
}

void Graphic::RebuildMesh() {
  // Cleared first, so a change made while building marks the mesh again.
  meshDirty_ = false;
  mesh_.clear();
  PopulateMesh(mesh_);
  for (BaseMeshEffect* effect : GetComponents<BaseMeshEffect>()) {
    if (effect->enabled()) effect->ModifyMesh(mesh_);
  }
}

void Graphic::RebuildMarkedMeshes() {
  std::vector<Handle<Graphic>> marked;
  // Swapping the list out lets graphics marked during these rebuilds queue for the next pass
  // without disturbing the loop.
  marked.swap(Marked().graphics);
  for (const Handle<Graphic>& handle : marked) {
    Graphic* graphic = handle.Get();
    // The graphic may be gone by now, or already rebuilt through mesh().
    if (graphic && graphic->meshDirty_) graphic->RebuildMesh();
  }
}

void Graphic::PopulateMesh(std::vector<UIVertex>& vertices) const {
  const RectTransform* rt = rectTransform();
  if (!rt) return;
  const Rect r = rt->rect();
  AddQuad(vertices, r.min(), r.max(), Color32::FromColor(color));
}

void Graphic::AddQuad(std::vector<UIVertex>& vertices, Vector2 min, Vector2 max, Color32 tint) {
  const Vector2 corners[] = {{min.x, min.y}, {min.x, max.y}, {max.x, max.y}, {max.x, min.y}};
  const Vector2 uvs[] = {{0, 0}, {0, 1}, {1, 1}, {1, 0}};
  for (int i = 0; i < 4; ++i) {
    UIVertex v;
    v.position = Vector3(corners[i], 0.0f);
    v.color = tint;
    v.uv0 = Vector4(uvs[i], 0.0f, 0.0f);
    vertices.push_back(v);
  }
}

}  // namespace engine::ui
