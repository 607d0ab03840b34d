/*
 * Stores a body followed by its 8-byte checksum, and gives the body back only when the two agree.
 * Failed reads give an empty result and failed writes an error code, so a caller can treat the
 * file as absent and make it again.
 */
#include "engine/content/CheckedFile.h"

#include <unistd.h>

#include <cstdint>
#include <cstring>
#include <fstream>

#include <fmt/format.h>
#include <xxhash.h>

namespace engine {

// XXH3 takes a cache file in a tenth of the instructions std::hash needs; a file written with
// another hash fails its checksum and is written anew.
std::uint64_t CheckedFileHash(std::string_view bytes) { return XXH3_64bits(bytes.data(), bytes.size()); }

std::optional<ReadBytes> ReadCheckedFile(const std::filesystem::path& file) {
  std::optional<ReadBytes> contents = ReadWholeFile(file, SIZE_MAX);
  if (!contents) return std::nullopt;
  std::uint64_t checksum = 0;
  // Without this check the subtraction below would wrap around for a file shorter than its
  // checksum.
  if (contents->size() < sizeof(checksum)) return std::nullopt;
  const std::size_t bodySize = contents->size() - sizeof(checksum);
  std::memcpy(&checksum, contents->data() + bodySize, sizeof(checksum));
  contents->Shorten(bodySize);
  if (checksum != CheckedFileHash(*contents)) return std::nullopt;
  return contents;
}

std::error_code WriteCheckedFile(const std::filesystem::path& file, std::string bytes) {
  const std::uint64_t checksum = CheckedFileHash(bytes);
  bytes.append(reinterpret_cast<const char*>(&checksum), sizeof(checksum));

  std::error_code error;
  std::filesystem::create_directories(file.parent_path(), error);
  std::filesystem::path temporary = file;
  // The process id keeps two processes from writing to one temporary file, and staying in the
  // target's folder lets the rename replace the file in one step.
  temporary += fmt::format(".{}.tmp", ::getpid());
  if (!error) {
    std::ofstream out(temporary, std::ios::binary | std::ios::trunc);
    out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
    // Closing flushes the buffer, so a late write error shows before the rename.
    out.close();
    if (!out) error = std::make_error_code(std::errc::io_error);
  }
  if (!error) std::filesystem::rename(temporary, file, error);
  if (error) {
    std::error_code ignored;
    std::filesystem::remove(temporary, ignored);
  }
  return error;
}

}  // namespace engine
