// The queen's level-ups reach analytics.
#include <gtest/gtest.h>

#include "ServicesFixture.h"
#include "colony/QueenServices.h"
#include "services/ByteBrewProvider.h"
#include "services/ColonyReports.h"
#include "services/GameAnalyticsVS.h"

namespace services_test {
namespace {

class ColonyReportsTest : public ServicesFixture {};

TEST_F(ColonyReportsTest, AQueenLevelUpIsAQueenLevelProgression) {
  GameAnalyticsVS::Service().Initialize("game-key-0003", "secret-key-0004");
  ConnectColonyReports();
  // Empties the log so that a matching record can only come from the hook called below.
  ServiceLog::Current().Clear();
  // Calling an empty std::function throws, so the test stops here if no hook was connected.
  ASSERT_TRUE(QueenServices::Current().reportLevelUp);
  QueenServices::Current().reportLevelUp(1005);
  bool found = false;
  for (const auto& record : ServiceLog::Current().Records()) {
    // The default in value() covers records that lack a key.
    if (record.value("call", "") == "TrackProgression" && record.value("progression1", "") == "QueenLevel" &&
        record.value("progression2", "") == "1005") {
      found = true;
    }
  }
  EXPECT_TRUE(found);

  // A hook set before is kept.
  int reported = 0;
  QueenServices::Current().reportLevelUp = [&](int) { ++reported; };
  ConnectColonyReports();
  // The count reaches 1 only if the second connect left this hook in place.
  QueenServices::Current().reportLevelUp(1);
  EXPECT_EQ(reported, 1);
}

}  // namespace
}  // namespace services_test
