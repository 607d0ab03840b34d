/*
 * Recycles game objects in pools keyed by name, kept in the current engine's statics.
 * InstantiateComponent takes a parked object or clones the original; RePool parks it again under
 * an inactive holder that outlives scene changes. A pool lists objects in use and parked ones by
 * handle, and Dequeue and Enqueue publish both counts. Initialize should run once per engine: its
 * scene hooks park objects still in use after an unload and drop dead handles.
 */
#include "shell/PoolManager.h"

#include <algorithm>

#include "engine/core/Engine.h"
#include "engine/core/SceneManager.h"

using engine::Component;
using engine::GameObject;
using engine::Handle;

PoolManager::State& PoolManager::Data() { return engine::Engine::Current().Statics<State>(); }

Component* PoolManager::PoolSet::Dequeue(Component& original, bool isAutoNew) {
  Component* obj = nullptr;
  // Parked objects can die meanwhile (destroyed by hand); never hand out a dead one.
  while (!obj && !DisableQueue.empty()) {
    obj = DisableQueue.front().Get();
    DisableQueue.pop_front();
  }
  if (!obj) {
    // Without isAutoNew an exhausted pool yields null instead of growing.
    if (!isAutoNew) return nullptr;
    obj = NewObject(_myName, original);
  }
  obj->gameObject()->SetParent(nullptr);
  EnableObjects.emplace_back(obj);
  UpdateQueueCount();
  return obj;
}

void PoolManager::PoolSet::Enqueue(Component& obj) {
  const Handle<Component> handle(&obj);
  // An object returned twice must not be queued twice, or two later callers would share it.
  if (std::find(DisableQueue.begin(), DisableQueue.end(), handle) != DisableQueue.end()) return;
  DisableQueue.push_back(handle);
  // An object the pool did not hand out is parked as well; it just has no entry to erase.
  if (auto it = std::find(EnableObjects.begin(), EnableObjects.end(), handle); it != EnableObjects.end()) {
    EnableObjects.erase(it);
  }
  UpdateQueueCount();
}

void PoolManager::PoolSet::UpdateQueueCount() {
  _queueReactive.SetValue({static_cast<int>(EnableObjects.size()), static_cast<int>(DisableQueue.size())});
}

engine::Subscription PoolManager::PoolSet::SetOnChangeQueue(std::function<void(int, int)> action,
                                                            const GameObject& linkObject) {
  return _queueReactive.Subscribe([action = std::move(action)](const std::pair<int, int>& counts) { action(counts.first, counts.second); },
                                  linkObject.destroyToken());
}

Component* PoolManager::InstantiateComponent(Component& original, bool isAutoNew) {
  // Originals with equal names share one pool, whatever their components.
  PoolSet& pool = GetPoolSet(original.name());
  Component* obj = pool.Dequeue(original, isAutoNew);
  if (!obj) return nullptr;
  GameObject* object = obj->gameObject();
  // The caller receives the object inactive and has to activate it.
  object->SetActive(false);
  object->SetParent(nullptr);
  if (engine::Scene* active = engine::Engine::Current().scenes().GetActiveScene()) object->MoveToScene(*active);
  return obj;
}

void PoolManager::RePool(Component* obj) {
  if (!obj || obj->IsDestroyed() || !obj->gameObject() || obj->gameObject()->IsDestroyed()) return;
  // Animations are stopped before parking, so none goes on driving an object that waits in the
  // pool.
  for (IPooledAnimations* animations : obj->GetComponents<IPooledAnimations>()) animations->KillAnimations();
  // The current name alone leads back to the pool. NewObject gives copies the pool's name, so it
  // must not change while they are in use.
  const std::string key = obj->name();
  GameObject* holder = GetPoolView(key);
  obj->gameObject()->SetParent(holder, true);
  obj->gameObject()->SetActive(false);
  GetPoolSet(key).Enqueue(*obj);
}

engine::Subscription PoolManager::AddOnChangePool(Component& original, std::function<void(int, int)> action,
                                                  const GameObject& linkObject) {
  return GetPoolSet(original.name()).SetOnChangeQueue(std::move(action), linkObject);
}

int PoolManager::GetActiveObjectCount(Component& original) {
  return static_cast<int>(GetPoolSet(original.name()).EnableObjects.size());
}

GameObject* PoolManager::GetPoolView(const std::string& queueName) {
  // Check makes a missing pool or holder first, so even a query for a new name finds both.
  Check(queueName);
  return Data().QueueViews[queueName].Get();
}

PoolManager::PoolSet& PoolManager::GetPoolSet(const std::string& queueName) {
  Check(queueName);
  return *Data().QueueModels[queueName];
}

void PoolManager::Check(const std::string& queueName) {
  State& state = Data();
  if (!state.QueueModels.contains(queueName)) state.QueueModels.emplace(queueName, std::make_unique<PoolSet>(queueName));
  // A holder is made again if it was destroyed by hand, so parking never fails.
  if (!state.QueueViews[queueName]) {
    GameObject* holder = GameObject::Create(queueName);
    holder->DontDestroyOnLoad();
    holder->SetActive(false);
    state.QueueViews[queueName] = holder;
  }
}

Component* PoolManager::NewObject(const std::string& queueName, Component& original) {
  GameObject& source = *original.gameObject();
  const auto& sourceComponents = source.components();
  // The original's place among its object's components finds its counterpart on the copy: the
  // third component has index 2 and is read back with at(2). This needs the copy to keep the
  // component order.
  const auto index = static_cast<std::size_t>(
      std::find(sourceComponents.begin(), sourceComponents.end(), &original) - sourceComponents.begin());
  GameObject* copy = engine::Instantiate(source);
  copy->transform().SetPosition(engine::Vector3(100, -100, -100));
  copy->SetName(queueName);
  copy->SetParent(GetPoolView(queueName), true);
  copy->SetActive(false);
  return copy->components().at(index);
}

void PoolManager::OnSceneUnloaded() {
  for (auto& [name, pool] : Data().QueueModels) {
    // Runs backwards because RePool erases the entry it parks and shifts those behind it. The
    // check on i covers a list that shrank by more than one entry during a call.
    for (std::size_t i = pool->EnableObjects.size(); i-- > 0;) {
      if (i >= pool->EnableObjects.size()) continue;
      if (Component* obj = pool->EnableObjects[i].Get()) RePool(obj);
    }
  }
}

void PoolManager::CheckAndRemoveEmptyObjects() {
  for (auto& [name, pool] : Data().QueueModels) {
    // An object destroyed while in use is refused by RePool, so its dead handle has to be removed
    // here.
    std::erase_if(pool->EnableObjects, [](const Handle<Component>& h) { return !h; });
  }
}

void PoolManager::Initialize() {
  engine::SceneManager& scenes = engine::Engine::Current().scenes();
  scenes.sceneUnloaded += [](const engine::SceneInfo&) { OnSceneUnloaded(); };
  scenes.sceneUnloaded += [](const engine::SceneInfo&) { CheckAndRemoveEmptyObjects(); };
  scenes.sceneLoaded += [](engine::Scene&, engine::LoadSceneMode) { CheckAndRemoveEmptyObjects(); };
}
