#pragma once
// Which pairs of layers interact. Every pair does unless the layer settings file lists it under
// "ignore":
//
//   {"layers": ["Default", ..., "Worker", "WorkerFull"],
//    "ignore": [["Worker", "WorkerFull"], ["Enemy", "Enemy"]]}

#include <array>
#include <cstdint>
#include <filesystem>

#include "engine/core/Layers.h"

namespace engine {

class LayerMatrix {
 public:
  LayerMatrix();

  // Reads the optional "ignore" list of a layer settings file, naming layers as `layers` knows
  // them. A missing file or list leaves every pair interacting; a malformed list or an unknown
  // layer name throws ContentError naming the file.
  static LayerMatrix Load(const std::filesystem::path& file, const Layers& layers);

  // Layers outside 0..31 interact with everything. Inline: the trigger pass asks for every pair.
  bool Interacts(int a, int b) const {
    if (!IsLayer(a) || !IsLayer(b)) return true;
    return (masks_[static_cast<std::size_t>(a)] >> b) & 1u;
  }
  void SetIgnore(int a, int b, bool ignore);
  // The layers that interact with `layer`, as a bit mask.
  std::uint32_t InteractingMask(int layer) const;

 private:
  static bool IsLayer(int layer) { return layer >= 0 && layer < Layers::kCount; }

  std::array<std::uint32_t, Layers::kCount> masks_;
};

}  // namespace engine
