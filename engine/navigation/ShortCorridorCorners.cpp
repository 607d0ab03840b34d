#include "engine/navigation/ShortCorridorCorners.h"

#include <DetourCommon.h>

namespace engine::nav {

namespace {

// findCorners drops corners this near the position, seen from above.
constexpr float kDroppedCornerDistance = 0.01f;
// The straight path steps over a portal the position lies this near, seen from above.
constexpr float kSkippedPortalDistance = 0.001f;

// A ground polygon's vertices, copied as the search copies them for its inside test.
struct Polygon {
  const dtMeshTile* tile = nullptr;
  const dtPoly* poly = nullptr;
  float verts[DT_VERTS_PER_POLYGON * 3];
  int vertCount = 0;
};

// False for a reference that is not valid, or a link between meshes, which has no inside.
bool Load(const dtNavMesh& mesh, dtPolyRef ref, Polygon& polygon) {
  if (dtStatusFailed(mesh.getTileAndPolyByRef(ref, &polygon.tile, &polygon.poly))) return false;
  if (polygon.poly->getType() != DT_POLYTYPE_GROUND) return false;
  polygon.vertCount = polygon.poly->vertCount;
  for (int i = 0; i < polygon.vertCount; ++i) {
    dtVcopy(&polygon.verts[i * 3], &polygon.tile->verts[polygon.poly->verts[i] * 3]);
  }
  return true;
}

// The search clamps a point onto its polygon by this same inside test (the one that also measures
// the edges): a point inside stays as it is, bit for bit.
bool Inside(const Polygon& polygon, const float* point) {
  return dtPointInPolygon(point, polygon.verts, polygon.vertCount);
}

// The two ends of the edge of `from` linked to `to`, in the order the search takes them; false
// where the search would narrow it (a link along part of a tile's border) or finds no link.
bool WholeEdgePortal(const Polygon& from, dtPolyRef to, float* left, float* right) {
  for (unsigned int i = from.poly->firstLink; i != DT_NULL_LINK; i = from.tile->links[i].next) {
    const dtLink& link = from.tile->links[i];
    if (link.ref != to) continue;
    if (link.side != 0xff && (link.bmin != 0 || link.bmax != 255)) return false;
    dtVcopy(left, &from.verts[link.edge * 3]);
    dtVcopy(right, &from.verts[((link.edge + 1) % from.vertCount) * 3]);
    return true;
  }
  return false;
}

}  // namespace

std::optional<int> CornerCountInOnePolygon(const dtNavMesh& mesh, const dtPathCorridor& corridor) {
  if (corridor.getPathCount() != 1) return std::nullopt;
  const float* position = corridor.getPos();
  const float* target = corridor.getTarget();
  // The search refuses points that are not finite; the inside test below does not look at height.
  if (!dtVisfinite(position) || !dtVisfinite(target)) return std::nullopt;
  Polygon polygon;
  if (!Load(mesh, corridor.getFirstPoly(), polygon)) return std::nullopt;
  if (!Inside(polygon, position) || !Inside(polygon, target)) return std::nullopt;
  // The path is then the position and the target (one point when they nearly coincide, which
  // leaves no corner either): the position is always dropped, the target too when it is that near.
  return dtVdist2DSqr(target, position) > dtSqr(kDroppedCornerDistance) ? 1 : 0;
}

std::optional<int> CornersInTwoPolygons(const dtNavMesh& mesh, const dtPathCorridor& corridor, float* corners) {
  if (corridor.getPathCount() != 2) return std::nullopt;
  const float* position = corridor.getPos();
  const float* target = corridor.getTarget();
  if (!dtVisfinite(position) || !dtVisfinite(target)) return std::nullopt;
  const dtPolyRef* path = corridor.getPath();
  Polygon first;
  if (!Load(mesh, path[0], first) || !Inside(first, position)) return std::nullopt;
  Polygon second;
  if (!Load(mesh, path[1], second) || !Inside(second, target)) return std::nullopt;
  float left[3];
  float right[3];
  if (!WholeEdgePortal(first, path[1], left, right)) return std::nullopt;

  // The funnel from the position meets one portal, then the target: the target is seen past one
  // end of the portal or through it. These are the search's own sign tests, in its own order;
  // the file is built without fused multiply-add, as the library is, so the signs agree.
  const float* corner = nullptr;
  float unused = 0.0f;
  if (!(dtDistancePtSegSqr2D(position, left, right, unused) < dtSqr(kSkippedPortalDistance))) {
    const float rightArea = dtTriArea2D(position, right, target);
    const float leftArea = dtTriArea2D(position, left, target);
    if (rightArea <= 0.0f) {
      if (!dtVequal(position, right) && !(leftArea > 0.0f)) corner = left;
    } else if (leftArea >= 0.0f && !dtVequal(position, left)) {
      corner = right;
    }
  }
  if (!corner) {
    // Straight on: as in one polygon, the position is dropped, the target too when that near.
    if (!(dtVdist2DSqr(target, position) > dtSqr(kDroppedCornerDistance))) return 0;
    dtVcopy(corners, target);
    return 1;
  }
  // A portal end the search would drop as too near, or into which it would merge the target,
  // gives other corners: left to the search.
  if (!(dtVdist2DSqr(corner, position) > dtSqr(kDroppedCornerDistance))) return std::nullopt;
  if (dtVequal(corner, target)) return std::nullopt;
  dtVcopy(corners, corner);
  dtVcopy(&corners[3], target);
  return 2;
}

}  // namespace engine::nav
