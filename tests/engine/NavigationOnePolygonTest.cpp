// The corners of a one-polygon corridor worked out without the search must be the search's own:
// each row builds a corridor on a small hand-made mesh and compares the shortcut with findCorners
// bit for bit (corner count, next corner, distance to the end).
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
#include "engine/navigation/OnePolygonCorners.h"

namespace engine::nav {
namespace {

constexpr float kCell = 0.25f;
constexpr float kCellHeight = 0.1f;
constexpr unsigned short kNone = 0xffff;

// Three squares of 10 by 10: A (x 0..10) and B (x 10..20) share an edge; C (x 30..40) rises 5
// along x.
enum Poly { kA = 0, kB = 1, kSloped = 2, kNoPoly = -1 };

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
  };
  const int nvp = DT_VERTS_PER_POLYGON;
  std::vector<unsigned short> polys(3 * nvp * 2, kNone);
  auto setPoly = [&](int index, std::vector<unsigned short> corners, std::vector<unsigned short> neighbours) {
    for (std::size_t i = 0; i < corners.size(); ++i) {
      polys[index * nvp * 2 + i] = corners[i];
      polys[index * nvp * 2 + nvp + i] = neighbours[i];
    }
  };
  setPoly(kA, {0, 1, 2, 3}, {kNone, kNone, kB, kNone});
  setPoly(kB, {3, 2, 4, 5}, {kA, kNone, kNone, kNone});
  setPoly(kSloped, {6, 7, 8, 9}, {kNone, kNone, kNone, kNone});
  std::vector<unsigned short> flags(3, 1);
  std::vector<unsigned char> areas(3, 0);

  dtNavMeshCreateParams params{};
  params.verts = verts.data();
  params.vertCount = static_cast<int>(verts.size() / 3);
  params.polys = polys.data();
  params.polyFlags = flags.data();
  params.polyAreas = areas.data();
  params.polyCount = 3;
  params.nvp = nvp;
  params.walkableHeight = 2.0f;
  params.walkableRadius = 0.5f;
  params.walkableClimb = 0.5f;
  params.bmin[0] = 0.0f;
  params.bmin[1] = 0.0f;
  params.bmin[2] = 0.0f;
  params.bmax[0] = 40.0f;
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
  static Mesh* mesh_;
};

Mesh* NavigationOnePolygonTest::mesh_ = nullptr;

TEST_P(NavigationOnePolygonTest, AgreesWithTheCornerSearch) {
  const CornerRow& row = GetParam();
  ASSERT_TRUE(mesh_->mesh) << "the test mesh did not build";
  const dtNavMesh& mesh = *mesh_->mesh;
  const dtPolyRef base = mesh.getPolyRefBase(mesh.getTile(0));
  std::vector<dtPolyRef> path;
  for (int poly : row.polys) path.push_back(poly == kNoPoly ? 0 : base | static_cast<dtPolyRef>(poly));
  dtPathCorridor corridor;
  ASSERT_TRUE(corridor.init(16));
  corridor.reset(path[0], &row.position.x);
  corridor.setCorridor(&row.target.x, path.data(), static_cast<int>(path.size()));
  dtQueryFilter filter;
  if (row.moveTo) {
    ASSERT_TRUE(corridor.movePosition(&row.moveTo->x, mesh_->query.get(), &filter));
  }

  float corners[DT_CROWDAGENT_MAX_CORNERS * 3];
  unsigned char flags[DT_CROWDAGENT_MAX_CORNERS];
  dtPolyRef refs[DT_CROWDAGENT_MAX_CORNERS];
  const int searched =
      corridor.findCorners(corners, flags, refs, DT_CROWDAGENT_MAX_CORNERS, mesh_->query.get(), &filter);
  const std::optional<int> shortcut = CornerCountInOnePolygon(mesh, corridor);
  if (row.answer == Answer::Given) {
    ASSERT_TRUE(shortcut.has_value());
  }
  if (row.answer == Answer::Declined) {
    EXPECT_FALSE(shortcut.has_value());
  }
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

}  // namespace
}  // namespace engine::nav
