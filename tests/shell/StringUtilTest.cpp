// Full-width and half-width conversion by table: the pairs it maps, the lengths it keeps, and
// the flags it refuses.
#include <gtest/gtest.h>

#include <ostream>
#include <stdexcept>
#include <string>

#include "shell/StringUtil.h"

namespace {

struct WidthRow {
  const char* half;
  const char* full;
};
void PrintTo(const WidthRow& row, std::ostream* os) { *os << row.half << " <-> " << row.full; }

class StringUtilWidthTest : public ::testing::TestWithParam<WidthRow> {};

TEST_P(StringUtilWidthTest, MapsBothWays) {
  EXPECT_EQ(StringUtil::Han2Zen(GetParam().half), GetParam().full);
  EXPECT_EQ(StringUtil::Zen2Han(GetParam().full), GetParam().half);
}

INSTANTIATE_TEST_SUITE_P(Pairs, StringUtilWidthTest,
                         ::testing::Values(WidthRow{"Ant 42!", "Ａｎｔ　４２！"}, WidthRow{"~{}", "～｛｝"},
                                           WidthRow{"ｱﾘ", "アリ"}, WidthRow{"｡｢ｰ｣", "。「ー」"},
                                           WidthRow{"¥100", "￥１００"}));

// Characters counted as the input counts them.
std::size_t Characters(const std::string& text) {
  std::size_t n = 0;
  for (const char c : text) n += (static_cast<unsigned char>(c) & 0xC0) != 0x80;
  return n;
}

TEST(StringUtil, KeepsTheInputsLengthWhereVoicingMarksJoinOrCannotSplit) {
  // A half-width kana and its mark become one voiced kana; the end is padded.
  EXPECT_EQ(StringUtil::Han2Zen("ｶﾞﾊﾟｳﾞ"), "ガパヴ   ");
  EXPECT_EQ(StringUtil::Han2Zen("ﾞｱ"), "゛ア") << "a mark after nothing stays a mark";
  // Hiragana become katakana; a voiced kana has no one-character half-width form and stays.
  EXPECT_EQ(StringUtil::Zen2Han("ありがとう"), "ｱﾘガﾄｳ");
  EXPECT_EQ(StringUtil::Zen2Han("漢字"), "漢字");
  for (const std::string text : {"ｶﾞﾊﾟ", "ありがとう", "Ａ　ｂ", "", "漢字ｶﾞ"}) {
    EXPECT_EQ(Characters(StringUtil::Han2Zen(text)), Characters(text)) << text;
    EXPECT_EQ(Characters(StringUtil::Zen2Han(text)), Characters(text)) << text;
  }
}

TEST(StringUtil, OtherFlagsCaseAndKanaAndWhatItRefuses) {
  using F = StringUtil::dwMapFlags;
  EXPECT_EQ(StringUtil::StringConvert("アリさん", F::LCMAP_HIRAGANA), "ありさん");
  EXPECT_EQ(StringUtil::StringConvert("ant Ａｎｔ", F::LCMAP_UPPERCASE), "ANT ＡＮＴ");
  EXPECT_EQ(StringUtil::StringConvert("ｱﾘ", F::LCMAP_FULLWIDTH | F::LCMAP_HIRAGANA), "あり");
  EXPECT_THROW(StringUtil::StringConvert("x", F::LCMAP_SORTKEY), std::invalid_argument);
  EXPECT_THROW(StringUtil::StringConvert("x", F::LCMAP_FULLWIDTH | F::LCMAP_HALFWIDTH), std::invalid_argument);
  EXPECT_THROW(StringUtil::Han2Zen("\xC3"), std::invalid_argument);
  EXPECT_EQ(static_cast<std::uint32_t>(F::LCMAP_HALFWIDTH | F::LCMAP_KATAKANA), 6291456u);
}

}  // namespace
