#pragma once
// Named object layers (32 at most), read from the content's settings/Layers.json.

#include <array>
#include <cstdint>
#include <initializer_list>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>

namespace engine {

class Layers {
 public:
  static constexpr int kCount = 32;
  Layers();

  // Reads {"layers": ["Default", ...]}: the index in the list is the layer number. A missing
  // file keeps the built-in names; a broken one throws ContentError naming the file.
  void Load(const std::filesystem::path& file);

  // -1 when no layer has that name.
  int NameToLayer(std::string_view name) const;
  const std::string& LayerToName(int layer) const;
  // A mask with the bits of the named layers.
  std::uint32_t GetMask(std::initializer_list<std::string_view> names) const;

 private:
  std::array<std::string, kCount> names_;
};

}  // namespace engine
