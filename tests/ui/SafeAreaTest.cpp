// The safe area: its fractions of the screen, the scene's manager and its locator, the UI and
// camera responders, and the kit's fitter.
#include <gtest/gtest.h>

#include <ostream>
#include <vector>

#include "UiToolkitFixture.h"
#include "engine/camera/VirtualCamera.h"
#include "engine/core/Engine.h"
#include "engine/device/Device.h"
#include "engine/services/Services.h"
#include "ui/safearea/SafeAreaCameraResponder.h"
#include "ui/safearea/SafeAreaFitter.h"
#include "ui/safearea/SafeAreaManager.h"
#include "ui/safearea/SafeAreaUIResponder.h"

namespace Tools::SafeArea {

// Checks how the usable part of the screen is turned into fractions and handed to the UI and the
// camera. NormalizedSafeArea is tested alone with the rows declared here; the other tests set a
// simulated device, create a SafeAreaManager and look at what its responders wrote. The manager
// registers itself in the locator, the responders fetch it from there, and UpdateSafeAreaInfo
// passes changes on to them. A manager therefore has to exist before the responders look for it.
// The kit's fitter needs no manager and reads the device itself.
struct AreaRow {
  const char* name;
  float w, h;
  engine::Rect device;
  float padding, banner;
  engine::Rect expected;
};
void PrintTo(const AreaRow& row, std::ostream* os) { *os << row.name; }

namespace {

using engine::GameObject;
using engine::Rect;
using engine::Vector2;
using engine::ui::RectTransform;

// The fractions come from float divisions, so they are compared with a tolerance; 1e-5 of a 2400
// pixel screen is about 0.02 pixel.
void ExpectNear(const Rect& actual, const Rect& expected) {
  EXPECT_NEAR(actual.x, expected.x, 1e-5f);
  EXPECT_NEAR(actual.y, expected.y, 1e-5f);
  EXPECT_NEAR(actual.width, expected.width, 1e-5f);
  EXPECT_NEAR(actual.height, expected.height, 1e-5f);
}

class NormalizedSafeAreaTest : public ::testing::TestWithParam<AreaRow> {};

// The padding is a fraction of the screen taken off every side, while the banner is given in
// pixels and shortens the height only, leaving the lower edge where it was.
TEST_P(NormalizedSafeAreaTest, FractionsOfTheScreenInsideTheMarginBelowTheBanner) {
  const AreaRow& row = GetParam();
  ExpectNear(NormalizedSafeArea(row.w, row.h, row.device, row.padding, row.banner), row.expected);
}

// Notch and banner: (2337 - 150) / 2400 = 0.91125, less two margins of 0.01, is 0.89125. Raised
// bottom: 120 / 2400 + 0.01 = 0.06, and 2160 / 2400 - 0.02 = 0.88.
INSTANTIATE_TEST_SUITE_P(
    Areas, NormalizedSafeAreaTest,
    ::testing::Values(
        AreaRow{"notch and banner", 1080, 2400, {0, 0, 1080, 2337}, 0.01f, 150, {0.01f, 0.01f, 0.98f, 0.89125f}},
        AreaRow{"raised bottom", 1080, 2400, {0, 120, 1080, 2160}, 0.01f, 0, {0.01f, 0.06f, 0.98f, 0.88f}},
        AreaRow{"whole screen without margin", 1080, 1920, {0, 0, 1080, 1920}, 0, 0, {0, 0, 1, 1}},
        // The span before the margins never goes below 0, and the margins never make it negative.
        AreaRow{"banner taller than the area", 1080, 2400, {0, 0, 1080, 2337}, 0.01f, 3000, {0.01f, 0.01f, 0.98f, 0}},
        AreaRow{"area thinner than its margins", 1080, 2400, {0, 0, 1080, 24}, 0.01f, 0, {0.01f, 0.01f, 0.98f, 0}}),
    [](const ::testing::TestParamInfo<AreaRow>& row) {
      std::string name = row.param.name;
      for (char& c : name) if (c == ' ') c = '_';
      return name;
    });

class SafeAreaTest : public ui_testing::UiToolkitFixture {
 protected:
  // The device is set up before a manager can read it. With the 0.01 margin, this area gives y =
  // 60 / 2400 + 0.01 = 0.035 and height 2280 / 2400 - 0.02 = 0.93, the numbers the tests below
  // expect.
  SafeAreaTest() {
    engine::Device::SetScreenSize(1080, 2400);
    engine::Device::SetSafeArea({0, 60, 1080, 2280});
    canvas = MakeCanvas("Canvas");
  }
  // Not part of the constructor, because some tests need no manager, a late one or two of them.
  static SafeAreaManager* MakeManager(const std::string& name = "Safe Area") {
    return GameObject::Create(name)->AddComponent<SafeAreaManager>();
  }
  // The panel starts with a position and size of its own, so a test can tell whether the responder
  // has touched it. Call MakeManager first if the responder is to find a service.
  RectTransform* MakePanel() {
    RectTransform* rect = MakeBox("Panel", canvas->gameObject(), {10, 20}, {300, 400});
    rect->gameObject()->AddComponent<SafeAreaUIResponder>();
    return rect;
  }
  engine::ui::Canvas* canvas = nullptr;
};

TEST_F(SafeAreaTest, TheResponderStretchesItsRectOverTheAreaAndFollowsEveryChange) {
  SafeAreaManager* manager = MakeManager();
  // No frame has run yet: the manager registers as soon as it is added.
  EXPECT_EQ(SafeAreaServiceLocator::GetSafeAreaService(), manager);
  RectTransform* panel = MakePanel();
  Tick();
  // The game shows no banner: the height the ad service would give one is not reserved.
  ASSERT_GT(engine::services::Services::GetAdMediation().GetAdaptiveBannerHeight(), 0.0f);
  const Rect area = manager->GetNormalizedSafeArea();
  ExpectNear(area, {0.01f, 0.035f, 0.98f, 0.93f});
  EXPECT_EQ(panel->anchorMin(), Vector2(area.x, area.y));
  EXPECT_EQ(panel->anchorMax(), Vector2(area.x + area.width, area.y + area.height));
  EXPECT_EQ(panel->offsetMin(), Vector2(0, 0));
  EXPECT_EQ(panel->offsetMax(), Vector2(0, 0));

  // A safe area thinner than its margins leaves the rectangle flat, never inverted.
  engine::Device::SetSafeArea({0, 1200, 1080, 24});
  // The panel is checked without a frame in between, so the update must reach the responder at
  // once. The bottom is 1200 / 2400 + 0.01 = 0.51; the height, 0.01 - 0.02, is held at 0, and both
  // anchors meet.
  manager->UpdateSafeAreaInfo();
  EXPECT_FLOAT_EQ(panel->anchorMin().y, 0.51f);
  EXPECT_FLOAT_EQ(panel->anchorMax().y, 0.51f);
  EXPECT_GE(panel->rect().height, 0.0f);
}

TEST_F(SafeAreaTest, WithoutAServiceEachResponderWarnsOnceAndNeverRetries) {
  RectTransform* panel = MakePanel();
  GameObject* rig = GameObject::Create("Rig");
  auto* vcam = rig->AddComponent<engine::VirtualCamera>();
  rig->AddComponent<SafeAreaCameraResponder>();
  // Three frames and still two warnings, one from each responder: the lookup is not repeated every
  // frame.
  Tick(3);
  EXPECT_EQ(log().Count(engine::LogLevel::Warning), 2);
  EXPECT_TRUE(log().Contains(engine::LogLevel::Warning, "SafeAreaServiceが見つかりません。"));
  EXPECT_TRUE(log().Contains(engine::LogLevel::Warning, "SafeAreaServiceが登録されていません。"));

  // A manager that comes later finds no subscribers: the layout and framing stay as designed.
  SafeAreaManager* manager = MakeManager();
  Tick();
  // Even an explicit update must not reach the two responders, since they never subscribed.
  manager->UpdateSafeAreaInfo();
  EXPECT_EQ(panel->anchorMin(), Vector2(0, 0));
  EXPECT_EQ(panel->sizeDelta(), Vector2(300, 400));
  EXPECT_FLOAT_EQ(vcam->screenX, 0.5f);
  EXPECT_FLOAT_EQ(vcam->deadZoneWidth, 0.0f);
  EXPECT_EQ(log().Count(engine::LogLevel::Warning), 2);
}

TEST_F(SafeAreaTest, TheCameraResponderCentresTheFramingOnTheArea) {
  MakeManager();
  GameObject* rig = GameObject::Create("Rig");
  auto* vcam = rig->AddComponent<engine::VirtualCamera>();
  rig->AddComponent<SafeAreaCameraResponder>();
  // A responder without a virtual camera beside it warns when it is added, naming its object, and
  // the frame that follows must not add a second warning.
  GameObject::Create("No Camera")->AddComponent<SafeAreaCameraResponder>();
  EXPECT_TRUE(log().Contains(engine::LogLevel::Warning, "No Camera"));
  Tick();
  EXPECT_FLOAT_EQ(vcam->screenX, 0.5f);
  EXPECT_FLOAT_EQ(vcam->screenY, 0.035f + 0.93f / 2);
  // The dead zone takes the full size of the area, and its centre is the middle of that area.
  EXPECT_FLOAT_EQ(vcam->deadZoneWidth, 0.98f);
  EXPECT_FLOAT_EQ(vcam->deadZoneHeight, 0.93f);
  EXPECT_EQ(log().Count(engine::LogLevel::Warning), 1);
}

TEST_F(SafeAreaTest, DestroyingAManagerClearsTheLocatorOnlyWhenItIsTheRegisteredOne) {
  SafeAreaManager* first = MakeManager("First");
  SafeAreaManager* second = MakeManager("Second");
  // The manager created last takes the place of the earlier one, so destroying the first must
  // leave the locator alone.
  EXPECT_EQ(SafeAreaServiceLocator::GetSafeAreaService(), second);
  engine::Destroy(first->gameObject());
  Tick();
  EXPECT_EQ(SafeAreaServiceLocator::GetSafeAreaService(), second);
  engine::Destroy(second->gameObject());
  Tick();
  EXPECT_EQ(SafeAreaServiceLocator::GetSafeAreaService(), nullptr);
}

TEST_F(SafeAreaTest, ARespondersServiceThatWasDestroyedIsNoLongerUsed) {
  SafeAreaManager* manager = MakeManager();
  RectTransform* panel = MakePanel();
  Tick();
  auto* responder = panel->gameObject()->GetComponent<SafeAreaUIResponder>();
  ASSERT_EQ(responder->safeAreaService(), manager);
  engine::Destroy(manager->gameObject());
  Tick();
  // The responder must not hand out a pointer to the destroyed manager, and applying the area
  // without a service leaves the anchors unchanged; the old area would have written 0.01 and
  // 0.035.
  EXPECT_EQ(responder->safeAreaService(), nullptr);
  panel->SetAnchorMin({0, 0});
  responder->ApplySafeArea();
  EXPECT_EQ(panel->anchorMin(), Vector2(0, 0));
}

TEST_F(SafeAreaTest, TheFitterAppliesTheDeviceAreaWhenItOrTheOrientationChanges) {
  RectTransform* content = MakeBox("Content", canvas->gameObject(), {0, 0}, {100, 100});
  auto* fitter = GameObject::Create("Fitter")->AddComponent<VostraneKit::Common::SafeAreaFitter>();
  fitter->safeAreaContent = content;
  Tick();
  // The fitter uses the bare device area without a margin: 60 / 2400 at the bottom and (60 + 2280)
  // / 2400 at the top.
  EXPECT_EQ(content->anchorMin(), Vector2(0, 60.0f / 2400));
  EXPECT_EQ(content->anchorMax(), Vector2(1, 2340.0f / 2400));
  EXPECT_EQ(content->sizeDelta(), Vector2(100, 100));  // the offsets are left as they were

  // Without a change it writes nothing.
  content->SetAnchorMin({0.2f, 0.2f});
  Tick();
  EXPECT_EQ(content->anchorMin(), Vector2(0.2f, 0.2f));

  // Turning the device swaps the screen and resets the area to it: applied in the next frame.
  engine::Device::SetOrientation(engine::ScreenOrientation::LandscapeLeft);
  // Set after the orientation, because turning resets the area. The screen is now 2400 wide, so
  // the right edge is (100 + 2200) / 2400.
  engine::Device::SetSafeArea({100, 0, 2200, 1080});
  Tick();
  EXPECT_EQ(content->anchorMin(), Vector2(100.0f / 2400, 0));
  EXPECT_EQ(content->anchorMax(), Vector2(2300.0f / 2400, 1));

  // The orientation alone counts as a change too.
  content->SetAnchorMin({0.2f, 0.2f});
  engine::Device::SetOrientation(engine::ScreenOrientation::LandscapeRight);
  Tick();
  // The area is the same as before, so the marker can only have been replaced because of the new
  // orientation.
  EXPECT_EQ(content->anchorMin(), Vector2(100.0f / 2400, 0));
}

}  // namespace
}  // namespace Tools::SafeArea
