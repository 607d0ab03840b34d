#pragma once
// Plain records to and from JSON text, for values kept in the preferences store or in files.
//
// A record lists its fields once with nlohmann's *_WITH_DEFAULT macros, so that text written by
// an older build (with fewer fields) still loads and the missing fields keep their defaults:
//
//   struct ColonyProgress {
//     int level = 1;
//     float bestTime = 0.0f;
//     std::vector<std::string> unlockedAnts;
//     NLOHMANN_DEFINE_TYPE_INTRUSIVE_WITH_DEFAULT(ColonyProgress, level, bestTime, unlockedAnts)
//   };
//
// or, outside the struct, at namespace scope of the struct's namespace:
//
//   NLOHMANN_DEFINE_TYPE_NON_INTRUSIVE_WITH_DEFAULT(ColonyProgress, level, bestTime, unlockedAnts)
//
// The record must be default-constructible: a missing field takes its value from a
// default-constructed record (its member initialisers), not from the default passed to
// FromJsonText. Unknown fields in the text are ignored.
//
// Reading is all or nothing: text that is not JSON, is empty, is not an object, or has a field
// of the wrong type yields the caller's default (or false from TryFromJsonText) and never throws.
// Numbers follow nlohmann's rules: a number field accepts any JSON number or a boolean and
// converts it (3.7 reads as 3 into an int), so only strings, arrays, objects and null count as
// the wrong type there.

#include <nlohmann/json.hpp>

#include <exception>
#include <string>
#include <string_view>
#include <utility>

namespace engine {

// Compact JSON text. Strings that are not valid UTF-8 have the bad bytes replaced by U+FFFD
// rather than throwing.
template <class T>
std::string ToJsonText(const T& record) {
  return nlohmann::json(record).dump(-1, ' ', false, nlohmann::json::error_handler_t::replace);
}

// Reads a record from text into out. On failure returns false and leaves out untouched.
template <class T>
bool TryFromJsonText(std::string_view text, T& out) {
  const nlohmann::json json = nlohmann::json::parse(text, nullptr, /*allow_exceptions=*/false);
  if (json.is_discarded()) return false;
  try {
    T parsed = json.template get<T>();
    out = std::move(parsed);
    return true;
  } catch (const std::exception&) {
    // Not an object, a wrong-typed field (nlohmann::json::type_error), or a record's own
    // from_json refusing.
    return false;
  }
}

// Reads a record from text, or returns defaultValue when the text cannot be read as one.
template <class T>
T FromJsonText(std::string_view text, const T& defaultValue) {
  T out = defaultValue;
  TryFromJsonText(text, out);
  return out;
}

}  // namespace engine
