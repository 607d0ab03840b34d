#pragma once
// Reads back what Json::to_cbor writes, straight from a buffer: nlohmann's own reader takes
// strings a character at a time, which was most of the cost of a cache read. Only what to_cbor
// writes for a parsed text is read (whole and fractional numbers, strings, lists, records with
// text keys, true, false, null); anything else, a cut buffer or bytes left over read as nothing.

#include <optional>
#include <string_view>

#include "engine/content/Fields.h"

namespace engine {

// The value `bytes` holds, as Json::from_cbor gives it, or nothing when it is not one value of
// the kinds above, at most `maxDepth` lists and records deep.
std::optional<Json> ReadCbor(std::string_view bytes, int maxDepth);

}  // namespace engine
