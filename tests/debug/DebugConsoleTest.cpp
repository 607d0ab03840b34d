// The debug console's options acting on a running colony: the table the console shows, its value
// checks, the saved gem counters, the egg action, the ad switches and the tap tester, each with
// its neutral answer when the scene lacks the service it needs.
#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

#include "DebugFixture.h"
#include "colony/GemRockFixture.h"
#include "debug/DebugOptionTable.h"
#include "debug/DebugOptions.h"
#include "engine/core/Find.h"
#include "engine/services/LocalHeaderBidding.h"
#include "engine/services/Services.h"
#include "rewards/AdsManager.h"

namespace debug_test {
namespace {

// Compares the table with the expected rows index by index, so order counts as well as content: a
// new option needs its row here at the same position.
TEST(DebugOptionTableTest, ListsEveryOptionByCategoryWithItsKindAndRange) {
  struct Expected {
    const char* category;
    const char* name;
    const char* kind;
    bool readOnly;
    // The lowest and highest value, or empty for an option without limits.
    std::optional<std::pair<double, double>> range;
  };
  const std::vector<Expected> expected = {
      {"ABTest", "SettingsABKey", "Text", false, {}},
      {"ABTest", "SettingsABValue", "Integer", false, {}},
      {"ABTest", "SetABStates", "Action", false, {}},
      {"Battle", "ShowBattleRewardItemCount", "Action", false, {}},
      {"Battle", "BattleTest", "Action", false, {}},
      {"Time", "TimeScaleDebug", "Number", false, std::pair{1.0, 10.0}},
      {"Time_BlankDummy", "TimeScaleDebugDummy", "Number", true, std::pair{1.0, 10.0}},
      {"Camera", "CameraRange", "Number", false, std::pair{1.0, 100.0}},
      {"Level", "BeginTutorialLevel", "Integer", true, {}},
      {"Level", "SelectStage", "Integer", false, {}},
      {"Resources", "Add100Food", "Action", false, {}},
      {"Resources", "Add1000Food", "Action", false, {}},
      {"Resources", "BronzeCount", "Integer", false, {}},
      {"Resources", "IronCount", "Integer", false, {}},
      {"Resources", "DiamondCount", "Integer", false, {}},
      {"Resources", "EmeraldCount", "Integer", false, {}},
      {"Resources", "AmethystCount", "Integer", false, {}},
      {"Resources", "AutoDequeueFood", "Switch", false, {}},
      {"AutoUnlock", "IsAutoPlayEgg", "Switch", false, {}},
      {"AutoUnlock", "IsAutoAllUnlockRoom", "Switch", false, {}},
      {"AutoUnlock", "IsAutoAllUnlockAnt", "Switch", false, {}},
      {"AutoUnlock", "AutoUseEgg", "Action", false, {}},
      {"GDPR", "HasUserConsent", "Switch", true, {}},
      {"Ads", "ShowMediationDebugger", "Action", false, {}},
      {"Ads", "AmazonEnableTesting", "Switch", false, {}},
      {"Ads", "IsDontAds", "Switch", false, {}},
      {"Ant", "FullPower", "Action", false, {}},
      {"Debug", "UseAutoTapDebugger", "Switch", false, {}},
  };
  const std::vector<DebugOption>& table = DebugOptionTable();
  // Must stop the test on a mismatch, since the loop below uses the table's index on the expected
  // rows too.
  ASSERT_EQ(table.size(), expected.size());
  for (std::size_t i = 0; i < table.size(); ++i) {
    SCOPED_TRACE(expected[i].name);
    EXPECT_EQ(table[i].category, expected[i].category);
    EXPECT_EQ(table[i].name, expected[i].name);
    EXPECT_EQ(KindName(table[i].kind), expected[i].kind);
    EXPECT_EQ(table[i].readOnly, expected[i].readOnly);
    EXPECT_EQ(table[i].range.has_value(), expected[i].range.has_value());
    // A range on one side only is already reported by the line above; this guard keeps the missing
    // one from being dereferenced.
    if (table[i].range && expected[i].range) {
      EXPECT_EQ(table[i].range->min, expected[i].range->first);
      EXPECT_EQ(table[i].range->max, expected[i].range->second);
    }
    // An Action has nothing to show, so it has no reader; every other kind has one, read-only or
    // not.
    EXPECT_EQ(static_cast<bool>(table[i].read), table[i].kind != DebugOption::Kind::Action);
    // Actions have a writer too, because running one means calling write. So Add100Food has write
    // but no read, and BeginTutorialLevel has read but no write.
    EXPECT_EQ(static_cast<bool>(table[i].write), !table[i].readOnly);
  }
}

// An empty optional in value means that no value was given, which is not the same as an empty
// text: SelectStage without a value is a fault, while SettingsABKey accepts "".
struct CheckRow {
  const char* name;
  const char* option;
  std::optional<std::string> value;
  const char* fault;  // empty: accepted
};

void PrintTo(const CheckRow& row, std::ostream* out) { *out << row.name; }

class DebugValueCheckTest : public ::testing::TestWithParam<CheckRow> {};

// CheckValue answers with nothing when the value is accepted and with the message otherwise. It
// needs no DebugOptions, so these rows run without a colony, and the whole message is compared,
// wording included.
TEST_P(DebugValueCheckTest, AcceptsWhatTheConsoleWouldAndNamesTheFault) {
  const CheckRow& row = GetParam();
  const DebugOption* option = FindDebugOption(row.option);
  ASSERT_NE(option, nullptr);
  const std::optional<std::string> fault = option->CheckValue(row.value);
  if (std::string(row.fault).empty()) {
    EXPECT_EQ(fault, std::nullopt);
  } else {
    ASSERT_TRUE(fault.has_value());
    EXPECT_EQ(*fault, row.fault);
  }
}

// The rows take each kind through accepted and refused input. 3000000000 is whole but above
// 2147483647, the largest 32-bit int, so it gets the same message as the fraction 2.5.
INSTANTIATE_TEST_SUITE_P(
    Values, DebugValueCheckTest,
    ::testing::Values(CheckRow{"Action", "Add1000Food", std::nullopt, ""},
                      CheckRow{"ActionWithValue", "Add1000Food", "3", "Add1000Food is an action and takes no value"},
                      CheckRow{"NumberInRange", "TimeScaleDebug", "5", ""},
                      CheckRow{"NumberOutOfRange", "TimeScaleDebug", "20", "TimeScaleDebug: 20 is outside its range 1 to 10"},
                      CheckRow{"NotANumber", "CameraRange", "high", "CameraRange: 'high' is not a number"},
                      CheckRow{"NoValue", "SelectStage", std::nullopt, "SelectStage needs a value (SelectStage=VALUE)"},
                      CheckRow{"Fraction", "BronzeCount", "2.5", "BronzeCount: '2.5' is not a whole number"},
                      CheckRow{"BeyondAnInt", "BronzeCount", "3000000000", "BronzeCount: '3000000000' is not a whole number"},
                      CheckRow{"ReadOnly", "BeginTutorialLevel", "3", "BeginTutorialLevel can only be read"},
                      CheckRow{"Switch", "IsDontAds", "on", ""},
                      CheckRow{"NotASwitch", "IsDontAds", "maybe", "IsDontAds: 'maybe' is not true or false"},
                      CheckRow{"AnyText", "SettingsABKey", "", ""}),
    [](const auto& row) { return std::string(row.param.name); });

// Write and Read go through the option table to one DebugOptions object, so these tests cover the
// table's wiring as well as the options behind it.
class DebugConsoleTest : public DebugColonyFixture {
 protected:
  // Writes `value` to option `name` as the console does.
  void Write(const std::string& name, const std::string& value = "") {
    // A failed ASSERT leaves only this helper, not the calling test: the failure is recorded,
    // nothing is written, and the test goes on.
    const DebugOption* option = FindDebugOption(name);
    ASSERT_NE(option, nullptr) << name;
    // An Action is checked with no value, because it refuses any, even an empty one; the other
    // kinds are checked with the text that is then written.
    ASSERT_EQ(option->CheckValue(option->kind == DebugOption::Kind::Action ? std::nullopt : std::optional(value)),
              std::nullopt);
    option->write(options, value);
  }
  // Only for options that have a reader, which leaves out the Actions.
  std::string Read(const std::string& name) { return FindDebugOption(name)->read(options); }

  DebugOptions options;
};

TEST_F(DebugConsoleTest, GemCountersAreTheSavedOnesAndReadZeroWithoutTheScenesData) {
  // The order must follow the GemType values, because the loops below use one index both for the
  // name and for the cast to GemType.
  const char* names[] = {"BronzeCount", "IronCount", "DiamondCount", "EmeraldCount", "AmethystCount"};
  for (const char* name : names) {
    Write(name, "7");  // no data yet: ignored
    EXPECT_EQ(Read(name), "0") << name;
  }
  colony_test::MakeGemData();
  // All five are written before any is read back, each with its own number from 10 to 14. A
  // counter tied to another gem's save would show up: DiamondCount, at index 2, must read 12, and
  // so must the save of GemType 2.
  for (int i = 0; i < kGemTypeCount; ++i) Write(names[i], std::to_string(10 + i));
  for (int i = 0; i < kGemTypeCount; ++i) {
    EXPECT_EQ(Read(names[i]), std::to_string(10 + i)) << names[i];
    EXPECT_EQ(colony_test::SavedGems(static_cast<GemType>(i)), 10 + i) << names[i];
  }
}

TEST_F(DebugConsoleTest, WithoutAPlayerAntTheCameraReadsOneAndIgnoresWrites) {
  EXPECT_EQ(Read("CameraRange"), "1");
  // 40 lies within the option's range of 1 to 100, so it passes the check and reaches the writer;
  // the unchanged 1 comes from the missing player ant, not from a refused value.
  Write("CameraRange", "40");
  EXPECT_EQ(Read("CameraRange"), "1");
  EXPECT_EQ(Read("SelectStage"), "1");  // no data: the first wave is next
  EXPECT_EQ(Read("BeginTutorialLevel"), "0");
}

// Each switch must still read false when its turn comes, after the earlier ones were turned on, so
// two names sharing one flag would fail. Each write is checked both on the DebugInstance itself
// and through the option.
TEST_F(DebugConsoleTest, TheAutoPlaySwitchesAreTheScenesDebugInstance) {
  const std::vector<std::pair<const char*, bool (DebugInstance::*)() const>> switches = {
      {"AutoDequeueFood", &DebugInstance::DebugAutoStockFood},
      {"IsAutoPlayEgg", &DebugInstance::IsAutoPlay},
      {"IsAutoAllUnlockRoom", &DebugInstance::DebugFlagRoom},
      {"IsAutoAllUnlockAnt", &DebugInstance::DebugFlagAnt},
  };
  for (const auto& [name, flag] : switches) {
    SCOPED_TRACE(name);
    EXPECT_EQ(Read(name), "false");
    Write(name, "true");
    EXPECT_TRUE((DebugInstance::Main()->*flag)());
    EXPECT_EQ(Read(name), "true");
  }
  // Reads and writes of all four switches end up at a single instance instead of making one each.
  EXPECT_EQ(engine::FindObjectsOfType<DebugInstance>(true).size(), 1u);
}

class AutoUseEggTest : public DebugConsoleTest {
 protected:
  // Makes one worker slot per level, in the given order and 2 apart along x, so {1, -1, 0} stands
  // at x 0, 2 and 4. The queen is made before the colony starts.
  void MakeColony(const std::vector<int>& levels) {
    std::vector<SlotOptions> slots;
    for (std::size_t i = 0; i < levels.size(); ++i) {
      slots.push_back({.level = levels[i], .position = {static_cast<float>(i) * 2, 0, 0}});
    }
    MakeRoom(WorkerType::Work, slots);
    MakeQueen();
    StartColony();
    Frames(2);
  }
  // Slot levels in the order of the manager's packs, which the test expects to be the order given
  // to MakeColony.
  std::vector<int> Levels() const {
    std::vector<int> levels;
    for (const auto& slot : manager->AllAntPacks()) levels.push_back(slot->Level());
    return levels;
  }
};

// The egg raises its slot by one level: the -1 at index 1 becomes 0, and the 0 after it stays,
// since one egg serves one slot.
TEST_F(AutoUseEggTest, AnEggFillsTheFirstSlotAtZeroOrBelowAndNoEggChangesNothing) {
  MakeColony({1, -1, 0});
  Write("AutoUseEgg");  // the queen's box is empty
  EXPECT_EQ(Levels(), (std::vector<int>{1, -1, 0}));
  EXPECT_EQ(queen->Level(), 0);

  // The egg is put straight into her box, so the test does not depend on her eating or rising
  // first.
  GiveEgg(*queen->MyBox());
  Write("AutoUseEgg");
  EXPECT_EQ(Levels(), (std::vector<int>{1, 0, 0}));  // the slot below 0 too, which auto-hatching skips
  // The egg must be used up, not just applied: it is gone from the count of eggs out and from the
  // queen's box.
  EXPECT_EQ(EggsOut(), 0);
  EXPECT_TRUE(queen->MyBox()->Items.empty());
}

// Two slots show that the action goes beyond the first ant. The player ant is checked apart from
// the loop over the slots.
TEST_F(DebugConsoleTest, FullPowerStrengthensEverySlotsAntAndThePlayerAnt) {
  MakeRoom(WorkerType::Work, {{.level = 1}, {.level = 1, .position = {2, 0, 0}}});
  MakePlayer();
  StartColony();
  Frames(2);
  Write("FullPower");
  for (const auto& slot : manager->AllAntPacks()) {
    EXPECT_EQ(slot->AntWorker()->_defaultAttack, AntsManager::kDebugAttack);
    // Full power covers carrying as well as attack: each slot's ant ends up with 100 stock points
    // in its box.
    EXPECT_EQ(slot->AntWorker()->MyBox()->stockPoints.size(), 100u);
  }
  EXPECT_EQ(playerAnt->_defaultAttack, AntsManager::kDebugAttack);
}

TEST_F(DebugConsoleTest, TheAdSwitchesReachTheAdServices) {
  // Installed before the first write, so that the switch acts on the very object the test looks
  // at. Install takes over ownership and hands back a reference; the downcast holds because the
  // object was made as a LocalHeaderBidding right here.
  auto& bidding = static_cast<engine::services::LocalHeaderBidding&>(engine::services::Services::Install(
      std::make_unique<engine::services::LocalHeaderBidding>()));
  Write("AmazonEnableTesting", "true");
  EXPECT_TRUE(bidding.TestMode());
  EXPECT_EQ(Read("AmazonEnableTesting"), "true");
  Write("AmazonEnableTesting", "false");
  EXPECT_FALSE(bidding.TestMode());

  Write("IsDontAds", "true");
  EXPECT_TRUE(AdsManager::IsDontAds());
  // Writing false checks the way back and also leaves the switch off at the end of the test.
  Write("IsDontAds", "false");
  EXPECT_FALSE(AdsManager::IsDontAds());
  // Consent is read-only in the table, so it is compared with what the mediation service reports
  // instead of with a fixed answer.
  EXPECT_EQ(Read("HasUserConsent"),
            engine::services::Services::GetAdMediation().HasUserConsent() ? "true" : "false");
}

}  // namespace
}  // namespace debug_test
