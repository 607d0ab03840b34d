#pragma once
// A renderer of a named mesh. `materials` are this renderer's own material instances (tinting one
// changes this renderer only); `sharedMaterial` is the material it shares with others.

#include <string>
#include <vector>

#include "engine/content/Fields.h"
#include "engine/render/Material.h"
#include "engine/render/Renderer.h"

namespace engine {

class MeshRenderer : public Renderer {
  ENGINE_COMPONENT(MeshRenderer)
 public:
  std::string mesh;                 // the mesh's name ("Cube")
  std::vector<Material> materials;  // one per sub-mesh

  void Fields(FieldVisitor& f) override {
    Renderer::Fields(f);
    f("mesh", mesh);
    f("materials", materials);
  }
};

}  // namespace engine
