// What drawing code can rely on headless: 8-bit colour rounding, materials' named properties,
// render textures as colour buffers, cameras rendering into them, and UI meshes with the
// effects that change them.
#include <memory>
#include <ostream>
#include <string>

#include "engine/camera/Camera.h"
#include "engine/camera/CameraComponents.h"
#include "engine/core/GameObject.h"
#include "engine/math/Color.h"
#include "engine/render/Material.h"
#include "engine/render/MeshRenderer.h"
#include "engine/render/Renderer.h"
#include "engine/render/RenderTexture.h"
#include "engine/testing/EngineFixture.h"
#include "engine/ui/Text.h"
#include "engine/ui/UiMesh.h"
#include "UiFixture.h"

namespace engine {
namespace {

// Pins down the values drawing code can read back: colour bytes, material properties, texture
// pixels, camera output and UI vertices. The tests climb from plain values to whole objects, so
// the colour, material and texture tests need no engine, while the camera and UI tests use
// fixtures and advance frames with Step(). Frame work such as a camera's render or the rebuild of
// a marked mesh happens inside Step(), yet Render() and mesh() also do theirs at once when called
// directly.
struct ByteRow {
  float channel;
  int expected;
};
void PrintTo(const ByteRow& row, std::ostream* os) { *os << row.channel << " -> " << row.expected; }

class Color32RoundingTest : public ::testing::TestWithParam<ByteRow> {};

// One value fills all four channels, but only red is compared. Negative and NaN input must be
// caught before the cast, because C++ leaves the conversion of such a float to a byte undefined.
TEST_P(Color32RoundingTest, ClampsAndRoundsToTheNearestStepHalvesUp) {
  const float c = GetParam().channel;
  EXPECT_EQ(Color32::FromColor({c, c, c, c}).r, GetParam().expected);
}

INSTANTIATE_TEST_SUITE_P(Channels, Color32RoundingTest,
                         ::testing::Values(ByteRow{0.0f, 0}, ByteRow{1.0f, 255}, ByteRow{0.5f, 128},
                                           ByteRow{0.25f, 64}, ByteRow{1.0f / 255.0f, 1}, ByteRow{0.49f / 255.0f, 0},
                                           ByteRow{254.5f / 255.0f, 255}, ByteRow{-0.2f, 0}, ByteRow{1.7f, 255},
                                           ByteRow{std::nanf(""), 0}));

// b / 255 is rarely an exact float, so multiplying back can land just under b; rounding to the
// nearest step recovers the byte where truncation could lose one.
TEST(Color32, EveryByteSurvivesTheWayToFloatAndBack) {
  for (int b = 0; b <= 255; ++b) {
    const Color32 c{static_cast<std::uint8_t>(b), 0, 0, 255};
    EXPECT_EQ(Color32::FromColor(c.ToColor()), c) << b;
  }
}

TEST(Material, HasTheNamedPropertiesSetOnItAndDefaultsForOthers) {
  Material m("Custom/Test");
  // Asked before the first set, because setting a value is what makes the property exist.
  EXPECT_FALSE(m.HasProperty("_Hue"));
  m.SetFloat("_Hue", 30);
  m.SetColor("_Color", Color::Red);
  m.SetTexture("_BaseMap", std::make_shared<RenderTexture>(2, 2));
  EXPECT_TRUE(m.HasProperty("_Hue"));
  EXPECT_TRUE(m.HasProperty("_Color"));
  EXPECT_TRUE(m.HasProperty("_BaseMap"));
  EXPECT_EQ(m.GetFloat("_Hue"), 30);
  // An unset name reads as a default instead of failing, so only HasProperty can tell it from a
  // property that was set to 0.
  EXPECT_EQ(m.GetFloat("_Other"), 0);
  EXPECT_EQ(m.GetColor("_Other"), Color::Clear);
  EXPECT_EQ(m.GetTexture("_Other"), nullptr);
}

TEST(RenderTexture, AColourBufferRowByRowFromTheBottomLeft) {
  RenderTexture t(3, 2, 16, RenderTextureFormat::ARGB32);
  // Construction only fixes the size; the texture counts as created from Create() until Release().
  EXPECT_FALSE(t.IsCreated());
  t.Create();
  EXPECT_EQ(t.pixels(), std::vector<Color>(6, Color::Clear));
  t.SetPixel(2, 1, Color::Red);
  t.SetPixel(3, 0, Color::Blue);  // outside: not written
  // The index is y * width + x, here 1 * 3 + 2 = 5, the last of the six pixels and so the top
  // right one.
  EXPECT_EQ(t.pixels()[5], Color::Red);
  EXPECT_EQ(t.GetPixel(2, 1), Color::Red);
  EXPECT_EQ(t.GetPixel(-1, 0), Color::Clear);
  t.Release();
  EXPECT_FALSE(t.IsCreated());
  // A size below 1 is raised to 1, so a zero width still gives a usable texture.
  EXPECT_EQ(RenderTexture(0, -4).width(), 1);
}

class CameraTargetTest : public testing::EngineFixture {
 protected:
  CameraTargetTest() {
    RegisterCameraComponents();
    engine().scenes().CreateScene("Test");
  }
};

TEST_F(CameraTargetTest, AnEnabledCameraRendersIntoItsTextureEveryFrameAndADisabledOneOnlyWhenAsked) {
  auto* camera = GameObject::Create("Feed")->AddComponent<Camera>();
  camera->backgroundColor = Color::Green;
  auto texture = std::make_shared<RenderTexture>(2, 2);
  // Two enabled frames pass without a target, so the later counts start from 0.
  Step(2);
  EXPECT_EQ(camera->renderCount(), 0) << "no texture, nothing counted";
  camera->targetTexture = texture;
  Step(2);
  EXPECT_EQ(camera->renderCount(), 2);
  EXPECT_EQ(texture->GetPixel(1, 1), Color::Green) << "the host draws the background only";
  camera->SetEnabled(false);
  Step(2);
  EXPECT_EQ(camera->renderCount(), 2);
  // Render() works at once, without a frame and although the camera is disabled, taking the count
  // from 2 to 3.
  camera->Render();
  EXPECT_EQ(camera->renderCount(), 3);
}

// Both renderers share one material, so an override that was written into the material would show
// up on b as well. The last check reads the material itself to prove that it kept its own texture.
TEST_F(CameraTargetTest, ARenderersOverrideTextureWinsForThatRendererOnly) {
  Renderer& a = *GameObject::Create("A")->AddComponent<MeshRenderer>();
  Renderer& b = *GameObject::Create("B")->AddComponent<MeshRenderer>();
  auto shared = std::make_shared<Material>("Lit");
  auto own = std::make_shared<RenderTexture>(1, 1);
  auto common = std::make_shared<RenderTexture>(1, 1);
  shared->SetTexture("_BaseMap", common);
  a.sharedMaterial = b.sharedMaterial = shared;
  a.SetOverrideTexture("_BaseMap", own);
  EXPECT_EQ(a.GetTexture("_BaseMap"), own);
  EXPECT_EQ(b.GetTexture("_BaseMap"), common);
  EXPECT_EQ(shared->GetTexture("_BaseMap"), common);
}

// Turns every vertex red, to show where effects run.
class PaintRed : public ui::BaseMeshEffect {
  ENGINE_COMPONENT(PaintRed)
 public:
  // Counts the runs of the effect, which lets a test tell a rebuilt mesh from a kept one.
  int calls = 0;
  // Edits the finished vertices in place, after the graphic has given them its own colour.
  void ModifyMesh(std::vector<ui::UIVertex>& vertices) override {
    ++calls;
    for (auto& v : vertices) v.color = {255, 0, 0, 255};
  }
};

class UiMeshTest : public ui::testing::UiFixture {};

TEST_F(UiMeshTest, AGraphicIsOneQuadAndATextOneQuadPerDrawnCharacter) {
  ui::Canvas* canvas = MakeCanvas("Canvas");
  ui::RectTransform* box = ui::CreateUiObject("Box", canvas->gameObject());
  box->SetSizeDelta({100, 40});
  auto* image = box->gameObject()->AddComponent<ui::Image>();
  image->color = Color{1, 0.5f, 0, 1};
  Step();
  const auto& quad = image->mesh();
  ASSERT_EQ(quad.size(), 4u);
  // Positions are relative to the centre of the rectangle: 100 x 40 gives x of -50 and 50, y of
  // -20 and 20. The corners run bottom left, top left, top right, bottom right.
  EXPECT_EQ(quad[0].position, Vector3(-50, -20, 0));
  EXPECT_EQ(quad[1].position, Vector3(-50, 20, 0));
  EXPECT_EQ(quad[2].position, Vector3(50, 20, 0));
  EXPECT_EQ(quad[3].position, Vector3(50, -20, 0));
  EXPECT_EQ(quad[0].color, (Color32{255, 128, 0, 255}));

  ui::RectTransform* label = ui::CreateUiObject("Label", canvas->gameObject());
  label->SetSizeDelta({90, 30});
  auto* text = label->gameObject()->AddComponent<ui::Text>();
  // The accented letter takes two bytes in UTF-8, so counting bytes would give five cells of 18
  // instead of four of 90 / 4 = 22.5.
  text->text = "añ b";  // four characters, one of them a space
  const auto& glyphs = text->mesh();
  // Three drawn characters with four vertices each; the space adds none but keeps its cell.
  ASSERT_EQ(glyphs.size(), 12u);
  // Second character: top left, top right, bottom right, bottom left of the second cell.
  EXPECT_EQ(glyphs[4].position, Vector3(-22.5f, 15, 0));
  EXPECT_EQ(glyphs[5].position, Vector3(0, 15, 0));
  EXPECT_EQ(glyphs[6].position, Vector3(0, -15, 0));
  EXPECT_EQ(glyphs[7].position, Vector3(-22.5f, -15, 0));
  // Vertex 8 starts the third quad, which belongs to the fourth character: -45 + 3 * 22.5 = 22.5.
  EXPECT_EQ(glyphs[8].position, Vector3(22.5f, 15, 0)) << "the space's cell is skipped";
}

TEST_F(UiMeshTest, EnabledEffectsChangeTheMeshAndMarkedGraphicsRebuildAtTheEndOfTheFrame) {
  ComponentTypes::Register<PaintRed>();
  ui::RectTransform* box = ui::CreateUiObject("Box", MakeCanvas("Canvas")->gameObject());
  auto* image = box->gameObject()->AddComponent<ui::Image>();
  auto* paint = box->gameObject()->AddComponent<PaintRed>();
  // No frame has run yet, so mesh() has to build on demand, effect included.
  EXPECT_EQ(image->mesh()[0].color, (Color32{255, 0, 0, 255}));
  // Only the difference is checked later, since the number of builds up to here is not part of the
  // rule.
  const int callsBefore = paint->calls;
  image->SetVerticesDirty();
  Step();
  EXPECT_EQ(paint->calls, callsBefore + 1) << "rebuilt by the frame";
  EXPECT_FALSE(image->verticesDirty());
  image->mesh();
  EXPECT_EQ(paint->calls, callsBefore + 1) << "not again until marked";

  paint->SetEnabled(false);
  EXPECT_TRUE(image->verticesDirty()) << "switching an effect marks its graphic";
  // White is the image's own colour; it returns because a rebuild starts from the graphic and not
  // from the vertices painted before.
  EXPECT_EQ(image->mesh()[0].color, (Color32{255, 255, 255, 255}));
}

}  // namespace
}  // namespace engine
