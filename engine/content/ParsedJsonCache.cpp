#include "engine/content/ParsedJsonCache.h"

#include <algorithm>
#include <cstdint>
#include <string>
#include <vector>

#include <fmt/format.h>

#include "engine/content/CheckedFile.h"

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

// Builds the parsed value in place as nlohmann's DOM parser does, with less copying: lists are
// sized from the length the CBOR gives, strings and keys are moved in, and each record's keys go
// in at its end (the cache writes them in order; a key out of order still goes to its place).
class DomBuilder {
 public:
  DomBuilder(Json& root, std::size_t inputSize) : root_(root), inputSize_(inputSize) {}

  bool null() { return Add(nullptr); }
  bool boolean(bool value) { return Add(value); }
  bool number_integer(Json::number_integer_t value) { return Add(value); }
  bool number_unsigned(Json::number_unsigned_t value) { return Add(value); }
  bool number_float(Json::number_float_t value, const std::string&) { return Add(value); }
  bool string(std::string& value) { return Add(std::move(value)); }
  bool binary(Json::binary_t& value) { return Add(std::move(value)); }
  bool start_object(std::size_t) {
    Add(Json::value_t::object);
    stack_.push_back(last_);
    return true;
  }
  bool key(std::string& name) {
    Json::object_t& record = stack_.back()->get_ref<Json::object_t&>();
    const auto it = record.emplace_hint(record.end(), std::move(name), nullptr);
    it->second = nullptr;  // a key given twice keeps its last value, as the DOM parser does
    member_ = &it->second;
    return true;
  }
  bool end_object() {
    stack_.pop_back();
    return true;
  }
  bool start_array(std::size_t length) {
    Add(Json::value_t::array);
    // Each item takes at least a byte: a length beyond the input is not believed.
    if (length != static_cast<std::size_t>(-1)) last_->get_ref<Json::array_t&>().reserve(std::min(length, inputSize_));
    stack_.push_back(last_);
    return true;
  }
  bool end_array() {
    stack_.pop_back();
    return true;
  }
  bool parse_error(std::size_t, const std::string&, const nlohmann::detail::exception&) { return false; }

 private:
  template <class V>
  bool Add(V&& value) {
    if (stack_.empty()) {
      root_ = Json(std::forward<V>(value));
      last_ = &root_;
    } else if (stack_.back()->is_array()) {
      last_ = &stack_.back()->get_ref<Json::array_t&>().emplace_back(std::forward<V>(value));
    } else {
      *member_ = Json(std::forward<V>(value));
      last_ = member_;
    }
    return true;
  }

  Json& root_;
  std::size_t inputSize_;
  std::vector<Json*> stack_;  // the open records and lists, innermost last
  Json* member_ = nullptr;    // the record member whose key was read last
  Json* last_ = nullptr;      // the value added last
};

}  // namespace

std::filesystem::path ParsedJsonCache::FileOf(const std::filesystem::path& source) const {
  return folder_ / fmt::format("{:016x}.cbor", Hash(source.lexically_normal().string()));
}

std::optional<Json> ParsedJsonCache::Read(const std::filesystem::path& source, std::string_view text) const {
  const std::optional<std::string> contents = ReadCheckedFile(FileOf(source));
  if (!contents) return std::nullopt;
  const std::string_view body(*contents);
  if (body.size() < kHeaderSize || body.substr(0, kHeaderSize) != Header(text)) return std::nullopt;
  // Parsed into place: Json::from_cbor returns a copy of what it built.
  const std::string_view cbor = body.substr(kHeaderSize);
  Json parsed;
  DomBuilder builder(parsed, cbor.size());
  if (!Json::sax_parse(cbor, &builder, Json::input_format_t::cbor)) return std::nullopt;
  return parsed;
}

void ParsedJsonCache::Write(const std::filesystem::path& source, std::string_view text, const Json& parsed) const {
  std::string bytes = Header(text);
  Json::to_cbor(parsed, bytes);
  WriteCheckedFile(FileOf(source), std::move(bytes));  // a file not kept is parsed again next time
}

}  // namespace engine
