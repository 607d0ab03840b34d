// Numbers and names in event texts: one form on every device, whatever its locale.
#include <gtest/gtest.h>

#include <limits>
#include <locale>
#include <sstream>

#include "services/AnalyticsHub.h"
#include "services/EventText.h"

namespace {

// A locale that writes 1234.5 as "1.234,5", installed for the test's duration.
class CommaDecimals : public std::numpunct<char> {
 protected:
  char do_decimal_point() const override { return ','; }
  char do_thousands_sep() const override { return '.'; }
  // One group size of three, which repeats to the left: 1234567 would be written as "1.234.567".
  std::string do_grouping() const override { return "\3"; }
};

// Restores the earlier locale on destruction, so later tests are unaffected even when an ASSERT
// leaves the test early.
class GlobalLocale {
 public:
  // std::locale::global returns the locale it replaces, which is the one to restore.
  explicit GlobalLocale(const std::locale& locale) : previous_(std::locale::global(locale)) {}
  ~GlobalLocale() { std::locale::global(previous_); }
  GlobalLocale(const GlobalLocale&) = delete;
  GlobalLocale& operator=(const GlobalLocale&) = delete;

 private:
  std::locale previous_;
};

struct IntCase {
  int value;
  const char* text;
};
// 1005 and 1234567 are long enough to show a thousands separator if one slipped in.
constexpr IntCase kInts[] = {{0, "0"},           {7, "7"},
                             {-3, "-3"},         {1005, "1005"},
                             {1234567, "1234567"}, {std::numeric_limits<int>::max(), "2147483647"},
                             {std::numeric_limits<int>::min(), "-2147483648"}};

struct DoubleCase {
  double value;
  const char* text;
};
// Each text has the fewest digits that read back as the same double, so 0.1 + 0.2 needs seventeen.
// The form changes with size: 0.0001 stays plain, while 0.00001 and 1e16 take an exponent.
// Negative zero keeps its sign.
const DoubleCase kDoubles[] = {
    {0.0, "0"},
    {-0.0, "-0"},
    {1.0, "1"},
    {0.004, "0.004"},
    {0.012, "0.012"},
    {1234.5, "1234.5"},
    {0.1 + 0.2, "0.30000000000000004"},
    {0.0001, "0.0001"},
    {0.00001, "1e-05"},
    {123456789.0, "123456789"},
    {1e16, "1e+16"},
    {5e-324, "5e-324"},
    {std::numeric_limits<double>::quiet_NaN(), "nan"},
    {std::numeric_limits<double>::infinity(), "inf"},
};

void ExpectTable() {
  for (const IntCase& c : kInts) EXPECT_EQ(EventText::Number(c.value), c.text);
  for (const DoubleCase& c : kDoubles) EXPECT_EQ(EventText::Number(c.value), c.text);
}

TEST(EventTextTest, NumbersAreDecimalWithTheShortestRoundTripFraction) { ExpectTable(); }

TEST(EventTextTest, NumbersIgnoreTheGlobalLocale) {
  // The locale takes ownership of the facet and deletes it.
  GlobalLocale comma(std::locale(std::locale::classic(), new CommaDecimals));
  // Has to be created after the global locale is set, because a stream takes its locale at
  // construction.
  std::ostringstream localized;
  localized << 1234.5;
  ASSERT_EQ(localized.str(), "1.234,5") << "the locale is not in force, so this test proves nothing";
  ExpectTable();
}

TEST(EventTextTest, NamesAreTheDeclaredOnesAndUnnamedValuesTheirNumber) {
  EXPECT_EQ(EventText::Name(AnalyticsHub::ProgressType::Fail), "Fail");
  EXPECT_EQ(EventText::Name(AnalyticsHub::SendType::AllAntCount), "AllAntCount");
  EXPECT_EQ(EventText::Name(AnalyticsHub::AdRewardType::RewardGemGet), "RewardGemGet");
  EXPECT_EQ(EventText::Name(static_cast<AnalyticsHub::ProgressType>(3)), "3");
  EXPECT_EQ(EventText::Name(static_cast<AnalyticsHub::SendType>(-1)), "-1");
}

}  // namespace
