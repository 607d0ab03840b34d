/*
 * Lets a mesh effect mark its object's graphic for rebuilding; without a graphic, nothing happens.
 */
#include "engine/ui/UiMesh.h"

#include "engine/ui/Graphic.h"

namespace engine::ui {

Graphic* BaseMeshEffect::graphic() const { return GetComponent<Graphic>(); }

void BaseMeshEffect::MarkGraphicDirty() const {
  if (Graphic* g = graphic()) g->SetVerticesDirty();
}

}  // namespace engine::ui
