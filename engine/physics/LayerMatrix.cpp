/*
 * Keeps one 32-bit row per layer, in which a set bit means the two layers interact, and clears
 * bits for the pairs listed in the settings file. Load passes each pair through SetIgnore, which
 * writes both layers' rows, so a lookup in either direction needs just one row.
 */
#include "engine/physics/LayerMatrix.h"

#include <fstream>
#include <nlohmann/json.hpp>
#include <string>
#include <vector>

#include "engine/content/ContentError.h"
#include "engine/content/ParsedJsonCache.h"

namespace engine {

LayerMatrix::LayerMatrix() { masks_.fill(0xFFFFFFFFu); }

LayerMatrix LayerMatrix::Load(const std::filesystem::path& file, const Layers& layers) {
  LayerMatrix matrix;
  std::ifstream in(file);
  if (!in) return matrix;
  const nlohmann::json doc = ReadContentJson(in, file, file.string());
  if (!doc.is_object()) return matrix;
  const auto list = doc.find("ignore");
  if (list == doc.end()) return matrix;
  if (!list->is_array()) throw ContentError(file.string() + ": field 'ignore': expected a list of layer name pairs");
  std::size_t index = 0;
  for (const auto& pair : *list) {
    const std::string where = file.string() + ": field 'ignore[" + std::to_string(index++) + "]'";
    if (!pair.is_array() || pair.size() != 2) throw ContentError(where + ": expected a pair of layer names");
    std::vector<int> ends;
    for (const auto& end : pair) {
      if (!end.is_string()) throw ContentError(where + ": expected a pair of layer names");
      const auto name = end.get<std::string>();
      ends.push_back(layers.NameToLayer(name));
      // Stop here on a negative index: SetIgnore returns silently for one, and the misnamed pair
      // would go on interacting.
      if (ends.back() < 0) throw ContentError(where + ": unknown layer '" + name + "'");
    }
    matrix.SetIgnore(ends[0], ends[1], true);
  }
  return matrix;
}

void LayerMatrix::SetIgnore(int a, int b, bool ignore) {
  if (!IsLayer(a) || !IsLayer(b)) return;
  auto& rowA = masks_[static_cast<std::size_t>(a)];
  auto& rowB = masks_[static_cast<std::size_t>(b)];
  if (ignore) {
    // Ignoring 3 and 5 clears bit 5 of row 3 and bit 3 of row 5; for a layer paired with itself
    // both lines clear the same bit.
    rowA &= ~(1u << b);
    rowB &= ~(1u << a);
  } else {
    rowA |= 1u << b;
    rowB |= 1u << a;
  }
}

std::uint32_t LayerMatrix::InteractingMask(int layer) const {
  return IsLayer(layer) ? masks_[static_cast<std::size_t>(layer)] : 0xFFFFFFFFu;
}

}  // namespace engine
