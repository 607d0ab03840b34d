// A parsed-content cache file's body: whatever our reader takes must be what nlohmann's own CBOR
// reader gives for the same bytes, and must read back the same after writing it again (parsed
// text holds no NaN or infinity, which to_cbor writes as half floats the reader leaves alone).
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>
#include <vector>

#include "engine/content/CborRead.h"
#include "engine/content/ContentJson.h"

namespace {

constexpr int kDepth = engine::kMaxContentDepth;

// Dumps compare NaN and the kind of number as text, which == on Json does not.
std::string Text(const engine::Json& value) { return value.dump(-1, ' ', false, engine::Json::error_handler_t::replace); }

bool AllFinite(const engine::Json& value) {
  if (value.is_number_float()) return std::isfinite(value.get<double>());
  if (!value.is_structured()) return true;
  for (const engine::Json& item : value) {
    if (!AllFinite(item)) return false;
  }
  return true;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string_view bytes(reinterpret_cast<const char*>(data), size);
  const std::optional<engine::Json> ours = engine::ReadCbor(bytes, kDepth);
  if (!ours) return 0;
  const engine::Json theirs = engine::Json::from_cbor(data, data + size, true, false);
  if (theirs.is_discarded() || Text(theirs) != Text(*ours)) std::abort();
  if (!AllFinite(*ours)) return 0;
  const std::vector<std::uint8_t> again = engine::Json::to_cbor(*ours);
  const std::string_view againBytes(reinterpret_cast<const char*>(again.data()), again.size());
  const std::optional<engine::Json> reread = engine::ReadCbor(againBytes, kDepth);
  if (!reread || Text(*reread) != Text(*ours)) std::abort();
  return 0;
}
