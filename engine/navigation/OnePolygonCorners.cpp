#include "engine/navigation/OnePolygonCorners.h"

#include <DetourCommon.h>

namespace engine::nav {

namespace {

// findCorners drops corners this near the position, seen from above.
constexpr float kDroppedCornerDistance = 0.01f;

}  // namespace

std::optional<int> CornerCountInOnePolygon(const dtNavMesh& mesh, const dtPathCorridor& corridor) {
  if (corridor.getPathCount() != 1) return std::nullopt;
  const float* position = corridor.getPos();
  const float* target = corridor.getTarget();
  // The search refuses points that are not finite; the inside test below does not look at height.
  if (!dtVisfinite(position) || !dtVisfinite(target)) return std::nullopt;
  const dtMeshTile* tile = nullptr;
  const dtPoly* poly = nullptr;
  if (dtStatusFailed(mesh.getTileAndPolyByRef(corridor.getFirstPoly(), &tile, &poly))) return std::nullopt;
  float verts[DT_VERTS_PER_POLYGON * 3];
  const int vertCount = poly->vertCount;
  for (int i = 0; i < vertCount; ++i) dtVcopy(&verts[i * 3], &tile->verts[poly->verts[i] * 3]);
  // The search clamps both points onto the polygon by this same inside test (the one that also
  // measures the edges): a point inside stays as it is, bit for bit.
  if (!dtPointInPolygon(position, verts, vertCount) || !dtPointInPolygon(target, verts, vertCount)) {
    return std::nullopt;
  }
  // The path is then the position and the target (one point when they nearly coincide, which
  // leaves no corner either): the position is always dropped, the target too when it is that near.
  return dtVdist2DSqr(target, position) > dtSqr(kDroppedCornerDistance) ? 1 : 0;
}

}  // namespace engine::nav
