// The layer collision matrix: the "ignore" list of the layer settings file, its errors, and the
// physics world reading it from the content folder.
#include <gtest/gtest.h>
#include <unistd.h>

#include <fstream>

#include "engine/physics/Physics.h"
#include "engine/testing/EngineFixture.h"

namespace engine {
namespace {

namespace fs = std::filesystem;

// Each test writes a small content folder under the temp directory and checks which layer pairs
// its settings file leaves interacting. Two tests call LayerMatrix::Load directly, after filling a
// Layers from the same file to resolve the names; the other two let an Engine built on the folder
// read it. A name's position in this list is its layer number: Worker is 8, WorkerFull 9 and Enemy
// 10, the bare numbers used below. The fragment has no braces, so each test wraps it and may
// append an ignore list.
constexpr const char* kLayerNames = R"("layers": ["Default", null, null, null, null, null, null, null,
                                                 "Worker", "WorkerFull", "Enemy"])";

// A content folder holding only settings/Layers.json with the given text.
fs::path MakeContent(const std::string& layersJson) {
  // The process id keeps test processes running side by side apart, the counter the folders within
  // one process.
  static int made = 0;
  const fs::path root =
      fs::temp_directory_path() / ("layer-matrix-test-" + std::to_string(::getpid()) + "-" + std::to_string(++made));
  fs::create_directories(root / "settings");
  // The temporary stream closes at the end of this statement, so the text is on disk before a test
  // loads it.
  std::ofstream(root / "settings" / "Layers.json") << layersJson;
  return root;
}

class Counter : public Component {
  ENGINE_COMPONENT(Counter)
 public:
  // Must be set before the first step, since the callback dereferences it unchecked. Counters may
  // share one int, which then holds their sum.
  int* heard = nullptr;
  void OnTriggerEnter(Collider&) override { ++*heard; }
};

class LayerMatrixTest : public ::testing::Test {
 protected:
  ~LayerMatrixTest() override {
    for (const fs::path& root : roots_) fs::remove_all(root);
  }
  fs::path Content(const std::string& layersJson) {
    roots_.push_back(MakeContent(layersJson));
    // Returned by value: a second Content call in the same test may reallocate the vector.
    return roots_.back();
  }
  static fs::path LayersFile(const fs::path& root) { return root / "settings" / "Layers.json"; }

 private:
  std::vector<fs::path> roots_;
};

TEST_F(LayerMatrixTest, IgnoreListReadFromTheLayerSettings) {
  const fs::path root =
      Content(std::string("{") + kLayerNames + R"(, "ignore": [["Worker", "WorkerFull"], ["Enemy", "Enemy"]]})");
  Layers layers;
  layers.Load(LayersFile(root));
  const LayerMatrix matrix = LayerMatrix::Load(LayersFile(root), layers);
  // The pair is listed once but must hold in both argument orders.
  EXPECT_FALSE(matrix.Interacts(8, 9));
  EXPECT_FALSE(matrix.Interacts(9, 8));
  EXPECT_FALSE(matrix.Interacts(10, 10));
  EXPECT_TRUE(matrix.Interacts(8, 8));
  EXPECT_TRUE(matrix.Interacts(8, 10));
  EXPECT_TRUE(matrix.Interacts(0, 9));
  // Bit n stands for layer n, so only bit 9 is cleared: 0xFFFFFDFF.
  EXPECT_EQ(matrix.InteractingMask(8), ~(1u << 9));

  // Without the list, or without the file, everything interacts.
  const fs::path plain = Content(std::string("{") + kLayerNames + "}");
  EXPECT_EQ(LayerMatrix::Load(LayersFile(plain), layers).InteractingMask(8), 0xFFFFFFFFu);
  EXPECT_EQ(LayerMatrix::Load(plain / "nothing.json", layers).InteractingMask(10), 0xFFFFFFFFu);
}

TEST_F(LayerMatrixTest, BrokenIgnoreListsNameTheFileAndTheEntry) {
  const struct {
    const char* ignore;
    const char* message;
  } cases[] = {
      {R"([["Worker", "Wroker"]])", "field 'ignore[0]': unknown layer 'Wroker'"},
      {R"([["Worker", "Enemy"], ["Queen", "Enemy"]])", "field 'ignore[1]': unknown layer 'Queen'"},
      {R"([["Worker"]])", "field 'ignore[0]': expected a pair of layer names"},
      {R"([["Worker", 9]])", "field 'ignore[0]': expected a pair of layer names"},
      {R"("Worker")", "field 'ignore': expected a list of layer name pairs"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.ignore);
    const fs::path root = Content(std::string("{") + kLayerNames + R"(, "ignore": )" + c.ignore + "}");
    Layers layers;
    // Outside the try, so an error from loading the names cannot pass for the expected one.
    layers.Load(LayersFile(root));
    try {
      LayerMatrix::Load(LayersFile(root), layers);
      ADD_FAILURE() << "no error";
    } catch (const ContentError& e) {
      EXPECT_NE(std::string(e.what()).find(LayersFile(root).string()), std::string::npos) << e.what();
      EXPECT_NE(std::string(e.what()).find(c.message), std::string::npos) << e.what();
    }
  }
}

TEST_F(LayerMatrixTest, TheWorldUsesTheContentFoldersMatrix) {
  RegisterPhysicsComponents();
  Engine engine(EngineOptions{Content(std::string("{") + kLayerNames + R"(, "ignore": [["Worker", "WorkerFull"]]})")});
  engine.scenes().CreateScene("Test");
  EXPECT_TRUE(Physics::GetIgnoreLayerCollision(8, 9));
  EXPECT_FALSE(Physics::GetIgnoreLayerCollision(8, 10));

  // A full worker standing in a worker's trigger: nothing reported.
  int heard = 0;
  // No position is set, so the spheres overlap from the start.
  auto make = [&](int layer, bool trigger) {
    GameObject* o = GameObject::Create("o");
    o->SetLayer(layer);
    o->AddComponent<SphereCollider>()->isTrigger = trigger;
    o->AddComponent<Counter>()->heard = &heard;
  };
  make(8, true);
  make(9, false);
  engine.Step(1.0f / 60);
  EXPECT_EQ(heard, 0);
  make(10, false);  // an enemy does interact with the worker's trigger
  engine.Step(1.0f / 60);
  // Worker and enemy each hear the other once. The enemy also overlaps the full worker, but
  // neither of those is a trigger.
  EXPECT_EQ(heard, 2);
}

TEST_F(LayerMatrixTest, AnUnknownLayerFailsTheFirstSceneLoad) {
  RegisterPhysicsComponents();
  const fs::path root = Content(std::string("{") + kLayerNames + R"(, "ignore": [["Worker", "Drone"]]})");
  // Construction must succeed despite the bad list; the error is expected from CreateScene.
  Engine engine(EngineOptions{root});
  try {
    engine.scenes().CreateScene("Test");
    ADD_FAILURE() << "no error";
  } catch (const ContentError& e) {
    EXPECT_NE(std::string(e.what()).find("Layers.json: field 'ignore[0]': unknown layer 'Drone'"), std::string::npos)
        << e.what();
  }
}

}  // namespace
}  // namespace engine
