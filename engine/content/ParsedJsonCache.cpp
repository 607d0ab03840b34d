#include "engine/content/ParsedJsonCache.h"

#include <cstdint>
#include <string>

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

}  // namespace

std::filesystem::path ParsedJsonCache::FileOf(const std::filesystem::path& source) const {
  return folder_ / fmt::format("{:016x}.cbor", Hash(source.lexically_normal().string()));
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
  WriteCheckedFile(FileOf(source), std::move(bytes));  // a file not kept is parsed again next time
}

Json ReadContentJson(std::istream& in, const std::filesystem::path& source, const std::string& label) {
  const std::string text = ReadContentText(in, label);
  const Engine* engine = Engine::TryCurrent();
  if (!engine || engine->options().cacheRoot.empty()) return ParseContentJson(text, label);
  const ParsedJsonCache cache(engine->options().cacheRoot / "content");
  if (std::optional<Json> parsed = cache.Read(source, text)) return std::move(*parsed);
  Json parsed = ParseContentJson(text, label);
  cache.Write(source, text, parsed);
  return parsed;
}

}  // namespace engine
