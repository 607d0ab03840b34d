#pragma once
// A cache file written whole and checked when read: its bytes, then a checksum of them. A reader
// never sees half a file (it is written under another name, then renamed), and a damaged or cut
// file reads as nothing.

#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <system_error>

#include "engine/content/WholeFile.h"

namespace engine {

// The hash the checked files use, also for keys their callers put in them.
std::uint64_t CheckedFileHash(std::string_view bytes);

// The bytes before the checksum, when `file` can be read and its checksum matches them.
std::optional<ReadBytes> ReadCheckedFile(const std::filesystem::path& file);

// Keeps `bytes` in `file`, creating its folder; the error when it could not be written.
std::error_code WriteCheckedFile(const std::filesystem::path& file, std::string bytes);

}  // namespace engine
