#include "engine/content/ParsedJsonCache.h"

#include <unistd.h>

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <fstream>
#include <functional>
#include <string>
#include <system_error>

#include <fmt/format.h>

namespace engine {

namespace {

// Names the file layout; a new layout gets a new name, so old files read as another format.
constexpr char kMagic[8] = {'A', 'C', 'J', 'S', 'O', 'N', 'C', '1'};
// The magic, then the text's size and hash; after them the CBOR, then a checksum of all before.
constexpr std::size_t kHeaderSize = sizeof(kMagic) + 2 * sizeof(std::uint64_t);

std::uint64_t Hash(std::string_view bytes) { return std::hash<std::string_view>{}(bytes); }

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
  std::ifstream in(FileOf(source), std::ios::binary | std::ios::ate);
  if (!in) return std::nullopt;
  std::string contents(static_cast<std::size_t>(std::max<std::streamoff>(in.tellg(), 0)), '\0');
  in.seekg(0);
  if (!in.read(contents.data(), static_cast<std::streamsize>(contents.size()))) return std::nullopt;
  const std::string_view bytes(contents);
  if (bytes.size() < kHeaderSize + sizeof(std::uint64_t)) return std::nullopt;
  const std::string_view body = bytes.substr(0, bytes.size() - sizeof(std::uint64_t));
  std::uint64_t checksum = 0;
  std::memcpy(&checksum, bytes.data() + body.size(), sizeof(checksum));
  if (checksum != Hash(body) || body.substr(0, kHeaderSize) != Header(text)) return std::nullopt;
  // Parsed into place: Json::from_cbor returns a copy of what it built.
  Json parsed;
  nlohmann::detail::json_sax_dom_parser<Json> builder(parsed, /*allow_exceptions_=*/false);
  if (!Json::sax_parse(body.substr(kHeaderSize), &builder, Json::input_format_t::cbor) || parsed.is_discarded()) {
    return std::nullopt;
  }
  return parsed;
}

void ParsedJsonCache::Write(const std::filesystem::path& source, std::string_view text, const Json& parsed) const {
  std::string bytes = Header(text);
  Json::to_cbor(parsed, bytes);
  Append(bytes, Hash(bytes));

  // Written whole under another name, then renamed, so no reader sees half a file.
  const std::filesystem::path file = FileOf(source);
  std::filesystem::path temporary = file;
  temporary += fmt::format(".{}.tmp", ::getpid());
  std::error_code error;
  std::filesystem::create_directories(folder_, error);
  if (!error) {
    std::ofstream out(temporary, std::ios::binary | std::ios::trunc);
    out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
    out.close();
    if (!out) error = std::make_error_code(std::errc::io_error);
  }
  if (!error) std::filesystem::rename(temporary, file, error);
  if (error) std::filesystem::remove(temporary, error);
}

}  // namespace engine
