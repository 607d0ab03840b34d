/*
 * Reads and writes colours by name, with the main colour in its own field and the rest in a map,
 * and registers the mesh renderer's component type.
 */
#include "engine/render/MeshRenderer.h"

#include "engine/core/ComponentType.h"

namespace engine {

void Material::SetColor(std::string_view name, const Color& value) {
  if (name == kMainColor) {
    color = value;
    return;
  }
  if (const auto it = others_.find(name); it != others_.end()) {
    it->second = value;
  } else {
    others_.emplace(std::string(name), value);
  }
}

Color Material::GetColor(std::string_view name) const {
  if (name == kMainColor) return color;
  const auto it = others_.find(name);
  return it == others_.end() ? Color::White : it->second;
}

void RegisterRenderComponents() { ComponentTypes::Register<MeshRenderer>(); }

}  // namespace engine
