// Named resources that content refers to are read and checked when the file naming them is
// read, so a broken one fails that load instead of its first use.
#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>

#include "engine/content/Asset.h"
#include "engine/core/Component.h"
#include "engine/content/ContentError.h"
#include "engine/core/Find.h"
#include "engine/content/Resources.h"
#include "engine/testing/EngineFixture.h"

namespace engine {
namespace {

// Checks how far a load follows the resource names found in content. The fixture writes small JSON
// files into a temporary content root, and LoadError() loads a scene text that names one of them
// and returns the error message. Names lead from a scene component to a template or an asset and
// on to further templates, and an error lists that chain from the broken file outwards. The
// component and asset classes here exist to hold such names, with one bounded number that a file
// can break.
class Spawner : public Component {
  ENGINE_COMPONENT(Spawner)
 public:
  ResourceRef<GameObject> prefab;
  int count = 0;
  void Fields(FieldVisitor& f) override {
    f("prefab", prefab);
    // The lower bound is what Items/Broken violates with its count of -2.
    f("count", count, AtLeast(0));
  }
};

// A link in the middle: a scene names the table, and the table names the prefab, so a fault can
// lie two steps from the scene.
class SpawnTable : public Asset {
  ENGINE_ASSET(SpawnTable)
 public:
  ResourceRef<GameObject> prefab;
  void Fields(FieldVisitor& f) override { f("prefab", prefab); }
};

class TableUser : public Component {
  ENGINE_COMPONENT(TableUser)
 public:
  ResourceRef<SpawnTable> table;
  void Fields(FieldVisitor& f) override { f("table", table); }
};

class ResourcePreloadTest : public testing::EngineFixture {
 protected:
  // The base class receives the path before the directory exists; the files are written in the
  // body, before a test reads one.
  ResourcePreloadTest() : EngineFixture(Root()) {
    ComponentTypes::Register<Spawner>();
    ComponentTypes::Register<TableUser>();
    AssetTypes::Register<SpawnTable>();
    // An ofstream creates files but not folders, so the folders must come before the first
    // Write().
    std::filesystem::create_directories(Root() / "resources" / "Items");
    Write("Items/Food", R"({"template": {"name": "Food", "components": [{"type": "Spawner", "fields": {"count": 1}}]}})");
    Write("Items/Broken", R"({"template": {"name": "Broken", "components": [{"type": "Spawner", "fields": {"count": -2}}]}})");
    // Two templates naming each other are no loop: a name is not a copy.
    Write("Items/Egg", R"({"template": {"name": "Egg", "components": [{"type": "Spawner", "fields": {"prefab": "Items/Ant"}}]}})");
    Write("Items/Ant", R"({"template": {"name": "Ant", "components": [{"type": "Spawner", "fields": {"prefab": "Items/Egg"}}]}})");
    // The table is well formed itself; its only fault lies in the template it names.
    Write("Table", R"({"asset": "SpawnTable", "fields": {"prefab": "Items/Broken"}})");
  }
  ~ResourcePreloadTest() override {
    engine().scenes().UnloadAll();
    std::filesystem::remove_all(Root());
  }
  // The process id keeps test processes that run at the same time out of each other's files. The
  // path is computed anew on each call and stays the same within a process.
  static std::filesystem::path Root() {
    return std::filesystem::temp_directory_path() / ("preload-test-" + std::to_string(::getpid()));
  }
  // The name is relative to the resources folder and has no extension: "Items/Food" becomes
  // resources/Items/Food.json. The temporary stream closes at the end of the statement, so the
  // text is on disk when the call returns.
  static void Write(const std::string& name, const char* text) {
    std::ofstream(Root() / "resources" / (name + ".json")) << text;
  }
  // The name is pasted between two raw strings without escaping, so it must not contain a quote or
  // a backslash.
  static std::string SceneNaming(const std::string& prefab) {
    return R"({"objects": [{"name": "Emitter", "components": [{"type": "Spawner", "fields": {"prefab": ")" + prefab +
           R"("}}]}]})";
  }
  // "Colony" only labels the text, which is why messages speak of scenes/Colony.json although no
  // such file is written. Only ContentError is turned into text; another exception fails the test.
  std::string LoadError(const std::string& sceneText) {
    try {
      LoadSceneText(sceneText, "Colony");
    } catch (const ContentError& e) {
      return e.what();
    }
    return "no error";
  }
};

TEST_F(ResourcePreloadTest, ABrokenTemplateANameReachesFailsTheLoadNamingBothPlaces) {
  const std::string error = LoadError(SceneNaming("Items/Broken"));
  // rfind with position 0 can match only at the start, so the message must begin with the broken
  // file.
  EXPECT_EQ(error.rfind("resources/Items/Broken.json: object 'Broken': component Spawner: field 'count': must be at least 0", 0), 0u)
      << error;
  EXPECT_NE(error.find("(named by scenes/Colony.json: object 'Emitter': component Spawner: field 'prefab')"), std::string::npos)
      << error;
  EXPECT_TRUE(FindObjectsOfType<Spawner>(true).empty());  // nothing of the scene was placed
}

TEST_F(ResourcePreloadTest, ABrokenTemplateBehindASettingsAssetFailsTheLoadNamingTheAsset) {
  // The asset alone gives its numbers without reading what it names.
  ASSERT_NE(engine().resources().Load<SpawnTable>("Table"), nullptr);
  const std::string error = LoadError(R"({"objects": [{"name": "Board", "components": [{"type": "TableUser", "fields": {"table": "Table"}}]}]})");
  EXPECT_EQ(error.rfind("resources/Items/Broken.json: ", 0), 0u) << error;
  // The links read from the inside out: Broken was named by the table, and the table by the
  // scene's Board.
  EXPECT_NE(error.find("(named by resources/Table.json: field 'prefab') (named by scenes/Colony.json: object 'Board'"),
            std::string::npos)
      << error;
  // Asked for directly, as at start-up, and again: the same error each time.
  for (int attempt = 0; attempt < 2; ++attempt) {
    try {
      engine().resources().PreloadNamedBy("Table");
      ADD_FAILURE() << "no error";
    } catch (const ContentError& e) {
      // No scene is involved here, so the chain ends at the table.
      EXPECT_NE(std::string(e.what()).find("(named by resources/Table.json: field 'prefab')"), std::string::npos) << e.what();
    }
  }
}

// Covers a valid template, a name without a file, and the pair Egg and Ant. The pair loads only if
// following names stops at a resource already visited; otherwise Egg, Ant, Egg would never end.
TEST_F(ResourcePreloadTest, GoodMissingAndMutuallyNamingResourcesLoad) {
  EXPECT_EQ(LoadError(SceneNaming("Items/Food")), "no error");
  EXPECT_EQ(LoadError(SceneNaming("Items/Nowhere")), "no error");  // its user reports it, if it needs it
  EXPECT_EQ(LoadError(SceneNaming("Items/Egg")), "no error");
}

}  // namespace
}  // namespace engine
