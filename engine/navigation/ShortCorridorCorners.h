// The corners of a short corridor worked out without the corner search: most agents near their
// end stand in the end's own polygon or in the one before it.
#pragma once

#include <optional>

#include <DetourNavMesh.h>
#include <DetourPathCorridor.h>

namespace engine::nav {

// How many corners `corridor.findCorners` returns with room for two or more (0, or 1: the
// target), or nullopt when the corridor is longer, a point lies outside its polygon or is not
// finite, where only the search can tell.
std::optional<int> CornerCountInOnePolygon(const dtNavMesh& mesh, const dtPathCorridor& corridor);

// The corners `corridor.findCorners` returns with room for three or more, for a corridor of two
// polygons with its position inside the first and its target inside the second: written to
// `corners` (room for two), the last one the target. Nullopt wherever only the search can tell:
// another corridor, an off-mesh link, a corner next to the position or merged into the target.
std::optional<int> CornersInTwoPolygons(const dtNavMesh& mesh, const dtPathCorridor& corridor, float* corners);

}  // namespace engine::nav
