/*
 * Changes a few values in a JSON text while the bytes around them stay as they were. A scanner
 * walks the text once and returns a tree of byte ranges. PatchJson walks that tree alongside the
 * values before and after, and queues an edit where they differ, with new values written in the
 * compact layout. The queued edits hold offsets into the scanned text, so Apply must be given that
 * same text.
 */
#include "engine/content/JsonText.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <stdexcept>

namespace engine {

// Searches in text order. The pointer leads into this span's own members, so it lasts only as long
// as they are unchanged; null means no such key.
const JsonSpan* JsonSpan::Member(std::string_view key) const {
  for (const auto& [name, value] : members) {
    if (name == key) return &value;
  }
  return nullptr;
}

namespace {

// A recursive descent with one cursor, at_, shared by all nesting levels: each nested Value()
// leaves it just past the value it read, where the enclosing list or record goes on.
class SpanScanner {
 public:
  explicit SpanScanner(std::string_view text) : text_(text) {}

  JsonSpan Value() {
    SkipSpace();
    JsonSpan span;
    span.begin = at_;
    const char c = Peek();
    if (c == '{') {
      span.kind = JsonSpan::Kind::Object;
      ++at_;
      if (!Close('}')) {
        do {
          SkipSpace();
          const std::size_t keyBegin = at_;
          SkipString();
          // Parsed rather than copied, so that a key written with escapes compares equal to the
          // decoded key given to Member.
          std::string key = Json::parse(text_.substr(keyBegin, at_ - keyBegin)).get<std::string>();
          SkipSpace();
          Expect(':');
          span.members.push_back({std::move(key), Value()});
          SkipSpace();
        } while (Next(','));
        Expect('}');
      }
    } else if (c == '[') {
      span.kind = JsonSpan::Kind::Array;
      ++at_;
      if (!Close(']')) {
        do {
          span.items.push_back(Value());
          SkipSpace();
        } while (Next(','));
        Expect(']');
      }
    } else if (c == '"') {
      SkipString();
    } else {
      while (at_ < text_.size() && std::string_view(",]} \t\r\n").find(text_[at_]) == std::string_view::npos) ++at_;
    }
    // A scalar other than a string stops before a comma, closing bracket or whitespace, so "12 ,"
    // gives a span of two bytes.
    span.end = at_;
    return span;
  }

 private:
  char Peek() const {
    if (at_ >= text_.size()) throw std::invalid_argument("JSON text ends early");
    return text_[at_];
  }
  void SkipSpace() {
    while (at_ < text_.size() && std::string_view(" \t\r\n").find(text_[at_]) != std::string_view::npos) ++at_;
  }
  // A backslash is stepped over together with the character after it, so an escaped quote does not
  // end the string. If that step passes the end of the text, the next Peek throws.
  void SkipString() {
    Expect('"');
    while (Peek() != '"') at_ += Peek() == '\\' ? 2 : 1;
    ++at_;
  }
  void Expect(char c) {
    if (Peek() != c) throw std::invalid_argument(std::string("JSON text: expected '") + c + "'");
    ++at_;
  }
  bool Next(char c) {
    if (at_ < text_.size() && text_[at_] == c) {
      ++at_;
      return true;
    }
    return false;
  }
  bool Close(char c) {
    SkipSpace();
    return Next(c);
  }

  std::string_view text_;
  std::size_t at_ = 0;
};

std::string DumpNumber(const Json& value) {
  if (!value.is_number_float()) return value.dump();
  const double d = value.get<double>();
  const auto f = static_cast<float>(d);
  // A double equal to its float takes the short form below: 0.10000000149011612 becomes 0.1.
  // Others keep the library's own digits.
  if (!std::isfinite(d) || static_cast<double>(f) != d) return value.dump();
  char buffer[32];
  const auto result = std::to_chars(buffer, buffer + sizeof buffer, f);
  std::string text(buffer, result.ptr);
  // to_chars writes 3.0f as "3", which would read back as an integer; the suffix keeps it a
  // floating-point number.
  if (text.find_first_of(".e") == std::string::npos) text += ".0";
  return text;
}

}  // namespace

JsonSpan ScanJsonSpans(std::string_view text) { return SpanScanner(text).Value(); }

std::string DumpCompact(const Json& value) {
  if (value.is_object()) {
    std::string text = "{";
    for (const auto& [key, member] : value.items()) {
      if (text.size() > 1) text += ", ";
      text += Json(key).dump() + ": " + DumpCompact(member);
    }
    return text + "}";
  }
  if (value.is_array()) {
    std::string text = "[";
    for (const Json& item : value) {
      if (text.size() > 1) text += ", ";
      text += DumpCompact(item);
    }
    return text + "]";
  }
  if (value.is_number()) return DumpNumber(value);
  return value.dump();
}

void JsonTextEdits::Replace(const JsonSpan& value, std::string text) { edits_.push_back({value.begin, value.end, std::move(text)}); }

void JsonTextEdits::SetMember(const JsonSpan& record, const std::string& key, std::string text) {
  if (const JsonSpan* member = record.Member(key)) {
    Replace(*member, std::move(text));
    return;
  }
  const std::string member = Json(key).dump() + ": " + text;
  // After existing members, the new one goes directly behind the last value, so any line break
  // before the closing brace stays behind it.
  if (record.members.empty()) Insert(record.begin + 1, member);
  else Insert(record.members.back().second.end, ", " + member);
}

void JsonTextEdits::Append(const JsonSpan& list, std::string text) {
  if (list.items.empty()) Insert(list.begin + 1, std::move(text));
  else Insert(list.items.back().end, ", " + text);
}

std::string JsonTextEdits::Apply(std::string_view original) const {
  // From the end, so earlier places keep their offsets; inserts at one place in the order given.
  std::vector<std::size_t> order(edits_.size());
  for (std::size_t i = 0; i < order.size(); ++i) order[i] = i;
  // With X and then Y inserted at offset 5, Y is applied first and X then lands in front of it,
  // giving XY.
  std::stable_sort(order.begin(), order.end(), [this](std::size_t a, std::size_t b) {
    if (edits_[a].begin != edits_[b].begin) return edits_[a].begin > edits_[b].begin;
    return a > b;
  });
  std::string text(original);
  for (const std::size_t i : order) text.replace(edits_[i].begin, edits_[i].end - edits_[i].begin, edits_[i].text);
  return text;
}

void PatchJson(const JsonSpan& place, const Json& before, const Json& after, JsonTextEdits& edits) {
  if (before == after) return;
  if (place.kind == JsonSpan::Kind::Object && before.is_object() && after.is_object()) {
    for (const auto& [key, value] : after.items()) {
      const auto old = before.find(key);
      if (old != before.end() && *old == value) continue;
      const JsonSpan* member = place.Member(key);
      // The text may lack a member that `before` has, or hold one that it lacks; SetMember covers
      // both by adding or replacing.
      if (member && old != before.end()) PatchJson(*member, *old, value, edits);
      else edits.SetMember(place, key, DumpCompact(value));
    }
    return;
  }
  // Equal lengths let index i mean the same element in all three, so [1, 2, 3] to [1, 5, 3] edits
  // only the 2.
  if (place.kind == JsonSpan::Kind::Array && before.is_array() && after.is_array() && before.size() == after.size() &&
      place.items.size() == after.size()) {
    for (std::size_t i = 0; i < after.size(); ++i) PatchJson(place.items[i], before[i], after[i], edits);
    return;
  }
  edits.Replace(place, DumpCompact(after));
}

}  // namespace engine
