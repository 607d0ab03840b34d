#pragma once
// Loads and unloads scenes, single (replacing every loaded scene but the persistent one) or
// additive, at once or asynchronously with activation that can be held back.

#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "engine/flow/Event.h"
#include "engine/core/Scene.h"

namespace engine {

class Engine;
class SceneFile;

enum class LoadSceneMode { Single, Additive };

// A scene load in progress. Its progress stops at 0.9 until allowSceneActivation is true.
class AsyncOperation {
 public:
  float progress() const { return progress_; }
  bool isDone() const { return done_; }
  bool allowSceneActivation = true;
  // Set when the load failed (the scene file was missing or broken).
  const std::optional<std::string>& error() const { return error_; }
  Event<> completed;

 private:
  friend class SceneManager;
  std::string sceneName_;
  LoadSceneMode mode_ = LoadSceneMode::Single;
  std::shared_ptr<SceneFile> file_;
  float progress_ = 0;
  bool done_ = false;
  std::optional<std::string> error_;
};

struct SceneInfo {
  std::string name;
  int handle = 0;
};

class SceneManager {
 public:
  explicit SceneManager(Engine& engine);
  ~SceneManager();

  // Loads at once; throws ContentError for a missing or broken file and then changes nothing.
  Scene& LoadScene(const std::string& name, LoadSceneMode mode = LoadSceneMode::Single);
  // Loads parsed content (tests, tools) the same way.
  Scene& LoadSceneFrom(SceneFile& file, const std::string& name, LoadSceneMode mode = LoadSceneMode::Single);
  // Reads the file at the next frame, then activates as soon as allowed (checked every frame).
  std::shared_ptr<AsyncOperation> LoadSceneAsync(const std::string& name, LoadSceneMode mode = LoadSceneMode::Single);
  // Destroys the scene's objects and drops it; the persistent scene cannot be unloaded.
  void UnloadScene(Scene& scene);
  // Every scene, survivors too (the engine's shutdown).
  void UnloadAll();
  // An empty scene made in code (tests, tools).
  Scene& CreateScene(const std::string& name);

  Scene* GetActiveScene() const { return active_; }
  bool SetActiveScene(Scene& scene);
  Scene* GetSceneByName(const std::string& name) const;
  int sceneCount() const { return static_cast<int>(scenes_.size()); }
  Scene& GetSceneAt(int index) const { return *scenes_.at(static_cast<std::size_t>(index)); }
  Scene& persistentScene() { return *persistent_; }
  // Loaded scenes in load order, the persistent one last.
  std::vector<Scene*> LoadedScenes() const;

  // Before the first scene of this engine loads, every application-start hook runs once.
  using StartHook = void (*)();
  static void AddApplicationStartHook(StartHook hook);

  Event<Scene&, LoadSceneMode> sceneLoaded;
  Event<const SceneInfo&> sceneUnloaded;  // the scene's objects are already destroyed
  Event<Scene*, Scene*> activeSceneChanged;

  // The frame loop's scene phase: advances asynchronous loads.
  void Update();

 private:
  Scene& Activate(const std::string& name, LoadSceneMode mode, SceneFile& file);
  void RunStartHooksOnce();
  Scene& NewScene(const std::string& name, bool persistent);
  void DropScene(Scene& scene);
  // Keeps a loaded file's parsed tree, and those of the resources read since the last scene
  // phase, until the scene's first frame is done: freeing their thousands of nodes (and the
  // allocator's tidying after them) then delays neither the load nor the first frame.
  void KeepUntilShown(std::shared_ptr<SceneFile> file);

  Engine& engine_;
  std::vector<std::unique_ptr<Scene>> scenes_;  // loaded, in load order (persistent excluded)
  std::unique_ptr<Scene> persistent_;
  Scene* active_ = nullptr;
  std::vector<std::shared_ptr<AsyncOperation>> pending_;
  std::vector<std::shared_ptr<SceneFile>> shownFiles_;  // see KeepUntilShown
  int shownFileFrames_ = 0;                             // scene phases they wait for before they are freed
  int nextHandle_ = 1;
  bool startHooksRan_ = false;
};

}  // namespace engine
