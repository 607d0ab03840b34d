// The console's "Time" entry: it writes the time scale held to 1..30 and keeps the value as written
// in PrevTimeScale; the upgrade menu resumes the game at the held value, so no raw value (0 above
// all) can leave the game frozen after the menu closes.
#include <gtest/gtest.h>

#include "debug/DebugOptions.h"
#include "debug/DebugTypes.h"
#include "engine/flow/Time.h"
#include "engine/testing/EngineFixture.h"
#include "progression/MenuFixture.h"

namespace debug_test {
namespace {

struct TimeScaleRow {
  const char* name;
  float written;
  float held;  // the time scale after the write, and the one the menu resumes at
};

void PrintTo(const TimeScaleRow& row, std::ostream* out) { *out << row.name; }

class TimeScaleDebug : public ::testing::TestWithParam<TimeScaleRow> {};

TEST_P(TimeScaleDebug, WritesTheHeldScaleKeepsTheRawOneAndResumesTheMenuAtTheHeldOne) {
  RegisterDebugTypes();
  progression_test::MenuWorld world;
  EXPECT_EQ(DebugOptions::PrevTimeScale(), 1);
  DebugOptions::SetTimeScaleDebug(GetParam().written);
  EXPECT_EQ(engine::Time::timeScale(), GetParam().held);
  EXPECT_EQ(DebugOptions::TimeScaleDebug(), GetParam().held);
  EXPECT_EQ(DebugOptions::PrevTimeScale(), GetParam().written);

  world.Enter();
  ASSERT_TRUE(world.scene->menu->IsActive());
  ASSERT_EQ(engine::Time::timeScale(), 0);
  ASSERT_TRUE(progression_test::Click(world.scene->menu->BtnBack()));
  world.Frames();
  EXPECT_FALSE(world.scene->menu->IsActive());
  EXPECT_EQ(engine::Time::timeScale(), GetParam().held);
}

INSTANTIATE_TEST_SUITE_P(Writes, TimeScaleDebug,
                         ::testing::Values(TimeScaleRow{"three", 3, 3}, TimeScaleRow{"twenty", 20, 20},
                                           TimeScaleRow{"half", 0.5f, 1}, TimeScaleRow{"zero", 0, 1},
                                           TimeScaleRow{"forty", 40, 30}),
                         [](const auto& row) { return std::string(row.param.name); });

}  // namespace
}  // namespace debug_test
