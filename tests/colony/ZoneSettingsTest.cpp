// Works that rely on how their zone behaves at completion say so at start: the queen wants her
// feeding zone to drop her work (so she re-checks her appetite), an item distributor and a gem
// rock want theirs to keep it. A wrong zone gets a warning naming the work, the zone and the
// flags; a right one gets none.
#include <gtest/gtest.h>

#include <ostream>
#include <string>

#include "AntFixture.h"
#include "colony/GemRock.h"
#include "colony/ItemDistributor.h"
#include "colony/Queen.h"
#include "engine/core/Log.h"

namespace colony_test {
namespace {

enum class Work { Queen, ItemDistributor, GemRock };

struct ZoneRow {
  const char* name;
  Work work;
  bool isSpreadWork;
  bool isDontAutoRemove;
  const char* warning;  // a fragment of the expected warning; null: no warning at all
};

void PrintTo(const ZoneRow& row, std::ostream* out) { *out << row.name; }

class ZoneSettingsTest : public AntFixture, public ::testing::WithParamInterface<ZoneRow> {
 protected:
  // A hidden work space with the row's flags.
  static WorkSpace* MakeZone(const ZoneRow& row) {
    GameObject* object = GameObject::Create("Zone");
    object->SetActive(false);
    auto* zone = object->AddComponent<WorkSpace>();
    zone->isSpreadWork = row.isSpreadWork;
    zone->isDontAutoRemove = row.isDontAutoRemove;
    return zone;
  }

  static ItemBox* MakeBox(GameObject& owner) {
    GameObject* object = GameObject::Create("Box");
    object->SetParent(&owner, false);
    auto* box = object->AddComponent<ItemBox>();
    box->myPath = "ZoneTestBox";
    return box;
  }

  // The row's work on an object named "Work", attached to `zone`; shown with its zone.
  static void MakeWork(Work work, WorkSpace& zone) {
    GameObject* object = GameObject::Create("Work");
    object->SetActive(false);
    switch (work) {
      case Work::Queen: {
        auto* queen = object->AddComponent<Queen>();
        queen->myWorkSpace = &zone;
        queen->level = MakeSaved(*object, "ZoneTestQueenLevel", 0);
        queen->exp = MakeSaved(*object, "ZoneTestQueenExp", 0);
        queen->myBox = MakeBox(*object);
        break;
      }
      case Work::ItemDistributor: {
        auto* distributor = object->AddComponent<ItemDistributor>();
        distributor->workSpace = &zone;
        distributor->myBox = MakeBox(*object);
        break;
      }
      case Work::GemRock: {
        auto* rock = object->AddComponent<GemRock>();
        rock->myWorkSpace = &zone;
        rock->gemCount = MakeSaved(*object, "ZoneTestRockGems", 3);
        break;
      }
    }
    zone.gameObject()->SetActive(true);
    object->SetActive(true);
  }

  std::string Warnings() const {
    std::string text;
    for (const engine::LogLine& line : log().Lines()) {
      if (line.level == engine::LogLevel::Warning) text += line.text + "\n";
    }
    return text;
  }
};

TEST_P(ZoneSettingsTest, AWrongZoneIsNamedAtStartAndARightOneIsNot) {
  const ZoneRow& row = GetParam();
  MakeWork(row.work, *MakeZone(row));
  Frames(2);
  if (row.warning) {
    EXPECT_TRUE(log().Contains(engine::LogLevel::Warning, std::string("'Work': its work space 'Zone' ") + row.warning))
        << Warnings();
  } else {
    EXPECT_EQ(Warnings(), "");
  }
}

constexpr const char* kDrops = "drops the work at completion (neither isSpreadWork nor isDontAutoRemove is set)";

INSTANTIATE_TEST_SUITE_P(
    Works, ZoneSettingsTest,
    ::testing::Values(
        ZoneRow{"QueenAutoRemove", Work::Queen, false, false, nullptr},
        ZoneRow{"QueenSpread", Work::Queen, true, false, "keeps the work at completion (isSpreadWork is set)"},
        ZoneRow{"QueenKept", Work::Queen, false, true, "keeps the work at completion (isDontAutoRemove is set)"},
        ZoneRow{"QueenSpreadAndKept", Work::Queen, true, true,
                "keeps the work at completion (isSpreadWork and isDontAutoRemove are set)"},
        ZoneRow{"DistributorAutoRemove", Work::ItemDistributor, false, false, kDrops},
        ZoneRow{"DistributorSpread", Work::ItemDistributor, true, false, nullptr},
        ZoneRow{"DistributorKept", Work::ItemDistributor, false, true, nullptr},
        ZoneRow{"GemRockAutoRemove", Work::GemRock, false, false, kDrops},
        ZoneRow{"GemRockSpread", Work::GemRock, true, false, nullptr},
        ZoneRow{"GemRockKept", Work::GemRock, false, true, nullptr}),
    [](const ::testing::TestParamInfo<ZoneRow>& row) { return std::string(row.param.name); });

}  // namespace
}  // namespace colony_test
