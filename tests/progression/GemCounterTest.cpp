// Gem counters: the compact count text, the half-second lag behind the saved count (also while
// the game is paused), showing at once on demand, and hiding at zero.

#include <gtest/gtest.h>

#include "BoardFixture.h"
#include "engine/flow/Time.h"

namespace progression_test {
namespace {

struct TextRow {
  const char* name;
  int count;
  const char* text;
};

void PrintTo(const TextRow& row, std::ostream* out) { *out << row.name; }

class GemCountText : public ::testing::TestWithParam<TextRow> {};

TEST_P(GemCountText, ShowsThousandsWithOneDecimalPlace) {
  EXPECT_EQ(HaveGemCounter::CountText(GetParam().count), GetParam().text);
}

INSTANTIATE_TEST_SUITE_P(Counts, GemCountText,
                         ::testing::Values(TextRow{"zero", 0, "0"}, TextRow{"below_a_thousand", 999, "999"},
                                           TextRow{"one_thousand", 1000, "1.0K"}, TextRow{"cut", 1234, "1.2K"},
                                           TextRow{"half", 15500, "15.5K"},
                                           // 1.25 exactly: the tie goes away from zero.
                                           TextRow{"tie", 1250, "1.3K"},
                                           // 1.95 as a float lies just above it, and the carry reaches the units.
                                           TextRow{"carry", 1950, "2.0K"}, TextRow{"carry_to_thousands", 999999, "1000.0K"}),
                         [](const auto& row) { return std::string(row.param.name); });

class GemCounterTest : public BoardFixture, public ::testing::WithParamInterface<float> {};

// Two changes within the delay: the first count shows at the second change, the second one half a
// second later; real time counts, so a paused game changes nothing.
TEST_P(GemCounterTest, FollowsTheSavedCountHalfASecondLate) {
  engine::Time::SetTimeScale(GetParam());
  HaveGemCounter& counter = Counter(0);
  counter.gemCount->SetValue(5);
  EXPECT_EQ(counter.tmpCount->text, "0");  // the count it found when it woke
  Step(2, kDt);
  EXPECT_EQ(counter.tmpCount->text, "0");

  counter.gemCount->SetValue(7);
  EXPECT_EQ(counter.tmpCount->text, "5");
  Step(2, kDt);
  EXPECT_EQ(counter.tmpCount->text, "5");
  Step(3, kDt);
  EXPECT_EQ(counter.tmpCount->text, "7");
  EXPECT_FALSE(counter.DoDelay().IsActive());
}

INSTANTIATE_TEST_SUITE_P(TimeScales, GemCounterTest, ::testing::Values(1.0f, 0.0f),
                         [](const auto& row) { return row.param == 0.0f ? std::string("paused") : std::string("running"); });

TEST_F(BoardFixture, GemCounterFastUpdateShowsThePendingCountOnce) {
  HaveGemCounter& counter = Counter(1);
  counter.Subtract(-4);  // a negative amount adds
  counter.FastUpdate();
  EXPECT_EQ(counter.GemCountValue(), 4);
  EXPECT_EQ(counter.tmpCount->text, "4");
  counter.FastUpdate();  // nothing pending any more
  Step(8, kDt);
  EXPECT_EQ(counter.tmpCount->text, "4");
}

struct HideRow {
  const char* name;
  bool hideWhenZero;
  int count;
  bool shownBefore;
  bool shown;
};

void PrintTo(const HideRow& row, std::ostream* out) { *out << row.name; }

class GemCounterHide : public BoardFixture, public ::testing::WithParamInterface<HideRow> {};

TEST_P(GemCounterHide, HidesTheDisplayAtZeroOnlyWhenAsked) {
  const HideRow& row = GetParam();
  HaveGemCounter* counter = MakeCounter(9, row.hideWhenZero);
  counter->uiObject->SetActive(row.shownBefore);
  counter->gemCount->SetValue(row.count);
  counter->FastUpdate();
  EXPECT_EQ(counter->uiObject->activeSelf(), row.shown);
}

INSTANTIATE_TEST_SUITE_P(Counts, GemCounterHide,
                         ::testing::Values(HideRow{"zero_hidden", true, 0, true, false},
                                           HideRow{"some_shown", true, 3, false, true},
                                           HideRow{"zero_left_alone", false, 0, true, true},
                                           HideRow{"hidden_left_alone", false, 3, false, false}),
                         [](const auto& row) { return std::string(row.param.name); });

}  // namespace
}  // namespace progression_test
