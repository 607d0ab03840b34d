// The path-length view: the rectangle its area box gives, the path lengths it measures, and the
// colours of its cubes and rocks by the rock nearest to each cell.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "colony/AIAntPack.h"
#include "colony/GemRockFixture.h"
#include "debug/DebugTypes.h"
#include "debug/NavInit.h"
#include "engine/core/Find.h"
#include "engine/render/MeshRenderer.h"
#include "engine/testing/EngineFixture.h"

namespace debug_test {
namespace {

using colony_test::MakeRock;
using engine::Color;
using engine::GameObject;
using engine::Vector3;

// The floor's top spans x and z from -20 to 20.
class NavInitTest : public engine::testing::EngineFixture {
 protected:
  // The scene holds just the floor, the view and its two helpers, so each test adds its own rocks.
  // The agent and the area box start inactive, which lets a test tell that building the view
  // switched them on.
  NavInitTest() : EngineFixture(colony_test::AntContentRoot()) {
    colony_test::RegisterAll();
    RegisterDebugTypes();
    colony_test::AddGemSkinController();
    LoadSceneText(R"({"objects": []})", "Game");
    colony_test::MakeFloor({40, 1, 40});
    GameObject* object = GameObject::Create("NavInit");
    view = object->AddComponent<NavInit>();
    GameObject* agentObject = GameObject::Create("Agent");
    agentObject->SetActive(false);  // shown by the view
    view->nav = agentObject->AddComponent<engine::NavMeshAgent>();
    GameObject* box = GameObject::Create("AreaBox");
    box->SetActive(false);
    view->areaBox = box;
  }

  // A rock whose body carries two materials to tint.
  GemRock* AddRock(const std::string& name, Vector3 position, bool shown = true) {
    // The body hangs under the rock, so RockTint can reach it from the rock's object. Hiding comes
    // last, once the rock is complete, and hides the body with it; AutoInit then leaves such a
    // rock out of gems.
    GemRock* rock = MakeRock(name, {.position = position});
    GameObject* body = GameObject::Create(name + "Body");
    body->SetParent(rock->gameObject(), false);
    body->AddComponent<engine::MeshRenderer>()->materials.resize(2);
    rock->gameObject()->SetActive(shown);
    return rock;
  }

  // Only the box changes here: l, r, u and d follow when AutoInit next runs. The scale is the full
  // width, so position 0.5 with scale 4 covers -1.5 to 2.5.
  void SetArea(Vector3 position, Vector3 scale) {
    view->areaBox->transform().SetPosition(position);
    view->areaBox->transform().SetLocalScale(scale);
  }

  // The cubes come in child order. When the area is one cell deep, cube i belongs to
  // BlockStates()[i], which the colour tests rely on.
  std::vector<GameObject*> Cubes() const {
    std::vector<GameObject*> cubes;
    for (int i = 0; i < view->transform().childCount(); ++i) cubes.push_back(view->transform().GetChild(i)->gameObject());
    return cubes;
  }
  static Color CubeColor(const GameObject& cube) {
    return cube.GetComponent<engine::MeshRenderer>()->materials.at(0).GetColor("_BaseColor");
  }
  // Both materials of the rock's body, which must agree.
  static Color RockTint(const GemRock& rock) {
    const auto* body = rock.gameObject()->GetComponentsInChildren<engine::MeshRenderer>(true).at(0);
    EXPECT_EQ(body->materials.at(0).GetColor("_BaseColor"), body->materials.at(1).GetColor("_BaseColor"));
    return body->materials.at(0).GetColor("_BaseColor");
  }

  NavInit* view = nullptr;
};

// The expected bounds: l and r are the low and high x, d and u the low and high z. The high side
// is exclusive, so sizeX is r - l and sizeZ is u - d.
struct AreaRow {
  const char* name;
  Vector3 position, scale;
  int l, r, u, d, sizeX, sizeZ;
};

void PrintTo(const AreaRow& row, std::ostream* out) { *out << row.name; }

// NavInitTest already brings in the gtest base class, so the parameter comes from
// WithParamInterface; TestWithParam would add a second Test base.
class NavInitAreaTest : public NavInitTest, public ::testing::WithParamInterface<AreaRow> {};

TEST_P(NavInitAreaTest, TheRectangleIsTruncatedTowardZero) {
  const AreaRow& row = GetParam();
  SetArea(row.position, row.scale);
  view->AutoInit();
  EXPECT_EQ((std::vector<int>{view->l, view->r, view->u, view->d}), (std::vector<int>{row.l, row.r, row.u, row.d}));
  EXPECT_EQ(view->sizeX, row.sizeX);
  EXPECT_EQ(view->sizeZ, row.sizeZ);
  // AutoInit also sizes the stored grid: the outer index is x, the inner one z.
  ASSERT_EQ(view->BlockStates().size(), static_cast<std::size_t>(row.sizeX));
  for (const BlockStateRow& column : view->BlockStates()) EXPECT_EQ(column.row.size(), static_cast<std::size_t>(row.sizeZ));
}

// HalfCells is the row that tells truncation from rounding down: x runs from -1.5 to 2.5 and gives
// -1 and 2, three cells, where rounding down would give -2 and 2, four cells. The other two boxes
// have whole-number edges, so nothing is cut off.
INSTANTIATE_TEST_SUITE_P(Boxes, NavInitAreaTest,
                         ::testing::Values(AreaRow{"HalfCells", {0.5f, 3, 0.5f}, {4, 1, 2}, -1, 2, 1, 0, 3, 1},
                                           AreaRow{"WholeCells", {0, 0, 0}, {4, 1, 4}, -2, 2, 2, -2, 4, 4},
                                           AreaRow{"Negative", {-3.5f, 0, -3.5f}, {3, 1, 3}, -5, -2, -2, -5, 3, 3}),
                         [](const auto& row) { return std::string(row.param.name); });

TEST_F(NavInitTest, AutoInitListsEverySlotAndTheShownRocks) {
  GemRock* shown = AddRock("RockA", {-10, 0, 0});
  AddRock("RockHidden", {10, 0, 0}, false);
  SetArea({0, 0, 0}, {2, 1, 2});
  view->AutoInit();
  ASSERT_EQ(view->gems.size(), 1u);
  EXPECT_EQ(view->gems[0].Get(), shown);
  EXPECT_EQ(view->ais.size(), engine::FindObjectsOfType<AIAntPack>(true).size());
}

struct HueRow {
  int index;
  float hue, saturation;
};

void PrintTo(const HueRow& row, std::ostream* out) { *out << "rock " << row.index; }

class NavInitHueTest : public ::testing::TestWithParam<HueRow> {};

// Hue is index / count, and saturation is 0.5 for even indices and 1 for odd ones: rock 1 of 3
// gets hue 1/3 at full saturation. A cell differs from its rock in brightness, 0.25 against 1.
TEST_P(NavInitHueTest, ThreeRocksSpreadOverTheHuesAlternatingInSaturation) {
  const HueRow& row = GetParam();
  EXPECT_EQ(NavInit::RockColor(row.index, 3), Color::HSVToRGB(row.hue, row.saturation, 1));
  EXPECT_EQ(NavInit::CellColor(row.index, 3), Color::HSVToRGB(row.hue, row.saturation, 0.25f));
  EXPECT_EQ(NavInit::RockColor(row.index, 3).a, 1);
}

INSTANTIATE_TEST_SUITE_P(Rocks, NavInitHueTest,
                         ::testing::Values(HueRow{0, 0, 0.5f}, HueRow{1, 1.0f / 3, 1}, HueRow{2, 2.0f / 3, 0.5f}));

TEST_F(NavInitTest, EachCellShowsItsNearestRockByPath) {
  GemRock* a = AddRock("RockA", {-10, 0, 0});
  GemRock* b = AddRock("RockB", {10, 0, 0});
  GemRock* c = AddRock("RockC", {0, 0, 15});
  SetArea({0.5f, 0, 0.5f}, {4, 1, 2});  // cells at x -1, 0, 1 on z 0
  view->AutoInit();
  // The list is set by hand because a rock's index in it picks its colour, and because the middle
  // cell is 10 from both a and b: the expected winner is a, the earlier one.
  view->gems = {a, b, c};
  view->presetStart = true;
  Step();  // the view builds itself at its first frame

  EXPECT_TRUE(view->areaBox->activeSelf());
  EXPECT_TRUE(view->nav->gameObject()->activeSelf());
  const std::vector<GameObject*> cubes = Cubes();
  ASSERT_EQ(cubes.size(), 3u);
  // The cell at x = -1 is about 9 from a and 11 from b, the cell at x = 1 the reverse; c, about 15
  // away, comes last for all three.
  const std::vector<GemRock*> nearest = {a, a, b};
  for (int i = 0; i < 3; ++i) {
    SCOPED_TRACE(i);
    EXPECT_EQ(cubes[i]->transform().position(), Vector3(static_cast<float>(i - 1), 0.75f, 0));
    const std::vector<GemInfo>& rocks = view->BlockStates()[i].row[0].neaGems;
    ASSERT_EQ(rocks.size(), 3u);
    EXPECT_EQ(rocks[0].gem.Get(), nearest[i]);
    EXPECT_LE(rocks[0].distance, rocks[1].distance);
    EXPECT_LE(rocks[1].distance, rocks[2].distance);
    EXPECT_EQ(rocks[2].gem.Get(), c);
    // Along the open floor the path is the straight line to the rock's zone.
    EXPECT_NEAR(rocks[0].distance, nearest[i] == a ? static_cast<float>(i - 1 + 10) : static_cast<float>(10 - (i - 1)),
                0.2f);
  }
  EXPECT_EQ(CubeColor(*cubes[0]), NavInit::CellColor(0, 3));
  EXPECT_EQ(CubeColor(*cubes[1]), NavInit::CellColor(0, 3));
  EXPECT_EQ(CubeColor(*cubes[2]), NavInit::CellColor(1, 3));
  EXPECT_EQ(RockTint(*a), NavInit::RockColor(0, 3));
  EXPECT_EQ(RockTint(*b), NavInit::RockColor(1, 3));
  EXPECT_EQ(RockTint(*c), Color::White);  // never the nearest
}

// Cell 17 is 2 from a and 32 from b, so it takes a's colour. Cell 26 lies past the floor's edge at
// 20, where neither rock can be reached. A rock's tint follows the last cell that lists it first,
// so a ends black.
TEST_F(NavInitTest, CellsOffTheMeshShowBlackAndTheLastOneLeavesItsRockBlack) {
  GemRock* a = AddRock("RockA", {15, 0, 0});
  GemRock* b = AddRock("RockB", {-15, 0, 0});
  SetArea({22, 0, 0.5f}, {10, 1, 1});  // cells at x 17 to 26: on the floor, then past its edge
  view->AutoInit();
  view->gems = {a, b};
  view->Preset();

  const std::vector<GameObject*> cubes = Cubes();
  ASSERT_EQ(cubes.size(), 10u);
  EXPECT_EQ(CubeColor(*cubes.front()), NavInit::CellColor(0, 2));
  EXPECT_EQ(CubeColor(*cubes.back()), Color::Black);
  for (const GemInfo& rock : view->BlockStates().back().row[0].neaGems) EXPECT_EQ(rock.distance, NavInit::kUnreachable);
  EXPECT_EQ(view->BlockStates().back().row[0].neaGems[0].gem.Get(), a);  // equal distances keep the list's order
  EXPECT_EQ(RockTint(*a), Color::Black);
  EXPECT_EQ(RockTint(*b), Color::White);
}

TEST_F(NavInitTest, WithoutRocksTheCubesKeepTheirOwnColour) {
  SetArea({0.5f, 0, 0.5f}, {4, 1, 2});
  view->AutoInit();
  ASSERT_TRUE(view->gems.empty());
  view->Preset();
  const std::vector<GameObject*> cubes = Cubes();
  ASSERT_EQ(cubes.size(), 3u);
  for (const GameObject* cube : cubes) EXPECT_EQ(CubeColor(*cube), Color::White);
}

TEST_F(NavInitTest, StoredBlockStatesOfOtherBoundsAreRebuilt) {
  GemRock* a = AddRock("RockA", {-10, 0, 0});
  SetArea({0, 0, 0}, {4, 1, 4});
  view->AutoInit();
  view->gems = {a};
  // Both dimensions are made wrong: two columns remain of four, and the second has one cell while
  // the first keeps four. Preset must replace this grid before it fills cells by sizeX and sizeZ.
  view->blockStates.resize(2);              // saved for a smaller area
  view->blockStates[1].row.resize(1);
  view->Preset();
  ASSERT_EQ(view->BlockStates().size(), 4u);
  for (const BlockStateRow& column : view->BlockStates()) {
    ASSERT_EQ(column.row.size(), 4u);
    for (const BlockInfo& cell : column.row) EXPECT_EQ(cell.neaGems.size(), 1u);
  }
  EXPECT_EQ(Cubes().size(), 16u);
  EXPECT_TRUE(log().Contains(engine::LogLevel::Warning, "do not fit the 4 x 4 grid; rebuilt"));
}

// Edges at -0.25 and 0.25 both truncate to 0, so the grid has no columns. Preset must cope with
// that and still show the box.
TEST_F(NavInitTest, AnEmptyAreaMakesNoCubes) {
  SetArea({0, 0, 0}, {0.5f, 1, 0.5f});
  view->AutoInit();
  ASSERT_EQ(view->sizeX, 0);
  view->Preset();
  EXPECT_TRUE(view->areaBox->activeSelf());
  EXPECT_TRUE(Cubes().empty());
}

struct PathRow {
  const char* name;
  std::vector<Vector3> corners;
  float length;
};

void PrintTo(const PathRow& row, std::ostream* out) { *out << row.name; }

class PathLengthTest : public ::testing::TestWithParam<PathRow> {};

// The path is built by hand, so no nav mesh is needed. TwoLegs is 5 (a 3-4-5 triangle) plus 6,
// giving 11; with no corner or just one there is no leg, and the sum stays 0.
TEST_P(PathLengthTest, SumsTheStraightLegs) {
  engine::NavMeshPath path;
  path.corners = GetParam().corners;
  EXPECT_FLOAT_EQ(NavInit::GetPathLength(path), GetParam().length);
}

INSTANTIATE_TEST_SUITE_P(Paths, PathLengthTest,
                         ::testing::Values(PathRow{"None", {}, 0}, PathRow{"OneCorner", {{3, 0, 4}}, 0},
                                           PathRow{"TwoLegs", {{0, 0, 0}, {3, 0, 4}, {3, 0, 10}}, 11}),
                         [](const auto& row) { return std::string(row.param.name); });

}  // namespace
}  // namespace debug_test
