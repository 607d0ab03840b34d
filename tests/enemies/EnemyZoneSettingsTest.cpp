// An enemy relies on its butcher zone dropping the food emitter at each completion, so that every
// death attaches it afresh: a zone that keeps it is named in a warning at the enemy's start.
#include <gtest/gtest.h>

#include <ostream>
#include <string>

#include "EnemyFixture.h"
#include "engine/core/Log.h"

namespace enemies_test {
namespace {

struct ButcherZoneRow {
  std::string name;
  bool isSpreadWork;
  bool isDontAutoRemove;
  const char* flags;  // as the warning names them; null: no warning
};

void PrintTo(const ButcherZoneRow& row, std::ostream* out) { *out << row.name; }

class EnemyZoneSettingsTest : public EnemyFixture, public ::testing::WithParamInterface<ButcherZoneRow> {
 protected:
  std::string ButcherZoneWarnings() const {
    std::string text;
    for (const engine::LogLine& line : log().Lines()) {
      if (line.level == engine::LogLevel::Warning && line.text.find("ButcherArea") != std::string::npos) {
        text += line.text + "\n";
      }
    }
    return text;
  }
};

TEST_P(EnemyZoneSettingsTest, AButcherZoneThatKeepsItsWorkIsNamedAtStart) {
  const ButcherZoneRow& row = GetParam();
  Enemy* enemy = MakeFullEnemy("Work");
  enemy->ButcherArea()->isSpreadWork = row.isSpreadWork;
  enemy->ButcherArea()->isDontAutoRemove = row.isDontAutoRemove;
  Frames(2);
  if (row.flags) {
    EXPECT_EQ(ButcherZoneWarnings(), std::string("Enemy 'Work': its work space 'Work/ButcherArea' keeps the work at "
                                                 "completion (") +
                                         row.flags + "); a later carcass is not butchered afresh\n");
  } else {
    EXPECT_EQ(ButcherZoneWarnings(), "");
  }
}

INSTANTIATE_TEST_SUITE_P(
    Zones, EnemyZoneSettingsTest,
    ::testing::Values(ButcherZoneRow{"AutoRemove", false, false, nullptr},
                      ButcherZoneRow{"Spread", true, false, "isSpreadWork is set"},
                      ButcherZoneRow{"Kept", false, true, "isDontAutoRemove is set"},
                      ButcherZoneRow{"SpreadAndKept", true, true, "isSpreadWork and isDontAutoRemove are set"}),
    [](const ::testing::TestParamInfo<ButcherZoneRow>& row) { return row.param.name; });

}  // namespace
}  // namespace enemies_test
