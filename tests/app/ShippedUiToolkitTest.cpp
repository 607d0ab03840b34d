// The UI toolkit in the colony scene as it ships: dialogs fade in, the settings layer sits in the
// device's safe area, and the upgrade menu's gem row is a centred grid.
#include <gtest/gtest.h>

#include <vector>

#include "app/Registration.h"
#include "engine/core/Find.h"
#include "engine/device/Device.h"
#include "engine/testing/EngineFixture.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/RectTransform.h"
#include "progression/LevelMenuB.h"
#include "shell/ReviewDialog.h"
#include "shell/SettingsDialog.h"
#include "ui/layout/CenteredGridLayoutGroup.h"
#include "ui/safearea/SafeAreaService.h"
#include "ui/transition/UITransition.h"

namespace {

using Ferrowind::Cobrith::Transition::State;
using Ferrowind::Cobrith::Transition::UITransition;

// Runs the toolkit's fade, safe area and grid components on the objects of the colony scene and
// compares the results with numbers worked out by hand. Each test loads the scene, finds a dialog
// or menu even if it is inactive, and steps frames so that transitions and layout can take effect
// before it measures. Each also ends by requiring that no warning or error was logged.
class ShippedUiToolkitTest : public engine::testing::EngineFixture {
 protected:
  ShippedUiToolkitTest() : EngineFixture(ANTCOLONY_TEST_CONTENT_DIR) { app::RegisterGameTypes(); }

  void Load() {
    engine().scenes().LoadScene("Game");
    Step();
  }
  int WarningsAndErrors() const {
    return log().Count(engine::LogLevel::Warning) + log().Count(engine::LogLevel::Error);
  }
};

TEST_F(ShippedUiToolkitTest, TheReviewDialogFadesInEachTimeItIsShown) {
  Load();
  auto* dialog = engine::FindObjectOfType<ReviewDialog>(true);
  ASSERT_NE(dialog, nullptr);
  auto* transition = dialog->GetComponent<UITransition>();
  auto* group = dialog->GetComponent<engine::ui::CanvasGroup>();
  ASSERT_TRUE(transition && group);
  // The second round shows that closing leaves nothing behind: an alpha still at 1 from the first
  // showing would fail the check below 0.5.
  for (int shown = 0; shown < 2; ++shown) {
    SCOPED_TRACE(shown);
    engine::Task<> task = dialog->ShowDialog();
    Step(2);
    EXPECT_EQ(transition->state(), State::Show);
    EXPECT_LT(group->alpha, 0.5f);
    // With the two frames above, the fade has 32 frames to reach full opacity.
    Step(30);
    EXPECT_FLOAT_EQ(group->alpha, 1.0f);
    dialog->laterButton->onClick.Invoke();
    Step(2);
    EXPECT_FALSE(dialog->gameObject()->activeSelf());
  }
  EXPECT_EQ(WarningsAndErrors(), 0);
}

TEST_F(ShippedUiToolkitTest, TheSettingsLayerSitsInTheSafeArea) {
  // Screen and safe area are set before the load, so the scene starts with them in place.
  engine::Device::SetScreenSize(1080, 2400);
  engine::Device::SetSafeArea({0, 60, 1080, 2280});
  Load();
  ASSERT_NE(Tools::SafeArea::SafeAreaServiceLocator::GetSafeAreaService(), nullptr);
  auto* settings = engine::FindObjectOfType<SettingsDialog>(true);
  ASSERT_NE(settings, nullptr);
  const auto* rect = settings->GetComponent<engine::ui::RectTransform>();
  // The expected anchors are the safe area as fractions of the screen, drawn in by 0.01 on each
  // side. Vertically, 60 / 2400 = 0.025 gives 0.035, and (60 + 2280) / 2400 = 0.975 gives 0.965.
  // Horizontally the area spans the full width, giving 0.01 and 0.99.
  EXPECT_NEAR(rect->anchorMin().x, 0.01f, 1e-5f);
  EXPECT_NEAR(rect->anchorMin().y, 0.035f, 1e-5f);
  EXPECT_NEAR(rect->anchorMax().x, 0.99f, 1e-5f);
  EXPECT_NEAR(rect->anchorMax().y, 0.965f, 1e-5f);
  EXPECT_EQ(WarningsAndErrors(), 0);
}

TEST_F(ShippedUiToolkitTest, TheUpgradeMenusGemRowCentresTheCountersShown) {
  Load();
  auto* menu = engine::FindObjectOfType<LevelMenuB>(true);
  ASSERT_NE(menu, nullptr);
  // The row is searched for without the inactive flag, so the menu must be switched on first; the
  // step then gives the layout a frame to run.
  menu->gameObject()->SetActive(true);
  Step();
  auto* row = engine::FindObjectOfType<Vostrane::UI::CenteredGridLayoutGroup>();
  ASSERT_NE(row, nullptr);
  // Cell centres from the row's centre.
  auto xs = [&] {
    auto middle = [](const engine::ui::RectTransform& r) {
      const auto corners = r.GetWorldCorners();
      // Corners 0 and 2 lie diagonally opposite, so the mean of their x values is the horizontal
      // centre.
      return (corners[0].x + corners[2].x) / 2.0f;
    };
    std::vector<float> out;
    // Reads the row's children afresh on each call, so the same lambda serves before and after
    // cells are hidden.
    for (const engine::ui::RectTransform* cell : row->rectChildren()) out.push_back(middle(*cell) - middle(*row->rectTransform()));
    return out;
  };
  EXPECT_EQ(row->constraintCount, 5);
  // Five cells at a pitch of 180 have their centres at (i - 2) * 180, from -360 to 360.
  EXPECT_EQ(xs(), (std::vector<float>{-360, -180, 0, 180, 360}));
  row->transform().GetChild(0)->gameObject()->SetActive(false);
  row->transform().GetChild(4)->gameObject()->SetActive(false);
  Step();
  // With the first and last cells hidden, three centres remain at (i - 1) * 180. Hidden cells must
  // drop out of rectChildren, or the list would be too long.
  EXPECT_EQ(xs(), (std::vector<float>{-180, 0, 180}));
  EXPECT_EQ(WarningsAndErrors(), 0);
}

}  // namespace
