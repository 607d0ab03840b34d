#pragma once
// The engine instance: object table, lifecycle, scenes, resources, time, random generator and
// the per-run state of the game's static registries. One engine is current at a time; each test
// makes its own.

#include <filesystem>
#include <functional>
#include <memory>
#include <optional>
#include <vector>

#include "engine/core/Handle.h"
#include "engine/core/Layers.h"
#include "engine/core/Lifecycle.h"
#include "engine/core/ObjectTable.h"
#include "engine/math/Random.h"
#include "engine/flow/TaskScheduler.h"
#include "engine/flow/Time.h"
#include "engine/flow/TweenScheduler.h"

namespace engine {

class GameObject;
class Component;
class SceneManager;
class Resources;

class PrefsStore;

struct EngineOptions {
  // Designer data: scenes/, resources/ and settings/ below it.
  std::filesystem::path contentRoot{};
  // The saved values; an empty in-memory store when null. Shared so that a test can run two
  // engines one after the other on the same store, as two runs of the game.
  std::shared_ptr<PrefsStore> prefs{};
  // Where the engine keeps what it can always build again from the content, to start faster
  // (the navigation mesh's floor layers, in navmesh/; content files as parsed, in content/).
  // Nothing is kept when empty.
  std::filesystem::path cacheRoot{};
};

// Hooks that later engine parts (triggers, navigation) run at fixed points of the frame.
enum class FramePhase { Physics, Navigation, EndOfFrame };

class Engine {
 public:
  explicit Engine(EngineOptions options = {});
  ~Engine();
  Engine(const Engine&) = delete;
  Engine& operator=(const Engine&) = delete;

  static Engine& Current();
  static Engine* TryCurrent();
  // The content folder built into this program (the source tree's content/).
  static std::filesystem::path DefaultContentRoot();
  // $XDG_CACHE_HOME/antcolony, else $HOME/.cache/antcolony; empty when neither is set.
  static std::filesystem::path DefaultCacheRoot();

  // One frame: time; scene loading; physics and navigation hooks; starts; updates; tasks;
  // tweens; late updates; destroy flush; end-of-frame hooks (store commit).
  void Step(float unscaledDt);
  bool IsStepping() const { return stepping_; }

  TimeState& time() { return time_; }
  RandomGenerator& random() { return random_; }
  ObjectTable& objects() { return objects_; }
  Lifecycle& lifecycle() { return lifecycle_; }
  SceneManager& scenes() { return *scenes_; }
  Resources& resources() { return *resources_; }
  Layers& layers() { return layers_; }
  TweenScheduler& tweens() { return tweens_; }
  TaskScheduler& tasks() { return *tasks_; }
  PrefsStore& prefs() { return *options_.prefs; }
  const EngineOptions& options() const { return options_; }

  // Per-engine storage for what the game keeps in static registries and caches. Each type gets
  // its slot number once per program, so finding its value is an array index. Values are
  // destroyed with the engine, the last made first.
  template <class T>
  T& Statics() {
    static const std::size_t index = nextStaticsIndex_++;
    if (index < statics_.size() && statics_[index]) return *static_cast<T*>(statics_[index].get());
    return *static_cast<T*>(MakeStatic(index, new T(), [](void* p) { delete static_cast<T*>(p); }));
  }

  using PhaseHook = std::function<void()>;
  void AddPhaseHook(FramePhase phase, PhaseHook hook);

  // Frees destroyed objects' memory now, unless a frame is running (then at its end).
  void FreeDestroyedIfIdle();
  // A new object that belongs to no scene yet and runs no callbacks until placed.
  GameObject* NewUnplacedObject(std::string name);

 private:
  void* MakeStatic(std::size_t index, void* value, void (*destroy)(void*));
  void RunHooks(FramePhase phase);
  void AdvanceTime(float unscaledDt);

  EngineOptions options_;
  Engine* previous_ = nullptr;
  TimeState time_;
  RandomGenerator random_;
  ObjectTable objects_;
  Lifecycle lifecycle_{objects_};
  Layers layers_;
  TweenScheduler tweens_;
  std::unique_ptr<TaskScheduler> tasks_ = std::make_unique<TaskScheduler>();
  std::optional<TaskScheduler::Scope> taskScope_;  // new tasks go to this engine's scheduler
  std::unique_ptr<SceneManager> scenes_;
  std::unique_ptr<Resources> resources_;
  static inline std::size_t nextStaticsIndex_ = 0;
  std::vector<std::shared_ptr<void>> statics_;  // by slot number
  std::vector<std::size_t> staticsMade_;        // slot numbers in the order their values were made
  std::vector<std::pair<FramePhase, PhaseHook>> hooks_;
  bool stepping_ = false;
};

// Free functions over the current engine.
inline TweenScheduler& Tweens() { return Engine::Current().tweens(); }
void Destroy(Object* object);
void Destroy(const Handle<GameObject>& object);
// Copies an object tree (a template or a scene object) with every component's fields; references
// inside the copied tree point to the copy. The copy is a root of the active scene, or a child
// of `parent`.
GameObject* Instantiate(const GameObject& original, GameObject* parent = nullptr);

}  // namespace engine
