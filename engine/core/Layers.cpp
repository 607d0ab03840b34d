/*
 * Maps layer names to numbers from 0 to 31 and back, and packs named layers into a mask with one
 * bit per number. The built-in names hold until a settings file replaces the whole table.
 */
#include "engine/core/Layers.h"

#include <fstream>
#include <nlohmann/json.hpp>

#include "engine/content/ContentError.h"
#include "engine/content/ParsedJsonCache.h"

namespace engine {

Layers::Layers() {
  names_[0] = "Default";
  names_[1] = "TransparentFX";
  names_[2] = "Ignore Raycast";
  names_[4] = "Water";
  names_[5] = "UI";
}

void Layers::Load(const std::filesystem::path& file) {
  std::ifstream in(file);
  if (!in) return;
  const nlohmann::json doc = ReadContentJson(in, file, file.string());
  const auto it = doc.find("layers");
  if (it == doc.end() || !it->is_array() || it->size() > kCount) {
    throw ContentError(file.string() + ": field 'layers': expected a list of at most 32 names");
  }
  // Filled apart and copied at the end, so a bad entry that throws leaves the old names in place.
  // Slots that are null or past the list's end become unnamed, built-in ones too.
  std::array<std::string, kCount> names{};
  for (std::size_t i = 0; i < it->size(); ++i) {
    const auto& entry = (*it)[i];
    if (entry.is_null()) continue;
    if (!entry.is_string()) throw ContentError(file.string() + ": field 'layers[" + std::to_string(i) + "]': expected a name");
    names[i] = entry.get<std::string>();
  }
  names_ = names;
}

int Layers::NameToLayer(std::string_view name) const {
  for (int i = 0; i < kCount; ++i) {
    // Unnamed slots are passed over, so an empty name gives -1.
    if (!names_[static_cast<std::size_t>(i)].empty() && names_[static_cast<std::size_t>(i)] == name) return i;
  }
  return -1;
}

const std::string& Layers::LayerToName(int layer) const {
  static const std::string empty;
  if (layer < 0 || layer >= kCount) return empty;
  return names_[static_cast<std::size_t>(layer)];
}

std::uint32_t Layers::GetMask(std::initializer_list<std::string_view> names) const {
  std::uint32_t mask = 0;
  for (std::string_view name : names) {
    const int layer = NameToLayer(name);
    // Unknown names add no bit. With the built-in names, "Default" and "UI" give 1 | 32 = 33.
    if (layer >= 0) mask |= 1u << layer;
  }
  return mask;
}

}  // namespace engine
