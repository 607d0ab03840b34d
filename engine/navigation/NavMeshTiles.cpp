/*
 * Builds a tiled Detour navigation mesh from floor triangles and cuts obstacle boxes out of it.
 * The constructor sizes the tile grid and marks the walkable triangles; in tile cache mode it also
 * fills the cache with height layers, read from the layer cache or rasterized. Adding or removing
 * an obstacle queues tile cache requests or clears tile flags, and Flush turns that into mesh
 * tiles. RasterizeTile serves both modes, so floors are filtered and eroded alike. The first flush
 * in tile cache mode may take a stored mesh instead of building, when a hash of the requests made
 * so far matches.
 */
#include "engine/navigation/NavMeshTiles.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <iterator>
#include <tuple>

#include <DetourAlloc.h>
#include <DetourCommon.h>
#include <DetourNavMesh.h>
#include <DetourNavMeshBuilder.h>

#include "engine/core/Log.h"

namespace engine::nav {

namespace {

// Height layers (stacked floors) one tile column can hold.
constexpr int kMaxLayersPerTile = 8;
// Far above what a colony carves (a few dozen pieces); kept small because the tile cache walks
// every slot for each tile it builds.
constexpr int kMaxObstaclePieces = 1024;
// The tile cache queues at most this many obstacle requests and tiles to rebuild.
constexpr int kTileCacheQueueLimit = 64;
// Detour's standard query filter passes a polygon only when its flags share a bit with the
// filter's include flags, so polygons left at 0 are not walked.
constexpr unsigned short kWalkFlag = 1;
// Part of the layer cache's key: raise it whenever RasterizeTile or AddTileLayers change what
// they build, so layers kept from an older build are not used.
constexpr int kLayerBuildVersion = 1;
// Part of the first mesh's key: raise it whenever the tiles built from layers change.
constexpr int kMeshBuildVersion = 1;

// The smallest power of two that is not below v: 72 gives 128, 64 stays 64, and 0 or 1 gives 1. v
// must not exceed 2^30, the largest power an int holds.
int NextPowerOfTwo(int v) {
  int p = 1;
  while (p < v) p <<= 1;
  return p;
}

// The logarithm rounded down: 128 gives 7, and so does 200. Values of 1 or less give 0.
int Log2(int v) {
  int bits = 0;
  while ((1 << (bits + 1)) <= v) ++bits;
  return bits;
}

// Rounds up to a multiple of four: 5 becomes 8, 8 stays 8.
std::size_t Align4(std::size_t size) { return (size + 3) & ~std::size_t{3}; }

// Compares x and z only, and boxes that merely touch count as overlapping. Height is left to the
// marking step, which takes the obstacle's vertical range.
bool Overlaps(const Vector3& amin, const Vector3& amax, const float* bmin, const float* bmax) {
  return amin.x <= bmax[0] && amax.x >= bmin[0] && amin.z <= bmax[2] && amax.z >= bmin[2];
}

}  // namespace

// Layers stay raw bytes behind their header, and LayersFitTheGrid counts on that when it works out
// the exact size a stored layer must have. A real compressor here would break that check.
dtStatus NavMeshTiles::PassThroughCompressor::compress(const unsigned char* buffer, int bufferSize,
                                                        unsigned char* compressed, int maxCompressedSize,
                                                        int* compressedSize) {
  if (bufferSize > maxCompressedSize) return DT_FAILURE | DT_BUFFER_TOO_SMALL;
  std::memcpy(compressed, buffer, static_cast<std::size_t>(bufferSize));
  *compressedSize = bufferSize;
  return DT_SUCCESS;
}

dtStatus NavMeshTiles::PassThroughCompressor::decompress(const unsigned char* compressed, int compressedSize,
                                                          unsigned char* buffer, int maxBufferSize, int* bufferSize) {
  // Failing here makes the tile cache give up a tile before it touches the navigation mesh, so the
  // mesh tile already in place stays as it is. FirstFlush relies on this.
  if (refuse) return DT_FAILURE;
  if (compressedSize > maxBufferSize) return DT_FAILURE | DT_BUFFER_TOO_SMALL;
  std::memcpy(buffer, compressed, static_cast<std::size_t>(compressedSize));
  *bufferSize = compressedSize;
  return DT_SUCCESS;
}

// The tile cache calls this for each mesh tile it is about to create; BuildTileFromGeometry sets
// the same flags itself in the other mode.
void NavMeshTiles::MarkWalkable::process(dtNavMeshCreateParams* params, unsigned char* polyAreas,
                                         unsigned short* polyFlags) {
  for (int i = 0; i < params->polyCount; ++i) polyFlags[i] = polyAreas[i] != DT_TILECACHE_NULL_AREA ? kWalkFlag : 0;
}

NavMeshTiles::NavMeshTiles(const NavMeshSettings& settings, NavGeometry geometry,
                           const std::filesystem::path& layerCacheFolder)
    : settings_(settings), geometry_(std::move(geometry)) {
  // Without triangles navMesh_ stays null and valid() is false; obstacles can still be added and
  // removed, but nothing is carved.
  if (geometry_.empty()) return;
  Vector3 min, max;
  geometry_.Bounds(min, max);
  max.y += settings_.agentHeight;  // headroom above the highest floor
  // Recast rounds span tops up to the next cell. Starting the cells just above the lowest point
  // keeps floors lying a whole number of cells higher from being lifted by rounding noise.
  min.y += 0.01f * settings_.cellHeight;

  const float cs = settings_.cellSize;
  const float ch = settings_.cellHeight;
  config_.cs = cs;
  config_.ch = ch;
  config_.walkableSlopeAngle = settings_.agentMaxSlope;
  // Height and radius round up and climb rounds down, so the agent measured in cells is never more
  // able than the real one. With 0.2 high cells, a height of 1.7 gives 9 cells and a climb of 0.5
  // gives 2.
  config_.walkableHeight = static_cast<int>(std::ceil(settings_.agentHeight / ch));
  config_.walkableClimb = static_cast<int>(std::floor(settings_.agentMaxClimb / ch));
  config_.walkableRadius = static_cast<int>(std::ceil(settings_.agentRadius / cs));
  config_.maxEdgeLen = static_cast<int>(12.0f / cs);
  config_.maxSimplificationError = 1.3f;
  config_.minRegionArea = 4;
  config_.mergeRegionArea = 400;
  config_.maxVertsPerPoly = 6;
  // Each tile is rasterized with this many extra cells on every side, so that filtering and
  // erosion at its edge see the neighbouring floor. A radius of 2 cells gives a border of 5, and a
  // 48 cell tile is then built 58 cells wide.
  config_.borderSize = config_.walkableRadius + 3;
  // Tile cache layers store their side in a byte.
  const int maxTileSize = useTileCache() ? 255 - 2 * config_.borderSize : 4096;
  // With a border of 5 cells the tile cache limit is 255 - 10 = 245. std::clamp needs an upper
  // limit of at least 8, which holds while the border is 123 cells or fewer.
  config_.tileSize = std::clamp(settings_.tileSize, 8, maxTileSize);
  config_.width = config_.tileSize + config_.borderSize * 2;
  config_.height = config_.width;
  config_.detailSampleDist = 6.0f * cs;
  config_.detailSampleMaxError = ch;
  std::memcpy(config_.bmin, &min[0], sizeof(config_.bmin));
  std::memcpy(config_.bmax, &max[0], sizeof(config_.bmax));

  int gridW = 0, gridH = 0;
  rcCalcGridSize(config_.bmin, config_.bmax, cs, &gridW, &gridH);
  // Rounds up so that a part-filled last tile is counted: 100 cells with 48 cell tiles give (100 +
  // 47) / 48 = 3. Flat extents still get one tile.
  tilesX_ = std::max(1, (gridW + config_.tileSize - 1) / config_.tileSize);
  tilesZ_ = std::max(1, (gridH + config_.tileSize - 1) / config_.tileSize);
  tileWorldSize_ = static_cast<float>(config_.tileSize) * cs;

  const int vertexCount = static_cast<int>(geometry_.vertices.size() / 3);
  const int triangleCount = static_cast<int>(geometry_.triangles.size() / 3);
  // Must start as null areas, because rcMarkWalkableTriangles only sets the triangles that are
  // flat enough and leaves the others untouched.
  triangleAreas_.assign(static_cast<std::size_t>(triangleCount), RC_NULL_AREA);
  rcMarkWalkableTriangles(&context_, config_.walkableSlopeAngle, geometry_.vertices.data(), vertexCount,
                          geometry_.triangles.data(), triangleCount, triangleAreas_.data());

  const int layers = useTileCache() ? kMaxLayersPerTile : 1;
  dtNavMeshParams params{};
  std::memcpy(params.orig, config_.bmin, sizeof(params.orig));
  params.tileWidth = tileWorldSize_;
  params.tileHeight = tileWorldSize_;
  // Tile and polygon numbers share 22 bits of a 32-bit polygon reference, because Detour's init
  // refuses fewer than 10 bits for the salt. A 3 by 3 grid with 8 layers needs 72 slots, rounded
  // to 128: 7 bits for tiles, leaving 15 bits or 32768 polygons per tile. The cap of 14 bits
  // allows at most 16384 tiles.
  const int tileBits = std::min(Log2(NextPowerOfTwo(tilesX_ * tilesZ_ * layers)), 14);
  params.maxTiles = 1 << tileBits;
  params.maxPolys = 1 << (22 - tileBits);
  // Kept so that AddKeptMesh can start again with an identical empty mesh, and so that the first
  // mesh's key covers these limits.
  navMeshParams_ = params;
  navMesh_.reset(dtAllocNavMesh());
  if (!navMesh_ || dtStatusFailed(navMesh_->init(&params))) {
    navMesh_.reset();
    return;
  }

  if (!useTileCache()) {
    // Every tile starts out of date, so the first Flush builds the whole grid.
    tileBuilt_.assign(static_cast<std::size_t>(tilesX_ * tilesZ_), false);
    return;
  }
  // LayerKey hashes the configuration, the grid size and the triangle areas, so this must come
  // after all of them are filled in.
  if (!layerCacheFolder.empty()) layerCache_.emplace(layerCacheFolder, LayerKey());
  if (CreateTileCache()) {
    layersFromCache_ = layerCache_ && AddCachedLayers(*layerCache_);
    if (!layersFromCache_) BuildLayers(layerCache_ ? &*layerCache_ : nullptr);
  }
  // A mesh without its tile cache could never receive tiles; dropping it makes valid() report the
  // failed set-up.
  if (!tileCache_) navMesh_.reset();
}

bool NavMeshTiles::CreateTileCache() {
  dtTileCacheParams params{};
  std::memcpy(params.orig, config_.bmin, sizeof(params.orig));
  params.cs = config_.cs;
  params.ch = config_.ch;
  params.width = config_.tileSize;
  params.height = config_.tileSize;
  params.walkableHeight = settings_.agentHeight;
  params.walkableRadius = settings_.agentRadius;
  params.walkableClimb = settings_.agentMaxClimb;
  params.maxSimplificationError = config_.maxSimplificationError;
  params.maxTiles = tilesX_ * tilesZ_ * kMaxLayersPerTile;
  params.maxObstacles = kMaxObstaclePieces;
  tileCache_.reset(dtAllocTileCache());
  if (!tileCache_ || dtStatusFailed(tileCache_->init(&params, &allocator_, &compressor_, &meshProcess_))) {
    tileCache_.reset();
    return false;
  }
  return true;
}

std::uint64_t NavMeshTiles::LayerKey() const {
  CacheKey key;
  key.Add(kLayerBuildVersion);
  key.Add(DT_TILECACHE_MAGIC);
  key.Add(DT_TILECACHE_VERSION);
  key.Add(kMaxLayersPerTile);
  key.Add(config_);  // the grid's place and every build setting
  key.Add(tilesX_);
  key.Add(tilesZ_);
  key.Add(geometry_.vertices.data(), geometry_.vertices.size());
  key.Add(geometry_.triangles.data(), geometry_.triangles.size());
  key.Add(triangleAreas_.data(), triangleAreas_.size());
  return key.Value();
}

// Copies are gathered only when there is a cache to write them to. They outlive the write in
// firstLayers_ because KeepFirstMesh later writes the layers again together with the mesh. Without
// a cache layersKept_ stays false, which also rules out keeping the first mesh.
void NavMeshTiles::BuildLayers(const NavLayerCache* cache) {
  std::vector<LayerData> built;
  for (int tz = 0; tz < tilesZ_; ++tz) {
    for (int tx = 0; tx < tilesX_; ++tx) AddTileLayers(tx, tz, cache ? &built : nullptr);
  }
  if (!cache) return;
  layersKept_ = cache->Write(built);
  firstLayers_ = std::move(built);
}

// Checks stored layers before any is added. One that does not fit refuses the whole set, and the
// constructor then rasterizes everything.
bool NavMeshTiles::LayersFitTheGrid(const std::vector<LayerData>& layers) const {
  const auto headerSize = static_cast<std::size_t>(dtAlign4(static_cast<int>(sizeof(dtTileCacheLayerHeader))));
  std::set<std::tuple<int, int, int>> seen;
  for (const LayerData& layer : layers) {
    // Must come before the copy below, which would otherwise read past the end of a short layer.
    if (layer.size() < headerSize) return false;
    dtTileCacheLayerHeader header;
    std::memcpy(&header, layer.data(), sizeof(header));
    // What AddTileLayers makes: the pass-through compressor keeps heights, areas and connections.
    const std::size_t cells = static_cast<std::size_t>(header.width) * header.height;
    // Three bytes are stored per cell, so a 48 by 48 layer must be the header plus 6912 bytes. The
    // failed insert into the set catches two layers claiming the same column and level.
    if (header.magic != DT_TILECACHE_MAGIC || header.version != DT_TILECACHE_VERSION ||
        layer.size() != headerSize + 3 * cells || header.tx < 0 || header.tx >= tilesX_ || header.ty < 0 ||
        header.ty >= tilesZ_ || header.tlayer < 0 || header.tlayer >= kMaxLayersPerTile ||
        !seen.emplace(header.tx, header.ty, header.tlayer).second) {
      return false;
    }
  }
  return true;
}

bool NavMeshTiles::AddCachedLayers(const NavLayerCache& cache) {
  std::optional<NavLayerCache::Contents> contents = cache.Read();
  if (!contents || !LayersFitTheGrid(contents->layers)) return false;
  for (const LayerData& layer : contents->layers) {
    const int size = static_cast<int>(layer.size());
    // The tile cache takes ownership and releases the block with dtFree, so it has to come from
    // dtAlloc and cannot be the vector's own memory. When addTile fails, ownership stays here and
    // the block is freed below.
    auto* data = static_cast<unsigned char*>(dtAlloc(size, DT_ALLOC_PERM));
    if (data) std::memcpy(data, layer.data(), layer.size());
    if (!data || dtStatusFailed(tileCache_->addTile(data, size, DT_COMPRESSEDTILE_FREE_DATA, nullptr))) {
      dtFree(data);
      CreateTileCache();  // without the layers added so far
      return false;
    }
    cachedTilesAdded_ = true;
  }
  layersKept_ = true;
  firstLayers_ = std::move(contents->layers);
  // Only a candidate so far: FirstFlush uses it if its key matches the obstacle requests made by
  // then.
  keptMesh_ = std::move(contents->firstMesh);
  return true;
}

NavMeshTiles::~NavMeshTiles() {
  // The cache refers to the compressor and allocator members; it goes first.
  tileCache_.reset();
  navMesh_.reset();
}

// Returns null when any Recast step fails. On return config holds this tile's own bounds, border
// included, while its height range stays that of the whole grid; callers must use it rather than
// config_ for anything tied to the tile's position.
CompactHeightfieldPtr NavMeshTiles::RasterizeTile(int tx, int tz, rcConfig& config) {
  config = config_;
  const float border = static_cast<float>(config_.borderSize) * config_.cs;
  // With 0.25 cells, 48 cell tiles and a border of 5, a tile is 12 wide and the border 1.25. Tile
  // 1 of a grid starting at 0 then spans 10.75 to 25.25, which is exactly the 58 cells of
  // config.width.
  config.bmin[0] = config_.bmin[0] + static_cast<float>(tx) * tileWorldSize_ - border;
  config.bmin[2] = config_.bmin[2] + static_cast<float>(tz) * tileWorldSize_ - border;
  config.bmax[0] = config_.bmin[0] + static_cast<float>(tx + 1) * tileWorldSize_ + border;
  config.bmax[2] = config_.bmin[2] + static_cast<float>(tz + 1) * tileWorldSize_ + border;

  HeightfieldPtr solid(rcAllocHeightfield());
  if (!solid || !rcCreateHeightfield(&context_, *solid, config.width, config.height, config.bmin, config.bmax,
                                     config.cs, config.ch)) {
    return nullptr;
  }
  const int vertexCount = static_cast<int>(geometry_.vertices.size() / 3);
  const int triangleCount = static_cast<int>(geometry_.triangles.size() / 3);
  if (!rcRasterizeTriangles(&context_, geometry_.vertices.data(), vertexCount, geometry_.triangles.data(),
                            triangleAreas_.data(), triangleCount, *solid, config.walkableClimb)) {
    return nullptr;
  }
  // The order matters: this filter can only make spans walkable, the next two only clear them. Run
  // last, it could bring back a span already cleared for its drop or its low ceiling.
  rcFilterLowHangingWalkableObstacles(&context_, config.walkableClimb, *solid);
  rcFilterLedgeSpans(&context_, config.walkableHeight, config.walkableClimb, *solid);
  rcFilterWalkableLowHeightSpans(&context_, config.walkableHeight, *solid);

  CompactHeightfieldPtr compact(rcAllocCompactHeightfield());
  if (!compact || !rcBuildCompactHeightfield(&context_, config.walkableHeight, config.walkableClimb, *solid, *compact) ||
      !rcErodeWalkableArea(&context_, config.walkableRadius, *compact)) {
    return nullptr;
  }
  return compact;
}

// A tile that fails to rasterize, or a single layer that is refused, is skipped without stopping
// the rest of the grid.
void NavMeshTiles::AddTileLayers(int tx, int tz, std::vector<LayerData>* built) {
  rcConfig config;
  CompactHeightfieldPtr compact = RasterizeTile(tx, tz, config);
  if (!compact) return;
  HeightfieldLayerSetPtr layers(rcAllocHeightfieldLayerSet());
  if (!layers || !rcBuildHeightfieldLayers(&context_, *compact, config.borderSize, config.walkableHeight, *layers)) {
    return;
  }
  // Layers beyond kMaxLayersPerTile are dropped; the tile cache and the mesh were sized for that
  // many per column.
  for (int i = 0; i < std::min(layers->nlayers, kMaxLayersPerTile); ++i) {
    const rcHeightfieldLayer& layer = layers->layers[i];
    dtTileCacheLayerHeader header{};
    header.magic = DT_TILECACHE_MAGIC;
    header.version = DT_TILECACHE_VERSION;
    header.tx = tx;
    header.ty = tz;
    header.tlayer = i;
    std::memcpy(header.bmin, layer.bmin, sizeof(header.bmin));
    std::memcpy(header.bmax, layer.bmax, sizeof(header.bmax));
    // The narrowing to a byte holds because the constructor limits the tile size in tile cache
    // mode.
    header.width = static_cast<unsigned char>(layer.width);
    header.height = static_cast<unsigned char>(layer.height);
    header.minx = static_cast<unsigned char>(layer.minx);
    header.maxx = static_cast<unsigned char>(layer.maxx);
    header.miny = static_cast<unsigned char>(layer.miny);
    header.maxy = static_cast<unsigned char>(layer.maxy);
    header.hmin = static_cast<unsigned short>(layer.hmin);
    header.hmax = static_cast<unsigned short>(layer.hmax);
    unsigned char* data = nullptr;
    int size = 0;
    if (dtStatusFailed(dtBuildTileCacheLayer(&compressor_, &header, layer.heights, layer.areas, layer.cons, &data,
                                             &size))) {
      continue;
    }
    if (dtStatusFailed(tileCache_->addTile(data, size, DT_COMPRESSEDTILE_FREE_DATA, nullptr))) {
      dtFree(data);
      continue;
    }
    cachedTilesAdded_ = true;
    // The tile cache owns the block by now but has not moved it, so it can still be copied from.
    if (built) built->emplace_back(data, data + size);
  }
}

void NavMeshTiles::BuildTileFromGeometry(int tx, int tz) {
  // The old tile goes first because Detour refuses a tile where one already stands, and because
  // the early returns below must leave no outdated mesh behind. For a tile that was never built
  // the reference is 0 and nothing is removed.
  navMesh_->removeTile(navMesh_->getTileRefAt(tx, tz, 0), nullptr, nullptr);
  rcConfig config;
  CompactHeightfieldPtr compact = RasterizeTile(tx, tz, config);
  if (!compact) return;
  for (const auto& [key, obstacle] : obstacles_) {
    Vector3 min, max;
    obstacle.shape.Bounds(min, max);
    if (!Overlaps(min, max, config.bmin, config.bmax)) continue;
    float corners[12];
    const auto footprint = obstacle.shape.Footprint();
    for (int i = 0; i < 4; ++i) std::memcpy(&corners[i * 3], &footprint[static_cast<std::size_t>(i)][0], 3 * sizeof(float));
    // Clears only floor lying between the box's bottom and top, so storeys above and below stay
    // walkable. This runs after the erosion in RasterizeTile, so the agent radius is not added
    // around the box here.
    rcMarkConvexPolyArea(&context_, corners, 4, min.y, max.y, RC_NULL_AREA, *compact);
  }
  ContourSetPtr contours(rcAllocContourSet());
  PolyMeshPtr polys(rcAllocPolyMesh());
  PolyMeshDetailPtr detail(rcAllocPolyMeshDetail());
  if (!contours || !polys || !detail || !rcBuildLayerRegions(&context_, *compact, config.borderSize, config.minRegionArea) ||
      !rcBuildContours(&context_, *compact, config.maxSimplificationError, config.maxEdgeLen, *contours) ||
      !rcBuildPolyMesh(&context_, *contours, config.maxVertsPerPoly, *polys) ||
      !rcBuildPolyMeshDetail(&context_, *polys, *compact, config.detailSampleDist, config.detailSampleMaxError,
                             *detail)) {
    return;
  }
  // No walkable floor is left, so this grid place stays without a mesh tile.
  if (polys->npolys == 0) return;
  for (int i = 0; i < polys->npolys; ++i) polys->flags[i] = polys->areas[i] == RC_WALKABLE_AREA ? kWalkFlag : 0;

  dtNavMeshCreateParams params{};
  params.verts = polys->verts;
  params.vertCount = polys->nverts;
  params.polys = polys->polys;
  params.polyAreas = polys->areas;
  params.polyFlags = polys->flags;
  params.polyCount = polys->npolys;
  params.nvp = polys->nvp;
  params.detailMeshes = detail->meshes;
  params.detailVerts = detail->verts;
  params.detailVertsCount = detail->nverts;
  params.detailTris = detail->tris;
  params.detailTriCount = detail->ntris;
  params.walkableHeight = settings_.agentHeight;
  params.walkableRadius = settings_.agentRadius;
  params.walkableClimb = settings_.agentMaxClimb;
  params.tileX = tx;
  params.tileY = tz;
  params.tileLayer = 0;
  std::memcpy(params.bmin, polys->bmin, sizeof(params.bmin));
  std::memcpy(params.bmax, polys->bmax, sizeof(params.bmax));
  params.cs = config.cs;
  params.ch = config.ch;
  params.buildBvTree = true;
  unsigned char* data = nullptr;
  int size = 0;
  if (!dtCreateNavMeshData(&params, &data, &size)) return;
  // On success the mesh owns the data and frees it with the tile; on failure it is still ours to
  // free.
  if (dtStatusFailed(navMesh_->addTile(data, size, DT_TILE_FREE_DATA, 0, nullptr))) dtFree(data);
}

void NavMeshTiles::MarkDirty(const ObstacleShape& shape) {
  Vector3 min, max;
  shape.Bounds(min, max);
  // The tile's border is part of its build: an obstacle that close can still change it.
  const float border = static_cast<float>(config_.borderSize) * config_.cs;
  const auto tileOf = [&](float world, float origin, int count) {
    return std::clamp(static_cast<int>(std::floor((world - origin) / tileWorldSize_)), 0, count - 1);
  };
  // With tiles 12 wide and a border of 1.25, a box from 10 to 11 reaches 8.75 to 12.25 and so
  // marks tiles 0 and 1. Clamping makes a box outside the grid mark the nearest edge tiles, which
  // costs a rebuild but changes nothing else.
  const int x0 = tileOf(min.x - border, config_.bmin[0], tilesX_);
  const int x1 = tileOf(max.x + border, config_.bmin[0], tilesX_);
  const int z0 = tileOf(min.z - border, config_.bmin[2], tilesZ_);
  const int z1 = tileOf(max.z + border, config_.bmin[2], tilesZ_);
  for (int tz = z0; tz <= z1; ++tz) {
    for (int tx = x0; tx <= x1; ++tx) tileBuilt_[static_cast<std::size_t>(tz * tilesX_ + tx)] = false;
  }
}

// A key is handed out and the shape recorded even when there is no mesh, so callers can always
// pair this with RemoveObstacle.
NavMeshTiles::ObstacleKey NavMeshTiles::AddObstacle(const ObstacleShape& shape) {
  const ObstacleKey key = nextKey_++;
  Obstacle& obstacle = obstacles_[key];
  obstacle.shape = shape;
  if (!valid()) return key;
  if (!useTileCache()) {
    MarkDirty(shape);
    return key;
  }
  for (const ObstacleShape& piece : SplitForTileCache(shape)) {
    BeforeTileCacheRequest(piece);
    Piece added{piece, 0};
    dtStatus status;
    if (piece.yaw == 0.0f) {
      const Vector3 min = piece.center - piece.halfExtents;
      const Vector3 max = piece.center + piece.halfExtents;
      status = tileCache_->addBoxObstacle(&min[0], &max[0], &added.ref);
    } else {
      status = tileCache_->addBoxObstacle(&piece.center[0], &piece.halfExtents[0], piece.yaw, &added.ref);
    }
    // The outcome is hashed along with the shape, because a refused piece carves nothing and so
    // leads to a different mesh.
    if (!firstFlushDone_) {
      firstRequests_.Add(piece.center);
      firstRequests_.Add(piece.halfExtents);
      firstRequests_.Add(piece.yaw);
      firstRequests_.Add(dtStatusSucceed(status));
    }
    // Refused pieces are not recorded, so RemoveObstacle passes on only references the tile cache
    // gave out.
    if (dtStatusSucceed(status)) {
      obstacle.pieces.push_back(added);
    } else if (!warnedFull_) {
      warnedFull_ = true;
      Log::WarningF("Navigation: the tile cache holds at most {} obstacle pieces; further obstacles do not carve",
                    kMaxObstaclePieces);
    }
  }
  return key;
}

void NavMeshTiles::RemoveObstacle(ObstacleKey key) {
  const auto it = obstacles_.find(key);
  // An unknown or already removed key is ignored.
  if (it == obstacles_.end()) return;
  if (valid()) {
    if (useTileCache()) {
      for (const Piece& piece : it->second.pieces) {
        BeforeTileCacheRequest(piece.shape);
        tileCache_->removeObstacle(piece.ref);
        if (!firstFlushDone_) firstRequests_.Add(piece.ref);
      }
    } else {
      MarkDirty(it->second.shape);
    }
  }
  // Erased last, since the loop and MarkDirty above still read the entry. In rebuild mode the next
  // Flush no longer finds the obstacle and its floor comes back.
  obstacles_.erase(it);
}

namespace {

// Splits a box into nx by nz equal boxes along its own axes.
void SplitBox(const ObstacleShape& box, int nx, int nz, std::vector<ObstacleShape>& out) {
  const Vector3 right(std::cos(box.yaw), 0.0f, -std::sin(box.yaw));
  const Vector3 forward(std::sin(box.yaw), 0.0f, std::cos(box.yaw));
  for (int iz = 0; iz < nz; ++iz) {
    for (int ix = 0; ix < nx; ++ix) {
      ObstacleShape piece = box;
      piece.halfExtents.x = box.halfExtents.x / static_cast<float>(nx);
      piece.halfExtents.z = box.halfExtents.z / static_cast<float>(nz);
      // Offsets of the piece centres, symmetric about the box centre. Two pieces of a box with
      // half extent 6 have half extent 3 and sit at -3 and +3.
      const float ox = (2.0f * static_cast<float>(ix) + 1.0f - static_cast<float>(nx)) * piece.halfExtents.x;
      const float oz = (2.0f * static_cast<float>(iz) + 1.0f - static_cast<float>(nz)) * piece.halfExtents.z;
      piece.center = box.center + right * ox + forward * oz;
      out.push_back(piece);
    }
  }
}

}  // namespace

std::vector<ObstacleShape> NavMeshTiles::SplitForTileCache(const ObstacleShape& shape) const {
  // Boxes turned by a multiple of a right angle are axis-aligned boxes, whose bounds are tighter.
  ObstacleShape box = shape;
  const float quarter = Mathf::PI * 0.5f;
  // The nearest whole number of quarter turns. An odd number swaps the two half extents, an even
  // one leaves them; comparing the remainder with 0 also works for negative turns, where it is -1.
  const float turns = std::floor(box.yaw / quarter + 0.5f);
  if (std::abs(box.yaw - turns * quarter) < 1e-4f) {
    if (static_cast<long long>(turns) % 2 != 0) std::swap(box.halfExtents.x, box.halfExtents.z);
    box.yaw = 0.0f;
  }
  // The cache remembers at most DT_MAX_TOUCHED_TILES tiles per obstacle: split bigger boxes so
  // each piece's bounds (the cache widens turned boxes by 1.41) cover at most two tiles a side,
  // and split again where stacked layers still make too many.
  const float limit = (box.yaw == 0.0f ? 0.5f : 0.35f) * tileWorldSize_;
  std::vector<ObstacleShape> pending;
  // With tiles 12 wide an unturned box has a limit of 6, so a half extent of 15 is cut into
  // ceil(2.5) = 3 pieces of half extent 5. For a turned box the limit is 4.2, which the cache
  // widens to about 5.9, still under half a tile.
  SplitBox(box, std::max(1, static_cast<int>(std::ceil(box.halfExtents.x / limit))),
           std::max(1, static_cast<int>(std::ceil(box.halfExtents.z / limit))), pending);
  std::vector<ObstacleShape> pieces;
  while (!pending.empty()) {
    const ObstacleShape piece = pending.back();
    pending.pop_back();
    Vector3 min, max;
    TileBoundsOf(piece, min, max);
    dtCompressedTileRef touched[kTileCacheQueueLimit];
    int count = 0;
    tileCache_->queryTiles(&min[0], &max[0], touched, &count, kTileCacheQueueLimit);
    // Ends the splitting. Where four columns with stacked layers meet, even a tiny piece can touch
    // more tiles than the limit, and halving it would go on without end.
    const bool small = std::max(piece.halfExtents.x, piece.halfExtents.z) < config_.cs;
    if (count <= DT_MAX_TOUCHED_TILES || small) {
      pieces.push_back(piece);
    } else {
      SplitBox(piece, 2, 2, pending);
    }
  }
  return pieces;
}

void NavMeshTiles::TileBoundsOf(const ObstacleShape& piece, Vector3& min, Vector3& max) const {
  // As dtTileCache::getObstacleBounds works them out.
  Vector3 reach = piece.halfExtents;
  // A turned box gets the same reach on both axes: half extents of 2 and 1 both become 2.82. The
  // factor has to match the tile cache's own, or the tiles counted here would differ from those it
  // queues.
  if (piece.yaw != 0.0f) reach.x = reach.z = 1.41f * std::max(piece.halfExtents.x, piece.halfExtents.z);
  min = piece.center - reach;
  max = piece.center + reach;
}

// Must be called before every add or remove request. It works out which tiles would be waiting
// once the request is made, and flushes the earlier ones first when either queue would overflow.
// Being a set, it counts a tile touched by several pieces once: 60 waiting tiles and 6 new ones
// make 66, over the limit of 64, so a flush comes first.
void NavMeshTiles::BeforeTileCacheRequest(const ObstacleShape& piece) {
  Vector3 min, max;
  TileBoundsOf(piece, min, max);
  dtCompressedTileRef touched[kTileCacheQueueLimit];
  int count = 0;
  tileCache_->queryTiles(&min[0], &max[0], touched, &count, kTileCacheQueueLimit);
  std::set<dtCompressedTileRef> after = pendingTiles_;
  after.insert(touched, touched + count);
  if (pendingRequests_ + 1 > kTileCacheQueueLimit || static_cast<int>(after.size()) > kTileCacheQueueLimit) {
    // Part of the mesh now exists before the first flush, so it can neither be replaced by a kept
    // mesh nor be kept itself.
    if (!firstFlushDone_) builtBeforeFirstFlush_ = true;
    FlushTileCache();
    after.clear();
    after.insert(touched, touched + count);
  }
  pendingTiles_ = std::move(after);
  ++pendingRequests_;
}

// Runs the queued requests to the end. The result tells whether any were queued, not whether a
// tile came out different.
bool NavMeshTiles::FlushTileCache() {
  if (pendingRequests_ == 0) return false;
  bool upToDate = false;
  // One tile per update call; the queue holds at most kTileCacheQueueLimit tiles.
  for (int i = 0; i <= 2 * kTileCacheQueueLimit + 1 && !upToDate; ++i) {
    // A refused layer fails the tile's build, not the requests.
    if (dtStatusFailed(tileCache_->update(0.0f, navMesh_.get(), &upToDate)) && !compressor_.refuse) break;
  }
  // The updates have dealt with these tiles, so BuildMissingCachedTiles need not build them a
  // second time.
  cachedTilesBuilt_.insert(pendingTiles_.begin(), pendingTiles_.end());
  pendingTiles_.clear();
  pendingRequests_ = 0;
  return true;
}

bool NavMeshTiles::BuildMissingCachedTiles(bool build) {
  // Every tile the cache held at the last look is built already.
  if (!cachedTilesAdded_) return false;
  cachedTilesAdded_ = false;
  bool changed = false;
  for (int i = 0; i < tileCache_->getTileCount(); ++i) {
    const dtCompressedTile* tile = tileCache_->getTile(i);
    // Slots without a header hold no tile.
    if (!tile->header) continue;
    const dtCompressedTileRef ref = tileCache_->getTileRef(tile);
    // The insert tests and marks in one step: it fails for tiles already built.
    if (!cachedTilesBuilt_.insert(ref).second) continue;
    if (build) tileCache_->buildNavMeshTile(ref, navMesh_.get());
    changed = true;
  }
  return changed;
}

// The exact agent sizes are added because the layer key sees height, radius and climb mainly as
// rounded cell counts. The requests are hashed in the order they were made, so the same obstacles
// added in another order give another key.
std::uint64_t NavMeshTiles::FirstMeshKey() const {
  CacheKey key;
  key.Add(kMeshBuildVersion);
  key.Add(DT_NAVMESH_MAGIC);
  key.Add(DT_NAVMESH_VERSION);
  key.Add(LayerKey());
  key.Add(navMeshParams_);
  // What the tile cache builds with besides the layers.
  key.Add(settings_.agentHeight);
  key.Add(settings_.agentRadius);
  key.Add(settings_.agentMaxClimb);
  key.Add(kMaxObstaclePieces);
  key.Add(firstRequests_.Value());
  return key.Value();
}

bool NavMeshTiles::MeshTileFits(const LayerData& tile) const {
  if (tile.size() < sizeof(dtMeshHeader)) return false;
  dtMeshHeader header;
  std::memcpy(&header, tile.data(), sizeof(header));
  if (header.magic != DT_NAVMESH_MAGIC || header.version != DT_NAVMESH_VERSION || header.x < 0 ||
      header.x >= tilesX_ || header.y < 0 || header.y >= tilesZ_ || header.layer < 0 ||
      header.layer >= kMaxLayersPerTile) {
    return false;
  }
  const int counts[] = {header.vertCount,       header.polyCount,      header.maxLinkCount,
                        header.detailMeshCount, header.detailVertCount, header.detailTriCount,
                        header.bvNodeCount,     header.offMeshConCount};
  // Checked before the sizes are added up, since a negative count would turn into a huge unsigned
  // one.
  if (std::any_of(std::begin(counts), std::end(counts), [](int count) { return count < 0; })) return false;
  const auto count = [](int n) { return static_cast<std::size_t>(n); };
  // The layout dtNavMesh::addTile reads the data in.
  const std::size_t size = Align4(sizeof(dtMeshHeader)) + Align4(sizeof(float) * 3 * count(header.vertCount)) +
                           Align4(sizeof(dtPoly) * count(header.polyCount)) +
                           Align4(sizeof(dtLink) * count(header.maxLinkCount)) +
                           Align4(sizeof(dtPolyDetail) * count(header.detailMeshCount)) +
                           Align4(sizeof(float) * 3 * count(header.detailVertCount)) +
                           Align4(4 * count(header.detailTriCount)) +
                           Align4(sizeof(dtBVNode) * count(header.bvNodeCount)) +
                           Align4(sizeof(dtOffMeshConnection) * count(header.offMeshConCount));
  // Demands an exact match, so a tile cut short or with altered counts is refused before Detour
  // reads through it.
  return size == tile.size();
}

bool NavMeshTiles::AddKeptMesh(const std::vector<LayerData>& tiles) {
  // All tiles are checked before the first is added, so a misfit found here leaves the mesh
  // untouched.
  if (!std::all_of(tiles.begin(), tiles.end(), [this](const LayerData& tile) { return MeshTileFits(tile); })) {
    return false;
  }
  for (const LayerData& tile : tiles) {
    const int size = static_cast<int>(tile.size());
    auto* data = static_cast<unsigned char*>(dtAlloc(size, DT_ALLOC_PERM));
    if (data) std::memcpy(data, tile.data(), tile.size());
    if (!data || dtStatusFailed(navMesh_->addTile(data, size, DT_TILE_FREE_DATA, 0, nullptr))) {
      dtFree(data);
      // A new mesh, without the tiles added so far.
      navMesh_.reset(dtAllocNavMesh());
      // If even the empty mesh fails, valid() turns false and FirstFlush builds nothing.
      if (navMesh_ && dtStatusFailed(navMesh_->init(&navMeshParams_))) navMesh_.reset();
      return false;
    }
  }
  return true;
}

void NavMeshTiles::KeepFirstMesh(std::uint64_t key) {
  // Kept only when adding the tiles in mesh order to a new mesh gives this one: each tile added
  // once, in that order, none removed.
  const dtNavMesh& mesh = *navMesh_;
  FirstMesh first{key, {}};
  bool ended = false;
  for (int i = 0; i < mesh.getMaxTiles(); ++i) {
    const dtMeshTile* tile = mesh.getTile(i);
    // Detour starts each slot's salt at 1 and raises it when a tile is removed, so another value
    // means the slot was reused or emptied. A tile after an empty slot means the slots were not
    // filled in order. Either way only the layers stay in the file.
    if (tile->salt != 1 || (tile->header && ended)) return;
    if (!tile->header) {
      ended = true;
      continue;
    }
    first.tiles.emplace_back(tile->data, tile->data + tile->dataSize);
  }
  layerCache_->Write(firstLayers_, first);
}

bool NavMeshTiles::FirstFlush() {
  // Set first so that requests made from now on no longer enter the hash the key is made from.
  firstFlushDone_ = true;
  const bool keepable = layersKept_ && !builtBeforeFirstFlush_;
  const std::uint64_t key = keepable ? FirstMeshKey() : 0;
  bool changed = false;
  if (keepable && keptMesh_.key == key && AddKeptMesh(keptMesh_.tiles)) {
    firstMeshFromCache_ = true;
    compressor_.refuse = true;  // every tile the requests touch is in the kept mesh already
    // The requests still have to run although no tile is built: the tile cache must know these
    // obstacles and the tiles they touch to restore the floor when they are removed later.
    const bool carved = FlushTileCache();
    compressor_.refuse = false;
    // The call stands before the or, so that it runs whether or not anything was carved.
    changed = BuildMissingCachedTiles(false) || carved;
  } else if (navMesh_) {
    const bool carved = FlushTileCache();
    changed = BuildMissingCachedTiles() || carved;
    if (keepable) KeepFirstMesh(key);
  }
  // Only the first flush needs these copies, so their memory is released here.
  firstLayers_ = {};
  keptMesh_ = {};
  return changed;
}

bool NavMeshTiles::Flush() {
  if (!valid()) return false;
  if (useTileCache()) {
    if (!firstFlushDone_) return FirstFlush();
    // Carving comes first: the tiles it builds are then marked and not built again by the look for
    // missing ones.
    const bool carved = FlushTileCache();
    return BuildMissingCachedTiles() || carved;
  }
  bool changed = false;
  for (int tz = 0; tz < tilesZ_; ++tz) {
    for (int tx = 0; tx < tilesX_; ++tx) {
      const auto index = static_cast<std::size_t>(tz * tilesX_ + tx);
      if (tileBuilt_[index]) continue;
      BuildTileFromGeometry(tx, tz);
      // Marked even when no mesh tile resulted, so an empty or failed tile is not tried again
      // until an obstacle near it changes.
      tileBuilt_[index] = true;
      changed = true;
    }
  }
  return changed;
}

}  // namespace engine::nav
