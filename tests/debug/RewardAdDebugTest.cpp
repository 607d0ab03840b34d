// The debug play of rewarded ads taps a shown reward item once per showing: through the UI when
// a finger at the button's centre reaches it, else directly, naming what covers it.
#include <gtest/gtest.h>

#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <ostream>
#include <string>
#include <vector>

#include "debug/RewardAdDebug.h"
#include "engine/core/Find.h"
#include "engine/testing/EngineFixture.h"
#include "engine/ui/Button.h"
#include "rewards/RewardItem.h"
#include "rewards/RewardsTypes.h"

namespace debug_test {
namespace {

namespace fs = std::filesystem;

// The process id and the serial number keep the folders apart, both between test processes running
// at once and between the tests of one process.
fs::path AdsContent() {
  static int serial = 0;
  const fs::path dir = fs::temp_directory_path() / ("reward-ad-debug-" + std::to_string(::getpid()) + "-" +
                                                    std::to_string(serial++));
  fs::create_directories(dir / "resources");
  // The temporary stream is closed at the end of this statement, so the file is complete before
  // the engine is given the folder.
  std::ofstream(dir / "resources" / "AdsManager.json")
      << R"({"asset": "AdsManager", "fields": {"rewardedAdUnitIDs": ["rewarded-a"]}})";
  return dir;
}

// A reward item's button on a canvas, under a cover image drawn on top of it when that is active.
std::string SceneWithCover(bool coverActive) {
  return std::string(R"({"objects": [
    {"name": "EventSystem", "components": [{"type": "EventSystem"}]},
    {"name": "Rewards", "components": [{"type": "RewardItemManager"}]},
    {"name": "Canvas", "components": [{"type": "RectTransform"}, {"type": "Canvas"}, {"type": "GraphicRaycaster"}],
     "children": [
       {"name": "Gem Reward", "components": [{"type": "RectTransform"},
          {"type": "RewardItem", "fields": {"myType": "Gem", "myButton": "Canvas/Gem Reward/Button"}}],
        "children": [{"name": "Button", "components": [{"type": "RectTransform"}, {"type": "Image"}, {"type": "Button"}]}]},
       {"name": "Cover", "active": )") +
         (coverActive ? "true" : "false") + R"(, "components": [{"type": "RectTransform"}, {"type": "Image"}]}]}]})";
}

struct CoverRow {
  const char* name;
  bool covered;
  const char* note;
  int clicksBeforeTheFrame;  // a tap through the UI lands with the next frame
};

void PrintTo(const CoverRow& row, std::ostream* out) { *out << row.name; }

class RewardAdDebugTap : public engine::testing::EngineFixture, public ::testing::WithParamInterface<CoverRow> {
 protected:
  RewardAdDebugTap() : EngineFixture(AdsContent()) {
    RegisterRewardsTypes();
    LoadSceneText(SceneWithCover(GetParam().covered), "Game");
    item = engine::FindObjectOfType<RewardItem>(true);
    item->Init(nullptr);
    item->myButton.Get()->onClick.Add([this] { ++clicks; });
  }
  // This body runs before the EngineFixture destructor, so engine() can still be asked for the
  // folder that AdsContent made.
  ~RewardAdDebugTap() override { fs::remove_all(engine().options().contentRoot); }

  RewardItem* item = nullptr;
  int clicks = 0;
};

TEST_P(RewardAdDebugTap, TapsAShownItemOncePerShowing) {
  const CoverRow& row = GetParam();
  // Both rows may run in one process, so this also needs the count of an earlier play object to be
  // gone once that object is destroyed.
  EXPECT_EQ(RewardAdGemsGranted(), std::nullopt) << "no count before the debug play";
  RewardAdDebug play;
  EXPECT_EQ(RewardAdGemsGranted(), 0);
  EXPECT_TRUE(play.AfterFrame().empty()) << "nothing shows yet";

  item->SetUIActive(true);
  EXPECT_EQ(play.AfterFrame(), std::vector<std::string>{row.note});
  // A tap through the UI is still pending here, so the count is 0; a direct press has already
  // called onClick, so it is 1. After the next frame both rows stand at 1.
  EXPECT_EQ(clicks, row.clicksBeforeTheFrame);
  Step();
  EXPECT_EQ(clicks, 1);
  Step();
  EXPECT_TRUE(play.AfterFrame().empty()) << "still the same showing";
  // The extra frame gives a second tap, had one been queued, time to land before the clicks are
  // counted again.
  Step();
  EXPECT_EQ(clicks, 1);

  item->Hide();
  // AfterFrame runs while the item is hidden, so the play sees the gap; the next SetUIActive then
  // counts as a new showing and brings the second click.
  EXPECT_TRUE(play.AfterFrame().empty());
  item->SetUIActive(true);
  EXPECT_EQ(play.AfterFrame(), std::vector<std::string>{row.note}) << "a new showing";
  Step();
  EXPECT_EQ(clicks, 2);
}

// The expected notes name the item by its object name and the cover by its path in the scene.
INSTANTIATE_TEST_SUITE_P(
    Cover, RewardAdDebugTap,
    ::testing::Values(CoverRow{"free", false, "reward ad: tapped the reward item Gem Reward", 0},
                      CoverRow{"covered", true,
                               "reward ad: the reward item Gem Reward is covered by Canvas/Cover; pressed it directly",
                               1}),
    [](const auto& row) { return std::string(row.param.name); });

}  // namespace
}  // namespace debug_test
