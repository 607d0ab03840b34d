// The corners of a corridor of one polygon that holds both its position and its target, found
// without the corner search: most agents near their end stand in the end's own polygon.
#pragma once

#include <optional>

#include <DetourNavMesh.h>
#include <DetourPathCorridor.h>

namespace engine::nav {

// How many corners `corridor.findCorners` returns with room for two or more (0, or 1: the
// target), or nullopt when the corridor is longer, a point lies outside its polygon or is not
// finite, where only the search can tell.
std::optional<int> CornerCountInOnePolygon(const dtNavMesh& mesh, const dtPathCorridor& corridor);

}  // namespace engine::nav
