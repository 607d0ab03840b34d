/*
 * Looks up material properties by name across separate float, colour and texture maps, falling
 * back to a default when a name was never set.
 */
#include "engine/render/Material.h"

#include "engine/render/RenderTexture.h"

namespace engine {

// Tests for an entry, not its value: a texture set to null still counts, though GetTexture returns
// null for it.
bool Material::HasProperty(std::string_view name) const {
  return floats_.find(name) != floats_.end() || colors_.find(name) != colors_.end() ||
         textures_.find(name) != textures_.end();
}

float Material::GetFloat(std::string_view name) const {
  const auto it = floats_.find(name);
  return it == floats_.end() ? 0.0f : it->second;
}

Color Material::GetColor(std::string_view name) const {
  const auto it = colors_.find(name);
  if (it != colors_.end()) return it->second;
  return name == kMainColor ? Color::White : Color::Clear;
}

std::shared_ptr<RenderTexture> Material::GetTexture(std::string_view name) const {
  const auto it = textures_.find(name);
  return it == textures_.end() ? nullptr : it->second;
}

}  // namespace engine
