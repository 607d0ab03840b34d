// The camera-to-texture feed: the texture it makes and hands out, the three update modes, the
// colour buffer, the fill rate spread over frames, and its set-up commands.
#include <stdexcept>
#include <string>
#include <vector>

#include "engine/content/ContentError.h"
#include "engine/core/Find.h"
#include "engine/core/GameObject.h"
#include "engine/testing/EngineFixture.h"
#include "shell/DynamicRenderTexture.h"
#include "shell/ShellTypes.h"

namespace {

using engine::Color;

// Each test loads its own scene, then steps frames by hand, so nothing happens between two checks
// unless the test asks for it.
class DynamicRenderTextureTest : public engine::testing::EngineFixture {
 protected:
  // The types must be registered before a scene text names DynamicRenderTexture.
  DynamicRenderTextureTest() { RegisterShellTypes(); }

  // Both arguments are spliced into the scene text: mode lands inside quotes, while size goes in
  // raw and must itself be a valid JSON array. The default height of 3.9 is fractional on purpose
  // of the whole-pixel check.
  void Load(const std::string& mode, const std::string& size = "[4, 3.9]") {
    LoadSceneText(R"({"objects": [
      {"name": "FeedCamera", "components": [{"type": "Camera", "fields": {"backgroundColor": [0, 0, 0, 1]}}]},
      {"name": "Leaf", "components": [{"type": "MeshRenderer"}]},
      {"name": "Canvas", "components": [{"type": "RectTransform"}, {"type": "Canvas"}],
       "children": [{"name": "Screen", "components": [{"type": "RectTransform"}, {"type": "RawImage"}]}]},
      {"name": "Feed", "components": [{"type": "DynamicRenderTexture", "fields": {
        "_size": )" + size + R"(, "_targetCamera": "FeedCamera", "updateMode": ")" + mode + R"(",
        "_targetRenderers": [{"_renderer": "Leaf"}], "_targetRaws": ["Canvas/Screen"]}}]}]})");
    feed = engine::FindObjectOfType<DynamicRenderTexture>(true);
    camera = engine::FindObjectOfType<engine::Camera>(true);
  }
  int Renders() const { return camera->renderCount(); }

  // Both stay null until Load has run, and the scene owns the objects. A test that skips Load must
  // find its own.
  DynamicRenderTexture* feed = nullptr;
  engine::Camera* camera = nullptr;
};

// Loading alone makes no texture; the first Step does. The 4 by 3.9 size becomes 4 by 3, so the
// height is cut, not rounded to 4.
TEST_F(DynamicRenderTextureTest, TheFirstFrameMakesTheTextureAndHandsItToCameraRenderersAndImages) {
  Load("Default");
  EXPECT_EQ(feed->InstanceRenderTexture, nullptr);
  Step();
  // Kept in a local because the feed itself is destroyed before the last check.
  const auto texture = feed->InstanceRenderTexture;
  ASSERT_NE(texture, nullptr);
  EXPECT_EQ(texture->width(), 4);
  EXPECT_EQ(texture->height(), 3) << "cut to whole pixels";
  EXPECT_EQ(texture->depth(), 16);
  EXPECT_EQ(camera->targetTexture, texture);
  auto* leaf = engine::FindObjectOfType<engine::MeshRenderer>(true);
  EXPECT_EQ(leaf->GetTexture("_BaseMap"), texture);
  EXPECT_EQ(leaf->sharedMaterial, nullptr) << "the shared material is left alone";
  EXPECT_EQ(engine::FindObjectOfType<engine::ui::RawImage>(true)->renderTexture, texture);

  engine::Destroy(feed->gameObject());
  Step();
  EXPECT_FALSE(texture->IsCreated()) << "released with its owner";
}

// One update mode with the state expected after three frames: how often the camera has rendered,
// and whether its component is enabled and its object active.
struct ModeRow {
  const char* mode;
  int rendersAfterThreeFrames;
  bool cameraEnabled;
  bool cameraShown;
};
// GoogleTest finds this by argument-dependent lookup, so it must stay in the namespace of ModeRow.
// Failures then show the mode's name.
void PrintTo(const ModeRow& row, std::ostream* os) { *os << row.mode; }

class DynamicRenderTextureModeTest : public DynamicRenderTextureTest, public ::testing::WithParamInterface<ModeRow> {};

TEST_P(DynamicRenderTextureModeTest, TheModeDecidesWhenTheCameraRenders) {
  Load(GetParam().mode);
  Step(3);
  EXPECT_EQ(Renders(), GetParam().rendersAfterThreeFrames);
  EXPECT_EQ(camera->enabled(), GetParam().cameraEnabled);
  EXPECT_EQ(camera->gameObject()->activeSelf(), GetParam().cameraShown);
  // An explicit render works in each mode, even for OneShot, whose camera is disabled and hidden
  // by now: the counts go from 3 to 4, 1 to 2 and 0 to 1.
  feed->UpdateRender();
  EXPECT_EQ(Renders(), GetParam().rendersAfterThreeFrames + 1) << "UpdateRender renders once more";
}

INSTANTIATE_TEST_SUITE_P(Modes, DynamicRenderTextureModeTest,
                         ::testing::Values(ModeRow{"Default", 3, true, true}, ModeRow{"OneShot", 1, false, false},
                                           ModeRow{"Manual", 0, false, true}));

// Twelve pixels in batches of five are visited as 5, 5 and 2 over three consecutive frames. Manual
// mode keeps the camera from rendering by itself between painting and reading.
TEST_F(DynamicRenderTextureTest, TheFillRateSumsEveryPixelBottomRowFirstWaitingAFrameAfterEachBatch) {
  Load("Manual");
  Step();
  auto& texture = *feed->InstanceRenderTexture;
  for (int y = 0; y < texture.height(); ++y) {
    // Red encodes the position as y * 10 + x, so pixel (2, 1) holds 12 and the buffer's order can
    // be read off the values. They go far above 1 and must come back unclamped.
    for (int x = 0; x < texture.width(); ++x) texture.SetPixel(x, y, Color{static_cast<float>(y * 10 + x), 0, 0, 1});
  }
  std::vector<float> order;
  const std::vector<Color> buffer = feed->GetColorBuffer();
  for (const Color& c : buffer) order.push_back(c.r);
  EXPECT_EQ(order, (std::vector<float>{0, 1, 2, 3, 10, 11, 12, 13, 20, 21, 22, 23}));

  std::vector<int> seenAtFrame;
  // Neither -1 can be a real result, so a completion callback that never ran would show up in the
  // checks below. The lambdas hold references to these locals, which therefore have to outlive the
  // steps.
  float rate = -1;
  int count = -1;
  feed->GetFillRate(
      5,
      [&](const Color& c) {
        seenAtFrame.push_back(engine::Time::frameCount());
        // The comparison is strict, so 10 itself scores nothing: 11, 12, 13 and 20 to 23 score one
        // each, which makes the sum 7.
        return c.r > 10 ? 1.0f : 0.0f;
      },
      [&](float r, int n) { rate = r, count = n; });
  EXPECT_TRUE(feed->IsCalculatingRate);
  Step(3);
  EXPECT_FALSE(feed->IsCalculatingRate);
  EXPECT_EQ(rate, 7.0f);
  EXPECT_EQ(count, 12);
  ASSERT_EQ(seenAtFrame.size(), 12u);
  // Indices 0 and 4 are the ends of the first batch; 5 and 10 open the second and third, each one
  // frame later.
  EXPECT_EQ(seenAtFrame[4], seenAtFrame[0]) << "five colours in one frame";
  EXPECT_EQ(seenAtFrame[5], seenAtFrame[4] + 1);
  EXPECT_EQ(seenAtFrame[10], seenAtFrame[5] + 1);
}

TEST_F(DynamicRenderTextureTest, ABatchSizeBelowOneAndASizeBelowOnePixelAreRefusedNamingTheObject) {
  Load("Manual");
  Step();
  // Zero and a negative size cover both sides of the bound. The callbacks are empty, as the
  // refusal has to come before either is needed.
  for (int bad : {0, -3}) {
    try {
      feed->GetFillRate(bad, {}, {});
      ADD_FAILURE() << bad << " was taken";
    } catch (const std::invalid_argument& e) {
      EXPECT_NE(std::string(e.what()).find("'Feed'"), std::string::npos) << e.what();
      EXPECT_NE(std::string(e.what()).find("loopForOneFrame"), std::string::npos) << e.what();
    }
  }
  // A refused call must not leave the flag set, or the feed would look busy with no calculation
  // running.
  EXPECT_FALSE(feed->IsCalculatingRate);
  // A zero width is refused while the scene loads, before any frame has run.
  EXPECT_THROW(Load("Default", "[0, 256]"), engine::ContentError);
}

// Uses its own scene, so the fixture's feed and camera stay null here. B is inactive, and the
// expected count of two shows that AutoInit collects inactive objects too.
TEST_F(DynamicRenderTextureTest, SetUpCommandsTakeTheOwnCameraAndEveryMeshRenderer) {
  LoadSceneText(R"({"objects": [{"name": "A", "components": [{"type": "MeshRenderer"}]},
    {"name": "B", "active": false, "components": [{"type": "MeshRenderer"}]},
    {"name": "Feed", "components": [{"type": "Camera"}, {"type": "DynamicRenderTexture"}]}]})");
  auto* dynamic = engine::FindObjectOfType<DynamicRenderTexture>(true);
  dynamic->Reset();
  // The Feed object carries a Camera of its own, and Reset picks that one without a frame being
  // stepped.
  EXPECT_EQ(dynamic->_targetCamera.Get(), dynamic->GetComponent<engine::Camera>());
  dynamic->AutoInit();
  ASSERT_EQ(dynamic->_targetRenderers.size(), 2u);
  for (const auto& target : dynamic->_targetRenderers) EXPECT_EQ(target._targetProperty, "_BaseMap");
}

}  // namespace
