#include "engine/content/ContentJson.h"

#include <algorithm>
#include <vector>

#include "engine/content/ContentError.h"

namespace engine {

namespace {

using Json = nlohmann::json;

// Builds the document like nlohmann's own parser, keeping the path to the value being read.
class StrictBuilder final : public nlohmann::json_sax<Json> {
 public:
  StrictBuilder(std::string_view text, const std::string& label) : text_(text), label_(label) {}

  Json Take() { return std::move(root_); }

  bool null() override { return Put(nullptr); }
  bool boolean(bool value) override { return Put(value); }
  bool number_integer(number_integer_t value) override { return Put(value); }
  bool number_unsigned(number_unsigned_t value) override { return Put(value); }
  bool number_float(number_float_t value, const string_t&) override { return Put(value); }
  bool string(string_t& value) override { return Put(std::move(value)); }
  bool binary(binary_t& value) override { return Put(Json::binary(std::move(value))); }
  bool start_object(std::size_t) override { return Open(Json::object()); }
  bool start_array(std::size_t) override { return Open(Json::array()); }
  bool end_object() override { return Close(); }
  bool end_array() override { return Close(); }

  bool key(string_t& key) override {
    Frame& frame = open_.back();
    frame.key = key;
    if (frame.value->contains(key)) Fail(Place() + ": key '" + key + "' is given twice");
    return true;
  }

  bool parse_error(std::size_t position, const std::string& token, const nlohmann::detail::exception& e) override {
    if (e.id == 406) {  // nlohmann's "number overflow"
      Fail("line " + std::to_string(LineAt(position)) + ", " + Place() + ": number out of range: " + token);
    }
    Fail(std::string("not valid JSON: ") + e.what());
  }

 private:
  struct Frame {
    Json* value;
    std::string key;  // the key being read, in a record
  };

  [[noreturn]] void Fail(const std::string& what) const { throw ContentError(label_ + ": " + what); }

  // Where the next value goes, as keys and indices from the top.
  std::string Place() const {
    std::string path;
    for (const Frame& frame : open_) {
      if (frame.value->is_array()) {
        // An open list's last element is the open container inside it; the innermost one's
        // next element is the value being read.
        const bool innermost = &frame == &open_.back();
        path += "[" + std::to_string(frame.value->size() - (innermost ? 0 : 1)) + "]";
      } else {
        if (!path.empty()) path += ".";
        path += frame.key;
      }
    }
    return path.empty() ? "at the top" : "at '" + path + "'";
  }

  int LineAt(std::size_t position) const {
    const auto end = text_.begin() + static_cast<std::ptrdiff_t>(std::min(position, text_.size()));
    return 1 + static_cast<int>(std::count(text_.begin(), end, '\n'));
  }

  // The slot the next value fills: the top, a record's current key or the end of a list.
  Json* Store(Json value) {
    if (open_.empty()) {
      root_ = std::move(value);
      return &root_;
    }
    Json& container = *open_.back().value;
    if (container.is_array()) {
      container.push_back(std::move(value));
      return &container.back();
    }
    Json& slot = container[open_.back().key];
    slot = std::move(value);
    return &slot;
  }

  bool Put(Json value) {
    Store(std::move(value));
    return true;
  }

  bool Open(Json container) {
    if (open_.size() >= static_cast<std::size_t>(kMaxContentDepth)) {
      Fail(Place() + ": nested deeper than " + std::to_string(kMaxContentDepth) + " levels");
    }
    // Containers only grow by their last element, so pointers to open ones stay valid.
    open_.push_back(Frame{Store(std::move(container)), {}});
    return true;
  }

  bool Close() {
    open_.pop_back();
    return true;
  }

  std::string_view text_;
  const std::string& label_;
  Json root_;
  std::vector<Frame> open_;
};

}  // namespace

namespace {

[[noreturn]] void FailTooLong(const std::string& label) {
  throw ContentError(label + ": longer than the " + std::to_string(kMaxContentFileBytes / (1024 * 1024)) +
                     " MiB a content file may have");
}

}  // namespace

std::string ReadContentText(std::istream& in, const std::string& label) {
  std::string text;
  char chunk[64 * 1024];
  while (in.read(chunk, sizeof chunk) || in.gcount() > 0) {
    text.append(chunk, static_cast<std::size_t>(in.gcount()));
    if (text.size() > kMaxContentFileBytes) FailTooLong(label);
  }
  return text;
}

std::optional<ReadBytes> ReadContentFile(const std::filesystem::path& path, const std::string& label) {
  std::optional<ReadBytes> text = ReadWholeFile(path, kMaxContentFileBytes + 1);
  if (text && text->size() > kMaxContentFileBytes) FailTooLong(label);
  return text;
}

Json ParseContentJson(std::string_view text, const std::string& label) {
  if (text.size() > kMaxContentFileBytes) FailTooLong(label);
  StrictBuilder builder(text, label);
  Json::sax_parse(text.begin(), text.end(), &builder);
  return builder.Take();
}

Json ParseContentJson(std::istream& in, const std::string& label) { return ParseContentJson(ReadContentText(in, label), label); }

}  // namespace engine
