// The first scene's consent step: the ad manager starts with the service's consent flow and the
// start-up scene opens, also when the service fails or never answers; the consent region is
// known only once the service is up.
#include <gtest/gtest.h>

#include <fstream>
#include <ostream>

#include "AdsFixture.h"
#include "engine/core/SceneManager.h"
#include "engine/flow/Time.h"
#include "rewards/GDPR.h"
#include "shell/ConsentForm.h"

namespace rewards_test {
namespace {

using engine::services::ConsentGeography;
using engine::services::StartAnswer;

struct BootCase {
  const char* name;
  StartAnswer answer;
  ConsentGeography geography;
  double initSeconds;       // the service's own start, consent flow included
  // Together with initSeconds this brackets the arrival: not before the service has had its time,
  // and not later than this plus 0.2 s of slack.
  double reachesInitAfter;  // at the latest
  bool consentTarget;       // once the step is done
  const char* logged;       // a warning or error naming what happened; empty: none
};

void PrintTo(const BootCase& row, std::ostream* os) { *os << row.name; }

class GDPRBootTest : public AdsFixture, public ::testing::WithParamInterface<BootCase> {
 protected:
  // The start-up scene has to exist in the content folder before a test boots, since the consent
  // step opens it by name.
  GDPRBootTest() {
    fs::create_directories(engine().options().contentRoot / "scenes");
    std::ofstream(engine().options().contentRoot / "scenes" / "Init.json") << R"({"objects": []})";
  }
  std::string ActiveScene() { return engine().scenes().GetActiveScene()->name(); }
};

TEST_P(GDPRBootTest, ReachesTheStartUpSceneWhateverTheServiceAnswers) {
  const BootCase& row = GetParam();
  settings.initAnswer = row.answer;
  settings.consentGeography = row.geography;
  settings.consentDialogTime = 2;
  // Installed but not started, unlike in Started(): starting the service is the job of the GDPR
  // component in the scene. `mediation` and `ads` therefore stay null in these tests.
  engine::services::Services::Install(std::make_unique<LocalAdMediation>(settings));
  GDPR::InstallConsentForm();
  LoadSceneText(R"({"objects": [{"name": "GDPR", "components": [{"type": "GDPR"}]}]})", "Boot");
  EXPECT_FALSE(GDPR::IsGDPRTarget()) << "before the service is up, whatever the region";

  const double start = engine::Time::unscaledTime();
  const int limit = FramesFor(row.reachesInitAfter + 0.2);
  // The frame limit turns a boot that hangs into a failed assertion instead of an endless loop.
  for (int i = 0; i < limit && ActiveScene() != "Init"; ++i) Step();
  ASSERT_EQ(ActiveScene(), "Init");
  const double took = engine::Time::unscaledTime() - start;
  // Reaching the scene too early is a failure as well, because it would mean the step did not wait
  // for the service or its time limit.
  EXPECT_GE(took, row.initSeconds);
  EXPECT_LE(took, row.reachesInitAfter + 0.2);
  EXPECT_EQ(GDPR::IsGDPRTarget(), row.consentTarget);
  EXPECT_EQ(ConsentForm::Current()->IsGDPRTarget(), row.consentTarget);
  if (*row.logged) {
    EXPECT_TRUE(log().Contains(engine::LogLevel::Warning, row.logged) || log().Contains(engine::LogLevel::Error, row.logged));
  } else {
    // A normal start must be silent, so a single warning or error fails the row.
    EXPECT_EQ(log().Count(engine::LogLevel::Warning) + log().Count(engine::LogLevel::Error), 0);
  }
}

// In the region, 0.5 s of start plus the 2 s consent dialog gives 2.5 s. The throwing row is also
// set to the region yet expects no consent target, because the service never came up to report it.
INSTANTIATE_TEST_SUITE_P(
    Answers, GDPRBootTest,
    ::testing::Values(
        BootCase{"OutsideTheRegion", StartAnswer::Answers, ConsentGeography::Other, 0.5, 0.6, false, ""},
        BootCase{"InTheRegionAfterTheConsentFlow", StartAnswer::Answers, ConsentGeography::Gdpr, 2.5, 2.6, true, ""},
        BootCase{"ServiceNeverAnswers", StartAnswer::Silent, ConsentGeography::Other, GDPR::kAdsInitTimeoutSeconds,
                 GDPR::kAdsInitTimeoutSeconds + 0.1, false, "did not answer"},
        BootCase{"ServiceThrows", StartAnswer::Fails, ConsentGeography::Gdpr, 0, 0.1, false, "failed to start"}),
    [](const auto& row) { return std::string(row.param.name); });

TEST_F(AdsFixture, TheConsentFormReopensTheServicesFlowOnceItIsUp) {
  Started();
  GDPR::InstallConsentForm();
  ServiceLog::Current().Clear();
  // No frame is stepped before the log is read, so the form must call the service directly.
  ConsentForm::Current()->ShowDynamic();
  const auto calls = ServiceLog::Current().Find(LocalAdMediation::kServiceName, "ShowConsentFlow");
  ASSERT_EQ(calls.size(), 1u);
  // The service has to act on the call: a record marked "ignored" would not count as reopening the
  // flow.
  EXPECT_FALSE(calls[0].contains("ignored"));
}

}  // namespace
}  // namespace rewards_test
