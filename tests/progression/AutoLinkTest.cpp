// The unlock order's sheet import: which rows make level locks and which join chain A or B, the
// mode words, the cut of the chains at the level locks, the values each row hands its area, and
// the stops at a row past the registered areas, a trailing line break and a broken row.
#include <gtest/gtest.h>

#include <ostream>
#include <string>
#include <vector>

#include "engine/core/GameObject.h"
#include "engine/testing/EngineFixture.h"
#include "progression/ProgressionTypes.h"
#include "progression/UnlockArea.h"
#include "progression/UnlocksManager.h"

namespace progression_test {
namespace {

using engine::GameObject;
using Mode = UnlockArea::Mode;
using Names = std::vector<std::string>;

class AutoLinkTest : public engine::testing::EngineFixture {
 protected:
  AutoLinkTest() {
    RegisterProgressionTypes();
    unlocks = GameObject::Create("Unlocks")->AddComponent<UnlocksManager>();
  }

  // Areas "A0", "A1", ... with these steps, registered in this order. The manager's old chains
  // and level locks name them all, so the import must clear them.
  void MakeAreas(const std::vector<int>& steps) {
    UnlocksManager::UnlockNode old;
    for (std::size_t i = 0; i < steps.size(); ++i) {
      auto* area = GameObject::Create("A" + std::to_string(i))->AddComponent<UnlockArea>();
      area->unlockStep = steps[i];
      unlocks->unlocks.emplace_back("A" + std::to_string(i), area, nullptr);
      unlocks->levelLocks.emplace_back(area);
      old.list.emplace_back(area);
    }
    unlocks->unlockNodes.push_back(old);
  }

  UnlockArea* Area(std::size_t i) const { return unlocks->unlocks[i].unlockArea.Get(); }

  static Names NamesOf(const std::vector<engine::Handle<UnlockArea>>& areas) {
    Names names;
    for (const auto& area : areas) names.push_back(area->gameObject()->name());
    return names;
  }
  std::vector<Names> Chains() const {
    std::vector<Names> chains;
    for (const auto& node : unlocks->unlockNodes) chains.push_back(NamesOf(node.list));
    return chains;
  }
  std::vector<std::string> Errors() const {
    std::vector<std::string> errors;
    for (const auto& line : log().Lines()) {
      if (line.level == engine::LogLevel::Error) errors.push_back(line.text);
    }
    return errors;
  }

  UnlocksManager* unlocks = nullptr;
};

struct SheetRow {
  std::string name;
  std::vector<int> steps;  // the areas' own unlockStep, in registration order
  std::string sheet;
  Names levelLocks;
  std::vector<Names> chains;
  Names comingSoon;
  std::string error;  // the one error logged; empty for none
};
void PrintTo(const SheetRow& row, std::ostream* out) { *out << row.name; }

class AutoLinkSheetTest : public AutoLinkTest, public ::testing::WithParamInterface<SheetRow> {};

TEST_P(AutoLinkSheetTest, BuildsTheLevelLocksAndChainsOfTheSheet) {
  const SheetRow& row = GetParam();
  MakeAreas(row.steps);
  unlocks->AutoLink(row.sheet);
  EXPECT_EQ(NamesOf(unlocks->levelLocks), row.levelLocks);
  EXPECT_EQ(Chains(), row.chains);
  Names comingSoon;
  for (std::size_t i = 0; i < row.steps.size(); ++i) {
    if (Area(i)->IsComingSoon()) comingSoon.push_back("A" + std::to_string(i));
  }
  EXPECT_EQ(comingSoon, row.comingSoon);
  const std::vector<std::string> errors = Errors();
  if (row.error.empty()) {
    EXPECT_TRUE(errors.empty()) << errors.front();
  } else {
    ASSERT_EQ(errors.size(), 1u);
    EXPECT_EQ(errors.front(), row.error);
  }
}

INSTANTIATE_TEST_SUITE_P(
    Sheets, AutoLinkSheetTest,
    ::testing::Values(
        SheetRow{"NumbersPickTheList",
                 {5, 1, 3},
                 "5\tx\t10\tcoming soon\n-7\tx\t20\tLock\n1003\tx\t30\tFree",
                 {"A1"},
                 {{"A0"}, {"A2"}, {"A0"}, {"A2"}},
                 {"A0"},
                 ""},
        // Ordered by the areas' own steps, not by the sheet's numbers or rows.
        SheetRow{"ListsOrderedByTheAreasOwnSteps",
                 {30, 10, 20, 8, 2},
                 "1\t\t0\tx\n2\t\t0\tx\n3\t\t0\tx\n-1\t\t0\tx\n-2\t\t0\tx",
                 {"A4", "A3"},
                 {{"A1", "A2", "A0"}, {}, {"A1", "A2", "A0"}, {}, {"A1", "A2", "A0"}, {}},
                 {},
                 ""},
        // At each level lock a chain of the later areas; the earlier ones leave the list, an area
        // at the lock's own step stays for the next cut.
        SheetRow{"ChainsCutAtTheLevelLocks",
                 {1, 3, 4, 6, 2, 5, 4, 5},
                 "1\t\t0\tx\n3\t\t0\tx\n4\t\t0\tx\n6\t\t0\tx\n1002\t\t0\tx\n1005\t\t0\tx\n-4\t\t0\tLock\n-5\t\t0\tLock",
                 {"A6", "A7"},
                 {{"A3"}, {"A5"}, {"A3"}, {}, {"A3"}, {"A5"}},
                 {},
                 ""},
        SheetRow{"NoLevelLocksMakesOneChainEach",
                 {2, 1, 0},
                 "2\t\t0\tx\n1\t\t0\tx\n1001\t\t0\tx",
                 {},
                 {{"A1", "A0"}, {"A2"}},
                 {},
                 ""},
        // A trailing line break is an empty row past the areas: the import stops before any
        // chain, with the level locks of the earlier rows as they came and coming-soon marks set.
        SheetRow{"TrailingLineBreakStopsBeforeTheChains",
                 {9, 4, 2},
                 "-9\t\t0\tLock\n3\t\t0\tcoming soon\n-4\t\t0\tLock\n",
                 {"A0", "A2"},
                 {},
                 {"A1"},
                 "out of range3"},
        SheetRow{"RowPastTheAreasStopsBeforeTheChains",
                 {1, 2},
                 "-1\t\t0\tLock\n2\t\t0\tx\n3\t\t0\tx\n4\t\t0\tx",
                 {"A0"},
                 {},
                 {},
                 "out of range2"},
        SheetRow{"MissingColumnStopsAtItsRow",
                 {1, 2, 3},
                 "-1\t\t0\tLock\n2\t\t0\n3\t\t0\tx",
                 {"A0"},
                 {},
                 {},
                 "any Error 1\nthe row has 3 of the 4 columns it needs"},
        SheetRow{"NumberThatDoesNotParseStopsAtItsRow",
                 {1, 2},
                 "-1\t\t0\tLock\n2\t\tmany\tx",
                 {"A0"},
                 {},
                 {},
                 "any Error 1\ncolumn 2: 'many' is not a whole number"},
        SheetRow{"EmptySheetIsABrokenFirstRow",
                 {1},
                 "",
                 {},
                 {},
                 {},
                 "any Error 0\nthe row has 1 of the 4 columns it needs"}),
    [](const ::testing::TestParamInfo<SheetRow>& row) { return row.param.name; });

TEST_F(AutoLinkTest, HandsEachAreaItsRowsPriceStepModeAndObstacleView) {
  MakeAreas({0, 0, 0, 0, 0});
  // The obstacle views: the manager's shown descendants named Lock..._geo, in hierarchy order.
  GameObject* holder = GameObject::Create("Views");
  holder->SetParent(unlocks->gameObject(), false);
  GameObject* first = GameObject::Create("Lock1_geo");
  first->SetParent(holder, false);
  GameObject* nested = GameObject::Create("Lock2_geo");
  nested->SetParent(first, false);
  GameObject* hidden = GameObject::Create("Lock3_geo");
  hidden->SetParent(holder, false);
  hidden->SetActive(false);
  GameObject::Create("Lock4_geo")->SetParent(holder, false);
  GameObject::Create("Lock5_mesh")->SetParent(holder, false);

  unlocks->AutoLink("5\tx\t10\tcoming soon\n-7\tx\t20\tLock\n1003\tx\t30\tFree\n4\tx\t40\tHide\n6\tx\t50\tReady");
  struct Expected {
    int coin;
    int number;
    Mode mode;
    std::string view;
  };
  const std::vector<Expected> expected{{10, 5, Mode::Ready, "Lock1_geo"},
                                       {20, 7, Mode::Lock, "Lock2_geo"},
                                       {30, 3, Mode::Completed, "Lock4_geo"},
                                       {40, 4, Mode::Hide, ""},
                                       {50, 6, Mode::Ready, ""}};
  for (std::size_t i = 0; i < expected.size(); ++i) {
    SCOPED_TRACE("row " + std::to_string(i));
    const auto& property = Area(i)->LastSheetProperty();
    ASSERT_TRUE(property.has_value());
    EXPECT_EQ(property->coin, expected[i].coin);
    EXPECT_EQ(property->number, expected[i].number);
    EXPECT_EQ(property->exp, 0);
    EXPECT_EQ(property->defaultMode, expected[i].mode);
    EXPECT_EQ(property->obstacleView ? property->obstacleView->name() : "", expected[i].view);
  }
  // Handing them over changes nothing of the area.
  EXPECT_EQ(Area(0)->UnlockStep(), 0);
  EXPECT_TRUE(Area(0)->IsComingSoon());
  EXPECT_FALSE(Area(3)->IsComingSoon());
}

}  // namespace
}  // namespace progression_test
