// Scene changes: one at a time, the two scene names, the event system's off window, the fade
// canvases and the fade-in delay, the button service, and the restores after a failed change.
#include <gtest/gtest.h>

#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <functional>
#include <ostream>
#include <string>

#include "engine/core/Engine.h"
#include "engine/core/Find.h"
#include "engine/core/GameObject.h"
#include "engine/core/SceneManager.h"
#include "engine/testing/EngineFixture.h"
#include "engine/ui/EventSystem.h"
#include "shell/SceneChanger.h"
#include "shell/SceneLoaderService.h"
#include "shell/ShellTypes.h"

namespace {

constexpr float kDt = 0.125f;  // a fade is 4 frames, the travel delay 8

// Each world scene has its own event system, as the shipped scenes do.
std::string WorldScene(const std::string& marker) {
  return R"({"objects": [{"name": ")" + marker + R"(", "components": [{"type": "SceneLoaderService"}]},
                         {"name": "EventSystem", "components": [{"type": "EventSystem"}]}]})";
}

std::filesystem::path MakeContent(bool withChanger) {
  static int made = 0;
  const auto root = std::filesystem::temp_directory_path() /
                    ("scene-changer-test-" + std::to_string(::getpid()) + "-" + std::to_string(made++));
  std::filesystem::create_directories(root / "scenes");
  std::filesystem::create_directories(root / "resources");
  for (const char* name : {"Game", "Game2", "Game3"}) std::ofstream(root / "scenes" / (std::string(name) + ".json")) << WorldScene(name);
  if (withChanger) {
    // The shipped template, so its canvases are tested as shipped.
    std::filesystem::copy_file(std::filesystem::path(ANTCOLONY_TEST_CONTENT_DIR) / "resources" / "SceneChanger.json",
                               root / "resources" / "SceneChanger.json");
  }
  return root;
}

class SceneChangerFixture : public engine::testing::EngineFixture {
 protected:
  explicit SceneChangerFixture(bool withChanger = true) : EngineFixture(MakeContent(withChanger)) {
    RegisterShellTypes();
    engine().scenes().LoadScene("Game");
  }
  ~SceneChangerFixture() override {
    engine().scenes().UnloadAll();
    std::filesystem::remove_all(engine().options().contentRoot);
  }

  std::string Active() { return engine().scenes().GetActiveScene()->name(); }
  static engine::ui::CanvasGroup* Canvas(SceneChanger& changer, int n) {
    return changer.fadeCanvases[static_cast<std::size_t>(n)].Get();
  }
  // Steps until the changer is idle; the frames it took.
  int StepUntilIdle(SceneChanger& changer, int most = 200) {
    int frames = 0;
    while (changer.IsBeginLoading() && frames < most) {
      Step(1, kDt);
      ++frames;
    }
    return frames;
  }
  void Change(SceneChanger& changer, const std::string& scene, int fade = 0, float delay = 0.5f) {
    engine::Forget(changer.SceneChangeAsync(scene, fade, delay), "change");
    StepUntilIdle(changer);
  }
};

class SceneChangerTest : public SceneChangerFixture {};

TEST_F(SceneChangerTest, IsMadeOnceFromItsTemplateWithHiddenCanvasesAndSurvivesChanges) {
  SceneChanger* changer = SceneChanger::Instance();
  ASSERT_NE(changer, nullptr);
  EXPECT_EQ(SceneChanger::Instance(), changer);
  ASSERT_EQ(changer->fadeCanvases.size(), 3u);
  for (int n = 0; n < 3; ++n) EXPECT_FALSE(Canvas(*changer, n)->gameObject()->activeSelf()) << n;
  EXPECT_EQ(changer->PrevSceneName(), "Game");
  EXPECT_EQ(changer->CurrentSceneName(), "Game");

  Change(*changer, "Game2");
  EXPECT_EQ(Active(), "Game2");
  EXPECT_EQ(SceneChanger::Instance(), changer);
}

TEST_F(SceneChangerTest, ARequestWhileOneRunsIsDroppedAndCompletesAtOnce) {
  SceneChanger* changer = SceneChanger::Instance();
  engine::Task<> first = changer->SceneChangeAsync("Game2", 0, 0.5f);
  engine::Task<> second = changer->SceneChangeAsync("Game3", 1, 0.5f);
  EXPECT_EQ(second.Status(), engine::TaskStatus::Succeeded);
  EXPECT_FALSE(Canvas(*changer, 1)->gameObject()->activeSelf());
  engine::Forget(std::move(first), "first");
  StepUntilIdle(*changer);
  EXPECT_EQ(Active(), "Game2");
  EXPECT_EQ(changer->PrevSceneName(), "Game");
  EXPECT_EQ(changer->CurrentSceneName(), "Game2");
  Step(20, kDt);
  EXPECT_EQ(Active(), "Game2");
}

TEST_F(SceneChangerTest, NamesFollowTravelAndAReloadKeepsThem) {
  SceneChanger* changer = SceneChanger::Instance();
  Change(*changer, "Game2", 1, 1);
  Change(*changer, "Game", 2, 1);
  EXPECT_EQ(changer->PrevSceneName(), "Game2");
  EXPECT_EQ(changer->CurrentSceneName(), "Game");

  // A reload through the button service: the scene loads anew, the names stay.
  const SceneLoaderService* before = engine::FindObjectOfType<SceneLoaderService>();
  engine::FindObjectOfType<SceneLoaderService>()->Load();
  StepUntilIdle(*changer);
  EXPECT_NE(engine::FindObjectOfType<SceneLoaderService>(), before);
  EXPECT_EQ(Active(), "Game");
  EXPECT_EQ(changer->PrevSceneName(), "Game2");
  EXPECT_EQ(changer->CurrentSceneName(), "Game");

  // Back goes to the previous scene.
  engine::FindObjectOfType<SceneLoaderService>()->LoadBack();
  StepUntilIdle(*changer);
  EXPECT_EQ(Active(), "Game2");
  EXPECT_EQ(changer->PrevSceneName(), "Game");
}

struct FadeRow {
  int canvas;
  float delay;
  int framesFromActivationToFadeOut;  // from the frame the new scene is active to the first uncovered one
};
void PrintTo(const FadeRow& row, std::ostream* os) {
  *os << "canvas " << row.canvas << " delay " << row.delay << " s";
}

class SceneChangerFadeTest : public SceneChangerFixture, public ::testing::WithParamInterface<FadeRow> {};

// Frame by frame: the named canvas covers the screen before the load, stays up through the
// activation and the delay, then uncovers and hides; no other canvas shows; the event system is
// off from the request to the end of the fade-out, the new scene's one included.
TEST_P(SceneChangerFadeTest, CoversLoadsWaitsUncoversAndKeepsButtonsOffMeanwhile) {
  const FadeRow row = GetParam();
  SceneChanger* changer = SceneChanger::Instance();
  engine::Forget(changer->SceneChangeAsync("Game2", row.canvas, row.delay), "change");
  EXPECT_EQ(engine::ui::EventSystem::current(), nullptr) << "off from the request on";

  int frame = 0;
  int activatedAt = -1;
  int uncoverAt = -1;
  float alphaBeforeActivation = -1;
  while (changer->IsBeginLoading() && frame < 200) {
    Step(1, kDt);
    ++frame;
    engine::ui::CanvasGroup* canvas = Canvas(*changer, row.canvas);
    if (activatedAt < 0 && Active() == "Game2") activatedAt = frame;
    if (activatedAt < 0) alphaBeforeActivation = canvas->alpha;
    if (activatedAt >= 0 && uncoverAt < 0 && canvas->alpha < 1) uncoverAt = frame;
    for (int other = 0; other < 3; ++other) {
      if (other != row.canvas) {
        EXPECT_FALSE(Canvas(*changer, other)->gameObject()->activeSelf()) << "frame " << frame;
      }
    }
    if (changer->IsBeginLoading()) {
      // Hidden only once it is clear again, the frame before the change ends.
      EXPECT_EQ(canvas->gameObject()->activeSelf(), canvas->alpha > 0) << "frame " << frame;
      EXPECT_EQ(engine::ui::EventSystem::current(), nullptr) << "frame " << frame;
    }
  }
  ASSERT_GE(activatedAt, 0);
  // The screen was fully covered before the new scene came.
  EXPECT_FLOAT_EQ(alphaBeforeActivation, 1.0f);
  EXPECT_GE(activatedAt, 4);
  EXPECT_EQ(uncoverAt - activatedAt, row.framesFromActivationToFadeOut);
  EXPECT_FALSE(Canvas(*changer, row.canvas)->gameObject()->activeSelf());
  EXPECT_FLOAT_EQ(Canvas(*changer, row.canvas)->alpha, 0.0f);
  engine::ui::EventSystem* input = engine::ui::EventSystem::current();
  ASSERT_NE(input, nullptr);
  EXPECT_EQ(input->gameObject()->scene()->name(), "Game2");
}

INSTANTIATE_TEST_SUITE_P(Fades, SceneChangerFadeTest,
                         ::testing::Values(FadeRow{0, 0.5f, 4}, FadeRow{1, 1.0f, 8}, FadeRow{2, 1.0f, 8},
                                           FadeRow{1, 0.0f, 0}));

struct FailureRow {
  std::string name;
  std::string scene;
  int canvas;
  std::function<void(SceneChanger&)> midFade;  // done while the canvas covers the screen
  std::string logged;
  bool changes;  // the scene still changes
};
void PrintTo(const FailureRow& row, std::ostream* os) { *os << row.name; }

class SceneChangerFailureTest : public SceneChangerFixture, public ::testing::WithParamInterface<FailureRow> {};

// Whatever goes wrong, the changer ends idle, the buttons work, no canvas covers the screen, the
// log names the scene, and the next change goes through.
TEST_P(SceneChangerFailureTest, RestoresInputCanvasAndBusyFlag) {
  const FailureRow& row = GetParam();
  SceneChanger* changer = SceneChanger::Instance();
  engine::Forget(changer->SceneChangeAsync(row.scene, row.canvas, 0.5f), "change");
  Step(2, kDt);
  if (row.midFade) row.midFade(*changer);
  StepUntilIdle(*changer);
  EXPECT_FALSE(changer->IsBeginLoading());
  EXPECT_TRUE(log().Contains(engine::LogLevel::Error, row.logged)) << row.logged;
  EXPECT_EQ(Active(), row.changes ? row.scene : "Game");
  ASSERT_NE(engine::ui::EventSystem::current(), nullptr);
  for (int n = 0; n < 3; ++n) {
    if (const engine::ui::CanvasGroup* canvas = Canvas(*changer, n)) {
      EXPECT_FALSE(canvas->gameObject()->activeSelf()) << n;
    }
  }

  Change(*changer, "Game3");
  EXPECT_EQ(Active(), "Game3");
}

INSTANTIATE_TEST_SUITE_P(
    Failures, SceneChangerFailureTest,
    ::testing::Values(
        FailureRow{"missing scene file", "Nowhere", 1, {}, "the change to 'Nowhere' failed", false},
        FailureRow{"canvas destroyed while covering", "Game2", 1,
                   [](SceneChanger& changer) { engine::Destroy(changer.fadeCanvases[1].Get()->gameObject()); },
                   "the change to 'Game2' failed: fade canvas 1 was destroyed", false},
        FailureRow{"canvas number outside the list", "Game2", 7, {}, "fade canvas 7 is not in the list of 3", true},
        FailureRow{"negative canvas number", "Game2", -1, {}, "fade canvas -1 is not in the list of 3", true}),
    [](const ::testing::TestParamInfo<FailureRow>& row) {
      std::string name;
      for (char c : row.param.name) name += std::isalnum(static_cast<unsigned char>(c)) ? c : '_';
      return name;
    });

TEST_F(SceneChangerTest, ADestroyedChangerGivesTheButtonsBack) {
  SceneChanger* changer = SceneChanger::Instance();
  engine::Forget(changer->SceneChangeAsync("Game2", 0, 0.5f), "change");
  Step(2, kDt);
  ASSERT_EQ(engine::ui::EventSystem::current(), nullptr);
  engine::Destroy(changer->gameObject());
  Step(1, kDt);
  EXPECT_NE(engine::ui::EventSystem::current(), nullptr);
}

class SceneChangerWithoutTemplateTest : public SceneChangerFixture {
 protected:
  SceneChangerWithoutTemplateTest() : SceneChangerFixture(false) {}
};

TEST_F(SceneChangerWithoutTemplateTest, LogsTheMissingTemplateAndGivesNone) {
  EXPECT_EQ(SceneChanger::Instance(), nullptr);
  EXPECT_TRUE(log().Contains(engine::LogLevel::Error, "no template 'SceneChanger'"));
  // The button service then does nothing.
  engine::FindObjectOfType<SceneLoaderService>()->Load();
  Step(10, kDt);
  EXPECT_EQ(Active(), "Game");
}

}  // namespace
