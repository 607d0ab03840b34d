#pragma once
// Something drawn in the world with a material. Per-renderer overrides (a property block) set
// textures for this renderer only, leaving the shared material as it is.

#include <map>
#include <memory>
#include <string>
#include <string_view>

#include "engine/core/Component.h"
#include "engine/render/Material.h"
#include "engine/render/RenderTexture.h"

namespace engine {

class Renderer : public Component {
  ENGINE_COMPONENT(Renderer)
 public:
  std::shared_ptr<Material> sharedMaterial;  // null: the default material

  void SetOverrideTexture(std::string_view slot, std::shared_ptr<RenderTexture> texture) {
    overrideTextures_[std::string(slot)] = std::move(texture);
  }
  // The override when there is one, else the shared material's texture.
  std::shared_ptr<RenderTexture> GetTexture(std::string_view slot) const;
  bool HasOverride(std::string_view slot) const { return overrideTextures_.find(slot) != overrideTextures_.end(); }

 private:
  std::map<std::string, std::shared_ptr<RenderTexture>, std::less<>> overrideTextures_;
};

void RegisterRenderComponents();

}  // namespace engine
