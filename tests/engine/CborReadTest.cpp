// Our reader of the parsed-content cache's CBOR against nlohmann's: the same values of the same
// kinds for whatever to_cbor writes of a parsed text, and nothing for bytes it does not write.
#include <gtest/gtest.h>

#include <cstdint>
#include <ostream>
#include <string>
#include <vector>

#include "engine/content/CborRead.h"
#include "engine/content/ContentJson.h"

namespace engine {
namespace {

// Equal values of equal kinds all the way down (Json's == takes 1, 1u and 1.0 as one value).
bool SameKinds(const Json& a, const Json& b) {
  // nlohmann keeps signed, unsigned and floating numbers as separate types, so this line already
  // tells 1, 1u and 1.0 apart.
  if (a.type() != b.type()) return false;
  if (a.is_array()) {
    if (a.size() != b.size()) return false;
    for (std::size_t i = 0; i < a.size(); ++i) {
      if (!SameKinds(a[i], b[i])) return false;
    }
    return true;
  }
  if (a.is_object()) {
    if (a.size() != b.size()) return false;
    // The sizes are equal, so walking both records in step cannot run past the end of the second.
    for (auto ai = a.begin(), bi = b.begin(); ai != a.end(); ++ai, ++bi) {
      if (ai.key() != bi.key() || !SameKinds(ai.value(), bi.value())) return false;
    }
    return true;
  }
  // Values without children are compared as text, which also tells -0.0 from 0.0; == would take
  // them as equal.
  return a.dump() == b.dump();
}

std::string Cbor(const Json& value) {
  std::string bytes;
  Json::to_cbor(value, bytes);
  return bytes;
}

// Built from a range, so zero bytes are kept; a string made from a literal would end at the first
// one.
std::string Bytes(std::initializer_list<std::uint8_t> bytes) { return std::string(bytes.begin(), bytes.end()); }

struct TextCase {
  const char* what;
  const char* text;
};

// GoogleTest finds this by the argument's namespace and prints the row's name in a failure instead
// of its raw bytes.
void PrintTo(const TextCase& row, std::ostream* os) { *os << row.what; }

class CborReadTextTest : public ::testing::TestWithParam<TextCase> {};

// Every length form of numbers, strings, lists and records, both float widths.
TEST_P(CborReadTextTest, ReadsWhatNlohmannReads) {
  const Json parsed = Json::parse(GetParam().text);
  const std::string bytes = Cbor(parsed);
  const auto read = ReadCbor(bytes, kMaxContentDepth);
  ASSERT_TRUE(read);
  // Checked twice: against nlohmann's reading of the same bytes, and against the parsed text, so
  // that a loss in writing would show as well.
  EXPECT_TRUE(SameKinds(*read, Json::from_cbor(bytes))) << read->dump();
  EXPECT_TRUE(SameKinds(*read, parsed)) << read->dump();
}

// The whole numbers sit on both sides of the points where CBOR needs more bytes: up to 23 fits in
// the first byte, 24 takes one more, 256 two, 65536 four and 4294967296 eight. Negatives are
// stored as -1 - n, so their first step lies between -24 and -25. Among the fractions, 0.5 fits a
// 32-bit float exactly, while 16777217.0 is one past what its 24-bit mantissa can hold and needs
// 64 bits.
INSTANTIATE_TEST_SUITE_P(
    Table, CborReadTextTest,
    ::testing::Values(
        TextCase{"plain values", R"([null, true, false, 0, 23, 24, 255, 256, 65535, 65536, 4294967295, 4294967296,
                                  18446744073709551615])"},
        TextCase{"negative numbers", R"([-1, -24, -25, -256, -257, -65536, -65537, -4294967296, -4294967297,
                                  -9223372036854775808])"},
        TextCase{"fractions", R"([0.5, -0.0, 0.1, 1e300, -2.5e-310, 16777217.0, 3.4028234663852886e38, 1.0])"},
        TextCase{"strings", R"(["", "a", "K\u00f6nigin \"A\" \u0000 end",
                                  "a string of twenty-four.", "a string longer than two hundred and fifty-five bytes, so that its length takes two bytes: aaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaa"])"},
        TextCase{"records", R"({"": {}, "b": {"z": 1, "a": [2]}, "a": [], "\u00e4": null})"},
        TextCase{"a scalar at the top", R"("just this")"}));

TEST(CborReadTest, ReadsLongListsAndRecords) {
  Json list = Json::array();
  Json record = Json::object();
  // More than 65535 entries, so the counts of both the list and the record need four bytes.
  for (int i = 0; i < 70000; ++i) {
    list.push_back(i % 3 == 0 ? Json(i) : Json(std::to_string(i)));
    record[std::to_string(i)] = i;
  }
  const Json value = {{"list", list}, {"record", record}};
  const std::string bytes = Cbor(value);
  const auto read = ReadCbor(bytes, kMaxContentDepth);
  ASSERT_TRUE(read);
  EXPECT_TRUE(SameKinds(*read, Json::from_cbor(bytes)));
  // Plain == here, not SameKinds: the numbers made from an int above are of the signed kind, while
  // non-negative ones read from CBOR are unsigned.
  EXPECT_EQ(*read, value);
}

// Bytes to_cbor never writes but a reader must take as nlohmann's does: keys out of order go in
// their place, and a key given twice keeps its last value, whatever kind either one is.
TEST(CborReadTest, ReadsRecordsOfUnorderedOrRepeatedKeysAsNlohmannDoes) {
  const std::string rows[] = {
      Bytes({0xa3, 0x61, 'b', 0x01, 0x61, 'a', 0x02, 0x61, 'c', 0x03}),               // b, a, c
      Bytes({0xa3, 0x61, 'b', 0x01, 0x61, 'a', 0x02, 0x61, 'b', 0x81, 0x03}),         // b twice: a number, then a list
      Bytes({0xa2, 0x61, 'a', 0xa1, 0x61, 'x', 0x01, 0x61, 'a', 0x63, 'e', 'n', 'd'}),  // a record, then a text
      Bytes({0xa2, 0x61, 'a', 0x61, 'x', 0x61, 'a', 0xf6}),                          // a text, then null
  };
  for (const std::string& bytes : rows) {
    const auto read = ReadCbor(bytes, kMaxContentDepth);
    ASSERT_TRUE(read);
    // nlohmann's reading is the expected result, so the rows need none written by hand.
    EXPECT_TRUE(SameKinds(*read, Json::from_cbor(bytes))) << read->dump();
  }
}

// A list inside a list, depth levels in all: the innermost empty one counts as the first, so
// Nested(3) is [[[]]].
Json Nested(int depth) {
  Json value = Json::array();
  for (int i = 1; i < depth; ++i) value = Json::array({value});
  return value;
}

TEST(CborReadTest, ReadsContentAsDeepAsContentMayBeAndNoDeeper) {
  // The limit is inclusive: exactly kMaxContentDepth levels are read, and one more makes the whole
  // value read as nothing.
  EXPECT_TRUE(ReadCbor(Cbor(Nested(kMaxContentDepth)), kMaxContentDepth));
  EXPECT_FALSE(ReadCbor(Cbor(Nested(kMaxContentDepth + 1)), kMaxContentDepth));
}

TEST(CborReadTest, EveryCutOfAValueReadsAsNothing) {
  const std::string bytes = Cbor(Json::parse(R"({"name": "Queen", "at": [1, -2, 0.5, 1e300, 70000], "on": true})"));
  // Starts at 0, so empty input is covered, and stops one byte short of the full value, which
  // would be valid.
  for (std::size_t size = 0; size < bytes.size(); ++size) {
    EXPECT_FALSE(ReadCbor(bytes.substr(0, size), kMaxContentDepth)) << size;
  }
}

// Holds a std::string, not a char pointer as TextCase does, because the bytes may contain zeros
// and need their length kept.
struct BytesCase {
  const char* what;
  std::string bytes;
};

void PrintTo(const BytesCase& row, std::ostream* os) { *os << row.what; }

class CborReadBytesTest : public ::testing::TestWithParam<BytesCase> {};

TEST_P(CborReadBytesTest, ReadsAsNothing) { EXPECT_FALSE(ReadCbor(GetParam().bytes, kMaxContentDepth)); }

// Two sorts of row: forms that CBOR allows but to_cbor does not write for parsed text, such as
// tags and lists of no given length, and broken input, such as a count larger than the bytes that
// follow. In the last row, -1 - n falls below the signed 64-bit range, which ends at n = 2^63 - 1.
INSTANTIATE_TEST_SUITE_P(
    Table, CborReadBytesTest,
    ::testing::Values(BytesCase{"a byte left over", Bytes({0x01, 0x01})},
                      BytesCase{"a byte string", Bytes({0x41, 'a'})},
                      BytesCase{"a tag", Bytes({0xd8, 0x00, 0x41, 'a'})},
                      BytesCase{"a list of no given length", Bytes({0x9f, 0x01, 0xff})},
                      BytesCase{"a string of no given length", Bytes({0x7f, 0x61, 'a', 0xff})},
                      BytesCase{"a half float", Bytes({0xf9, 0x7e, 0x00})},
                      BytesCase{"undefined", Bytes({0xf7})},
                      BytesCase{"a reserved length", Bytes({0x1c})},
                      BytesCase{"a number as a key", Bytes({0xa1, 0x01, 0x01})},
                      BytesCase{"a list longer than the bytes",
                                Bytes({0x9b, 0xff, 0xff, 0xff, 0xff, 0xff, 0xff, 0xff, 0xff, 0x01})},
                      BytesCase{"a record longer than the bytes", Bytes({0xba, 0xff, 0xff, 0xff, 0xff, 0x61, 'a', 0x01})},
                      BytesCase{"a string longer than the bytes", Bytes({0x7a, 0x00, 0x01, 0x00, 0x00, 'a'})},
                      BytesCase{"a negative number below the signed range",
                                Bytes({0x3b, 0x80, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00})}));

}  // namespace
}  // namespace engine
