// Scene loading: single and additive, events, survivors, held asynchronous activation.
#include <gtest/gtest.h>

#include <fstream>

#include "engine/core/Component.h"
#include "engine/core/Find.h"
#include "engine/content/Resources.h"
#include "engine/testing/EngineFixture.h"

namespace engine {
namespace {

using testing::CallLog;

class Tracker : public Component {
  ENGINE_COMPONENT(Tracker)
 public:
  void Awake() override { CallLog().push_back(name() + ".Awake"); }
  void OnDestroy() override { CallLog().push_back(name() + ".OnDestroy"); }
};

class Settings : public Asset {
  ENGINE_ASSET(Settings)
 public:
  int waves = 1;
  void Fields(FieldVisitor& f) override { f("waves", waves); }
};

std::filesystem::path MakeContent() {
  const auto root = std::filesystem::temp_directory_path() / ("scene-test-" + std::to_string(::getpid()));
  std::filesystem::create_directories(root / "scenes");
  std::filesystem::create_directories(root / "resources" / "Sub");
  auto write = [&](const std::filesystem::path& file, const char* text) { std::ofstream(root / file) << text; };
  write("scenes/One.json", R"({"objects": [{"name": "A", "components": [{"type": "Tracker"}]}]})");
  write("scenes/Two.json", R"({"objects": [{"name": "B", "components": [{"type": "Tracker"}]}]})");
  write("scenes/Bad.json", R"({"objects": [{"name": "C", "components": [{"type": "Missing"}]}]})");
  write("resources/Settings.json", R"({"asset": "Settings", "fields": {"waves": 5}})");
  write("resources/Sub/Ant.json", R"({"template": {"name": "Ant", "components": [{"type": "Tracker"}]}})");
  return root;
}

class SceneTest : public testing::EngineFixture {
 protected:
  SceneTest() : EngineFixture(MakeContent()) {
    ComponentTypes::Register<Tracker>();
    AssetTypes::Register<Settings>();
    CallLog().clear();
    scenes().sceneLoaded += [this](Scene& s, LoadSceneMode) { events.push_back("loaded " + s.name()); };
    scenes().sceneUnloaded += [this](const SceneInfo& s) {
      // Its objects are gone by now.
      events.push_back("unloaded " + s.name + " trackers=" + std::to_string(FindObjectsOfType<Tracker>(true).size()));
    };
    scenes().activeSceneChanged += [this](Scene*, Scene* now) { events.push_back("active " + (now ? now->name() : "none")); };
  }
  ~SceneTest() override {
    scenes().UnloadAll();  // while `events` still exists
    std::filesystem::remove_all(engine().options().contentRoot);
  }
  SceneManager& scenes() { return engine().scenes(); }
  std::vector<std::string> events;
};

TEST_F(SceneTest, SingleLoadReplacesScenesButKeepsSurvivors) {
  scenes().LoadScene("One");
  GameObject* survivor = GameObject::Create("Survivor");
  survivor->AddComponent<Tracker>();
  survivor->DontDestroyOnLoad();
  events.clear();
  CallLog().clear();

  scenes().LoadScene("Two");
  EXPECT_EQ(events, (std::vector<std::string>{"unloaded One trackers=1", "active Two", "loaded Two"}));
  EXPECT_EQ(CallLog(), (std::vector<std::string>{"A.OnDestroy", "B.Awake"}));
  EXPECT_EQ(scenes().GetActiveScene()->name(), "Two");
  EXPECT_EQ(FindObjectsOfType<Tracker>().size(), 2u);  // B and the survivor
  EXPECT_EQ(FindObjectsOfType<Tracker>().back()->name(), "Survivor");  // survivors come last
}

TEST_F(SceneTest, AdditiveLoadKeepsActiveSceneAndUnloadDestroysOnlyItsObjects) {
  scenes().LoadScene("One");
  scenes().LoadScene("Two", LoadSceneMode::Additive);
  EXPECT_EQ(scenes().GetActiveScene()->name(), "One");
  EXPECT_EQ(scenes().sceneCount(), 2);
  events.clear();
  scenes().UnloadScene(*scenes().GetSceneByName("One"));
  EXPECT_EQ(events, (std::vector<std::string>{"active Two", "unloaded One trackers=1"}));
  EXPECT_EQ(scenes().sceneCount(), 1);
}

TEST_F(SceneTest, MissingOrBrokenSceneThrowsAndChangesNothing) {
  scenes().LoadScene("One");
  EXPECT_THROW(scenes().LoadScene("Nowhere"), ContentError);
  EXPECT_THROW(scenes().LoadScene("../One"), ContentError);
  try {
    scenes().LoadScene("Bad");
    FAIL();
  } catch (const ContentError& e) {
    EXPECT_STREQ(e.what(), "scenes/Bad.json: object 'C': component Missing: unknown component class 'Missing'");
  }
  EXPECT_EQ(scenes().GetActiveScene()->name(), "One");
  EXPECT_EQ(FindObjectsOfType<Tracker>().size(), 1u);
}

TEST_F(SceneTest, HeldActivationStopsAtNinetyPercentUntilAllowed) {
  scenes().LoadScene("One");
  auto op = scenes().LoadSceneAsync("Two");
  op->allowSceneActivation = false;
  int completions = 0;
  op->completed += [&] { ++completions; };
  EXPECT_EQ(op->progress(), 0.0f);
  Step(3);
  EXPECT_FLOAT_EQ(op->progress(), 0.9f);
  EXPECT_FALSE(op->isDone());
  EXPECT_EQ(scenes().GetActiveScene()->name(), "One");
  op->allowSceneActivation = true;
  Step();
  EXPECT_TRUE(op->isDone());
  EXPECT_EQ(op->progress(), 1.0f);
  EXPECT_EQ(completions, 1);
  EXPECT_EQ(scenes().GetActiveScene()->name(), "Two");

  auto bad = scenes().LoadSceneAsync("Bad");
  Step();
  EXPECT_TRUE(bad->isDone());
  ASSERT_TRUE(bad->error().has_value());
  EXPECT_TRUE(log().Contains(LogLevel::Error, "unknown component class 'Missing'"));
  EXPECT_EQ(scenes().GetActiveScene()->name(), "Two");
}

TEST_F(SceneTest, StartHooksRunOnceBeforeTheFirstScene) {
  static int runs = 0;
  static int trackersSeen = -1;
  runs = 0;
  SceneManager::AddApplicationStartHook([] {
    ++runs;
    trackersSeen = static_cast<int>(FindObjectsOfType<Tracker>(true).size());
  });
  Engine fresh(MakeOptions(engine().options().contentRoot));
  fresh.scenes().LoadScene("One");
  fresh.scenes().LoadScene("Two");
  EXPECT_EQ(runs, 1);
  EXPECT_EQ(trackersSeen, 0);
}

// A resource name is a path inside the resources folder: one with a "." or ".." part, or an
// absolute one, names nothing even where it would reach a file; doubled separators join parts.
TEST_F(SceneTest, ResourceNamesReachOnlyInsideTheResourcesFolder) {
  const struct {
    const char* name;
    bool exists;
  } rows[] = {{"Settings", true},          {"Sub/Ant", true},           {"Sub//Ant", true},
              {"", false},                 {"/Settings", false},        {"./Settings", false},
              {"Sub/./Ant", false},        {"Sub/../Settings", false},  {"../resources/Settings", false},
              {"Sub/.", false},            {"Sub/..", false},           {".Settings", false},
              {"Settings/", false}};
  for (const auto& row : rows) EXPECT_EQ(engine().resources().Exists(row.name), row.exists) << row.name;
  std::ofstream(engine().resources().root() / "resources" / "..Odd.json") << R"({"asset": "Settings"})";
  EXPECT_TRUE(engine().resources().Exists("..Odd"));  // a name starting with dots is a name
  EXPECT_EQ(engine().resources().Load<Settings>("Sub//../Settings"), nullptr);
}

TEST_F(SceneTest, NamedResourcesLoadOnceAndTemplatesInstantiate) {
  scenes().LoadScene("One");
  auto* settings = engine().resources().Load<Settings>("Settings");
  ASSERT_NE(settings, nullptr);
  EXPECT_EQ(settings->waves, 5);
  EXPECT_EQ(engine().resources().Load<Settings>("Settings"), settings);
  EXPECT_EQ(engine().resources().Load<Settings>("Nothing"), nullptr);
  EXPECT_EQ(engine().resources().Load<Settings>("../secret"), nullptr);

  GameObject* ant = engine().resources().Load<GameObject>("Sub/Ant");
  ASSERT_NE(ant, nullptr);
  CallLog().clear();
  EXPECT_EQ(FindObjectsOfType<Tracker>(true).size(), 1u);  // a template is in no scene
  GameObject* copy = Instantiate(*ant);
  EXPECT_EQ(CallLog(), (std::vector<std::string>{"Ant(Clone).Awake"}));
  EXPECT_EQ(copy->scene(), scenes().GetActiveScene());
}

// A resource file is read without a look for it first: a missing one is still no resource, and
// one that is there but cannot be read still fails as not found.
TEST_F(SceneTest, ResourceFilesMissingOrUnreadable) {
  std::filesystem::create_directories(engine().resources().root() / "resources" / "Folder.json");
  const struct {
    const char* name;
    bool loads;
    const char* error;  // null for none
  } rows[] = {{"Settings", true, nullptr},
              {"Nothing", false, nullptr},
              {"Sub/Nothing", false, nullptr},
              {"Folder", false, "resources/Folder.json: file not found"}};
  for (const auto& row : rows) {
    try {
      EXPECT_EQ(engine().resources().Load<Settings>(row.name) != nullptr, row.loads) << row.name;
      EXPECT_EQ(row.error, nullptr) << row.name;
    } catch (const ContentError& e) {
      ASSERT_NE(row.error, nullptr) << row.name << ": " << e.what();
      EXPECT_NE(std::string(e.what()).find(row.error), std::string::npos) << e.what();
    }
  }
}

// The parsed files of the resources a load reads wait with the scene's own file, and those read
// at other times go at the next scene phase: none stay behind to pile up frame after frame.
TEST_F(SceneTest, ResourceFilesReadAreHandedOnAndDropped) {
  ASSERT_NE(engine().resources().Load<Settings>("Settings"), nullptr);  // read before the load
  scenes().LoadScene("One");
  EXPECT_TRUE(engine().resources().TakeReadFiles().empty());  // the scene manager holds them
  engine().Step(1.0f / 60);
  ASSERT_NE(engine().resources().Load<GameObject>("Sub/Ant"), nullptr);  // read during a frame
  for (int frame = 0; frame < 2; ++frame) engine().Step(1.0f / 60);
  EXPECT_TRUE(engine().resources().TakeReadFiles().empty());
  // What they were read for stays: the cached asset and template, and the scene.
  EXPECT_EQ(engine().resources().Load<Settings>("Settings")->waves, 5);
  EXPECT_EQ(engine().resources().Load<GameObject>("Sub/Ant")->name(), "Ant");
  EXPECT_EQ(scenes().GetActiveScene()->name(), "One");
}

}  // namespace
}  // namespace engine
