// The corners of a one- or two-polygon corridor worked out without the search must be the search's
// own: each row builds a corridor on a small hand-made mesh and compares the shortcut with
// findCorners bit for bit (corner count, corners, next corner, distance to the end).
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <limits>
#include <optional>
#include <ostream>
#include <string>
#include <vector>

#include <DetourCrowd.h>
#include <DetourNavMeshBuilder.h>

#include "engine/math/Math.h"
#include "engine/navigation/DetourPointers.h"
#include "engine/navigation/ShortCorridorCorners.h"

namespace engine::nav {
namespace {

constexpr float kCell = 0.25f;
constexpr float kCellHeight = 0.1f;
constexpr unsigned short kNone = 0xffff;

// Three squares of 10 by 10: A (x 0..10) and B (x 10..20) share an edge; C (x 30..40) rises 5
// along x. A door (x 50..60, z 3..7) opens onto a wider slope (x 60..70, z from 3..7 out to 0..10,
// rising 2 along x), so a straight line between them may pass either end of the doorway. A slit
// (x 80..90, z 0.25..0.5) opens onto a fan whose upper side rises almost along the slit's mouth.
enum Poly { kA = 0, kB = 1, kSloped = 2, kDoor = 3, kWide = 4, kSlit = 5, kFan = 6, kNoPoly = -1 };
constexpr int kPolyCount = 7;

struct Mesh {
  NavMeshPtr mesh;
  NavMeshQueryPtr query;
};

Mesh BuildMesh() {
  // Vertices in cells; heights in cell heights.
  const std::vector<unsigned short> verts = {
      0,   0, 0,  0,   0, 40, 40,  0, 40, 40,  0, 0,   // A
      80,  0, 40, 80,  0, 0,                          // B's far side
      120, 0, 0,  120, 0, 40, 160, 50, 40, 160, 50, 0,  // sloped
      200, 0, 12, 200, 0, 28, 240, 0,  28, 240, 0,  12,  // door
      280, 20, 40, 280, 20, 0,                        // the wide slope's far side
      320, 0, 1,  320, 0, 2,  360, 0,  2,  360, 0,  1,   // slit
      361, 0, 40, 361, 0, 0,                          // the fan's far side
  };
  const int nvp = DT_VERTS_PER_POLYGON;
  std::vector<unsigned short> polys(kPolyCount * nvp * 2, kNone);
  auto setPoly = [&](int index, std::vector<unsigned short> corners, std::vector<unsigned short> neighbours) {
    for (std::size_t i = 0; i < corners.size(); ++i) {
      polys[index * nvp * 2 + i] = corners[i];
      polys[index * nvp * 2 + nvp + i] = neighbours[i];
    }
  };
  setPoly(kA, {0, 1, 2, 3}, {kNone, kNone, kB, kNone});
  setPoly(kB, {3, 2, 4, 5}, {kA, kNone, kNone, kNone});
  setPoly(kSloped, {6, 7, 8, 9}, {kNone, kNone, kNone, kNone});
  setPoly(kDoor, {10, 11, 12, 13}, {kNone, kNone, kWide, kNone});
  setPoly(kWide, {13, 12, 14, 15}, {kDoor, kNone, kNone, kNone});
  setPoly(kSlit, {16, 17, 18, 19}, {kNone, kNone, kFan, kNone});
  setPoly(kFan, {19, 18, 20, 21}, {kSlit, kNone, kNone, kNone});
  std::vector<unsigned short> flags(kPolyCount, 1);
  std::vector<unsigned char> areas(kPolyCount, 0);

  dtNavMeshCreateParams params{};
  params.verts = verts.data();
  params.vertCount = static_cast<int>(verts.size() / 3);
  params.polys = polys.data();
  params.polyFlags = flags.data();
  params.polyAreas = areas.data();
  params.polyCount = kPolyCount;
  params.nvp = nvp;
  params.walkableHeight = 2.0f;
  params.walkableRadius = 0.5f;
  params.walkableClimb = 0.5f;
  params.bmin[0] = 0.0f;
  params.bmin[1] = 0.0f;
  params.bmin[2] = 0.0f;
  params.bmax[0] = 91.0f;
  params.bmax[1] = 5.0f;
  params.bmax[2] = 10.0f;
  params.cs = kCell;
  params.ch = kCellHeight;
  params.buildBvTree = true;
  unsigned char* data = nullptr;
  int size = 0;
  if (!dtCreateNavMeshData(&params, &data, &size)) return {};
  Mesh built{NavMeshPtr(dtAllocNavMesh()), NavMeshQueryPtr(dtAllocNavMeshQuery())};
  if (dtStatusFailed(built.mesh->init(data, size, DT_TILE_FREE_DATA))) {
    dtFree(data);
    return {};
  }
  if (dtStatusFailed(built.query->init(built.mesh.get(), 256))) return {};
  return built;
}

enum class Answer { Given, Declined, Either };

struct CornerRow {
  const char* name;
  std::vector<int> polys;  // the corridor, first polygon first
  Vector3 position;
  Vector3 target;
  std::optional<Vector3> moveTo;  // moved along the corridor before the comparison
  Answer answer;
};

void PrintTo(const CornerRow& row, std::ostream* out) { *out << row.name; }

bool SameBits(const float* a, const float* b) { return std::memcmp(a, b, 3 * sizeof(float)) == 0; }

float Length(Vector3 from, const float* corners, int count) {
  float length = 0.0f;
  for (int i = 0; i < count; ++i) {
    const Vector3 to(corners[i * 3], corners[i * 3 + 1], corners[i * 3 + 2]);
    length += Vec3::Distance(from, to);
    from = to;
  }
  return length;
}

constexpr float kNaN = std::numeric_limits<float>::quiet_NaN();

const std::vector<CornerRow>& CornerRows() {
  static const std::vector<CornerRow> rows = {
      {"BothInside", {kA}, {2, 0, 3}, {7, 0, 8}, {}, Answer::Given},
      {"Equal", {kA}, {5, 0, 5}, {5, 0, 5}, {}, Answer::Given},
      {"AlmostEqualMerged", {kA}, {5, 0, 5}, {5.00001f, 0, 5}, {}, Answer::Given},
      {"WithinTheDroppedDistance", {kA}, {5, 0, 5}, {5.005f, 0, 5.005f}, {}, Answer::Given},
      {"JustBeyondTheDroppedDistance", {kA}, {5, 0, 5}, {5.008f, 0, 5.008f}, {}, Answer::Given},
      {"AtTheDroppedDistance", {kA}, {5, 0, 5}, {5.01f, 0, 5}, {}, Answer::Given},
      {"OnlyHeightDiffers", {kA}, {5, 0, 5}, {5, 1, 5}, {}, Answer::Given},
      {"TargetOnAnEdge", {kA}, {5, 0, 5}, {10, 0, 5}, {}, Answer::Either},
      {"TargetOnTheOtherEdge", {kA}, {5, 0, 5}, {0, 0, 5}, {}, Answer::Either},
      {"TargetOnAVertex", {kA}, {5, 0, 5}, {10, 0, 10}, {}, Answer::Either},
      {"PositionOnAnEdge", {kA}, {5, 0, 0}, {5, 0, 7}, {}, Answer::Either},
      {"PositionOnAVertex", {kA}, {0, 0, 0}, {5, 0, 7}, {}, Answer::Either},
      {"TargetOutside", {kA}, {5, 0, 5}, {12, 0, 5}, {}, Answer::Declined},
      {"PositionOutside", {kA}, {-1, 0, 5}, {5, 0, 5}, {}, Answer::Declined},
      {"BothOutsideNearEachOther", {kA}, {-1, 0, 5}, {-1.005f, 0, 5}, {}, Answer::Declined},
      {"Sloped", {kSloped}, {32, 1, 3}, {38, 4, 8}, {}, Answer::Given},
      {"SlopedNearEachOther", {kSloped}, {35, 2.5f, 5}, {35.004f, 2.5f, 5}, {}, Answer::Given},
      {"TwoPolygons", {kA, kB}, {5, 0, 5}, {15, 0, 5}, {}, Answer::Declined},
      {"TwoPolygonsTargetInTheFirst", {kA, kB}, {5, 0, 5}, {8, 0, 5}, {}, Answer::Declined},
      {"AfterAMove", {kA}, {2, 0, 3}, {7, 0, 8}, Vector3(4, 0, 5), Answer::Given},
      {"MovedOntoTheTarget", {kA}, {2, 0, 3}, {7, 0, 8}, Vector3(7, 0, 8), Answer::Given},
      {"MovedAcrossIntoTheNext", {kA, kB}, {5, 0, 5}, {15, 0, 5}, Vector3(12, 0, 5), Answer::Given},
      {"TargetNotFinite", {kA}, {5, 0, 5}, {5, kNaN, 5}, {}, Answer::Declined},
      {"NoPolygon", {kNoPoly}, {5, 0, 5}, {7, 0, 5}, {}, Answer::Declined},
  };
  return rows;
}

class NavigationOnePolygonTest : public ::testing::TestWithParam<CornerRow> {
 protected:
  static void SetUpTestSuite() { mesh_ = new Mesh(BuildMesh()); }
  static void TearDownTestSuite() {
    delete mesh_;
    mesh_ = nullptr;
  }
  // The corner search's answer on a corridor.
  struct Searched {
    float corners[DT_CROWDAGENT_MAX_CORNERS * 3];
    unsigned char flags[DT_CROWDAGENT_MAX_CORNERS];
    dtPolyRef refs[DT_CROWDAGENT_MAX_CORNERS];
    int count = 0;
  };

  // The row's corridor over the test mesh, moved as the row says.
  static void LayCorridor(const CornerRow& row, dtPathCorridor& corridor) {
    ASSERT_TRUE(mesh_->mesh) << "the test mesh did not build";
    const dtNavMesh& mesh = *mesh_->mesh;
    const dtPolyRef base = mesh.getPolyRefBase(mesh.getTile(0));
    std::vector<dtPolyRef> path;
    for (int poly : row.polys) path.push_back(poly == kNoPoly ? 0 : base | static_cast<dtPolyRef>(poly));
    ASSERT_TRUE(corridor.init(16));
    corridor.reset(path[0], &row.position.x);
    corridor.setCorridor(&row.target.x, path.data(), static_cast<int>(path.size()));
    if (row.moveTo) {
      dtQueryFilter filter;
      ASSERT_TRUE(corridor.movePosition(&row.moveTo->x, mesh_->query.get(), &filter));
    }
  }

  static Searched Search(dtPathCorridor& corridor) {
    Searched searched;
    dtQueryFilter filter;
    searched.count = corridor.findCorners(searched.corners, searched.flags, searched.refs, DT_CROWDAGENT_MAX_CORNERS,
                                          mesh_->query.get(), &filter);
    return searched;
  }

  // Whether the shortcut answered where the row says it must, or declined where it must not.
  static void ExpectAnswer(const CornerRow& row, bool answered) {
    if (row.answer == Answer::Given) {
      EXPECT_TRUE(answered) << "the shortcut declined";
    }
    if (row.answer == Answer::Declined) {
      EXPECT_FALSE(answered) << "the shortcut answered";
    }
  }

  static Mesh* mesh_;
};

Mesh* NavigationOnePolygonTest::mesh_ = nullptr;

TEST_P(NavigationOnePolygonTest, AgreesWithTheCornerSearch) {
  const CornerRow& row = GetParam();
  dtPathCorridor corridor;
  ASSERT_NO_FATAL_FAILURE(LayCorridor(row, corridor));
  const Searched search = Search(corridor);
  const int searched = search.count;
  const float* corners = search.corners;
  const unsigned char* flags = search.flags;
  const std::optional<int> shortcut = CornerCountInOnePolygon(*mesh_->mesh, corridor);
  ExpectAnswer(row, shortcut.has_value());
  if (!shortcut) return;

  EXPECT_EQ(*shortcut, searched);
  const float* target = corridor.getTarget();
  const Vector3 position(corridor.getPos()[0], corridor.getPos()[1], corridor.getPos()[2]);
  const float* searchedNext = searched > 0 ? corners : target;
  EXPECT_TRUE(SameBits(searchedNext, target)) << "next corner";
  if (searched > 0) {
    EXPECT_TRUE(flags[searched - 1] & DT_STRAIGHTPATH_END);
  }
  const Vector3 end(target[0], target[1], target[2]);
  const float searchedLeft = searched > 0 ? Length(position, corners, searched) : Vec3::Distance(position, end);
  const float shortcutLeft = Vec3::Distance(position, end);
  EXPECT_EQ(std::memcmp(&searchedLeft, &shortcutLeft, sizeof(float)), 0) << searchedLeft << " vs " << shortcutLeft;
}

INSTANTIATE_TEST_SUITE_P(Corridors, NavigationOnePolygonTest, ::testing::ValuesIn(CornerRows()),
                         [](const ::testing::TestParamInfo<CornerRow>& param) {
                           return std::string(param.param.name);
                         });


// Two polygons: the funnel sees the doorway, then the target. Rows go through the doorway, past
// either end of it, exactly through an end, from or to the doorway itself, within the distances
// the search skips a portal or drops a corner, both ways over the slope, and after moves.
const std::vector<CornerRow>& TwoPolygonRows() {
  static const std::vector<CornerRow> rows = {
      {"ThroughTheDoor", {kDoor, kWide}, {52, 0, 5}, {68, 1.6f, 5}, {}, Answer::Given},
      {"ThroughTheSquaresEdge", {kA, kB}, {5, 0, 5}, {15, 0, 5}, {}, Answer::Given},
      {"PastTheUpperEnd", {kDoor, kWide}, {51, 0, 6.9f}, {69, 1.8f, 9.5f}, {}, Answer::Given},
      {"PastTheLowerEnd", {kDoor, kWide}, {51, 0, 3.1f}, {69, 1.8f, 0.5f}, {}, Answer::Given},
      {"ThroughTheUpperEnd", {kDoor, kWide}, {55, 0, 6}, {65, 1, 8}, {}, Answer::Given},
      {"ThroughTheLowerEnd", {kDoor, kWide}, {55, 0, 4}, {65, 1, 2}, {}, Answer::Given},
      {"JustInsideTheUpperEnd", {kDoor, kWide}, {55, 0, 6}, {65, 1, 7.999f}, {}, Answer::Given},
      {"JustPastTheUpperEnd", {kDoor, kWide}, {55, 0, 6}, {65, 1, 8.001f}, {}, Answer::Given},
      {"FromTheSlopePastTheUpperEnd", {kWide, kDoor}, {69, 1.8f, 9.5f}, {51, 0, 6.9f}, {}, Answer::Given},
      {"FromTheSlopePastTheLowerEnd", {kWide, kDoor}, {69, 1.8f, 0.5f}, {51, 0, 3.1f}, {}, Answer::Given},
      {"FromTheSlopeThroughTheDoor", {kWide, kDoor}, {68, 1.6f, 5}, {52, 0, 5}, {}, Answer::Given},
      {"PositionOnTheDoorway", {kDoor, kWide}, {60, 0, 5}, {69, 1.8f, 9.5f}, {}, Answer::Either},
      {"PositionOnTheDoorsEnd", {kDoor, kWide}, {60, 0, 7}, {69, 1.8f, 9.5f}, {}, Answer::Either},
      {"TargetOnTheDoorway", {kDoor, kWide}, {52, 0, 5}, {60, 0, 5}, {}, Answer::Either},
      {"TargetOnTheDoorsEnd", {kDoor, kWide}, {51, 0, 6}, {60, 0, 7}, {}, Answer::Either},
      {"WithinTheSkippedDistance", {kDoor, kWide}, {59.9995f, 0, 6.9998f}, {68.9995f, 1.8f, 8.7998f}, {},
       Answer::Given},
      {"BeyondTheSkippedDistanceNearTheEnd", {kDoor, kWide}, {59.998f, 0, 6.9998f}, {68.998f, 1.8f, 8.7998f}, {},
       Answer::Declined},
      {"EndWithinTheDroppedDistance", {kDoor, kWide}, {59.995f, 0, 6.9999f}, {68.995f, 1.8f, 8.7999f}, {},
       Answer::Declined},
      {"EndBeyondTheDroppedDistance", {kDoor, kWide}, {59.985f, 0, 6.9999f}, {68.985f, 1.8f, 8.7999f}, {},
       Answer::Given},
      {"SkippedDoorwayNearItsEnd", {kSlit, kFan}, {89.9995f, 0, 0.49f}, {90.1995f, 0, 5.49f}, {}, Answer::Given},
      {"AcrossTheDoorwayNearEachOther", {kDoor, kWide}, {59.996f, 0, 5}, {60.004f, 0.0008f, 5}, {}, Answer::Given},
      {"AcrossTheDoorwayJustApart", {kDoor, kWide}, {59.99f, 0, 5}, {60.005f, 0.001f, 5}, {}, Answer::Given},
      {"AfterAMovePastTheLowerEnd", {kDoor, kWide}, {51, 0, 3.1f}, {69, 1.8f, 0.5f}, Vector3(53, 0, 3.5f),
       Answer::Given},
      {"AfterAMoveThroughTheDoor", {kDoor, kWide}, {51, 0, 5}, {69, 1.8f, 9}, Vector3(57, 0, 6), Answer::Given},
      {"MovedIntoTheSecond", {kDoor, kWide}, {51, 0, 5}, {69, 1.8f, 9}, Vector3(62, 0.4f, 5), Answer::Declined},
      {"TargetInTheFirst", {kA, kB}, {5, 0, 5}, {8, 0, 5}, {}, Answer::Declined},
      {"PositionInTheSecond", {kA, kB}, {15, 0, 5}, {18, 0, 5}, {}, Answer::Declined},
      {"NotNeighbours", {kA, kDoor}, {5, 0, 5}, {55, 0, 5}, {}, Answer::Declined},
      {"OnePolygon", {kDoor}, {52, 0, 5}, {58, 0, 5}, {}, Answer::Declined},
      {"TargetNotFinite", {kDoor, kWide}, {52, 0, 5}, {68, kNaN, 5}, {}, Answer::Declined},
  };
  return rows;
}

class NavigationTwoPolygonTest : public NavigationOnePolygonTest {};

TEST_P(NavigationTwoPolygonTest, AgreesWithTheCornerSearch) {
  const CornerRow& row = GetParam();
  dtPathCorridor corridor;
  ASSERT_NO_FATAL_FAILURE(LayCorridor(row, corridor));
  const Searched search = Search(corridor);
  const int searched = search.count;
  const float* corners = search.corners;
  const unsigned char* flags = search.flags;
  float shortcutCorners[2 * 3];
  const std::optional<int> shortcut = CornersInTwoPolygons(*mesh_->mesh, corridor, shortcutCorners);
  ExpectAnswer(row, shortcut.has_value());
  if (!shortcut) return;

  ASSERT_EQ(*shortcut, searched);
  for (int i = 0; i < searched; ++i) EXPECT_TRUE(SameBits(&shortcutCorners[i * 3], &corners[i * 3])) << "corner " << i;
  if (searched == 0) return;
  EXPECT_TRUE(flags[searched - 1] & DT_STRAIGHTPATH_END);
  EXPECT_TRUE(SameBits(&shortcutCorners[(searched - 1) * 3], corridor.getTarget())) << "the last corner is the end";
  const Vector3 position(corridor.getPos()[0], corridor.getPos()[1], corridor.getPos()[2]);
  const float searchedLeft = Length(position, corners, searched);
  const float shortcutLeft = Length(position, shortcutCorners, searched);
  EXPECT_EQ(std::memcmp(&searchedLeft, &shortcutLeft, sizeof(float)), 0) << searchedLeft << " vs " << shortcutLeft;
}

INSTANTIATE_TEST_SUITE_P(Corridors, NavigationTwoPolygonTest, ::testing::ValuesIn(TwoPolygonRows()),
                         [](const ::testing::TestParamInfo<CornerRow>& param) {
                           return std::string(param.param.name);
                         });

}  // namespace
}  // namespace engine::nav
