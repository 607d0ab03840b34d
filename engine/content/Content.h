#pragma once
// Reading and writing object trees in the content format (JSON):
//
//   {"objects": [
//     {"name": "Queen", "id": "queen", "tag": "Untagged", "layer": "Default", "active": true,
//      "transform": {"position": [0, 0, 0], "rotation": [0, 90, 0], "scale": [1, 1, 1]},
//      "components": [{"type": "Queen", "id": "queenLogic", "enabled": true, "fields": {...}}],
//      "children": [ ... ]}
//   ]}
//
// An object may be a copy of an object template ("template": "Ants/WorkerSlot"): it takes the
// template's tree, then the entry's name, pose, tag, layer and activity; "overrides" set fields of
// components inside the copy ({"path": "Ant/Box", "type": "ItemBox", "fields": {...}}, the path
// relative to the copy), and "components" and "children" are added to it.
//
// References in fields name an object or component of the same file by its "id", or an object
// by its path of names ("Colony/Room2/Worker3"). Reading builds everything first, unplaced, and
// resolves references last; any error throws a ContentError naming the file, the object's path
// and the field, and drops everything built, so nothing half-made stays behind.

#include <filesystem>
#include <functional>
#include <map>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "engine/content/Fields.h"

namespace engine {

class GameObject;
class Scene;
class RecordedTree;
struct RecordedObject;
struct LocalReference;

// A parsed content file.
class SceneFile {
 public:
  static std::shared_ptr<SceneFile> Read(const std::filesystem::path& path, std::string label);
  // The same, but null when the file cannot be opened or read (Read's "file not found").
  static std::shared_ptr<SceneFile> TryRead(const std::filesystem::path& path, std::string label);
  static std::shared_ptr<SceneFile> FromText(std::string_view text, std::string label);
  SceneFile() = default;
  SceneFile(const SceneFile&) = delete;
  SceneFile& operator=(const SceneFile&) = delete;
  ~SceneFile();
  const Json& json() const { return json_; }
  const std::string& label() const { return label_; }

 private:
  Json json_;
  std::string label_;
};

// What one read may build, so that a file, or templates copying templates many times over, cannot
// build without bound: objects of a scene or template, the objects of its template copies
// included, and templates inside templates (inside templates ...).
inline constexpr int kMaxContentObjects = 100000;
inline constexpr int kMaxTemplateDepth = 32;

class ContentReader {
 public:
  explicit ContentReader(std::string fileLabel);
  ~ContentReader();

  // Builds a list of object descriptions (and their children), unplaced, and resolves the
  // references among them. On error, drops what it built and throws.
  std::vector<GameObject*> BuildAll(const Json& objects);
  // The same for one object description.
  GameObject* BuildOne(const Json& description);
  // A fresh unplaced copy of a recorded tree: what writing the tree as a description and
  // building that gives.
  GameObject* BuildCopy(const RecordedTree& tree);

 private:
  // Runs `build`, which adds the roots it builds, then resolves references and preloads.
  std::vector<GameObject*> BuildRoots(const std::function<void()>& build);
  // `parentPath` is the parent's path and a "/", or empty for a root.
  GameObject* BuildObject(const Json& description, GameObject* parent, const std::string& parentPath);
  // Makes the object and its subtree (a template copy's) findable by path.
  void RegisterPaths(GameObject& object, const std::string& path);
  // The object's "transform" record, when it has one.
  void ReadTransform(const Json* transform, GameObject& object);
  void ReadComponent(const Json& description, GameObject& object);
  GameObject* CopyObject(const RecordedTree& tree, const RecordedObject& recorded, GameObject* parent,
                         const std::string& parentPath);
  // A fresh unplaced copy of a named object template.
  GameObject* CopyTemplate(const std::string& templateName);
  // Sets fields of a component inside a template copy rooted at `instancePath`.
  void ReadOverride(const Json& change, const std::string& instancePath);
  void ResolveFixups();
  // The copy's object or component a local id ("#1" the copy's root) names; null for none.
  Object* CopyByLocalId(std::string_view id) const;
  void Register(const std::string& id, Object* object);
  // Counts objects about to be built; fails when the read would build too many.
  void CountObjects(int count);

  FieldReadContext context_;
  std::map<std::string, Object*, std::less<>> ids_;
  std::unordered_map<std::string, Object*> paths_;
  std::vector<GameObject*> roots_;
  int objectCount_ = 0;  // built so far, copies of templates included
  // Each template recorded once per read: nothing runs while a file is read, so the templates
  // cannot change between its copies.
  std::map<const GameObject*, std::unique_ptr<RecordedTree>> templateTrees_;
  // A copy's objects and components in the order of the recorded tree's places, and its
  // references into itself, pointed once the copy is built.
  std::vector<Object*> copies_;
  std::vector<LocalReference> copyReferences_;
};

// Writes an object tree back to the content format. Objects and components of the tree get
// local ids so references among them survive a copy; references to anything else are written
// as live instance references.
class ContentWriter : public FieldWriteContext {
 public:
  Json WriteTree(const GameObject& root);
  // Gives the tree's objects and components their local ids, for writing values of the tree
  // without writing it whole.
  void NameTree(const GameObject& root);
  Json Reference(const Object* object) override;

 private:
  void AssignIds(const GameObject& object);
  Json WriteObject(const GameObject& object);
  std::map<const Object*, std::string> ids_;
};

// Places an unplaced tree in a scene (as a root) or under a parent, without running callbacks.
void PlaceTree(GameObject& root, Scene& scene, GameObject* parent);
// Places an unplaced tree as a root of `scene` for editing: code finds its objects there, but
// nothing of it ever wakes (showing an object or adding a component runs no callback). Activity
// in the hierarchy reads as placed and does not follow later changes.
void PlaceTreeAtRest(GameObject& root, Scene& scene);

}  // namespace engine
