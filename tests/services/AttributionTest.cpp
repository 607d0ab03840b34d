// The attribution provider: the sharing flags of the consent region at start, one start per run
// even after a cancelled one, and the 10th closed interstitial and granted rewarded ad sent as
// campaign events from counters that outlive the run.
#include <gtest/gtest.h>

#include <unistd.h>

#include <fstream>
#include <functional>
#include <ostream>

#include "ServicesFixture.h"
#include "engine/core/Find.h"
#include "engine/core/GameObject.h"
#include "engine/services/LocalAdMediation.h"
#include "engine/services/LocalAttribution.h"
#include "engine/services/Services.h"
#include "engine/store/PlayerPrefs.h"
#include "services/AdjustSDKProvider.h"

namespace services_test {
namespace {

using engine::services::ConsentGeography;
using engine::services::LocalAdMediation;
using engine::services::LocalAttribution;
using engine::services::Services;

constexpr const char* kAttribution = LocalAttribution::kServiceName;

// The resources directory has to exist already, because an output stream creates the file but no
// directories. The temporary stream closes at the end of the statement, so the text is on disk
// when the function returns. The two tokens differ, which lets a test tell which of them was used.
void WriteParams(const fs::path& contentRoot) {
  std::ofstream(contentRoot / "resources" / "AdjustParams.json")
      << R"({"asset": "AdjustParams", "fields": {"tokenAndroid": "testattributiontoken", "tokenIOS": "ios"}})";
}

// The tokens of the campaign events the service was sent.
std::vector<std::string> TrackedTokens() {
  std::vector<std::string> tokens;
  for (const ServiceJson& record : ServiceLog::Current().Find(kAttribution, "TrackEvent")) {
    // A refused call is logged too, with a "rejected" entry. Skipping those leaves the events the
    // service accepted.
    if (!record.contains("rejected")) tokens.push_back(record["token"]);
  }
  return tokens;
}

// A test that depends on the consent region calls AdService first and Initialised second, because
// the sharing flags are sent during the start and only once.
class AttributionTest : public ServicesFixture {
 protected:
  AttributionTest() { WriteParams(engine().options().contentRoot); }

  // The ad-mediation stand-in, started when `started`, with the user in `geography`.
  void AdService(ConsentGeography geography, bool started) {
    engine::services::AdMediationSettings ads;
    ads.consentGeography = geography;
    // With the consent flow off and no latency, the two frames stepped below are enough for the
    // service to come up.
    ads.consentFlowEnabled = false;
    ads.initLatency = 0;
    auto& mediation = Services::Install(std::make_unique<LocalAdMediation>(ads));
    // Leaves the service installed but not started, which is the state where its region cannot be
    // relied on yet.
    if (!started) return;
    mediation.Initialize("key", "user", {});
    Step(2);
  }

  // Runs the start to its end. The ASSERT returns only from this helper, so a failure is reported
  // here but the calling test still goes on.
  void Initialised() {
    // The task is not awaited, so the frames stepped next have to carry it past its wait.
    engine::Forget(AdjustSDKProvider::Init({}), "attribution");
    Step(2);
    ASSERT_TRUE(AdjustSDKProvider::IsInitialized());
  }
};

// One consent situation and the options expected for it. The geography is what the ad service is
// set up with, which the provider may not see if that service has not started.
struct SharingCase {
  const char* name;
  ConsentGeography geography;
  bool serviceStarted;
  ServiceJson options;  // for "google_dma"
};

// GoogleTest finds this by argument-dependent lookup and prints the row's name in failure messages
// instead of its raw bytes.
void PrintTo(const SharingCase& row, std::ostream* os) { *os << row.name; }

class AttributionSharingTest : public AttributionTest, public ::testing::WithParamInterface<SharingCase> {};

TEST_P(AttributionSharingTest, StartsWithTheSharingFlagsOfTheConsentRegion) {
  AdService(GetParam().geography, GetParam().serviceStarted);
  Initialised();
  const auto sharing = ServiceLog::Current().Find(kAttribution, "TrackThirdPartySharing");
  // Guards the index below and shows that the flags are sent once for a start.
  ASSERT_EQ(sharing.size(), 1u);
  EXPECT_FALSE(sharing[0].contains("enabled")) << "sharing as a whole is left as it was";
  // The whole map is compared, so outside the region the two ad options must be absent, not merely
  // "0".
  EXPECT_EQ(sharing[0]["granularOptions"], (ServiceJson{{"google_dma", GetParam().options}}));

  const auto starts = ServiceLog::Current().Find(kAttribution, "Start");
  ASSERT_EQ(starts.size(), 1u);
  EXPECT_EQ(starts[0]["environment"], "Production");
  EXPECT_EQ(starts[0]["logLevel"], "Warn");
  EXPECT_EQ(starts[0]["sendInBackground"], true);
  // The log holds a masked token, so the expected one is masked the same way before comparing.
  EXPECT_EQ(starts[0]["appToken"], engine::services::MaskSecret("testattributiontoken"));
  ASSERT_NE(AdjustSDKProvider::AdjustObject(), nullptr);
  EXPECT_EQ(AdjustSDKProvider::AdjustObject()->name(), "Adjust");
}

// The last row has the same geography as the first, but its ad service is not started, so the
// result is that of a user outside the region. The row names become parts of the test names and
// may hold only letters, digits and underscores.
INSTANTIATE_TEST_SUITE_P(
    Regions, AttributionSharingTest,
    ::testing::Values(
        SharingCase{"InTheRegion", ConsentGeography::Gdpr, true,
                    {{"ad_personalization", "0"}, {"ad_user_data", "0"}, {"eea", "1"}}},
        SharingCase{"OutsideTheRegion", ConsentGeography::Other, true, {{"eea", "0"}}},
        SharingCase{"RegionNotKnownBeforeTheAdServiceIsUp", ConsentGeography::Gdpr, false, {{"eea", "0"}}}),
    [](const auto& row) { return std::string(row.param.name); });

// The cancel keeps the provider's own flag from being set, yet the service has already been
// started. A later Init has to finish the provider's part without starting the service again.
TEST_F(AttributionTest, AStartCancelledBeforeItsFrameWaitIsNotStartedAgain) {
  AdService(ConsentGeography::Other, true);
  engine::CancellationSource cancel;
  engine::Forget(AdjustSDKProvider::Init(cancel.Token()), "attribution");
  cancel.Cancel();
  Step(2);
  EXPECT_FALSE(AdjustSDKProvider::IsInitialized());
  EXPECT_TRUE(Services::GetAttribution().IsStarted());

  // This second Init sets the flag. The counts below stay at one for the start, the sharing flags
  // and the host object.
  Initialised();
  EXPECT_EQ(ServiceLog::Current().Find(kAttribution, "Start").size(), 1u);
  EXPECT_EQ(ServiceLog::Current().Find(kAttribution, "TrackThirdPartySharing").size(), 1u);
  EXPECT_EQ(engine::FindObjectsOfType<AdjustHost>(true).size(), 1u) << "one \"Adjust\" object";
}

// One kind of counted report: the call that makes it, the preference key its count is stored
// under, and the token sent at the milestone.
struct MilestoneCase {
  const char* name;
  std::function<void()> report;
  std::string_view key;
  std::string token;
};

void PrintTo(const MilestoneCase& row, std::ostream* os) { *os << row.name; }

class AttributionMilestoneTest : public AttributionTest, public ::testing::WithParamInterface<MilestoneCase> {};

// Thirty reports take the count past 20 and 30, so an event sent at every tenth report would fail
// here.
TEST_P(AttributionMilestoneTest, OnlyTheTenthReportIsSentAndTheCounterGoesOn) {
  AdService(ConsentGeography::Other, true);
  Initialised();
  const MilestoneCase& row = GetParam();
  for (int n = 1; n <= 30; ++n) {
    row.report();
    // The log is read as a whole after each report: nothing is expected through the ninth, then
    // one token from the tenth on. A second send would make the list two long.
    const std::vector<std::string> expected = n >= 10 ? std::vector<std::string>{row.token} : std::vector<std::string>{};
    ASSERT_EQ(TrackedTokens(), expected) << "after report " << n;
  }
  EXPECT_EQ(engine::PlayerPrefs::GetInt(std::string(row.key)), 30);
}

INSTANTIATE_TEST_SUITE_P(
    Kinds, AttributionMilestoneTest,
    ::testing::Values(MilestoneCase{"GrantedRewardedAds", [] { AdjustSDKProvider::RewardEvent({}); },
                                    AdjustSDKProvider::kRewardEventKey, AdjustTokens::TokenRewards()[0]},
                      MilestoneCase{"ClosedInterstitials", [] { AdjustSDKProvider::InterstitialEvent({}); },
                                    AdjustSDKProvider::kInterstitialEventKey, AdjustTokens::TokenInterstitials()[0]}),
    [](const auto& row) { return std::string(row.param.name); });

// Counting does not depend on the start: the stored count reaches 10 although no event goes out.
TEST_F(AttributionTest, TheTenthReportBeforeTheStartIsCountedButNotSent) {
  for (int n = 0; n < 10; ++n) AdjustSDKProvider::RewardEvent({});
  EXPECT_EQ(engine::PlayerPrefs::GetInt(std::string(AdjustSDKProvider::kRewardEventKey)), 10);
  EXPECT_TRUE(TrackedTokens().empty());
}

// A plain TEST without the fixture, since it needs two engines one after the other over the same
// preferences file. Content and type registration are therefore set up by hand.
TEST(AttributionRestart, ACountOfNineFromTheLastRunMakesTheFirstGrantTheTenth) {
  const fs::path content = MakeContent();
  WriteParams(content);
  // The process id keeps test processes running at the same time from sharing a file.
  const fs::path file = fs::temp_directory_path() / ("attribution-" + std::to_string(::getpid()) + ".sqlite");
  fs::remove(file);
  RegisterServicesTypes();
  // One call is one run of the game. The engine is destroyed when the lambda returns, after the
  // tokens have been collected, and the count passes to the next call only through the file.
  auto run = [&](int grants) {
    engine::EngineOptions options;
    options.contentRoot = content;
    options.prefs = engine::PrefsStore::Open(file);
    engine::Engine engine(options);
    engine.scenes().CreateScene("Game");
    engine::Forget(AdjustSDKProvider::Init({}), "attribution");
    engine.Step(1.0f / 60);
    engine.Step(1.0f / 60);
    for (int n = 0; n < grants; ++n) AdjustSDKProvider::RewardEvent({});
    engine.Step(1.0f / 60);
    return TrackedTokens();
  };
  EXPECT_TRUE(run(9).empty());
  // The stored 9 plus this grant makes 10. If the count were lost between the runs, this one would
  // end at 1 and send nothing.
  EXPECT_EQ(run(1), std::vector<std::string>{AdjustTokens::TokenRewards()[0]});
  fs::remove_all(content);
  fs::remove(file);
  // SQLite keeps these two files beside the database in write-ahead mode. Removing one that does
  // not exist is no error.
  fs::remove(file.string() + "-wal");
  fs::remove(file.string() + "-shm");
}

}  // namespace
}  // namespace services_test
