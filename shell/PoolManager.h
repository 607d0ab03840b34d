#pragma once
// A pool of reusable scene objects, keyed by the name of the template they are copied from.
// Pooled objects wait, inactive, under a holder object of their key that survives scene changes.

#include <deque>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "engine/core/Component.h"
#include "engine/flow/Reactive.h"

// What a pooled object does to its running animations before it is parked.
class IPooledAnimations {
 public:
  virtual ~IPooledAnimations() = default;
  virtual void KillAnimations() = 0;
};

class PoolManager {
 public:
  class PoolSet {
   public:
    explicit PoolSet(std::string name) : _myName(std::move(name)) {}

    std::string _myName;
    std::deque<engine::Handle<engine::Component>> DisableQueue;    // parked, oldest first
    std::vector<engine::Handle<engine::Component>> EnableObjects;  // handed out, in hand-out order
    engine::ReactiveProperty<std::pair<int, int>> _queueReactive{std::pair<int, int>{0, 0}};  // (active, pooled)

    // The oldest parked object that still exists; a new copy of `original` when none is parked
    // and `isAutoNew`; nothing otherwise.
    engine::Component* Dequeue(engine::Component& original, bool isAutoNew);
    void Enqueue(engine::Component& obj);
    void UpdateQueueCount();
    engine::Subscription SetOnChangeQueue(std::function<void(int, int)> action, const engine::GameObject& linkObject);
  };

  struct State {
    std::map<std::string, engine::Handle<engine::GameObject>> QueueViews;
    std::map<std::string, std::unique_ptr<PoolSet>> QueueModels;
  };
  static State& Data();

  // Hands out an object of the template's pool: inactive, without parent, in the active scene.
  // Null when none came out or it is not a T (it still counts as handed out).
  template <class T>
  static T* InstantiateObject(T& original, bool isAutoNew) {
    return dynamic_cast<T*>(InstantiateComponent(original, isAutoNew));
  }
  static engine::Component* InstantiateComponent(engine::Component& original, bool isAutoNew);
  // Gives an object back to the pool of its name. Ignores what no longer exists.
  static void RePool(engine::Component* obj);
  // Calls `action(active, pooled)` at once and after every change, until `linkObject` dies.
  static engine::Subscription AddOnChangePool(engine::Component& original, std::function<void(int, int)> action,
                                              const engine::GameObject& linkObject);
  static int GetActiveObjectCount(engine::Component& original);
  static engine::GameObject* GetPoolView(const std::string& queueName);
  static PoolSet& GetPoolSet(const std::string& queueName);
  static void Check(const std::string& queueName);
  static engine::Component* NewObject(const std::string& queueName, engine::Component& original);

  // Hooks scene unloading and loading; runs once per run before the first scene.
  static void Initialize();

 private:
  static void OnSceneUnloaded();
  static void CheckAndRemoveEmptyObjects();
};
