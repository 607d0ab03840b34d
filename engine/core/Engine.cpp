/*
 * Runs the engine's life and its frame loop, and holds the free functions that place, copy and
 * destroy objects. Constructing an engine makes it the current one, which the free functions and
 * the Time calls then reach through Engine::Current. Step advances the clock, then drives scenes,
 * hooks, component callbacks, tasks and tweens in a fixed order, and frees retired objects last.
 * Objects start outside any scene; PlaceTree or PlaceTreeAtRest puts a tree into one, and
 * Instantiate activates its copy only after that.
 */
#include "engine/core/Engine.h"

#include <algorithm>
#include <cassert>
#include <cstdlib>

#include "engine/core/Component.h"
#include "engine/content/Content.h"
#include "engine/core/EngineTypes.h"
#include "engine/core/Log.h"
#include "engine/store/PrefsStore.h"
#include "engine/content/Resources.h"
#include "engine/core/SceneManager.h"

namespace engine {

namespace {
Engine* g_current = nullptr;
}

Engine::Engine(EngineOptions options) : options_(std::move(options)) {
  if (options_.contentRoot.empty()) options_.contentRoot = DefaultContentRoot();
  if (!options_.prefs) options_.prefs = PrefsStore::OpenInMemory();
  // The engine that was current is kept and comes back in the destructor, so nested engines must
  // be destroyed in the reverse order of their making. The switch comes before the set-up below,
  // so code run there already finds this engine through Current.
  previous_ = g_current;
  g_current = this;
  detail::currentObjects = &objects_;
  taskScope_.emplace(*tasks_);
  RegisterEngineComponents();
  layers_.Load(options_.contentRoot / "settings" / "Layers.json");
  scenes_ = std::make_unique<SceneManager>(*this);
  resources_ = std::make_unique<Resources>(options_.contentRoot);
}

Engine::~Engine() {
  // Scenes first (their objects' destroy callbacks may still use the rest), then the table.
  scenes_->UnloadAll();
  scenes_.reset();
  tweens_.KillAll();
  taskScope_.reset();
  tasks_.reset();  // suspended flows end while this engine is still current
  options_.prefs->Commit();  // quitting saves
  // The pass lists must let go of destroyed components before FreeRetired releases their memory.
  lifecycle_.Compact();
  objects_.FreeRetired();
  // The last made first: a value made later may use one made before it.
  // Each is moved out before it dies, in case its destructor asks for another.
  for (std::size_t k = staticsMade_.size(); k-- > 0;) {
    // If slots were made in the order 2, 0, then 0 dies first and 2 after it. A value that a
    // destructor makes here is recorded past k, so this loop does not reach it and the clear below
    // drops it.
    std::shared_ptr<void> value = std::move(statics_[staticsMade_[k]]);
    value.reset();
  }
  statics_.clear();
  g_current = previous_;
  detail::currentObjects = previous_ ? &previous_->objects_ : nullptr;
}

void* Engine::MakeStatic(std::size_t index, void* value, void (*destroy)(void*)) {
  // Takes ownership of value at once, with destroy as its deleter. Indices may arrive in any
  // order: making index 3 first leaves slots 0 to 2 empty.
  std::shared_ptr<void> owned(value, destroy);
  if (index >= statics_.size()) statics_.resize(index + 1);
  statics_[index] = std::move(owned);
  staticsMade_.push_back(index);
  return value;
}

Engine& Engine::Current() {
  assert(g_current && "no engine instance exists");
  return *g_current;
}

Engine* Engine::TryCurrent() { return g_current; }

std::filesystem::path Engine::DefaultContentRoot() {
#ifdef ANTCOLONY_CONTENT_DIR
  return ANTCOLONY_CONTENT_DIR;
#else
  return "content";
#endif
}

std::filesystem::path Engine::DefaultCacheRoot() {
  // The XDG rules say a relative XDG_CACHE_HOME is to be ignored.
  const char* cacheHome = std::getenv("XDG_CACHE_HOME");
  if (cacheHome != nullptr && std::filesystem::path(cacheHome).is_absolute()) {
    return std::filesystem::path(cacheHome) / "antcolony";
  }
  const char* home = std::getenv("HOME");
  // Without a usable home the result is an empty path, which callers must be ready for.
  if (home == nullptr || *home == '\0') return {};
  return std::filesystem::path(home) / ".cache" / "antcolony";
}

void Engine::AdvanceTime(float unscaledDt) {
  // A negative step counts as 0, though the frame is still counted. With a step of 0.5, a maximum
  // of 0.1 and a time scale of 2, unscaledTime grows by 0.1, time by 0.2 and realtimeSinceStartup
  // by the full 0.5.
  const float raw = std::max(0.0f, unscaledDt);
  const float dt = std::min(raw, time_.maximumDeltaTime);
  time_.frameCount += 1;
  time_.unscaledDeltaTime = dt;
  time_.deltaTime = dt * time_.timeScale;
  time_.time += time_.deltaTime;
  time_.unscaledTime += dt;
  time_.realtimeSinceStartup += raw;
}

void Engine::Step(float unscaledDt) {
  assert(!stepping_ && "Step called from inside a frame");
  // With asserts compiled out, a nested call returns here and leaves the running frame as it was.
  if (stepping_) return;
  stepping_ = true;
  AdvanceTime(unscaledDt);
  scenes_->Update();
  RunHooks(FramePhase::Physics);
  RunHooks(FramePhase::Navigation);
  lifecycle_.RunStarts();
  lifecycle_.RunUpdates();
  tasks_->Tick(time_.deltaTime, time_.unscaledDeltaTime);
  tweens_.Tick(time_.deltaTime, time_.unscaledDeltaTime);
  lifecycle_.RunLateUpdates();
  // Comes after the late updates, so what they destroy is handled in this frame. Memory is
  // released only at the end of Step, after the EndOfFrame hooks.
  lifecycle_.FlushDestroyQueue();
  RunHooks(FramePhase::EndOfFrame);
  options_.prefs->Commit();  // a crash loses at most this frame
  stepping_ = false;
  // Nothing retired, nothing in the pass lists to drop: most frames skip the walk over them.
  if (objects_.HasRetired()) lifecycle_.Compact();
  objects_.FreeRetired();
}

void Engine::AddPhaseHook(FramePhase phase, PhaseHook hook) { hooks_.emplace_back(phase, std::move(hook)); }

void Engine::RunHooks(FramePhase phase) {
  // By index: a hook may add hooks (a module's world made on first use); they run from next frame.
  const std::size_t count = hooks_.size();
  for (std::size_t i = 0; i < count; ++i) {
    if (hooks_[i].first != phase) continue;
    // A copy, because a hook that adds another can make hooks_ reallocate while this one is still
    // running.
    const PhaseHook hook = hooks_[i].second;
    try {
      hook();
    } catch (const std::exception& e) {
      Log::ErrorF("Frame hook threw: {}", e.what());
    }
  }
}

void Engine::FreeDestroyedIfIdle() {
  // Inside a frame, callers may still hold pointers to destroyed objects; the end of Step does the
  // freeing then.
  if (stepping_) return;
  lifecycle_.Compact();
  objects_.FreeRetired();
}

GameObject* Engine::NewUnplacedObject(std::string name) {
  return objects_.Add(std::unique_ptr<GameObject>(new GameObject(std::move(name))));
}

// ---- free functions -------------------------------------------------------------------------

void Destroy(Object* object) {
  if (!object || object->IsDestroyed()) return;
  Engine::Current().lifecycle().QueueDestroy(*object);
}

void Destroy(const Handle<GameObject>& object) { Destroy(object.Get()); }

void PlaceTree(GameObject& root, Scene& scene, GameObject* parent) {
  // Parenting happens while the tree is still in limbo; the walk below ends that state. With a
  // parent, the parent's scene is used and the scene argument is ignored.
  if (parent) root.transform().SetParent(&parent->transform(), false);
  root.VisitTree(true, [&](const GameObject& o) {
    auto& object = const_cast<GameObject&>(o);
    object.inLimbo_ = false;
    object.scene_ = parent ? parent->scene() : &scene;
    return true;
  });
  if (!parent) scene.AddRoot(&root);
  Engine::Current().lifecycle().missedSearches().Placed(root);
}

void PlaceTreeAtRest(GameObject& root, Scene& scene) {
  // Still in limbo, so no change of activity or hierarchy reaches the lifecycle; activity in the
  // hierarchy reads as the file has it.
  root.VisitTree(true, [&](const GameObject& o) {
    auto& object = const_cast<GameObject&>(o);
    object.scene_ = &scene;
    const GameObject* parent = object.parent();
    // Reads the parent's result, so the walk must reach a parent before its children. An object
    // that is itself active under an inactive root reads as inactive.
    object.activeInHierarchy_ = object.activeSelf_ && (!parent || parent->activeInHierarchy_);
    return true;
  });
  scene.AddRoot(&root);
  Engine::Current().lifecycle().missedSearches().Placed(root);
}

GameObject* Instantiate(const GameObject& original, GameObject* parent) {
  Engine& engine = Engine::Current();
  ContentWriter writer;
  // The copy goes through the content writer and reader, so it carries what they write and read.
  // Renaming the written tree leaves the original untouched.
  Json tree = writer.WriteTree(original);
  tree["name"] = original.name() + "(Clone)";
  ContentReader reader("copy of '" + original.Path() + "'");
  GameObject* copy = reader.BuildAll(Json::array({std::move(tree)})).front();
  // A destroyed parent counts as none: the copy becomes a root of the active scene, or of a new
  // one when no scene is active.
  if (parent && !parent->IsDestroyed()) {
    PlaceTree(*copy, *parent->scene(), parent);
  } else {
    Scene* scene = engine.scenes().GetActiveScene();
    if (!scene) scene = &engine.scenes().CreateScene("Untitled");
    PlaceTree(*copy, *scene, nullptr);
    // A copy without a parent loses the influence of the original's parent, so the original's pose
    // is set explicitly.
    copy->transform().SetPositionAndRotation(original.transform().position(), original.transform().rotation());
  }
  // Activation comes last, so callbacks it triggers find the copy named, placed and posed.
  engine.lifecycle().Activate({copy});
  return copy;
}

// ---- time -----------------------------------------------------------------------------------

float Time::deltaTime() { return Engine::Current().time().deltaTime; }
float Time::unscaledDeltaTime() { return Engine::Current().time().unscaledDeltaTime; }
float Time::timeScale() { return Engine::Current().time().timeScale; }
// A negative scale becomes 0, so scaled time can stop but not run backwards. deltaTime follows the
// new scale from the next AdvanceTime on.
void Time::SetTimeScale(float scale) { Engine::Current().time().timeScale = std::max(0.0f, scale); }
float Time::time() { return static_cast<float>(Engine::Current().time().time); }
float Time::unscaledTime() { return static_cast<float>(Engine::Current().time().unscaledTime); }
float Time::realtimeSinceStartup() { return static_cast<float>(Engine::Current().time().realtimeSinceStartup); }
int Time::frameCount() { return Engine::Current().time().frameCount; }

}  // namespace engine
