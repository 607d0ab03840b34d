#pragma once
// Designer JSON, read strictly. Besides what is not JSON at all, it refuses what nlohmann would
// either abort on or pass silently: a number too large for a double (1e999), nesting deeper than
// kMaxContentDepth (the readers walk content recursively), and a key given twice in one record
// (which would otherwise keep the last without a word). A file longer than kMaxContentFileBytes
// is refused before it is parsed, so no count or text in it can be larger.

#include <cstddef>
#include <filesystem>
#include <istream>
#include <optional>
#include <nlohmann/json.hpp>
#include <string>
#include <string_view>

#include "engine/content/WholeFile.h"

namespace engine {

inline constexpr int kMaxContentDepth = 256;
// The shipped files are under 100 KiB.
inline constexpr std::size_t kMaxContentFileBytes = 16 * 1024 * 1024;

// The whole text of a content file; throws ContentError naming `label` when it is longer than
// kMaxContentFileBytes, having read no more than that.
std::string ReadContentText(std::istream& in, const std::string& label);

// The whole text of the content file at `path`, or nothing when it cannot be opened or read;
// throws as ReadContentText does when it is too long.
std::optional<ReadBytes> ReadContentFile(const std::filesystem::path& path, const std::string& label);

// Throws ContentError naming `label` and the place: the path of keys and indices inside the file
// ("objects[0].components[1].fields.count") and, where the reader knows it, the line.
nlohmann::json ParseContentJson(std::string_view text, const std::string& label);
nlohmann::json ParseContentJson(std::istream& in, const std::string& label);

}  // namespace engine
