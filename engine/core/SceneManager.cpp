/*
 * Loads, activates and unloads scenes, either at once or through a queue that Update works off
 * from the front. Both ways go through Activate, which builds every object from the file before it
 * touches the loaded scenes, then places the roots, settles the active scene, activates the
 * objects and announces the load. The start hooks run ahead of the first load or creation. The
 * parsed files of finished loads wait in shownFiles_, which Update empties a fixed number of scene
 * phases later.
 */
#include "engine/core/SceneManager.h"

#include <algorithm>

#include "engine/content/Content.h"
#include "engine/content/Resources.h"
#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"

namespace engine {

namespace {
// A function-local static is built on first use, so hooks can be added during static
// initialisation in any order. Every SceneManager shares this list.
std::vector<SceneManager::StartHook>& StartHooks() {
  static std::vector<SceneManager::StartHook> hooks;
  return hooks;
}

// The name becomes part of a file path, so anything that could lead out of the scenes folder by
// its spelling is refused: "caves/deep" passes, "../deep" does not.
bool IsSafeName(const std::string& name) {
  if (name.empty() || name.find('\0') != std::string::npos) return false;
  const std::filesystem::path path(name);
  if (path.is_absolute() || path.has_root_name()) return false;
  return std::none_of(path.begin(), path.end(), [](const auto& part) { return part == ".." || part == "."; });
}

// The name is checked before the disk is touched. An unknown top-level key is an error, so a
// misspelt "objects" fails instead of loading an empty scene.
std::shared_ptr<SceneFile> ReadSceneFile(const std::filesystem::path& contentRoot, const std::string& name) {
  const std::string label = "scenes/" + name + ".json";
  if (!IsSafeName(name)) throw ContentError(label + ": not a scene name");
  auto file = SceneFile::Read(contentRoot / "scenes" / (name + ".json"), label);
  for (const auto& [key, value] : file->json().items()) {
    if (key != "objects") throw ContentError(label + ": unknown key '" + key + "'");
  }
  return file;
}
}  // namespace

// A hook added twice still runs once. One added after a manager has run its hooks is not run by
// that manager.
void SceneManager::AddApplicationStartHook(StartHook hook) {
  auto& hooks = StartHooks();
  if (std::find(hooks.begin(), hooks.end(), hook) == hooks.end()) hooks.push_back(hook);
}

SceneManager::SceneManager(Engine& engine) : engine_(engine) {
  // Takes handle 1, so the first ordinary scene gets 2.
  persistent_.reset(new Scene("DontDestroyOnLoad", nextHandle_++, true));
  persistent_->loaded_ = true;
}

SceneManager::~SceneManager() { UnloadAll(); }

void SceneManager::UnloadAll() {
  // Loaded scenes in reverse load order, then the survivors.
  while (!scenes_.empty()) UnloadScene(*scenes_.back());
  // Walks a copy, because destroying objects may change roots_; the check skips roots that an
  // earlier destruction already took.
  for (GameObject* root : std::vector<GameObject*>(persistent_->roots_)) {
    if (!root->IsDestroyed()) engine_.lifecycle().DestroyNow(*root);
  }
}

void SceneManager::RunStartHooksOnce() {
  if (startHooksRan_) return;
  // Set before the hooks run, so a hook that itself loads a scene does not start them again.
  startHooksRan_ = true;
  for (StartHook hook : StartHooks()) hook();
}

Scene& SceneManager::NewScene(const std::string& name, bool persistent) {
  scenes_.push_back(std::unique_ptr<Scene>(new Scene(name, nextHandle_++, persistent)));
  scenes_.back()->loaded_ = true;
  return *scenes_.back();
}

Scene& SceneManager::CreateScene(const std::string& name) {
  RunStartHooksOnce();
  Scene& scene = NewScene(name, false);
  if (!active_) {
    active_ = &scene;
    activeSceneChanged(nullptr, &scene);
  }
  return scene;
}

Scene& SceneManager::LoadScene(const std::string& name, LoadSceneMode mode) {
  RunStartHooksOnce();
  auto file = ReadSceneFile(engine_.options().contentRoot, name);
  Scene& scene = Activate(name, mode, *file);
  KeepUntilShown(std::move(file));
  return scene;
}

void SceneManager::KeepUntilShown(std::shared_ptr<SceneFile> file) {
  // The assignment drops files still held from an earlier load, so two loads in quick succession
  // keep only the later set.
  shownFiles_ = engine_.resources().TakeReadFiles();
  shownFiles_.push_back(std::move(file));
  // The next scene phase opens the scene's first frame; the one after it follows that frame.
  shownFileFrames_ = 1;
}

Scene& SceneManager::LoadSceneFrom(SceneFile& file, const std::string& name, LoadSceneMode mode) {
  RunStartHooksOnce();
  return Activate(name, mode, file);
}

Scene& SceneManager::Activate(const std::string& name, LoadSceneMode mode, SceneFile& file) {
  // Build everything first: a broken file leaves the loaded scenes as they were.
  ContentReader reader(file.label());
  static const Json kNoObjects = Json::array();
  const auto objects = file.json().find("objects");
  // Both sides lvalues: the file's list is read in place, never copied.
  const Json& list = objects == file.json().end() ? kNoObjects : *objects;
  const std::vector<GameObject*> roots = reader.BuildAll(list);

  if (mode == LoadSceneMode::Single) {
    while (!scenes_.empty()) UnloadScene(*scenes_.back());
  }
  Scene& scene = NewScene(name, false);
  for (GameObject* root : roots) PlaceTree(*root, scene, nullptr);
  if (mode == LoadSceneMode::Single || !active_) {
    // Always null here: a single load has just unloaded every scene, and otherwise this branch
    // needs active_ to be null.
    Scene* old = active_;
    active_ = &scene;
    activeSceneChanged(old, &scene);
  }
  // The roots are already placed and the scene already active, so code run by the activation can
  // look both up.
  engine_.lifecycle().Activate(roots);
  sceneLoaded(scene, mode);
  engine_.FreeDestroyedIfIdle();
  return scene;
}

void SceneManager::UnloadScene(Scene& scene) {
  if (scene.persistent_) {
    Log::Error("The persistent scene cannot be unloaded");
    return;
  }
  const auto it = std::find_if(scenes_.begin(), scenes_.end(), [&](const auto& s) { return s.get() == &scene; });
  if (it == scenes_.end()) return;
  for (GameObject* root : std::vector<GameObject*>(scene.roots_)) {
    if (!root->IsDestroyed()) engine_.lifecycle().DestroyNow(*root);
  }
  const SceneInfo info{scene.name_, scene.handle_};
  // Ownership moves to this local, so the scene is out of the list but still alive when
  // activeSceneChanged passes it as the old one.
  std::unique_ptr<Scene> owned = std::move(*it);
  scenes_.erase(it);
  owned->loaded_ = false;
  if (active_ == owned.get()) {
    // The earliest loaded scene that remains takes over. When none remains, active_ becomes null
    // and no event is raised.
    active_ = scenes_.empty() ? nullptr : scenes_.front().get();
    if (active_) activeSceneChanged(owned.get(), active_);
  }
  sceneUnloaded(info);
  engine_.FreeDestroyedIfIdle();
}

std::shared_ptr<AsyncOperation> SceneManager::LoadSceneAsync(const std::string& name, LoadSceneMode mode) {
  RunStartHooksOnce();
  auto op = std::make_shared<AsyncOperation>();
  op->sceneName_ = name;
  op->mode_ = mode;
  // Nothing is read yet, so the caller can still clear allowSceneActivation on the returned
  // operation before Update reaches it.
  pending_.push_back(op);
  return op;
}

void SceneManager::Update() {
  // With a count of 1, the first phase after the load finds 1 and lowers it to 0; the second finds
  // 0 and frees the files.
  if (!shownFiles_.empty() && shownFileFrames_-- == 0) shownFiles_.clear();
  // Resources read outside a scene load go at the next scene phase.
  if (shownFiles_.empty()) engine_.resources().TakeReadFiles();
  // Loads run one after another: one held back at 0.9 keeps the later ones waiting.
  while (!pending_.empty()) {
    // This copy keeps the operation alive through the erase and the completed event, even if the
    // caller dropped its own.
    std::shared_ptr<AsyncOperation> op = pending_.front();
    try {
      // A held-back load keeps its parsed file, so later phases go straight to the activation
      // check.
      if (!op->file_) {
        op->file_ = ReadSceneFile(engine_.options().contentRoot, op->sceneName_);
        op->progress_ = 0.9f;
      }
      if (!op->allowSceneActivation) return;
      Activate(op->sceneName_, op->mode_, *op->file_);
      KeepUntilShown(std::move(op->file_));
    } catch (const ContentError& e) {
      Log::Error(e.what());
      // A failed load still ends as done with progress 1 and raises completed, so listeners must
      // look at error() to tell it apart. The queue then moves on.
      op->error_ = e.what();
    }
    pending_.erase(pending_.begin());
    op->file_.reset();
    op->progress_ = 1.0f;
    op->done_ = true;
    op->completed();
  }
}

bool SceneManager::SetActiveScene(Scene& scene) {
  if (scene.persistent_ || !scene.loaded_) return false;
  if (active_ == &scene) return true;
  Scene* old = active_;
  active_ = &scene;
  activeSceneChanged(old, &scene);
  return true;
}

// If several scenes share a name, the earliest loaded one wins. The persistent scene is not
// searched.
Scene* SceneManager::GetSceneByName(const std::string& name) const {
  for (const auto& scene : scenes_) {
    if (scene->name_ == name) return scene.get();
  }
  return nullptr;
}

std::vector<Scene*> SceneManager::LoadedScenes() const {
  std::vector<Scene*> loaded;
  loaded.reserve(scenes_.size() + 1);
  for (const auto& scene : scenes_) loaded.push_back(scene.get());
  loaded.push_back(persistent_.get());
  return loaded;
}

}  // namespace engine
