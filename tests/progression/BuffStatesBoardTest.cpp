// Upgrade boards: which button shows for the saved rank and gems, the cost labels and their
// colours, the statistic texts with the next rank's gain, the rank text, and buying a rank.

#include <gtest/gtest.h>

#include <limits>

#include "BoardFixture.h"
#include "progression/ExactDecimal.h"

namespace progression_test {
namespace {

// One row sets a saved rank and saved gems, then gives the expected state of the three buttons.
// Every row has exactly one of `apply`, `fail` and `max` true, and a new row should keep that,
// since the board shows a single button at a time.
struct ButtonRow {
  const char* name;
  int rank;
  Gems gems;
  bool apply, fail, max;
};

// GoogleTest finds this overload through the argument's namespace and prints the row's name in
// failure messages instead of its raw bytes.
void PrintTo(const ButtonRow& row, std::ostream* out) { *out << row.name; }

// The fixture is built anew for each row, so the track, base statistics and counters start from
// the same values whatever the previous row did.
class BoardButtons : public BoardFixture, public ::testing::WithParamInterface<ButtonRow> {};

// The cost of rank r is {3 + r, 0, 2, 0, 0}.
TEST_P(BoardButtons, ShowTheOneButtonTheRankAndGemsCallFor) {
  const ButtonRow& row = GetParam();
  // Rank and gems are both in place before the refresh, because `UpdateBuffStates` is what picks
  // the button from them.
  SetRank(row.rank);
  SetGems(row.gems);
  board->Init();
  board->UpdateBuffStates();
  EXPECT_EQ(Shown(board->btnUpgradeApply), row.apply);
  EXPECT_EQ(Shown(board->btnUpgradeFail), row.fail);
  EXPECT_EQ(Shown(board->btnUpgradeMax), row.max);
  // The apply button must accept clicks in the same rows in which it is shown, so `apply` serves
  // as the expected value for both.
  EXPECT_EQ(board->btnUpgradeApply.button->interactable, row.apply);
}

// At rank 1 the cost is {4, 0, 2, 0, 0}, so "one_short" fails on the third kind alone, with 1 of
// 2. Rank 6 still has a step to buy, while rank 7 stands on the end marker. "int_min" holds
// exactly the cost of rank 0, {3, 0, 2, 0, 0}; any later rank would ask for at least 4 of the
// first kind, so the row passes only if a negative rank counts as 0.
INSTANTIATE_TEST_SUITE_P(
    Ranks, BoardButtons,
    ::testing::Values(ButtonRow{"enough", 0, {3, 0, 2, 0, 0}, true, false, false},
                      // A kind whose cost is 0 is never short, even with none of it.
                      ButtonRow{"free_kind_empty", 1, {4, 0, 2, 0, 0}, true, false, false},
                      ButtonRow{"one_short", 1, {4, 0, 1, 0, 0}, false, true, false},
                      ButtonRow{"last_rank_to_buy", kMaxRank - 1, {99, 0, 99, 0, 0}, true, false, false},
                      ButtonRow{"max_with_gems", kMaxRank, {99, 0, 99, 0, 0}, false, false, true},
                      ButtonRow{"max_without_gems", kMaxRank, {0, 0, 0, 0, 0}, false, false, true},
                      // A rank saved past the track's end is still the maximum.
                      ButtonRow{"past_max", kMaxRank + 2, {0, 0, 0, 0, 0}, false, false, true},
                      ButtonRow{"int_max", std::numeric_limits<int>::max(), {0, 0, 0, 0, 0}, false, false, true},
                      ButtonRow{"int_min", std::numeric_limits<int>::min(), {3, 0, 2, 0, 0}, true, false, false}),
    [](const auto& row) { return std::string(row.param.name); });

// No rank is set here, so the cost is that of rank 0. With 5 of 3 and 1 of 2 the board shows the
// fail button, and its labels are the ones checked first.
TEST_F(BoardFixture, CostLabelsShowTheKindsOfTheCostAndMarkTheShortOnesRed) {
  board->Init();
  SetGems({5, 0, 1, 0, 0});
  board->UpdateBuffStates();
  EXPECT_EQ(board->CurrentNeedGems(), (std::vector<int>{3, 0, 2, 0, 0}));
  // A reference, not a copy, so the checks after the next refresh read the same labels.
  const auto& labels = board->btnUpgradeFail.gemUIs;
  const std::array<bool, kGemTypeCount> shown{true, false, true, false, false};
  for (std::size_t kind = 0; kind < labels.size(); ++kind) EXPECT_EQ(labels[kind].uiObject->activeSelf(), shown[kind]) << kind;
  EXPECT_EQ(labels[0].tmpValue->text, "3");
  EXPECT_EQ(labels[2].tmpValue->text, "2");
  EXPECT_EQ(labels[0].tmpValue->color, engine::Color::White);
  EXPECT_EQ(labels[2].tmpValue->color, engine::Color::Red);

  // Another kind short at the next refresh: the earlier red label turns white again.
  SetGems({1, 0, 9, 0, 0});
  // Now 1 of 3 is short and 9 of 2 is enough, so the two colours swap.
  board->UpdateBuffStates();
  EXPECT_EQ(labels[0].tmpValue->color, engine::Color::Red);
  EXPECT_EQ(labels[2].tmpValue->color, engine::Color::White);

  // Both kinds are covered, so the apply button takes over; it has its own set of labels, which
  // must carry the same cost and hide the kinds that cost 0.
  SetGems({9, 0, 9, 0, 0});
  board->UpdateBuffStates();
  EXPECT_TRUE(Shown(board->btnUpgradeApply));
  EXPECT_EQ(board->btnUpgradeApply.gemUIs[0].tmpValue->text, "3");
  EXPECT_FALSE(board->btnUpgradeApply.gemUIs[1].uiObject->activeSelf());
}

// The texts expected at a rank, each statistic with its value and the gain of the next step. An
// empty gain means the next step raises another statistic, lowers this one, or does not exist.
struct StatRow {
  const char* name;
  int rank;
  const char* rankText;
  const char *hp, *hpGain;
  const char *work, *workGain;
  const char *move, *moveGain;
};

void PrintTo(const StatRow& row, std::ostream* out) { *out << row.name; }

class BoardStatistics : public BoardFixture, public ::testing::WithParamInterface<StatRow> {};

// Base hit points 10.7 (shown cut to 10, 2 per step), work speed 0.5 (0.1 per step), move speed
// 1.5 (-0.25 per step); the track holds five work steps, then one hit-point and one move step.
TEST_P(BoardStatistics, ShowTheRankAndTheNextRanksGain) {
  const StatRow& row = GetParam();
  SetRank(row.rank);
  board->Init();
  board->UpdateBuffStates();
  EXPECT_EQ(board->tmpLevel->text, row.rankText);
  EXPECT_EQ(Value(board->buffHP), row.hp);
  EXPECT_EQ(Gain(board->buffHP), row.hpGain);
  EXPECT_EQ(Value(board->buffWorkSpeed), row.work);
  EXPECT_EQ(Gain(board->buffWorkSpeed), row.workGain);
  EXPECT_EQ(Value(board->buffMoveSpeed), row.move);
  EXPECT_EQ(Gain(board->buffMoveSpeed), row.moveGain);
}

// The step at index `rank` of the track is the next one to buy, and the steps before it are
// already counted in the values. At rank 3 work speed is 0.5 + 3 x 0.1 = 0.8 with another 0.1 to
// come; at rank 5 the next step is hit points, so the gain moves to that row. After it, 10.7 + 2 =
// 12.7 is cut to 12. Ranks past 7 show the same texts as 7.
INSTANTIATE_TEST_SUITE_P(
    Ranks, BoardStatistics,
    ::testing::Values(StatRow{"first", 0, "Rank 1", "10", "", "0.5", "+0.1", "1.50", ""},
                      StatRow{"third_work_step", 3, "Rank 4", "10", "", "0.8", "+0.1", "1.50", ""},
                      // Exact decimals keep their place: 0.5 + 5 x 0.1 is 1.0, not 1.
                      StatRow{"work_done", 5, "Rank 6", "10", "+2", "1.0", "", "1.50", ""},
                      // A negative gain shows no gain text.
                      StatRow{"before_move_step", 6, "Rank 7", "12", "", "1.0", "", "1.50", ""},
                      StatRow{"max", kMaxRank, "Rank 8", "12", "", "1.0", "", "1.25", ""},
                      StatRow{"past_max", kMaxRank + 3, "Rank 8", "12", "", "1.0", "", "1.25", ""}),
    [](const auto& row) { return std::string(row.param.name); });

// The fixture's track has no attack or item-stock step, so those two rows must be hidden.
TEST_F(BoardFixture, RowsShowOnlyTheStatisticsTheTrackHolds) {
  board->Init();
  board->UpdateBuffStates();
  EXPECT_TRUE(board->buffHP->gameObject()->activeSelf());
  EXPECT_FALSE(board->buffAttack->gameObject()->activeSelf());
  EXPECT_FALSE(board->buffItemStock->gameObject()->activeSelf());
  EXPECT_TRUE(board->buffWorkSpeed->gameObject()->activeSelf());
  EXPECT_TRUE(board->buffMoveSpeed->gameObject()->activeSelf());
  // Hidden rows are still filled from their base values.
  EXPECT_EQ(Value(board->buffAttack), "2");
  EXPECT_EQ(Value(board->buffItemStock), "3");
}

TEST_F(BoardFixture, BuyingTakesTheGemsSavesTheRankAndTheBoardShowsTheNextRank) {
  SetGems({5, 1, 4, 0, 0});
  board->Init();
  board->UpdateBuffStates();
  ASSERT_TRUE(board->btnUpgradeApply.button->interactable);

  // At rank 0 this takes {3, 0, 2, 0, 0} from {5, 1, 4, 0, 0}. No frame is stepped before the
  // checks below, so the counter texts can't have come from the delayed update.
  board->Upgrade();
  EXPECT_EQ(SavedGems(), (Gems{2, 1, 2, 0, 0}));
  // Shown at once, without waiting for the counters' delay.
  EXPECT_EQ(ShownGems(), (std::array<std::string, kGemTypeCount>{"2", "1", "2", "0", "0"}));
  // The key is the track's ant name plus a suffix; the default of -1 tells a missing entry from a
  // saved rank.
  EXPECT_EQ(engine::PlayerPrefs::GetInt(std::string(kAntName) + "_UpgradeSaveData", -1), 1);
  EXPECT_EQ(board->tmpLevel->text, "Rank 1");  // until the next refresh

  board->UpdateBuffStates();
  EXPECT_EQ(board->tmpLevel->text, "Rank 2");
  // Only this second refresh moves the board to rank 1 and its cost.
  EXPECT_EQ(board->CurrentNeedGems(), (std::vector<int>{4, 0, 2, 0, 0}));
  EXPECT_EQ(Value(board->buffWorkSpeed), "0.6");
  EXPECT_TRUE(Shown(board->btnUpgradeFail));  // 2 of the 4 bronze needed
}

// Taking 3 from the lowest int, or adding 3 to the highest, must stay at that end instead of
// wrapping round; the same holds for a rank already at the highest int.
TEST_F(BoardFixture, GemsAndRanksAtTheEndsOfIntStopThere) {
  constexpr int kMax = std::numeric_limits<int>::max();
  constexpr int kMin = std::numeric_limits<int>::min();
  HaveGemCounter& bronze = Counter(0);
  bronze.gemCount->SetValue(kMin);
  bronze.Subtract(3);
  EXPECT_EQ(bronze.GemCountValue(), kMin);
  bronze.gemCount->SetValue(kMax);
  bronze.Subtract(-3);
  EXPECT_EQ(bronze.GemCountValue(), kMax);

  SetRank(kMax);
  board->Init();
  board->Upgrade();
  EXPECT_EQ(engine::PlayerPrefs::GetInt(std::string(kAntName) + "_UpgradeSaveData", -1), kMax);
}

TEST_F(BoardFixture, InitKeepsTheFirstTrackAndButtonsSwitchOffWithoutHiding) {
  board->Init();
  // Changed between two `Init` calls: the second must not read it again, so the board keeps 10.7.
  LevelDesigner::Instance()->defaultAntInfos[static_cast<std::size_t>(WorkerType::Work)].hp = 50;
  board->Init();
  EXPECT_EQ(board->DefaultState().hp, 10.7f);
  ASSERT_NE(board->CurrentInfo(), nullptr);
  EXPECT_EQ(board->CurrentInfo()->antName, kAntName);

  SetGems({9, 0, 9, 0, 0});
  board->UpdateBuffStates();
  board->SetButtonActive(false);
  // `SetButtonActive` switches the button component's own enabled flag on all three buttons; the
  // object's visibility and `interactable` are separate states and stay as the last refresh left
  // them.
  for (const auto* button : {&board->btnUpgradeApply, &board->btnUpgradeFail, &board->btnUpgradeMax}) {
    EXPECT_FALSE(button->button->enabled());
  }
  EXPECT_TRUE(Shown(board->btnUpgradeApply));
  EXPECT_TRUE(board->btnUpgradeApply.button->interactable);
  board->SetButtonActive(true);
  EXPECT_TRUE(board->btnUpgradeMax.button->enabled());
}

TEST_F(BoardFixture, ABoardNotInitialisedLogsAndChangesNothing) {
  // Enough for rank 0, so unchanged gems afterwards show that the missing `Init` stopped the
  // purchase, not a shortage.
  SetGems({5, 0, 4, 0, 0});
  board->UpdateBuffStates();
  board->Upgrade();
  EXPECT_EQ(SavedGems(), (Gems{5, 0, 4, 0, 0}));
  EXPECT_EQ(engine::PlayerPrefs::GetInt(std::string(kAntName) + "_UpgradeSaveData", -1), -1);
  EXPECT_TRUE(log().Contains("BuffStatesBoard 'WorkerBoard' has no upgrade track"));
}

}  // namespace
}  // namespace progression_test

namespace progression_test {
namespace {

// The fields follow the order gain, steps, base, and `text` is the exact string expected, trailing
// zeros included.
struct DecimalRow {
  const char* name;
  float gain;
  int steps;
  float base;
  const char* text;
};

void PrintTo(const DecimalRow& row, std::ostream* out) { *out << row.name; }

// Works on plain numbers, so it needs no board or engine fixture.
class ExactDecimalText : public ::testing::TestWithParam<DecimalRow> {};

// steps x gain + base, the way a speed row is computed.
TEST_P(ExactDecimalText, KeepsTheDecimalPlacesOfTheCalculation) {
  const DecimalRow& row = GetParam();
  const ExactDecimal value =
      ExactDecimal::FromInt(row.steps) * ExactDecimal::FromFloat(row.gain) + ExactDecimal::FromFloat(row.base);
  EXPECT_EQ(value.ToString(), row.text);
}

// The result keeps the larger number of decimal places among its parts, even when the product is
// zero: 0 x 0.25 + 2 gives "2.00". In "negative", 3 x -0.25 + 0.5 = -0.25 keeps both its sign and
// the zero before the point.
INSTANTIATE_TEST_SUITE_P(
    Rows, ExactDecimalText,
    ::testing::Values(DecimalRow{"float_noise_dropped", 0.1f, 3, 0.5f, "0.8"},
                      DecimalRow{"places_kept", 0.1f, 5, 0.5f, "1.0"}, DecimalRow{"whole_base", 0.25f, 0, 2.0f, "2.00"},
                      DecimalRow{"leading_zero", 0.01f, 3, 0.0f, "0.03"},
                      DecimalRow{"negative", -0.25f, 3, 0.5f, "-0.25"},
                      // Seven significant digits: 1234567.8 rounds to a whole number.
                      DecimalRow{"seven_digits", 0.0f, 0, 1234567.8f, "1234568"}),
    [](const auto& row) { return std::string(row.param.name); });

}  // namespace
}  // namespace progression_test
