#pragma once
// The tile cache's floor layers kept in a file, so that a start with the same floors and build
// settings skips rasterizing them (nearly all of a mesh build). A file holds the layers built for
// one key, a hash of everything they are built from, and a checksum; beside them, the mesh tiles
// the first flush built from those layers, with a key of the obstacles carved then, so a start
// carving the same obstacles skips building the tiles too. A missing file, one of another key, or
// a damaged one reads as nothing: the caller builds the layers and writes them anew. The cache
// only saves time; it never changes the mesh.

#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

namespace engine::nav {

using LayerData = std::vector<unsigned char>;

// A hash of the bytes added, for naming and checking what a cache file holds.
class CacheKey {
 public:
  template <class T>
  void Add(const T* values, std::size_t count) {
    bytes_.append(reinterpret_cast<const char*>(values), count * sizeof(T));
  }
  template <class T>
  void Add(const T& value) {
    Add(&value, 1);
  }
  std::uint64_t Value() const;

 private:
  std::string bytes_;
};

// The mesh tiles of the first flush, in the order they were added to the mesh.
struct FirstMesh {
  std::uint64_t key = 0;  // of the obstacles carved, and the mesh build; 0 when none is kept
  std::vector<LayerData> tiles;
};

struct LayerCacheContents {
  std::vector<LayerData> layers;
  FirstMesh firstMesh;
};

class NavLayerCache {
 public:
  // The file for `key` in `folder`.
  NavLayerCache(const std::filesystem::path& folder, std::uint64_t key);

  using Contents = LayerCacheContents;

  const std::filesystem::path& file() const { return file_; }
  // The layers in the file, in the order written, and the first mesh kept beside them; nothing
  // when the file is missing, holds another key, or fails its checks.
  std::optional<Contents> Read() const;
  // Writes the file whole under another name, then renames it, so no reader sees half a file.
  // A folder that cannot be written is warned about, and false; the mesh is then built at every
  // start.
  bool Write(const std::vector<LayerData>& layers, const FirstMesh& firstMesh = {}) const;

 private:
  std::filesystem::path file_;
  std::uint64_t key_;
};

}  // namespace engine::nav
