#include "engine/navigation/OnePolygonCorners.h"

#include <DetourCommon.h>

namespace engine::nav {

namespace {

// findCorners drops corners this near the position, seen from above.
constexpr float kDroppedCornerDistance = 0.01f;
// The straight path steps over a portal the position lies this near, seen from above.
constexpr float kSkippedPortalDistance = 0.001f;

// The search clamps a point onto its polygon by this same inside test (the one that also measures
// the edges): a point inside stays as it is, bit for bit. Links between meshes have no inside.
bool InsidePolygon(const dtNavMesh& mesh, dtPolyRef ref, const float* point) {
  const dtMeshTile* tile = nullptr;
  const dtPoly* poly = nullptr;
  if (dtStatusFailed(mesh.getTileAndPolyByRef(ref, &tile, &poly))) return false;
  if (poly->getType() != DT_POLYTYPE_GROUND) return false;
  float verts[DT_VERTS_PER_POLYGON * 3];
  const int vertCount = poly->vertCount;
  for (int i = 0; i < vertCount; ++i) dtVcopy(&verts[i * 3], &tile->verts[poly->verts[i] * 3]);
  return dtPointInPolygon(point, verts, vertCount);
}

// The two ends of the edge of `from` linked to `to`, in the order the search takes them; false
// where the search would narrow it (a link along part of a tile's border) or finds no link.
bool WholeEdgePortal(const dtNavMesh& mesh, dtPolyRef from, dtPolyRef to, float* left, float* right) {
  const dtMeshTile* tile = nullptr;
  const dtPoly* poly = nullptr;
  if (dtStatusFailed(mesh.getTileAndPolyByRef(from, &tile, &poly))) return false;
  for (unsigned int i = poly->firstLink; i != DT_NULL_LINK; i = tile->links[i].next) {
    const dtLink& link = tile->links[i];
    if (link.ref != to) continue;
    if (link.side != 0xff && (link.bmin != 0 || link.bmax != 255)) return false;
    dtVcopy(left, &tile->verts[poly->verts[link.edge] * 3]);
    dtVcopy(right, &tile->verts[poly->verts[(link.edge + 1) % poly->vertCount] * 3]);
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
  const dtPolyRef polygon = corridor.getFirstPoly();
  if (!InsidePolygon(mesh, polygon, position) || !InsidePolygon(mesh, polygon, target)) return std::nullopt;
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
  if (!InsidePolygon(mesh, path[0], position) || !InsidePolygon(mesh, path[1], target)) return std::nullopt;
  float left[3];
  float right[3];
  if (!WholeEdgePortal(mesh, path[0], path[1], left, right)) return std::nullopt;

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
