#include "engine/content/ParsedJsonCache.h"

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <string>
#include <utility>
#include <vector>

#include <fmt/format.h>

#include "engine/content/CborRead.h"
#include "engine/content/CheckedFile.h"
#include "engine/content/ContentJson.h"
#include "engine/core/Engine.h"

namespace engine {

namespace {

// Names the file layout; a new layout gets a new name, so old files read as another format.
constexpr char kMagic[8] = {'A', 'C', 'J', 'S', 'O', 'N', 'C', '1'};
// The magic, then the text's size and hash; after them the CBOR.
constexpr std::size_t kHeaderSize = sizeof(kMagic) + 2 * sizeof(std::uint64_t);

std::uint64_t Hash(std::string_view bytes) { return CheckedFileHash(bytes); }

template <class T>
void Append(std::string& out, const T& value) {
  out.append(reinterpret_cast<const char*>(&value), sizeof(T));
}

std::string Header(std::string_view text) {
  std::string header(kMagic, sizeof(kMagic));
  Append(header, static_cast<std::uint64_t>(text.size()));
  Append(header, Hash(text));
  return header;
}

// True when lexically_normal would give `text` back unchanged: no part of it empty (a doubled or
// leading double separator), "." or "..". Building the normal form takes its parts apart, which
// costs more than the rest of finding the file.
bool IsLexicallyNormal(std::string_view text) {
  std::size_t at = 0;
  if (!text.empty() && text[0] == '/') {
    if (text.size() > 1 && text[1] == '/') return false;
    at = 1;
  }
  while (at < text.size()) {
    std::size_t end = text.find('/', at);
    if (end == std::string_view::npos) end = text.size();
    const std::string_view part = text.substr(at, end - at);
    if (part.empty() || part == "." || part == "..") return false;
    at = end + 1;
  }
  return true;
}

}  // namespace

std::filesystem::path ParsedJsonCache::FileOf(const std::filesystem::path& source) const {
  const std::string& text = source.native();
  const std::uint64_t key = IsLexicallyNormal(text) ? Hash(text) : Hash(source.lexically_normal().string());
  return folder_ / fmt::format("{:016x}.cbor", key);
}

std::optional<Json> ParsedJsonCache::Read(const std::filesystem::path& source, std::string_view text) const {
  const std::optional<ReadBytes> contents = ReadCheckedFile(FileOf(source));
  if (!contents) return std::nullopt;
  const std::string_view body(*contents);
  if (body.size() < kHeaderSize || body.substr(0, kHeaderSize) != Header(text)) return std::nullopt;
  return ReadCbor(body.substr(kHeaderSize), kMaxContentDepth);
}

void ParsedJsonCache::Write(const std::filesystem::path& source, std::string_view text, const Json& parsed) const {
  std::string bytes = Header(text);
  Json::to_cbor(parsed, bytes);
  const std::filesystem::path file = FileOf(source);
  // A file not kept is parsed again next time.
  if (!WriteCheckedFile(file, std::move(bytes))) RemoveOldest(file);
}

void ParsedJsonCache::RemoveOldest(const std::filesystem::path& kept) const {
  namespace fs = std::filesystem;
  std::vector<std::pair<fs::file_time_type, fs::path>> files;
  std::error_code error;
  for (fs::directory_iterator it(folder_, error), end; !error && it != end; it.increment(error)) {
    // Only cache files: another process's file being written (".tmp") is left to it.
    if (it->path().extension() != ".cbor" || it->path() == kept) continue;
    std::error_code timeError;
    const fs::file_time_type written = it->last_write_time(timeError);
    if (!timeError) files.emplace_back(written, it->path());
  }
  if (files.size() < keptFiles_) return;  // with the one just written: at most the kept count
  // Down to three quarters, so that a full folder is not walked again at every write.
  const std::size_t remove = std::min(files.size(), files.size() + 1 - keptFiles_ * 3 / 4);
  std::partial_sort(files.begin(), files.begin() + static_cast<std::ptrdiff_t>(remove), files.end());
  for (std::size_t i = 0; i < remove; ++i) {
    std::error_code ignored;  // one another process removed first is gone all the same
    fs::remove(files[i].second, ignored);
  }
}

Json ReadContentJson(std::istream& in, const std::filesystem::path& source, const std::string& label) {
  return ReadContentJson(ReadContentText(in, label), source, label);
}

Json ReadContentJson(std::string_view text, const std::filesystem::path& source, const std::string& label) {
  const Engine* engine = Engine::TryCurrent();
  if (!engine || engine->options().cacheRoot.empty()) return ParseContentJson(text, label);
  const ParsedJsonCache cache(engine->options().cacheRoot / "content");
  if (std::optional<Json> parsed = cache.Read(source, text)) return std::move(*parsed);
  Json parsed = ParseContentJson(text, label);
  cache.Write(source, text, parsed);
  return parsed;
}

}  // namespace engine
