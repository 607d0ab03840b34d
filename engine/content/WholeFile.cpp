#include "engine/content/WholeFile.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdint>
#include <cstring>
#include <utility>

namespace engine {

namespace {

// Closes the descriptor however the read ends.
class Descriptor {
 public:
  explicit Descriptor(int fd) : fd_(fd) {}
  ~Descriptor() {
    if (fd_ >= 0) ::close(fd_);
  }
  Descriptor(const Descriptor&) = delete;
  Descriptor& operator=(const Descriptor&) = delete;
  int get() const { return fd_; }

 private:
  int fd_;
};

// Reads into `buffer` until it is full or the file ends; the count read, or -1 on an error. A
// read ending at `expected` bytes is taken as the end: the size the file told, so no further
// read is spent to see it.
long ReadFully(int fd, char* buffer, std::size_t size, std::size_t expected) {
  std::size_t done = 0;
  while (done < size) {
    const ssize_t got = ::read(fd, buffer + done, size - done);
    if (got < 0 && errno == EINTR) continue;
    if (got < 0) return -1;
    if (got == 0) break;
    done += static_cast<std::size_t>(got);
    if (done == expected) break;
  }
  return static_cast<long>(done);
}

}  // namespace

std::optional<ReadBytes> ReadWholeFile(const std::filesystem::path& file, std::size_t limit) {
  const Descriptor fd(::open(file.c_str(), O_RDONLY | O_CLOEXEC));
  if (fd.get() < 0) return std::nullopt;
  struct stat status {};
  if (::fstat(fd.get(), &status) != 0) return std::nullopt;
  // The size told, and one byte more: a file that grew since is read on.
  const std::size_t told = status.st_size > 0 ? static_cast<std::size_t>(status.st_size) : 0;
  std::size_t capacity = std::min(told, limit) + (told < limit ? 1 : 0);
  ReadBytes bytes(capacity);
  std::size_t size = 0;
  for (;;) {
    const long got = ReadFully(fd.get(), bytes.data() + size, capacity - size, size == 0 ? told : SIZE_MAX);
    if (got < 0) return std::nullopt;
    size += static_cast<std::size_t>(got);
    if (size < capacity || size >= limit) break;
    // Full before the end: the file is longer than it said.
    const std::size_t grown = std::min(limit, std::max<std::size_t>(capacity * 2, 4096));
    ReadBytes larger(grown);
    std::memcpy(larger.data(), bytes.data(), size);
    bytes = std::move(larger);
    capacity = grown;
  }
  bytes.Shorten(size);
  return bytes;
}

}  // namespace engine
