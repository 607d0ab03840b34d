#pragma once
// A file read whole into one buffer of its size: one open, one size query and, for a file that
// stays as long as it said, one read. No stream, no stream buffer, no chunk copied twice.

#include <cstddef>
#include <filesystem>
#include <memory>
#include <optional>
#include <string_view>

namespace engine {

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

// The bytes of `file`, at most `limit` of them; nothing when it cannot be opened or read. A file
// longer than `limit` gives its first `limit` bytes.
std::optional<ReadBytes> ReadWholeFile(const std::filesystem::path& file, std::size_t limit);

}  // namespace engine
