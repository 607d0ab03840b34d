#pragma once
// Plain records to and from JSON text, for values kept in the preferences store or in files.
//
// A record lists its fields once with ENGINE_RECORD (inside the struct) or ENGINE_RECORD_OUTSIDE
// (at namespace scope of the struct's namespace), so that text written by an older build (with
// fewer fields) still loads and the missing fields keep their defaults:
//
//   struct ColonyProgress {
//     int level = 1;
//     float bestTime = 0.0f;
//     std::vector<std::string> unlockedAnts;
//     ENGINE_RECORD(ColonyProgress, level, bestTime, unlockedAnts)
//   };
//
// The record must be default-constructible: a missing field takes its value from a
// default-constructed record (its member initialisers), not from the default passed to
// FromJsonText. Unknown fields in the text are ignored.
//
// Reading is all or nothing: text that is not JSON, is empty, is not an object, or has a field
// of the wrong type yields the caller's default (or false from TryFromJsonText) and never throws.
// Numbers follow nlohmann's rules: a number field accepts any JSON number or a boolean and
// converts it (3.7 reads as 3 into an int), so only strings, arrays, objects and null count as
// the wrong type there; and so does a number the field's type cannot hold (1e300 for an int or a
// float, -1.5 for an unsigned).

#include <nlohmann/json.hpp>

#include <cmath>
#include <cstdint>
#include <exception>
#include <limits>
#include <map>
#include <stdexcept>
#include <string>
#include <string_view>
#include <type_traits>
#include <utility>
#include <vector>

namespace engine {

// nlohmann's conversions, except that a number goes into a field only when the field's type holds
// it: nlohmann would cast a fraction into a whole number unchecked, and a double too large for a
// float into infinity.
template <class T, class = void>
struct RecordSerializer : nlohmann::adl_serializer<T> {};

template <class T>
struct RecordSerializer<T, std::enable_if_t<std::is_integral_v<T> && !std::is_same_v<T, bool>>>
    : nlohmann::adl_serializer<T> {
  using nlohmann::adl_serializer<T>::to_json;
  template <class Json>
  static void from_json(const Json& j, T& value) {
    if (!j.is_number_float()) {
      nlohmann::adl_serializer<T>::from_json(j, value);
      return;
    }
    const double number = j.template get<double>();
    // Both ends are powers of two, so exact as doubles.
    const double lowest = static_cast<double>(std::numeric_limits<T>::lowest());
    const double beyond = static_cast<double>(std::numeric_limits<T>::max() / 2 + 1) * 2.0;
    if (!(number >= lowest && number < beyond)) throw std::out_of_range("number beyond a whole-number field");
    value = static_cast<T>(number);
  }
};

template <class T>
struct RecordSerializer<T, std::enable_if_t<std::is_floating_point_v<T>>> : nlohmann::adl_serializer<T> {
  using nlohmann::adl_serializer<T>::to_json;
  template <class Json>
  static void from_json(const Json& j, T& value) {
    nlohmann::adl_serializer<T>::from_json(j, value);
    // 1e300 into a float would read as infinity, which is written back as null, which no longer
    // reads: one save would lose the whole record.
    if (!std::isfinite(value)) throw std::out_of_range("number beyond a floating-point field");
  }
};

// The JSON of records: nlohmann's, with the conversions above.
using RecordJson = nlohmann::basic_json<std::map, std::vector, std::string, bool, std::int64_t, std::uint64_t, double,
                                        std::allocator, RecordSerializer>;

// Compact JSON text. Strings that are not valid UTF-8 have the bad bytes replaced by U+FFFD
// rather than throwing.
template <class T>
std::string ToJsonText(const T& record) {
  return RecordJson(record).dump(-1, ' ', false, RecordJson::error_handler_t::replace);
}

// Reads a record from text into out. On failure returns false and leaves out untouched.
template <class T>
bool TryFromJsonText(std::string_view text, T& out) {
  const RecordJson json = RecordJson::parse(text, nullptr, /*allow_exceptions=*/false);
  if (json.is_discarded()) return false;
  try {
    T parsed = json.template get<T>();
    out = std::move(parsed);
    return true;
  } catch (const std::exception&) {
    // Not an object, a wrong-typed field (RecordJson::type_error), a number beyond its field,
    // or a record's own from_json refusing.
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

// The conversions of a record's fields; see the top of the file.
#define ENGINE_RECORD(Type, ...)                                                                      \
  friend void to_json(::engine::RecordJson& nlohmann_json_j, const Type& nlohmann_json_t) {           \
    NLOHMANN_JSON_EXPAND(NLOHMANN_JSON_PASTE(NLOHMANN_JSON_TO, __VA_ARGS__))                          \
  }                                                                                                   \
  friend void from_json(const ::engine::RecordJson& nlohmann_json_j, Type& nlohmann_json_t) {         \
    const Type nlohmann_json_default_obj{};                                                           \
    NLOHMANN_JSON_EXPAND(NLOHMANN_JSON_PASTE(NLOHMANN_JSON_FROM_WITH_DEFAULT, __VA_ARGS__))           \
  }

#define ENGINE_RECORD_OUTSIDE(Type, ...)                                                              \
  inline void to_json(::engine::RecordJson& nlohmann_json_j, const Type& nlohmann_json_t) {           \
    NLOHMANN_JSON_EXPAND(NLOHMANN_JSON_PASTE(NLOHMANN_JSON_TO, __VA_ARGS__))                          \
  }                                                                                                   \
  inline void from_json(const ::engine::RecordJson& nlohmann_json_j, Type& nlohmann_json_t) {         \
    const Type nlohmann_json_default_obj{};                                                           \
    NLOHMANN_JSON_EXPAND(NLOHMANN_JSON_PASTE(NLOHMANN_JSON_FROM_WITH_DEFAULT, __VA_ARGS__))           \
  }
