// The run command's upgrade option on the shipped colony: the player ant walks into the upgrade
// room, the status line says the menu is open and the game paused, one rank is bought when the
// gems suffice (saved under the ant type's rank key) and the menu closes again so the run goes
// on; without the gems it says so and buys nothing.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "AppRunner.h"
#include "engine/store/PrefsStore.h"
#include "progression/UnlockArea.h"
#include "tutorial/TutorialPhase.h"

namespace {

using app_test::Result;
using app_test::RunApp;
using app_test::TempDir;

struct UpgradeRow {
  const char* name;
  int bronze;
  const char* said;
  int rank;          // saved for the worker ants afterwards
  int bronzeLeft;
};

void PrintTo(const UpgradeRow& row, std::ostream* out) { *out << row.name; }

class UpgradeOption : public ::testing::TestWithParam<UpgradeRow> {};

TEST_P(UpgradeOption, OpensTheMenuBuysWhenTheGemsSufficeAndPlaysOn) {
  const UpgradeRow& row = GetParam();
  const TempDir dir("app-upgrade");
  const std::string save = dir / "save.sqlite";
  {
    const auto store = engine::PrefsStore::Open(save);
    store->SetInt("GemCount", row.bronze);
    // A colony past its tutorial, whose upgrade room is dug out: the menu's entry zone is open.
    store->SetInt(kTutorialLevelKey, kTutorialSkipped);
    store->SetInt("Game/Unlocks/UpgradeSeal/Mode", static_cast<int>(UnlockArea::Mode::Completed));
    store->Commit();
  }
  const Result r = RunApp("run --scene Game --frames 900 --strict --upgrade work --save " + save);
  ASSERT_EQ(r.exitCode, 0) << r.output;
  const auto opened = r.output.find("| menu open, game paused |");
  const auto said = r.output.find(row.said);
  const auto closed = r.output.find("upgrade menu: back, the game resumes");
  ASSERT_NE(opened, std::string::npos) << r.output;
  ASSERT_NE(said, std::string::npos) << r.output;
  ASSERT_NE(closed, std::string::npos) << r.output;
  EXPECT_LT(opened, said);
  EXPECT_LT(said, closed);
  EXPECT_NE(r.output.find("t=14s "), std::string::npos) << r.output;  // the game ran on after the menu
  EXPECT_EQ(r.output.find("| menu open", closed), std::string::npos) << r.output;

  const auto store = engine::PrefsStore::Open(save);
  EXPECT_EQ(store->GetInt("WorkerAnt_UpgradeSaveData", 0), row.rank);
  EXPECT_EQ(store->GetInt("GemCount", -1), row.bronzeLeft);
}

// The worker ants' first rank costs 4 bronze.
INSTANTIATE_TEST_SUITE_P(
    Gems, UpgradeOption,
    ::testing::Values(UpgradeRow{"enough", 10, "upgrade menu: bought work rank 2 for 4 bronze", 1, 6},
                      UpgradeRow{"short", 3,
                                 "upgrade menu: not enough gems for work rank 2 (costs 4 bronze, has 3 bronze), "
                                 "nothing bought",
                                 0, 3}),
    [](const auto& row) { return std::string(row.param.name); });

}  // namespace
