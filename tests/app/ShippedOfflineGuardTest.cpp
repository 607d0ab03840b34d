// The connection guard as it ships: it comes with the boot scene, stays through the start-up into
// the world, and there freezes the game and its UI behind its dialog while the device is offline,
// giving both back when the connection returns.
#include <gtest/gtest.h>

#include <string>

#include "app/Registration.h"
#include "engine/core/Find.h"
#include "engine/core/GameObject.h"
#include "engine/core/Scene.h"
#include "engine/core/SceneManager.h"
#include "engine/device/Device.h"
#include "engine/flow/Time.h"
#include "engine/testing/EngineFixture.h"
#include "engine/ui/EventSystem.h"
#include "engine/ui/Text.h"
#include "shell/OfflineChecker.h"
#include "shell/OfflinePause.h"

namespace {

using engine::NetworkReachability;
namespace Time = engine::Time;

class ShippedOfflineGuardTest : public engine::testing::EngineFixture {
 protected:
  ShippedOfflineGuardTest() : EngineFixture(ANTCOLONY_TEST_CONTENT_DIR) { app::RegisterGameTypes(); }

  std::string ActiveScene() {
    const engine::Scene* scene = engine().scenes().GetActiveScene();
    return scene ? scene->name() : std::string();
  }

  // Steps frames until `done` holds, for at most `seconds` of frame time; whether it came.
  template <class Done>
  bool StepUntil(float seconds, Done done) {
    for (int frame = 0; frame < static_cast<int>(seconds / kFrame); ++frame) {
      if (done()) return true;
      Step();
    }
    return done();
  }

  std::string WarningsAndErrors() const {
    std::string text;
    for (const engine::LogLine& line : log().Lines()) {
      if (line.level == engine::LogLevel::Warning || line.level == engine::LogLevel::Error) text += line.text + "\n";
    }
    return text;
  }
};

TEST_F(ShippedOfflineGuardTest, FromBootItFreezesTheWorldWhileOfflineAndGivesItBackOnline) {
  engine().scenes().LoadScene("Boot");
  ASSERT_TRUE(StepUntil(30, [&] { return ActiveScene() == "Game"; })) << "the start stopped in " << ActiveScene();
  Step(60);  // the world's first second

  // One guard, carried over from the boot scene, its dialog with it and hidden.
  auto* guard = engine::FindObjectOfType<OfflineChecker>(true);
  ASSERT_NE(guard, nullptr);
  EXPECT_NE(guard->gameObject()->scene()->name(), "Game");
  EXPECT_EQ(engine::FindObjectOfType<OfflinePause>(true), nullptr) << "a second guard would show a second dialog";
  engine::GameObject* dialog = guard->offlineDialog.Get();
  ASSERT_NE(dialog, nullptr);
  EXPECT_EQ(dialog->scene(), guard->gameObject()->scene());
  EXPECT_FALSE(dialog->activeInHierarchy());
  engine::ui::EventSystem* worldInput = engine::ui::EventSystem::current();
  ASSERT_NE(worldInput, nullptr);
  EXPECT_EQ(worldInput->gameObject()->scene()->name(), "Game");

  // A sped-up game, as the debug console leaves it, comes back at its speed.
  Time::SetTimeScale(2);
  engine::Device::SetInternetReachability(NetworkReachability::NotReachable);
  ASSERT_TRUE(StepUntil(1.1f, [&] { return guard->isPaused(); })) << "noticed within a second";
  EXPECT_TRUE(dialog->activeInHierarchy());
  auto* message = dialog->GetComponentInChildren<engine::ui::Text>();
  ASSERT_NE(message, nullptr);
  EXPECT_EQ(message->text, "No internet connection.\nThe game goes on once you are back online.");
  EXPECT_EQ(engine::ui::EventSystem::current(), nullptr);
  EXPECT_FALSE(worldInput->enabled());
  EXPECT_EQ(Time::timeScale(), 0.0f);
  Step(180);  // stays frozen while offline
  EXPECT_TRUE(dialog->activeInHierarchy());
  EXPECT_EQ(Time::timeScale(), 0.0f);

  engine::Device::SetInternetReachability(NetworkReachability::ViaCarrier);
  ASSERT_TRUE(StepUntil(1.1f, [&] { return !guard->isPaused(); }));
  EXPECT_FALSE(dialog->activeInHierarchy());
  EXPECT_EQ(engine::ui::EventSystem::current(), worldInput);
  EXPECT_EQ(Time::timeScale(), 2.0f);
  EXPECT_EQ(ActiveScene(), "Game");
  EXPECT_EQ(WarningsAndErrors(), "");
}

}  // namespace
