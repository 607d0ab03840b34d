#pragma once
// Designer JSON, read strictly. Besides what is not JSON at all, it refuses what nlohmann would
// either abort on or pass silently: a number too large for a double (1e999), nesting deeper than
// kMaxContentDepth (the readers walk content recursively), and a key given twice in one record
// (which would otherwise keep the last without a word).

#include <istream>
#include <nlohmann/json.hpp>
#include <string>
#include <string_view>

namespace engine {

inline constexpr int kMaxContentDepth = 256;

// Throws ContentError naming `label` and the place: the path of keys and indices inside the file
// ("objects[0].components[1].fields.count") and, where the reader knows it, the line.
nlohmann::json ParseContentJson(std::string_view text, const std::string& label);
nlohmann::json ParseContentJson(std::istream& in, const std::string& label);

}  // namespace engine
