#pragma once
// The tiled navigation mesh: floors rasterized with Recast, tile by tile, and carved by obstacle
// boxes. Carving goes through Detour's tile cache, or rebuilds the touched tiles from the floor
// geometry (NavMeshUpdateMode). The dtNavMesh object stays the same for the tiles' whole life,
// so queries and the crowd built on it survive obstacle changes.

#include <cstdint>
#include <filesystem>
#include <map>
#include <optional>
#include <set>
#include <vector>

#include <DetourTileCacheBuilder.h>

#include "engine/navigation/DetourPointers.h"
#include "engine/navigation/NavGeometry.h"
#include "engine/navigation/NavLayerCache.h"
#include "engine/navigation/NavMeshSettings.h"

namespace engine::nav {

class NavMeshTiles {
 public:
  // Sets up the tile grid over the geometry's bounds; with the tile cache, also rasterizes every
  // tile into the cache's height layers. Tiles become walkable mesh at the first Flush.
  // With a layer cache folder, the layers are read from there when it holds them for the same
  // geometry and settings, and written there when they had to be built.
  NavMeshTiles(const NavMeshSettings& settings, NavGeometry geometry,
               const std::filesystem::path& layerCacheFolder = {});
  ~NavMeshTiles();
  NavMeshTiles(const NavMeshTiles&) = delete;
  NavMeshTiles& operator=(const NavMeshTiles&) = delete;

  // False when there was nothing to build or Detour refused the set-up.
  bool valid() const { return navMesh_ != nullptr; }
  dtNavMesh* navMesh() const { return navMesh_.get(); }
  int tilesX() const { return tilesX_; }
  int tilesZ() const { return tilesZ_; }
  // True when the tile cache's layers came from the layer cache folder.
  bool layersFromCache() const { return layersFromCache_; }
  // True when the first flush took its mesh tiles from the layer cache folder.
  bool firstMeshFromCache() const { return firstMeshFromCache_; }

  using ObstacleKey = int;
  // Queued; the tiles change at the next Flush.
  ObstacleKey AddObstacle(const ObstacleShape& shape);
  void RemoveObstacle(ObstacleKey key);

  // Builds the tiles never built and re-carves those touched by obstacle changes. True when any
  // tile changed.
  bool Flush();
  // The next flush looks over every tile for one never built, as if the tile cache had grown.
  void LookOverAllTilesAgain() { cachedTilesAdded_ = true; }

 private:
  struct Piece {
    ObstacleShape shape;
    dtObstacleRef ref = 0;
  };
  struct Obstacle {
    ObstacleShape shape;
    std::vector<Piece> pieces;  // tile cache mode: boxes small enough for the cache's limits
  };
  struct PassThroughCompressor final : dtTileCacheCompressor {
    // While set, hands the tile cache no layer, so it builds no tile: its requests are still done.
    bool refuse = false;
    int maxCompressedSize(int bufferSize) override { return bufferSize; }
    dtStatus compress(const unsigned char* buffer, int bufferSize, unsigned char* compressed, int maxCompressedSize,
                      int* compressedSize) override;
    dtStatus decompress(const unsigned char* compressed, int compressedSize, unsigned char* buffer, int maxBufferSize,
                        int* bufferSize) override;
  };
  struct MarkWalkable final : dtTileCacheMeshProcess {
    void process(dtNavMeshCreateParams* params, unsigned char* polyAreas, unsigned short* polyFlags) override;
  };

  bool useTileCache() const { return settings_.updateMode == NavMeshUpdateMode::TileCache; }
  // A new, empty tile cache; false (and none) when Detour refuses it.
  bool CreateTileCache();
  // A hash of everything the layers are built from.
  std::uint64_t LayerKey() const;
  // Every tile's layers rasterized and added, then kept in the cache when there is one.
  void BuildLayers(const NavLayerCache* cache);
  // The cache's layers added; false, with an empty tile cache, when they are missing or unfit.
  bool AddCachedLayers(const NavLayerCache& cache);
  bool LayersFitTheGrid(const std::vector<LayerData>& layers) const;
  // The tile's heightfield, floors rasterized, filtered and eroded by the agent radius.
  CompactHeightfieldPtr RasterizeTile(int tx, int tz, rcConfig& config);
  // Adds the tile's layers to the tile cache, and a copy of each to `built` when given.
  void AddTileLayers(int tx, int tz, std::vector<LayerData>* built = nullptr);
  void BuildTileFromGeometry(int tx, int tz);
  void MarkDirty(const ObstacleShape& shape);

  // Tile cache requests, flushed before the cache's fixed request and update queues overflow.
  std::vector<ObstacleShape> SplitForTileCache(const ObstacleShape& shape) const;
  void TileBoundsOf(const ObstacleShape& piece, Vector3& min, Vector3& max) const;
  void BeforeTileCacheRequest(const ObstacleShape& piece);
  bool FlushTileCache();
  // Builds (or, with `build` false, only counts as built) the tiles never built.
  bool BuildMissingCachedTiles(bool build = true);

  // The first flush: with the mesh its obstacles gave before kept beside the layers, adds that
  // mesh and carves without building; else builds, and keeps the mesh when it can.
  bool FirstFlush();
  // A hash of the obstacle requests before the first flush and of what the mesh is built with.
  std::uint64_t FirstMeshKey() const;
  // Adds kept mesh tiles in their order; false, with an empty mesh, when one does not fit.
  bool AddKeptMesh(const std::vector<LayerData>& tiles);
  bool MeshTileFits(const LayerData& tile) const;
  void KeepFirstMesh(std::uint64_t key);

  NavMeshSettings settings_;
  NavGeometry geometry_;
  std::vector<unsigned char> triangleAreas_;
  rcContext context_{false};
  rcConfig config_{};
  float tileWorldSize_ = 0;
  int tilesX_ = 0;
  int tilesZ_ = 0;

  PassThroughCompressor compressor_;
  dtTileCacheAlloc allocator_;
  MarkWalkable meshProcess_;
  dtNavMeshParams navMeshParams_{};
  NavMeshPtr navMesh_;
  TileCachePtr tileCache_;

  // The layer cache, and what the first flush takes from it or keeps in it.
  std::optional<NavLayerCache> layerCache_;
  bool layersKept_ = false;             // the file holds these layers
  std::vector<LayerData> firstLayers_;  // these layers, until the first flush
  FirstMesh keptMesh_;   // as read, until the first flush
  CacheKey firstRequests_;              // obstacle requests before the first flush
  bool firstFlushDone_ = false;
  bool builtBeforeFirstFlush_ = false;
  bool firstMeshFromCache_ = false;

  std::map<ObstacleKey, Obstacle> obstacles_;
  ObstacleKey nextKey_ = 1;
  // Rebuild mode: which tiles are current.
  std::vector<bool> tileBuilt_;
  // Tile cache mode: compressed tiles already turned into mesh, and the queued work.
  std::set<dtCompressedTileRef> cachedTilesBuilt_;
  bool cachedTilesAdded_ = false;  // to the tile cache since the last look for tiles never built
  std::set<dtCompressedTileRef> pendingTiles_;
  int pendingRequests_ = 0;
  bool warnedFull_ = false;
  bool layersFromCache_ = false;
};

}  // namespace engine::nav
