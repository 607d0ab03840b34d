#pragma once
// A content file's text as written, for changing a few values without touching the rest: where
// each value stands in the text, edits that replace or add values in place, and the compact
// layout ({"key": value, "list": [1, 2]}) in which the content files write new values.

#include <cstddef>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "engine/content/Fields.h"

namespace engine {

// One value of the text and where it stands: [begin, end) in bytes.
struct JsonSpanMember;

struct JsonSpan {
  enum class Kind { Object, Array, Scalar };
  Kind kind = Kind::Scalar;
  std::size_t begin = 0;
  std::size_t end = 0;
  std::vector<JsonSpanMember> members;  // a record's, in the order of the text
  std::vector<JsonSpan> items;          // a list's

  const JsonSpan* Member(std::string_view key) const;
};

// A record's member: its key and the span of its value.
struct JsonSpanMember {
  std::string first;
  JsonSpan second;
};

// The spans of a text that is valid JSON (read by ParseContentJson first; this does not check).
JsonSpan ScanJsonSpans(std::string_view text);

// A value in the content files' compact layout. A number that a float holds exactly is written
// as the float's shortest form (0.1, not 0.10000000149011612).
std::string DumpCompact(const Json& value);

// Edits of one text, applied together. Each names spans of the original text.
class JsonTextEdits {
 public:
  void Replace(const JsonSpan& value, std::string text);
  // Sets a record's member: replaces its value, or adds it after the last member.
  void SetMember(const JsonSpan& record, const std::string& key, std::string text);
  void Append(const JsonSpan& list, std::string text);
  bool empty() const { return edits_.empty(); }
  std::string Apply(std::string_view original) const;

 private:
  struct Edit {
    std::size_t begin;
    std::size_t end;
    std::string text;
  };
  void Insert(std::size_t at, std::string text) { edits_.push_back({at, at, std::move(text)}); }
  std::vector<Edit> edits_;  // in the order given; inserts at one place keep that order
};

// Writes into `edits` what turns `before` into `after` at `place` (a span that holds `before`'s
// meaning, if not its form): only the parts that differ, recursing into records and into lists
// of unchanged length; whatever else differs is written whole.
void PatchJson(const JsonSpan& place, const Json& before, const Json& after, JsonTextEdits& edits);

}  // namespace engine
