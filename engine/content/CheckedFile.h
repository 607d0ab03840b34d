#pragma once
// A cache file written whole and checked when read: its bytes, then a checksum of them. A reader
// never sees half a file (it is written under another name, then renamed), and a damaged or cut
// file reads as nothing.

#include <cstdint>
#include <filesystem>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <system_error>

namespace engine {

// The hash the checked files use, also for keys their callers put in them.
std::uint64_t CheckedFileHash(std::string_view bytes);

// Bytes read from a file, held in a buffer that was not cleared before the read filled it.
class ReadBytes {
 public:
  explicit ReadBytes(std::size_t size) : data_(std::make_unique_for_overwrite<char[]>(size)), size_(size) {}
  char* data() { return data_.get(); }
  std::size_t size() const { return size_; }
  void Shorten(std::size_t size) { size_ = size < size_ ? size : size_; }
  operator std::string_view() const { return {data_.get(), size_}; }

 private:
  std::unique_ptr<char[]> data_;
  std::size_t size_;
};

// The bytes before the checksum, when `file` can be read and its checksum matches them.
std::optional<ReadBytes> ReadCheckedFile(const std::filesystem::path& file);

// Keeps `bytes` in `file`, creating its folder; the error when it could not be written.
std::error_code WriteCheckedFile(const std::filesystem::path& file, std::string bytes);

}  // namespace engine
