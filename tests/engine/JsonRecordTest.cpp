/*
 * Writes records to JSON text and reads them back, mostly to settle which defaults apply when the
 * text is incomplete or bad. Fields missing from readable text keep the record's own initial
 * values, while text that cannot be read as a whole gives the caller's default. ColonyProgress
 * nests Upgrades, so the same rules are checked one level down.
 */
#include "engine/content/JsonRecord.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace engine {
namespace {

struct Upgrades {
  int jaws = 0;
  bool wings = false;
  ENGINE_RECORD(Upgrades, jaws, wings)
  bool operator==(const Upgrades&) const = default;
};

struct ColonyProgress {
  int level = 1;
  float bestTime = 90.0f;
  std::string queenName = "Queen";
  std::vector<int> unlockedChambers;
  Upgrades upgrades;
  bool operator==(const ColonyProgress&) const = default;
};
// Registers the fields from outside the struct, where Upgrades does it within its own body; the
// tests cover both forms.
ENGINE_RECORD_OUTSIDE(ColonyProgress, level, bestTime, queenName, unlockedChambers, upgrades)

const ColonyProgress kCallerDefault{.level = -1, .bestTime = -1.0f, .queenName = "caller", .unlockedChambers = {},
                                    .upgrades = {}};

TEST(JsonRecord, RoundTripKeepsEveryField) {
  const ColonyProgress progress{.level = 7, .bestTime = 42.25f, .queenName = "Zoë \"the\" Great",
                                .unlockedChambers = {1, 4, 9}, .upgrades = {.jaws = 2, .wings = true}};
  const std::string text = ToJsonText(progress);
  EXPECT_EQ(FromJsonText(text, kCallerDefault), progress);
}

TEST(JsonRecord, MissingFieldsKeepTheRecordsDefaults) {
  // Text from an older build that knew fewer fields; nested records fill in the same way.
  const ColonyProgress read = FromJsonText(R"({"level": 3, "upgrades": {"jaws": 5}, "unknown": true})", kCallerDefault);
  // Starts from the struct's own initial values, not from kCallerDefault: bestTime must be 90, not
  // -1. The unknown key is ignored.
  ColonyProgress expected;
  expected.level = 3;
  expected.upgrades.jaws = 5;
  EXPECT_EQ(read, expected);
}

TEST(JsonRecord, UnreadableTextGivesTheCallersDefault) {
  const char* cases[] = {
      "",                              // empty
      "{\"level\": 3",                 // cut off
      "level = 3",                     // not JSON
      "[1, 2, 3]",                     // not an object
      "null",                          //
      "42",                            //
      R"({"level": "three"})",         // wrong type
      R"({"unlockedChambers": [1, "x"]})",
      R"({"upgrades": {"wings": 1}})",  // wrong type in a nested record
      R"({"queenName": null})",
      // Numbers the field's type cannot hold; nlohmann would cast them unchecked.
      R"({"level": 1e300})",
      R"({"level": -2147483649.0})",
      R"({"level": 2147483648.0})",
      R"({"unlockedChambers": [1, 1e19]})",
      R"({"upgrades": {"jaws": -1e300}})",
      R"({"bestTime": 4e38})",  // a float would hold infinity, written back as null
      R"({"bestTime": -1e300})",
  };
  for (const char* text : cases) {
    SCOPED_TRACE(text);
    EXPECT_EQ(FromJsonText(text, kCallerDefault), kCallerDefault);
    ColonyProgress out = kCallerDefault;
    // A marker that differs from the default and from the values in the texts, so a write to
    // `level` before the failure would show.
    out.level = 99;
    EXPECT_FALSE(TryFromJsonText(text, out));
    EXPECT_EQ(out.level, 99) << "a failed read must leave the record untouched";
  }
}

TEST(JsonRecord, NumbersWithFractionsGoIntoWholeNumberFieldsCutTowardZero) {
  const ColonyProgress read =
      FromJsonText(R"({"level": -3.7, "unlockedChambers": [2147483647.0, -2147483648.0, 1e3]})", kCallerDefault);
  // Cutting toward zero gives -3; rounding down would give -4.
  EXPECT_EQ(read.level, -3);
  // The first two are the limits of a 32-bit int and must still be accepted, although they are
  // written as fractions.
  EXPECT_EQ(read.unlockedChambers, (std::vector<int>{2147483647, -2147483648, 1000}));
}

TEST(JsonRecord, InvalidUtf8IsReplacedInsteadOfThrowing) {
  ColonyProgress progress;
  // The byte 0xFF cannot occur in valid UTF-8. It comes back as U+FFFD, the three bytes EF BF BD,
  // and the text around it is kept.
  progress.queenName = "bad \xff byte";
  const std::string text = ToJsonText(progress);
  ColonyProgress read;
  ASSERT_TRUE(TryFromJsonText(text, read));
  EXPECT_EQ(read.queenName, "bad \xEF\xBF\xBD byte");
}

}  // namespace
}  // namespace engine
