#pragma once
// A scene file opened for editing, as a level designer changes it: its objects are built and
// placed in a scene of their own but never woken (no callback runs, whatever is shown), so code
// sees the file's data. After changing them, `WriteBack` gives the file's text with the changes written in.
//
// Only what changed is written, through the same field lists that read the file, into the
// file's own text: every other byte stays as it was, so the change reads well in a diff. A
// component of a template copy is changed through an override of the copy (added when there is
// none). Objects are written by their "id" where the file gives one, else by their path.
// `WriteBack` refuses (ContentError, naming the object, component and field) what the file
// cannot say: an object of a template copy renamed, moved, shown or hidden; objects added,
// removed or moved in the hierarchy; a reference to what no id or path names. It reads the
// text it made back and refuses it unless that gives the very values the objects hold.

#include <map>
#include <memory>
#include <string>
#include <vector>

#include "engine/content/Fields.h"
#include "engine/content/JsonText.h"

namespace engine {

class Component;
class GameObject;
class Scene;

class SceneEdit {
 public:
  // Builds the scene file's objects; throws ContentError as loading the file would.
  SceneEdit(std::string text, std::string label);
  ~SceneEdit();
  SceneEdit(const SceneEdit&) = delete;
  SceneEdit& operator=(const SceneEdit&) = delete;

  const std::string& label() const { return label_; }
  const std::vector<GameObject*>& roots() const { return roots_; }
  // The first object, in file order, whose path (names from the root joined by "/") is `path`.
  GameObject* FindObject(const std::string& path) const;
  // The file's text with every change made since it was opened.
  std::string WriteBack() const;

  // Where an object is said in the file: its own entry, or inside the template part of a copy.
  struct Place {
    const JsonSpan* entry = nullptr;      // the object's own entry, if it has one
    const JsonSpan* copyEntry = nullptr;  // else the entry of the copy it belongs to
    std::string pathInCopy;               // and its path relative to that copy
    std::size_t ownComponentsFrom = 0;    // components from here on are the entry's own
  };

 private:
  struct Snapshot {
    std::vector<GameObject*> objects;  // in file order
    std::vector<Json> objectValues;    // name, activity, tag, layer, pose
    std::vector<std::vector<Json>> componentValues;
  };
  Snapshot Take(const std::vector<GameObject*>& roots) const;
  void MapPlaces(GameObject& object, const JsonSpan* entry, const JsonSpan* copyEntry, const GameObject* copyRoot);
  void PatchObject(std::size_t index, const Snapshot& now, JsonTextEdits& edits,
                   std::map<const JsonSpan*, std::vector<std::string>>& newOverrides) const;
  void CheckReadsBack(const std::string& text) const;

  std::string text_;
  std::string label_;
  JsonSpan spans_;
  Scene* scene_ = nullptr;
  std::vector<GameObject*> roots_;
  std::map<const GameObject*, Place> places_;
  std::map<const Object*, std::string> fileIds_;
  Snapshot opened_;
};

}  // namespace engine
