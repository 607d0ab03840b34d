/*
 * Resolves a slot's texture from this renderer's overrides before the shared material, and
 * registers the render component types.
 */
#include "engine/render/Renderer.h"

#include "engine/core/ComponentType.h"
#include "engine/render/MeshRenderer.h"

namespace engine {

std::shared_ptr<RenderTexture> Renderer::GetTexture(std::string_view slot) const {
  const auto it = overrideTextures_.find(slot);
  // A null override is returned too, so it hides the shared material's texture.
  if (it != overrideTextures_.end()) return it->second;
  return sharedMaterial ? sharedMaterial->GetTexture(slot) : nullptr;
}

void RegisterRenderComponents() {
  ComponentTypes::Register<Renderer>();
  ComponentTypes::Register<MeshRenderer>();
}

}  // namespace engine
