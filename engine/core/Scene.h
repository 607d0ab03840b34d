#pragma once
// Scenes: named sets of root objects loaded from content files. Objects kept across scene
// changes live in the persistent scene "DontDestroyOnLoad", which is never unloaded.

#include <string>
#include <vector>

namespace engine {

class GameObject;

class Scene {
 public:
  const std::string& name() const { return name_; }
  int handle() const { return handle_; }
  bool isLoaded() const { return loaded_; }
  bool isPersistent() const { return persistent_; }
  const std::vector<GameObject*>& GetRootGameObjects() const { return roots_; }
  std::size_t rootCount() const { return roots_.size(); }

 private:
  friend class SceneManager;
  friend class GameObject;
  friend class Lifecycle;
  friend class Engine;
  friend void PlaceTree(GameObject& root, Scene& scene, GameObject* parent);
  friend void PlaceTreeAtRest(GameObject& root, Scene& scene);
  Scene(std::string name, int handle, bool persistent) : name_(std::move(name)), handle_(handle), persistent_(persistent) {}
  void AddRoot(GameObject* object);
  void RemoveRoot(GameObject* object);

  std::string name_;
  int handle_;
  bool persistent_;
  bool loaded_ = false;
  std::vector<GameObject*> roots_;
};

}  // namespace engine
