/*
 * Turns a mesh build's blobs into one file body and back. The body holds the magic, the key, the
 * layer blobs, the first mesh's key and its tile blobs, and Read takes them in exactly the order
 * Write appends them, so a change to one needs the same change to the other. Integers are stored
 * as they lie in memory. Whatever does not match makes Read return nothing, while a failed Write
 * costs no more than a warning.
 */
#include "engine/navigation/NavLayerCache.h"

#include <cstring>
#include <string_view>
#include <system_error>

#include <fmt/format.h>

#include "engine/content/CheckedFile.h"
#include "engine/core/Log.h"

namespace engine::nav {

namespace {

// Names the file layout; a new layout gets a new name, so old files read as another format.
constexpr char kMagic[8] = {'A', 'C', 'N', 'A', 'V', 'L', 'Y', '2'};
// Magic, key and layer count: 8 + 8 + 4 = 20 bytes, which even a body without layers has.
constexpr std::size_t kHeaderSize = sizeof(kMagic) + sizeof(std::uint64_t) + sizeof(std::uint32_t);

// Copies the value's raw bytes, so T must be trivially copyable.
template <class T>
void Append(std::string& out, const T& value) {
  out.append(reinterpret_cast<const char*>(&value), sizeof(T));
}

// Reads a T at `at` and moves past it; false when the bytes end first.
template <class T>
bool Take(std::string_view bytes, std::size_t& at, T& value) {
  // `at` never passes the end, so the subtraction cannot wrap.
  if (bytes.size() - at < sizeof(T)) return false;
  std::memcpy(&value, bytes.data() + at, sizeof(T));
  at += sizeof(T);
  return true;
}

// Blobs of 3 and 5 bytes take 4 + (4 + 3) + (4 + 5) = 20 bytes.
void AppendBlobs(std::string& out, const std::vector<LayerData>& blobs) {
  Append(out, static_cast<std::uint32_t>(blobs.size()));
  for (const LayerData& blob : blobs) {
    Append(out, static_cast<std::uint32_t>(blob.size()));
    out.append(reinterpret_cast<const char*>(blob.data()), blob.size());
  }
}

// A count, then each blob's size and bytes; false when the bytes end first.
bool TakeBlobs(std::string_view bytes, std::size_t& at, std::vector<LayerData>& blobs) {
  std::uint32_t count = 0;
  if (!Take(bytes, at, count)) return false;
  for (std::uint32_t i = 0; i < count; ++i) {
    std::uint32_t size = 0;
    // The size is checked against the bytes left before the blob is copied, so a wrong size cannot
    // make the copy run past the end.
    if (!Take(bytes, at, size) || bytes.size() - at < size) return false;
    const auto* first = reinterpret_cast<const unsigned char*>(bytes.data() + at);
    blobs.emplace_back(first, first + size);
    at += size;
  }
  return true;
}

}  // namespace

std::uint64_t CacheKey::Value() const { return CheckedFileHash(bytes_); }

// The key is padded to 16 hex digits: key 255 gives layers-00000000000000ff.bin.
NavLayerCache::NavLayerCache(const std::filesystem::path& folder, std::uint64_t key)
    : file_(folder / fmt::format("layers-{:016x}.bin", key)), key_(key) {}

std::optional<NavLayerCache::Contents> NavLayerCache::Read() const {
  const std::optional<ReadBytes> contents = ReadCheckedFile(file_);
  if (!contents) return std::nullopt;
  const std::string_view body(*contents);
  if (body.size() < kHeaderSize || body.substr(0, sizeof(kMagic)) != std::string_view(kMagic, sizeof(kMagic))) {
    return std::nullopt;
  }
  std::size_t at = sizeof(kMagic);
  std::uint64_t key = 0;
  Contents read;
  // The key is compared before any blob is copied, so a file renamed to another key is turned down
  // early. The last test refuses bytes left over after the tiles.
  if (!Take(body, at, key) || key != key_ || !TakeBlobs(body, at, read.layers) ||
      !Take(body, at, read.firstMesh.key) || !TakeBlobs(body, at, read.firstMesh.tiles) || at != body.size()) {
    return std::nullopt;
  }
  return read;
}

bool NavLayerCache::Write(const std::vector<LayerData>& layers, const FirstMesh& firstMesh) const {
  // The length is given because kMagic has no terminating zero.
  std::string bytes(kMagic, sizeof(kMagic));
  Append(bytes, key_);
  AppendBlobs(bytes, layers);
  Append(bytes, firstMesh.key);
  AppendBlobs(bytes, firstMesh.tiles);

  const std::error_code error = WriteCheckedFile(file_, std::move(bytes));
  if (!error) return true;
  Log::WarningF("Navigation: cannot keep the mesh's floor layers in '{}' ({}); they are built again at every start",
                file_.string(), error.message());
  return false;
}

}  // namespace engine::nav
