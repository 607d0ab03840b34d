// The strict reader every content file goes through.
#include <gtest/gtest.h>

#include <ostream>
#include <sstream>
#include <string>

#include "engine/content/ContentError.h"
#include "engine/content/ContentJson.h"

namespace engine {
namespace {

// One row of the table: `text` is parsed, and the error it must raise has to begin with `message`.
struct StrictCase {
  const char* what;
  const char* text;
  const char* message;  // the whole message starts with it
};

// gtest finds this by argument-dependent lookup, so it must stay in the namespace of StrictCase;
// without it a failing case would be printed as raw bytes.
void PrintTo(const StrictCase& c, std::ostream* os) { *os << c.what; }

class ContentJsonTest : public ::testing::TestWithParam<StrictCase> {};

TEST_P(ContentJsonTest, RefusesNamingTheFileAndThePlace) {
  try {
    ParseContentJson(GetParam().text, "settings/Services.json");
    FAIL() << "no error";
  } catch (const ContentError& e) {
    // Searching backwards from position 0 can match only at the start, so 0 means the message has
    // this prefix and npos means it doesn't.
    EXPECT_EQ(std::string(e.what()).rfind(GetParam().message, 0), 0u) << e.what();
  }
}

INSTANTIATE_TEST_SUITE_P(
    Table, ContentJsonTest,
    ::testing::Values(
        StrictCase{"not JSON", "{\"a\": }", "settings/Services.json: not valid JSON: [json.exception.parse_error.101] parse error at line 1"},
        StrictCase{"trailing text", "{} {}", "settings/Services.json: not valid JSON"},
        StrictCase{"overflow at the top", "1e999", "settings/Services.json: line 1, at the top: number out of range: 1e999"},
        StrictCase{"overflow in a list", "{\"ads\": {\n\"revenue\": [0.5,\n -1e400]}}",
                   "settings/Services.json: line 3, at 'ads.revenue[1]': number out of range: -1e400"},
        StrictCase{"key twice", "{\"ads\": {\"seed\": 1, \"seed\": 2}}", "settings/Services.json: at 'ads.seed': key 'seed' is given twice"},
        StrictCase{"key twice in a list's record", "[{}, {\"a\": 1, \"b\": 2, \"a\": 3}]",
                   "settings/Services.json: at '[1].a': key 'a' is given twice"}));

TEST(ContentJson, ReadsWhatNlohmannReads) {
  // The value of `big` is 2^64 - 1, the largest that nlohmann stores as an unsigned integer.
  const char* text = R"({"a": [1, -2, 3.5, true, null, "x", {"b": {}}], "big": 18446744073709551615, "c": []})";
  EXPECT_EQ(ParseContentJson(text, "f.json"), nlohmann::json::parse(text));
  // The same key in different records is no repeat.
  EXPECT_NO_THROW(ParseContentJson(R"({"a": {"k": 1}, "b": {"k": 2}})", "f.json"));
}

TEST(ContentJson, AFileLongerThanTheLimitIsRefusedBeforeItIsParsed) {
  // The braces take two bytes, so the padding brings the text to exactly the limit, which is still
  // accepted. Trailing spaces are valid JSON, leaving length as the only thing tested.
  const std::string atLimit = "{}" + std::string(kMaxContentFileBytes - 2, ' ');
  EXPECT_EQ(ParseContentJson(atLimit, "scenes/Big.json"), nlohmann::json::object());
  std::istringstream stream(atLimit);
  EXPECT_EQ(ReadContentText(stream, "scenes/Big.json").size(), kMaxContentFileBytes);

  const std::string over = atLimit + " ";
  const std::string message = "scenes/Big.json: longer than the 16 MiB a content file may have";
  try {
    ParseContentJson(over, "scenes/Big.json");
    // Unlike FAIL, this doesn't return, so the stream overload below is still checked.
    ADD_FAILURE() << "no error from the text";
  } catch (const ContentError& e) {
    EXPECT_EQ(e.what(), message);
  }
  std::istringstream overStream(over);
  try {
    ParseContentJson(overStream, "scenes/Big.json");
    ADD_FAILURE() << "no error from the stream";
  } catch (const ContentError& e) {
    EXPECT_EQ(e.what(), message);
  }
}

}  // namespace
}  // namespace engine
