#pragma once
// Content files' parsed form kept in a cache folder (as CBOR), so a start that reads an unchanged
// file skips parsing its text. Each source file has one cache file, holding a key of the text it
// was parsed from: a missing file, one of another text, or a damaged one reads as nothing, and
// the caller parses the text and writes the file anew. Only text that parsed without error is
// kept, so every error in a file is still found, and named, by the text's parse. The cache only
// saves time; what it gives back equals what the text parses to. A folder holding more files than
// it keeps loses its oldest ones at the next write (each path ever read has its own file, so a
// folder shared by many checkouts or test runs would otherwise only grow).

#include <cstddef>
#include <filesystem>
#include <iosfwd>
#include <optional>
#include <string>
#include <string_view>

#include "engine/content/Fields.h"

namespace engine {

class ParsedJsonCache {
 public:
  static constexpr std::size_t kKeptFiles = 512;

  explicit ParsedJsonCache(std::filesystem::path folder, std::size_t keptFiles = kKeptFiles)
      : folder_(std::move(folder)), keptFiles_(keptFiles) {}

  // What `source`, holding `text`, parsed to, when the cache holds it for this text.
  std::optional<Json> Read(const std::filesystem::path& source, std::string_view text) const;
  // Keeps `parsed` as what `source`, holding `text`, parses to. A folder that cannot be written
  // keeps nothing, silently: the file is then parsed at every read. When the folder then holds
  // more than its kept count of cache files, the oldest written go, down to three quarters of it.
  void Write(const std::filesystem::path& source, std::string_view text, const Json& parsed) const;

  // The cache file of `source`.
  std::filesystem::path FileOf(const std::filesystem::path& source) const;

 private:
  void RemoveOldest(const std::filesystem::path& kept) const;

  std::filesystem::path folder_;
  std::size_t keptFiles_;
};

// The content text `in` holds, read from `source`, parsed as ParseContentJson parses it (errors
// named by `label`): taken from the current engine's cache when that holds it for this text, else
// parsed and kept there. Without an engine or a cache folder it is parsed.
Json ReadContentJson(std::istream& in, const std::filesystem::path& source, const std::string& label);
// The same for the text already read from `source`.
Json ReadContentJson(std::string_view text, const std::filesystem::path& source, const std::string& label);

}  // namespace engine
