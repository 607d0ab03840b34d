#pragma once
// Owning pointers for Recast and Detour objects: each type is freed with the library's own
// free function, so nothing made by the libraries' allocators reaches `delete`.

#include <memory>

#include <DetourCrowd.h>
#include <DetourNavMesh.h>
#include <DetourNavMeshQuery.h>
#include <DetourTileCache.h>
#include <Recast.h>

namespace engine::nav {

template <auto Free>
struct FreeWith {
  template <class T>
  void operator()(T* pointer) const {
    Free(pointer);
  }
};

using NavMeshPtr = std::unique_ptr<dtNavMesh, FreeWith<&dtFreeNavMesh>>;
using NavMeshQueryPtr = std::unique_ptr<dtNavMeshQuery, FreeWith<&dtFreeNavMeshQuery>>;
using CrowdPtr = std::unique_ptr<dtCrowd, FreeWith<&dtFreeCrowd>>;
using TileCachePtr = std::unique_ptr<dtTileCache, FreeWith<&dtFreeTileCache>>;

using HeightfieldPtr = std::unique_ptr<rcHeightfield, FreeWith<&rcFreeHeightField>>;
using CompactHeightfieldPtr = std::unique_ptr<rcCompactHeightfield, FreeWith<&rcFreeCompactHeightfield>>;
using HeightfieldLayerSetPtr = std::unique_ptr<rcHeightfieldLayerSet, FreeWith<&rcFreeHeightfieldLayerSet>>;
using ContourSetPtr = std::unique_ptr<rcContourSet, FreeWith<&rcFreeContourSet>>;
using PolyMeshPtr = std::unique_ptr<rcPolyMesh, FreeWith<&rcFreePolyMesh>>;
using PolyMeshDetailPtr = std::unique_ptr<rcPolyMeshDetail, FreeWith<&rcFreePolyMeshDetail>>;

}  // namespace engine::nav
