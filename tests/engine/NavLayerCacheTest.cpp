// The navigation mesh's floor layers kept in a cache folder: read back when floors and settings
// are the same, built again (and the file replaced) when the file is stale or damaged, and the
// mesh always the same as one built without a cache. Beside them, the mesh tiles of the first
// flush, taken instead of building when the same obstacles are carved first.
#include <DetourTileCacheBuilder.h>
#include <gtest/gtest.h>
#include <unistd.h>

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <functional>
#include <optional>
#include <iterator>
#include <ostream>
#include <string>
#include <vector>

#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/SceneManager.h"
#include "engine/navigation/NavFloor.h"
#include "engine/navigation/NavLayerCache.h"
#include "engine/navigation/NavMesh.h"
#include "engine/navigation/NavMeshAgent.h"
#include "engine/navigation/NavMeshTiles.h"
#include "engine/navigation/NavObstacle.h"

namespace engine::nav {
namespace {

namespace fs = std::filesystem;

// A big floor and a raised one beside it.
NavGeometry Floors(float shiftX = 0.0f) {
  NavGeometry geometry;
  geometry.AddBox(BoxCorners({shiftX, -0.5f, 0.0f}, {20.0f, 1.0f, 14.0f}));
  geometry.AddBox(BoxCorners({shiftX + 13.0f, 0.5f, 0.0f}, {6.0f, 1.0f, 6.0f}));
  return geometry;
}

struct Built {
  bool fromCache = false;
  bool firstMeshFromCache = false;
  std::vector<std::string> tiles;       // each mesh tile's data, in tile order, after the first flush
  std::vector<std::string> laterTiles;  // the same after the obstacle moved (when asked)
};

const ObstacleShape kPillar{{1.0f, 0.5f, 0.0f}, {1.3f, 1.0f, 3.3f}, 0.4f};

std::vector<std::string> TilesOf(const dtNavMesh& mesh) {
  std::vector<std::string> tiles;
  for (int i = 0; i < mesh.getMaxTiles(); ++i) {
    const dtMeshTile* tile = mesh.getTile(i);
    // The tile's place in the mesh comes along: refs to its polygons hold it.
    if (tile->header) tiles.push_back(std::to_string(i) + ":" + std::to_string(tile->salt) + ":" +
                                      std::string(reinterpret_cast<const char*>(tile->data), tile->dataSize));
  }
  return tiles;
}

// The first flush carves `first`; with `moveTo`, the obstacle then moves there and is re-carved.
Built Build(const NavGeometry& geometry, const fs::path& cacheFolder, const NavMeshSettings& settings = {},
            const ObstacleShape& first = kPillar, const std::optional<ObstacleShape>& moveTo = std::nullopt) {
  NavMeshTiles tiles(settings, geometry, cacheFolder);
  EXPECT_TRUE(tiles.valid());
  if (!tiles.valid()) return {};
  const NavMeshTiles::ObstacleKey key = tiles.AddObstacle(first);
  tiles.Flush();
  Built built;
  built.fromCache = tiles.layersFromCache();
  built.firstMeshFromCache = tiles.firstMeshFromCache();
  built.tiles = TilesOf(*tiles.navMesh());
  if (moveTo) {
    tiles.RemoveObstacle(key);
    tiles.AddObstacle(*moveTo);
    tiles.Flush();
    built.laterTiles = TilesOf(*tiles.navMesh());
  }
  return built;
}

std::string ReadAll(const fs::path& file) {
  std::ifstream in(file, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

void WriteAll(const fs::path& file, const std::string& bytes) { std::ofstream(file, std::ios::binary) << bytes; }

// A folder of its own for the running test (a table row's name holds a '/').
fs::path TestFolder() {
  std::string name = ::testing::UnitTest::GetInstance()->current_test_info()->name();
  std::replace(name.begin(), name.end(), '/', '-');
  return fs::temp_directory_path() / ("antcolony-navcache-" + std::to_string(::getpid()) + "-" + name);
}

class NavLayerCacheTest : public ::testing::Test {
 protected:
  NavLayerCacheTest() : folder_(TestFolder()) {
    fs::remove_all(folder_);
    Log::SetStderrLevel(LogLevel::Error);
  }
  ~NavLayerCacheTest() override { fs::remove_all(folder_); }

  // The navigation's files in the cache folder (the parsed settings an engine reads are kept
  // beside them, under "content").
  std::vector<fs::path> CacheFiles() const {
    std::vector<fs::path> files;
    if (!fs::exists(folder_)) return files;
    for (const auto& entry : fs::recursive_directory_iterator(folder_)) {
      if (entry.is_regular_file() && entry.path().parent_path() != folder_ / "content") files.push_back(entry.path());
    }
    return files;
  }

  const fs::path folder_;
};

TEST_F(NavLayerCacheTest, KeptLayersAreReadBackAndGiveTheMeshABuildGives) {
  const Built plain = Build(Floors(), {});
  const Built first = Build(Floors(), folder_);
  ASSERT_EQ(CacheFiles().size(), 1u);
  const Built second = Build(Floors(), folder_);

  EXPECT_FALSE(plain.fromCache);
  EXPECT_FALSE(first.fromCache);
  EXPECT_TRUE(second.fromCache);
  EXPECT_FALSE(first.firstMeshFromCache);
  EXPECT_TRUE(second.firstMeshFromCache);
  ASSERT_FALSE(plain.tiles.empty());
  EXPECT_EQ(first.tiles, plain.tiles);
  EXPECT_EQ(second.tiles, plain.tiles);
}

// The kept first mesh is taken only for the obstacles it was built with; other obstacles are
// built and kept instead of it. Taken or not, carving afterwards gives what it gives uncached.
TEST_F(NavLayerCacheTest, TheKeptFirstMeshServesTheSameObstaclesAndCarvingGoesOnAsWithout) {
  const ObstacleShape elsewhere{{-5.0f, 0.5f, 2.0f}, {2.0f, 1.0f, 1.0f}, 0.0f};
  const Built plain = Build(Floors(), {}, {}, kPillar, elsewhere);
  const Built plainElsewhere = Build(Floors(), {}, {}, elsewhere, kPillar);
  ASSERT_NE(plain.tiles, plainElsewhere.tiles);

  Build(Floors(), folder_);
  const Built same = Build(Floors(), folder_, {}, kPillar, elsewhere);
  EXPECT_TRUE(same.firstMeshFromCache);
  EXPECT_EQ(same.tiles, plain.tiles);
  EXPECT_EQ(same.laterTiles, plain.laterTiles);

  const Built other = Build(Floors(), folder_, {}, elsewhere, kPillar);
  EXPECT_TRUE(other.fromCache);
  EXPECT_FALSE(other.firstMeshFromCache);
  EXPECT_EQ(other.tiles, plainElsewhere.tiles);
  EXPECT_EQ(other.laterTiles, plainElsewhere.laterTiles);
  const Built otherAgain = Build(Floors(), folder_, {}, elsewhere, kPillar);
  EXPECT_TRUE(otherAgain.firstMeshFromCache);  // kept in place of the first one: still one file
  EXPECT_EQ(otherAgain.tiles, plainElsewhere.tiles);
  EXPECT_EQ(otherAgain.laterTiles, plainElsewhere.laterTiles);
  EXPECT_EQ(CacheFiles().size(), 1u);
}

TEST_F(NavLayerCacheTest, OtherFloorsOrSettingsAreBuiltAndKeptBesideTheFirst) {
  NavMeshSettings finer;
  finer.cellSize = 0.1f;
  Build(Floors(), folder_);
  const Built moved = Build(Floors(2.0f), folder_);
  const Built fine = Build(Floors(), folder_, finer);
  EXPECT_FALSE(moved.fromCache);
  EXPECT_FALSE(fine.fromCache);
  EXPECT_EQ(moved.tiles, Build(Floors(2.0f), {}).tiles);
  EXPECT_EQ(fine.tiles, Build(Floors(), {}, finer).tiles);
  EXPECT_EQ(CacheFiles().size(), 3u);
  EXPECT_TRUE(Build(Floors(), folder_).fromCache);
  EXPECT_TRUE(Build(Floors(2.0f), folder_).fromCache);
}

TEST_F(NavLayerCacheTest, AnUnwritableFolderIsWarnedAboutAndTheMeshStillBuilt) {
  WriteAll(folder_, "a file where the folder should be");
  LogCapture log;
  const Built built = Build(Floors(), folder_);
  EXPECT_FALSE(built.fromCache);
  EXPECT_EQ(built.tiles, Build(Floors(), {}).tiles);
  EXPECT_TRUE(log.Contains(LogLevel::Warning, "cannot keep the mesh's floor layers in")) << log.Lines().size();
  fs::remove(folder_);
}

// Ways a kept file can be unfit; each is built again and replaced, never used.
struct SpoiltCase {
  const char* name;
  // Spoils `file`, the kept layers of Floors(); `other` holds the layers of Floors(2).
  std::function<void(const fs::path& file, const fs::path& other)> spoil;
  bool layersStillRead = false;  // only the first mesh is spoilt
};

void PrintTo(const SpoiltCase& c, std::ostream* os) { *os << c.name; }

class SpoiltCacheTest : public NavLayerCacheTest, public ::testing::WithParamInterface<SpoiltCase> {};

TEST_P(SpoiltCacheTest, IsBuiltAgainAndReplaced) {
  Build(Floors(2.0f), folder_);
  const fs::path other = CacheFiles().front();
  Build(Floors(), folder_);
  fs::path file;
  for (const fs::path& f : CacheFiles()) {
    if (f != other) file = f;
  }
  ASSERT_FALSE(file.empty());
  GetParam().spoil(file, other);

  const Built rebuilt = Build(Floors(), folder_);
  EXPECT_EQ(rebuilt.fromCache, GetParam().layersStillRead);
  EXPECT_FALSE(rebuilt.firstMeshFromCache);
  EXPECT_EQ(rebuilt.tiles, Build(Floors(), {}).tiles);
  const Built again = Build(Floors(), folder_);
  EXPECT_TRUE(again.fromCache);  // the file was written anew
  EXPECT_TRUE(again.firstMeshFromCache);
}

INSTANTIATE_TEST_SUITE_P(
    Files, SpoiltCacheTest,
    ::testing::Values(
        SpoiltCase{"OneByteChanged",
                   [](const fs::path& file, const fs::path&) {
                     std::string bytes = ReadAll(file);
                     bytes[bytes.size() / 2] = static_cast<char>(bytes[bytes.size() / 2] ^ 0x20);
                     WriteAll(file, bytes);
                   }},
        SpoiltCase{"CutShort",
                   [](const fs::path& file, const fs::path&) {
                     std::string bytes = ReadAll(file);
                     WriteAll(file, bytes.substr(0, bytes.size() - 100));
                   }},
        SpoiltCase{"Empty", [](const fs::path& file, const fs::path&) { WriteAll(file, ""); }},
        SpoiltCase{"OtherFloorsLayers",
                   [](const fs::path& file, const fs::path& other) {
                     fs::copy_file(other, file, fs::copy_options::overwrite_existing);
                   }},
        // Checksum and key right, but the layer holds less than its header says.
        SpoiltCase{"LayerShorterThanItsHeaderSays",
                   [](const fs::path& file, const fs::path&) {
                     dtTileCacheLayerHeader header{};
                     header.magic = DT_TILECACHE_MAGIC;
                     header.version = DT_TILECACHE_VERSION;
                     header.width = header.height = 48;
                     header.maxx = header.maxy = 47;
                     LayerData layer(sizeof(header) + 100, 0);
                     std::memcpy(layer.data(), &header, sizeof(header));
                     const std::string name = file.filename().string();  // layers-<key>.bin
                     const std::uint64_t key = std::stoull(name.substr(7, 16), nullptr, 16);
                     NavLayerCache(file.parent_path(), key).Write({layer});
                   }},
        // Layers right, and the first mesh's key, but one of its tiles is cut short.
        SpoiltCase{"FirstMeshTileShorterThanItsHeaderSays",
                   [](const fs::path& file, const fs::path&) {
                     const std::string name = file.filename().string();
                     const NavLayerCache cache(file.parent_path(), std::stoull(name.substr(7, 16), nullptr, 16));
                     std::optional<LayerCacheContents> contents = cache.Read();
                     ASSERT_TRUE(contents && !contents->firstMesh.tiles.empty());
                     contents->firstMesh.tiles.back().resize(contents->firstMesh.tiles.back().size() - 4);
                     cache.Write(contents->layers, contents->firstMesh);
                   },
                   true}),
    [](const ::testing::TestParamInfo<SpoiltCase>& row) { return std::string(row.param.name); });

// Through the engine: two runs on one cache folder, and one without, walk the same way.
std::vector<Vector3> WalkAcrossTheRoom(const fs::path& cacheRoot) {
  EngineOptions options;
  options.cacheRoot = cacheRoot;
  Engine engine(options);
  RegisterNavigationComponents();
  engine.scenes().CreateScene("Room");
  GameObject* ground = GameObject::Create("Ground");
  ground->transform().SetPosition({0.0f, -0.5f, 0.0f});
  ground->AddComponent<NavFloor>()->size = {20.0f, 1.0f, 20.0f};
  GameObject* wall = GameObject::Create("Wall");
  wall->transform().SetPosition({0.0f, 0.5f, 0.0f});
  wall->AddComponent<NavObstacle>()->size = {1.0f, 1.0f, 12.0f};
  GameObject* ant = GameObject::Create("Ant");
  ant->transform().SetPosition({-6.0f, 0.0f, 1.0f});
  NavMeshAgent* agent = ant->AddComponent<NavMeshAgent>();
  engine.Step(1.0f / 60.0f);
  EXPECT_TRUE(agent->SetDestination({6.0f, 0.0f, -1.0f}));
  std::vector<Vector3> walked;
  for (int i = 0; i < 240; ++i) {
    engine.Step(1.0f / 60.0f);
    walked.push_back(ant->transform().position());
  }
  return walked;
}

TEST_F(NavLayerCacheTest, AnEngineOnAFilledCacheWalksAsOneWithout) {
  const std::vector<Vector3> without = WalkAcrossTheRoom({});
  const std::vector<Vector3> first = WalkAcrossTheRoom(folder_);
  ASSERT_EQ(CacheFiles().size(), 1u);
  ASSERT_EQ(CacheFiles().front().parent_path().filename(), "navmesh");
  const fs::file_time_type written = fs::last_write_time(CacheFiles().front());
  const std::vector<Vector3> second = WalkAcrossTheRoom(folder_);

  EXPECT_EQ(first, without);
  EXPECT_EQ(second, without);
  EXPECT_EQ(fs::last_write_time(CacheFiles().front()), written);  // read, not built and written again
  EXPECT_GT(without.back().x, 1.0f);  // round the wall
}

}  // namespace
}  // namespace engine::nav
