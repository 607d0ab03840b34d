// The UI gradients: their shared maths as case tables, the four effects on real graphics (the
// element's rect, a text's character quads), clamping against extrapolation, elements without
// area, and the per-frame rebuild.
#include <ostream>
#include <string>
#include <vector>

#include "engine/core/Find.h"
#include "engine/core/GameObject.h"
#include "engine/testing/EngineFixture.h"
#include "engine/ui/Image.h"
#include "engine/ui/Text.h"
#include "shell/ShellTypes.h"
#include "shell/UIGradientEffects.h"
#include "shell/UIGradientUtils.h"

namespace {

using engine::Color;
using engine::Color32;
using engine::Vector2;
using engine::ui::Rect;
using engine::ui::UIVertex;

::testing::AssertionResult Near2(Vector2 actual, Vector2 expected) {
  // The check is per component and inclusive, with an absolute margin of 1e-4. That suits the
  // unit-sized values compared here but would be too strict for large coordinates.
  if (glm::all(glm::lessThanEqual(glm::abs(actual - expected), Vector2(1e-4f)))) return ::testing::AssertionSuccess();
  return ::testing::AssertionFailure() << "(" << actual.x << ", " << actual.y << ") is not (" << expected.x << ", "
                                       << expected.y << ")";
}

std::string Str(Color32 c) {
  return std::to_string(c.r) + "," + std::to_string(c.g) + "," + std::to_string(c.b) + "," + std::to_string(c.a);
}

// ---- the shared maths

struct MatrixRow {
  const char* name;
  float angle;
  // The rect has its lower left corner at (-50, -25) and its centre at the origin, so points with
  // |x| over 50 or |y| over 25 lie outside it.
  Vector2 point;     // in the rect (-50, -25, 100, 50)
  Vector2 expected;  // the point across the rect, turned by the angle about its centre
};
// GoogleTest finds this by argument-dependent lookup, so it has to stay in the namespace of
// MatrixRow. Without it a failing row would be printed as raw bytes.
void PrintTo(const MatrixRow& row, std::ostream* os) { *os << row.name; }

class LocalPositionTest : public ::testing::TestWithParam<MatrixRow> {};

TEST_P(LocalPositionTest, TakesAPointToItsPlaceAcrossTheRectTurnedAboutTheCentre) {
  const Rect rect{-50, -25, 100, 50};
  // Outside points aren't clamped: at angle 0, (0, 50) becomes ((0 + 50) / 100, (50 + 25) / 50) =
  // (0.5, 1.5). With an angle, the offset from the centre (0.5, 0.5) is turned: at 90 the point
  // (50, 0) has offset (0.5, 0), which turns to (0, 0.5) and gives (0.5, 1).
  const auto m = UIGradientUtils::LocalPositionMatrix(rect, UIGradientUtils::RotationDir(GetParam().angle));
  EXPECT_TRUE(Near2(m * GetParam().point, GetParam().expected));
}

INSTANTIATE_TEST_SUITE_P(
    Points, LocalPositionTest,
    ::testing::Values(MatrixRow{"bottom left at 0", 0, {-50, -25}, {0, 0}}, MatrixRow{"top right at 0", 0, {50, 25}, {1, 1}},
                      MatrixRow{"centre at 0", 0, {0, 0}, {0.5f, 0.5f}},
                      MatrixRow{"above the top at 0", 0, {0, 50}, {0.5f, 1.5f}},
                      MatrixRow{"right edge at 90 runs up", 90, {50, 0}, {0.5f, 1}},
                      MatrixRow{"left edge at 90", 90, {-50, 0}, {0.5f, 0}},
                      MatrixRow{"top at 180 is the bottom", 180, {0, 25}, {0.5f, 0}}));

TEST(UIGradientUtils, DirectionsAspectAndBlends) {
  EXPECT_TRUE(Near2(UIGradientUtils::RotationDir(0), {1, 0}));
  EXPECT_TRUE(Near2(UIGradientUtils::RotationDir(90), {0, 1}));
  EXPECT_TRUE(Near2(UIGradientUtils::RotationDir(-45), {0.70710677f, -0.70710677f}));

  const Rect wide{0, 0, 200, 100};
  EXPECT_TRUE(Near2(UIGradientUtils::CompensateAspectRatio(wide, {1, 0}), {1, 0}));
  // The x part is scaled by height over width, 100 / 200, so 0.6 becomes 0.3, and the result is
  // brought back to unit length.
  EXPECT_TRUE(Near2(UIGradientUtils::CompensateAspectRatio(wide, {0.6f, 0.8f}), glm::normalize(Vector2(0.3f, 0.8f))));
  // A direction this short comes back as zero instead of being stretched to unit length, so a
  // caller can't rely on length 1 for every input.
  EXPECT_TRUE(Near2(UIGradientUtils::CompensateAspectRatio(wide, {0.000001f, 0}), {0, 0}));

  EXPECT_FLOAT_EQ(UIGradientUtils::InverseLerp(0, 10, 5), 0.5f);
  // A value past the end gives a factor above 1; clamping is left to the caller.
  EXPECT_FLOAT_EQ(UIGradientUtils::InverseLerp(0, 10, 15), 1.5f);
  // Equal ends leave no span to divide by, and the answer is then 0 whatever the value is.
  EXPECT_FLOAT_EQ(UIGradientUtils::InverseLerp(2, 2, 5), 0.0f);

  const Color bl{0, 0, 0, 1}, br{1, 0, 0, 1}, tl{0, 1, 0, 1}, tr{0, 0, 1, 1};
  EXPECT_EQ(UIGradientUtils::Bilerp(bl, br, tl, tr, {0, 0}), bl);
  EXPECT_EQ(UIGradientUtils::Bilerp(bl, br, tl, tr, {1, 1}), tr);
  // In the centre each corner weighs a quarter. Red comes only from br, green only from tl and
  // blue only from tr, so each channel is 0.25, while the four alphas of 1 add up to 1.
  EXPECT_EQ(UIGradientUtils::Bilerp(bl, br, tl, tr, {0.5f, 0.5f}), (Color{0.25f, 0.25f, 0.25f, 1}));
  // At x = 2 the bottom edge runs on past br: red is 0 + 2 * (1 - 0) = 2, and alpha stays 1
  // because both ends have 1.
  EXPECT_EQ(UIGradientUtils::Bilerp(bl, br, tl, tr, {2, 0}), (Color{2, 0, 0, 1})) << "unclamped";

  UIVertex a, b, c;
  a.position = {0, 0, 0};
  b.position = {10, 20, 2};
  // Both tangents have -1 as fourth component, so a plain blend would give -1. That makes the
  // expected 0 below a real check.
  a.tangent = {1, 0, 0, -1};
  b.tangent = {0, 1, 0, -1};
  a.color = {0, 0, 0, 255};
  // The channels are picked for their rounding at one half: 127.5 goes to 128, 0.5 to 1, and 50 is
  // exact.
  b.color = {255, 1, 100, 255};
  UIGradientUtils::Lerp(a, b, 0.5f, c);
  EXPECT_EQ(c.position, engine::Vector3(5, 10, 1));
  EXPECT_EQ(c.tangent, engine::Vector4(0.5f, 0.5f, 0, 0)) << "the fourth component is 0";
  EXPECT_EQ(Str(c.color), "128,1,50,255") << "8-bit channels rounded to the nearest, halves up";
}

// ---- the effects on graphics

class UIGradientTest : public engine::testing::EngineFixture {
 protected:
  // The scene text names components by type, so the shell types have to be registered before a
  // test loads its scene.
  UIGradientTest() { RegisterShellTypes(); }

  // A 100 x 50 element (rect -50, -25, 100, 50) carrying `components` after its graphic.
  template <class Effect>
  Effect* LoadElement(const std::string& graphic, const std::string& effectFields, const std::string& size = "[100, 50]",
                      const std::string& extra = "") {
    // `extra` is pasted right behind the effect's closing braces, so a caller has to start it with
    // its own comma. `effectFields` goes inside the braces of "fields" and therefore has none.
    LoadSceneText(R"({"objects": [{"name": "Canvas", "components": [{"type": "RectTransform"}, {"type": "Canvas"}],
      "children": [{"name": "Element", "components": [{"type": "RectTransform", "fields": {"sizeDelta": )" + size +
                  R"(}}, )" + graphic + R"(, {"type": ")" + std::string(Effect::TypeName) + R"(", "fields": {)" +
                  effectFields + "}}" + extra + "]}]}]}");
    Step();
    return engine::FindObjectOfType<Effect>(true);
  }
  // The tests call this straight after SetVerticesDirty, with no Step in between, and expect the
  // new colours. Reading mesh() must therefore bring a dirty mesh up to date.
  static std::vector<std::string> Colours(engine::ui::Graphic& graphic) {
    std::vector<std::string> out;
    for (const UIVertex& v : graphic.mesh()) out.push_back(Str(v.color));
    return out;
  }
  // The colour is left at its default. The callers expect the bare gradient colour back, so that
  // default has to be opaque white.
  static UIVertex At(float x, float y) {
    UIVertex v;
    v.position = {x, y, 0};
    return v;
  }
};

constexpr const char* kImage = R"({"type": "Image"})";
const std::string kRedOverBlue = R"("m_color1": [1, 0, 0, 1], "m_color2": [0, 0, 1, 1])";

TEST_F(UIGradientTest, TwoColoursRunFromBottomToTopAtAngleZeroAndAlongTheWidthAt90) {
  // At angle 0 m_color1 is the top colour and m_color2 the bottom one.
  auto* gradient = LoadElement<UIGradient>(kImage, kRedOverBlue);
  auto& graphic = *gradient->graphic();
  // Quad order: bottom left, top left, top right, bottom right.
  EXPECT_EQ(Colours(graphic), (std::vector<std::string>{"0,0,255,255", "255,0,0,255", "255,0,0,255", "0,0,255,255"}));
  // A loose vertex passed straight to ModifyMesh probes a place where the quad has no corner. At
  // the centre red and blue are 0.5 each, and 127.5 rounds to 128.
  std::vector<UIVertex> halfway{At(0, 0)};
  gradient->ModifyMesh(halfway);
  EXPECT_EQ(Str(halfway[0].color), "128,0,128,255") << "the even mix, rounded";

  // Writing the field doesn't mark the graphic, so the mesh has to be marked by hand before it is
  // read again. At 90 m_color1 moves to the right edge.
  gradient->m_angle = 90;
  graphic.SetVerticesDirty();
  EXPECT_EQ(Colours(graphic), (std::vector<std::string>{"0,0,255,255", "0,0,255,255", "255,0,0,255", "255,0,0,255"}));
}

TEST_F(UIGradientTest, TheGradientMultipliesTheVertexColour) {
  // Both gradient colours are equal, so the vertex position plays no part. Red is 0.5 * 1, green 1
  // * 0.5 and alpha 0.5 * 1, which all give 127.5 and round to 128.
  auto* gradient = LoadElement<UIGradient>(R"({"type": "Image", "fields": {"color": [0.5, 1, 1, 0.5]}})",
                                           R"("m_color1": [1, 0.5, 1, 1], "m_color2": [1, 0.5, 1, 1])");
  EXPECT_EQ(Colours(*gradient->graphic())[0], "128,128,255,128");
}

TEST_F(UIGradientTest, AVertexOutsideTheRectKeepsTheEndColourButTheCornerBlendExtrapolates) {
  auto* gradient = LoadElement<UIGradient>(kImage, R"("m_color1": [1, 1, 1, 1], "m_color2": [0.5, 0.5, 0.5, 1])");
  // The rect ends at y = -25, so this vertex lies half a height below it, at -0.5 across the rect.
  // The two-colour gradient clamps that to 0 and gives the pure bottom colour.
  std::vector<UIVertex> below{At(0, -50)};
  gradient->ModifyMesh(below);
  EXPECT_EQ(Str(below[0].color), "128,128,128,255");

  auto* corners = LoadElement<UICornersGradient>(
      kImage, R"("m_bottomLeftColor": [0.5, 0.5, 0.5, 1], "m_bottomRightColor": [0.5, 0.5, 0.5, 1],
                 "m_topLeftColor": [1, 1, 1, 1], "m_topRightColor": [1, 1, 1, 1])");
  std::vector<UIVertex> belowCorners{At(0, -50)};
  corners->ModifyMesh(belowCorners);
  // Without a clamp the blend is 0.5 + (1 - 0.5) * -0.5 = 0.25, and 63.75 rounds to 64.
  EXPECT_EQ(Str(belowCorners[0].color), "64,64,64,255") << "0.5 - 0.25, a quarter below the bottom colour";
}

TEST_F(UIGradientTest, FourCornersGetTheirOwnColours) {
  auto* corners = LoadElement<UICornersGradient>(
      kImage, R"("m_bottomLeftColor": [1, 0, 0, 1], "m_bottomRightColor": [0, 1, 0, 1],
                 "m_topLeftColor": [0, 0, 1, 1], "m_topRightColor": [1, 1, 1, 0])");
  // The expected list follows the image quad's order, so the bottom right colour comes last. The
  // transparent top right corner shows that alpha is blended along with the colour channels.
  EXPECT_EQ(Colours(*corners->graphic()),
            (std::vector<std::string>{"255,0,0,255", "0,0,255,255", "255,255,255,0", "0,255,0,255"}));
}

TEST_F(UIGradientTest, AnElementWithoutAreaKeepsItsColours) {
  // One zero side is enough to leave the rect without area, so each side is also tried at zero
  // alone. The quad still has its four vertices, and they stay white.
  for (const std::string size : {"[0, 0]", "[0, 50]", "[100, 0]"}) {
    auto* gradient = LoadElement<UIGradient>(kImage, kRedOverBlue, size);
    EXPECT_EQ(Colours(*gradient->graphic()), std::vector<std::string>(4, "255,255,255,255")) << size;
    auto* corners = LoadElement<UICornersGradient>(kImage, R"("m_bottomLeftColor": [1, 0, 0, 1])", size);
    EXPECT_EQ(Colours(*corners->graphic()), std::vector<std::string>(4, "255,255,255,255")) << size;
  }
}

TEST_F(UIGradientTest, TextEffectsColourEveryCharacterQuadAlike) {
  // Five characters, two of them spaces, make three quads of four vertices.
  const std::string text = R"({"type": "Text", "fields": {"text": "a c d"}})";
  auto* corners = LoadElement<UITextCornersGradient>(
      text, R"("m_bottomLeftColor": [1, 0, 0, 1], "m_bottomRightColor": [0, 1, 0, 1],
               "m_topLeftColor": [0, 0, 1, 1], "m_topRightColor": [1, 1, 1, 0])");
  // A text quad runs top left, top right, bottom right, bottom left, unlike the image quad, which
  // starts at the bottom left.
  const std::vector<std::string> quad{"0,0,255,255", "255,255,255,0", "0,255,0,255", "255,0,0,255"};
  std::vector<std::string> three;
  // The same four colours repeat because the gradient spans each character's own quad, not the
  // whole text.
  for (int i = 0; i < 3; ++i) three.insert(three.end(), quad.begin(), quad.end());
  EXPECT_EQ(Colours(*corners->graphic()), three) << "three characters, spaces drawn as nothing";

  auto* gradient = LoadElement<UITextGradient>(text, kRedOverBlue);
  const std::vector<std::string> topToBottom{"255,0,0,255", "255,0,0,255", "0,0,255,255", "0,0,255,255"};
  const std::vector<std::string> colours = Colours(*gradient->graphic());
  ASSERT_EQ(colours.size(), 12u);
  EXPECT_EQ(std::vector<std::string>(colours.begin(), colours.begin() + 4), topToBottom);
}

TEST_F(UIGradientTest, SetDirtyShowsAChangedColourAfterTheFrameAndADisabledEffectTintsNothing) {
  // The extra component is what gets the mesh rebuilt in this test; nothing here marks the graphic
  // by hand after the colour change.
  auto* gradient = LoadElement<UIGradient>(kImage, kRedOverBlue, "[100, 50]", R"(, {"type": "SetDirty"})");
  auto& graphic = *gradient->graphic();
  ASSERT_EQ(Colours(graphic)[1], "255,0,0,255");
  gradient->m_color1 = Color::Green;
  Step();
  // This is asked before Colours reads the mesh, because that reading could itself bring a dirty
  // mesh up to date and hide a missing rebuild.
  EXPECT_FALSE(graphic.verticesDirty()) << "rebuilt at the end of the frame";
  EXPECT_EQ(Colours(graphic)[1], "0,255,0,255");

  // Switching the effect off has to reach the mesh by itself: neither a Step nor SetVerticesDirty
  // follows before the white vertices are expected.
  gradient->SetEnabled(false);
  EXPECT_EQ(Colours(graphic), std::vector<std::string>(4, "255,255,255,255"));
}

TEST_F(UIGradientTest, WithoutSetDirtyTheMeshKeepsItsColoursUntilMarked) {
  auto* gradient = LoadElement<UIGradient>(kImage, kRedOverBlue);
  auto& graphic = *gradient->graphic();
  ASSERT_EQ(Colours(graphic)[1], "255,0,0,255");
  gradient->m_color1 = Color::Green;
  // A whole frame passes and the top left vertex is still red, so a changed field alone never
  // reaches the mesh. Code that animates a colour has to mark the graphic or add SetDirty.
  Step();
  EXPECT_EQ(Colours(graphic)[1], "255,0,0,255");
  graphic.SetVerticesDirty();
  EXPECT_EQ(Colours(graphic)[1], "0,255,0,255");
}

}  // namespace
