#include "engine/content/CborRead.h"

#include <cstdint>
#include <cstring>
#include <string>
#include <tuple>
#include <utility>

namespace engine {

namespace {

class CborReader {
 public:
  CborReader(std::string_view bytes, int maxDepth) : at_(bytes.data()), end_(bytes.data() + bytes.size()), maxDepth_(maxDepth) {}

  bool AtEnd() const { return at_ == end_; }

  // Reads one value, made in place by `place(arguments)` (which returns the value it made), so that
  // no value is made twice and moved: false when the bytes do not hold one.
  template <class Place>
  bool Value(int depth, Place&& place) {
    if (at_ == end_) return false;
    const std::uint8_t head = static_cast<std::uint8_t>(*at_++);
    const std::uint8_t major = head >> 5;
    if (major == 7) return Simple(head & 0x1f, place);
    std::uint64_t argument = 0;
    if (!Argument(head & 0x1f, argument)) return false;
    switch (major) {
      case 0:
        place(static_cast<Json::number_unsigned_t>(argument));
        return true;
      case 1:
        // to_cbor writes only what fits a signed whole number here.
        if (argument > static_cast<std::uint64_t>(INT64_MAX)) return false;
        place(static_cast<Json::number_integer_t>(-1) - static_cast<Json::number_integer_t>(argument));
        return true;
      case 3: {
        if (argument > Left()) return false;
        place(std::string_view(at_, static_cast<std::size_t>(argument)));
        at_ += argument;
        return true;
      }
      case 4:
        // Made from the kind: Json::array() goes through an initializer list, a cost per list.
        return depth < maxDepth_ && List(argument, place(Json::value_t::array), depth + 1);
      case 5:
        return depth < maxDepth_ && Record(argument, place(Json::value_t::object), depth + 1);
      default:  // byte strings and tags: to_cbor writes them only for binary values
        return false;
    }
  }

 private:
  std::size_t Left() const { return static_cast<std::size_t>(end_ - at_); }

  // The big-endian number of `size` bytes that follows.
  bool BigEndian(std::size_t size, std::uint64_t& value) {
    if (Left() < size) return false;
    value = 0;
    for (std::size_t i = 0; i < size; ++i) value = (value << 8) | static_cast<std::uint8_t>(at_[i]);
    at_ += size;
    return true;
  }

  // The length or number a head's low five bits give, in place or in the bytes after it.
  bool Argument(std::uint8_t low, std::uint64_t& value) {
    if (low < 24) {
      value = low;
      return true;
    }
    if (low > 27) return false;  // lists and strings of no given length are not written
    return BigEndian(std::size_t{1} << (low - 24), value);
  }

  template <class Place>
  bool Simple(std::uint8_t low, Place& place) {
    std::uint64_t bits = 0;
    switch (low) {
      case 20:
        place(false);
        return true;
      case 21:
        place(true);
        return true;
      case 22:
        place(nullptr);
        return true;
      case 26: {
        if (!BigEndian(4, bits)) return false;
        const auto narrow = static_cast<std::uint32_t>(bits);
        float value = 0;
        std::memcpy(&value, &narrow, sizeof(value));
        place(static_cast<Json::number_float_t>(value));
        return true;
      }
      case 27: {
        if (!BigEndian(8, bits)) return false;
        double value = 0;
        std::memcpy(&value, &bits, sizeof(value));
        place(value);
        return true;
      }
      default:  // half floats (written for NaN and infinities only, which no text holds) and the rest
        return false;
    }
  }

  bool List(std::uint64_t length, Json& out, int depth) {
    // Each item takes at least a byte: a longer list than the bytes left is not believed.
    if (length > Left()) return false;
    Json::array_t& items = out.get_ref<Json::array_t&>();
    items.reserve(static_cast<std::size_t>(length));
    for (std::uint64_t i = 0; i < length; ++i) {
      const bool read = Value(depth, [&items](auto made) -> Json& { return items.emplace_back(made); });
      if (!read) return false;
    }
    return true;
  }

  bool Record(std::uint64_t length, Json& out, int depth) {
    Json::object_t& members = out.get_ref<Json::object_t&>();
    for (std::uint64_t i = 0; i < length; ++i) {
      if (at_ == end_ || (static_cast<std::uint8_t>(*at_) >> 5) != 3) return false;
      std::uint64_t keyLength = 0;
      if (!Argument(static_cast<std::uint8_t>(*at_++) & 0x1f, keyLength) || keyLength > Left()) return false;
      const std::string_view key(at_, static_cast<std::size_t>(keyLength));
      at_ += keyLength;
      // Keys were written in order, so each goes in at the end; one given twice keeps its last
      // value, as nlohmann's reader does.
      const bool read = Value(depth, [&members, key](auto made) -> Json& {
        const std::size_t before = members.size();
        Json& value = members.emplace_hint(members.end(), std::piecewise_construct, std::forward_as_tuple(key),
                                           std::forward_as_tuple(made))->second;
        if (members.size() == before) value = Json(made);
        return value;
      });
      if (!read) return false;
    }
    return true;
  }

  const char* at_;
  const char* end_;
  int maxDepth_;
};

}  // namespace

std::optional<Json> ReadCbor(std::string_view bytes, int maxDepth) {
  CborReader reader(bytes, maxDepth);
  std::optional<Json> value;
  if (!reader.Value(0, [&value](auto made) -> Json& { return value.emplace(made); }) || !reader.AtEnd()) {
    return std::nullopt;
  }
  return value;
}

}  // namespace engine
